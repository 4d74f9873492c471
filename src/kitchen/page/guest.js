// A table's ordering page: the menu, a cart, "下单", then the table's bill. Every
// text from the server is set as text. A submit keeps its id until it has an
// answer, so a retry after a lost reply orders nothing twice.
(function () {
  'use strict';
  var base = location.pathname.replace(/\/+$/, '');
  var query = location.search;
  var el = function (id) { return document.getElementById(id); };
  var menu = null;
  var category = '';
  var cart = []; // {item, qty, taste}
  var pending = null; // the submit waiting for its answer: {id, lines}
  var watching = null; // an order waiting for the counter: its id
  var retry = 1000;

  function newId() {
    var bytes = new Uint8Array(16);
    crypto.getRandomValues(bytes);
    return Array.prototype.map.call(bytes, function (b) { return ('0' + b.toString(16)).slice(-2); }).join('');
  }

  function make(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function connected(up) {
    document.body.dataset.connected = up ? '1' : '0';
    var s = el('status');
    s.hidden = up;
    s.textContent = up ? '' : '网络连接中断，正在重试…';
  }

  function say(text, error) {
    var m = el('message');
    m.textContent = text;
    m.className = error ? 'error' : '';
    m.hidden = !text;
  }

  // Ten-thousandths, so a total adds up exactly.
  function units(text) { return Math.round(Number(text) * 10000); }
  function money(u) { return String(Math.round(u) / 10000); }

  function get(what) {
    return fetch(base + what + query, { cache: 'no-store' }).then(function (r) {
      if (!r.ok) throw r;
      return r.json();
    });
  }

  function dishByName(name) {
    for (var i = 0; i < menu.dishes.length; i++) if (menu.dishes[i].name === name) return menu.dishes[i];
    return null;
  }

  function renderCategories() {
    var nav = el('categories');
    nav.replaceChildren();
    ['全部'].concat(menu.categories).forEach(function (c) {
      var b = make('button', (c === '全部' ? '' : c) === category ? 'on' : '', c);
      b.type = 'button';
      b.addEventListener('click', function () { category = c === '全部' ? '' : c; renderCategories(); renderDishes(); });
      nav.appendChild(b);
    });
  }

  function renderDishes() {
    var box = el('dishes');
    box.replaceChildren();
    var text = el('search').value.trim().toLowerCase();
    menu.dishes.forEach(function (d) {
      if (category && d.category !== category) return;
      if (text && d.name.toLowerCase().indexOf(text) < 0 && d.pinyin.toLowerCase().indexOf(text) < 0) return;
      var row = make('div', 'dish' + (d.soldOut ? ' soldout' : ''));
      row.dataset.name = d.name;
      row.appendChild(make('span', 'name', d.name));
      row.appendChild(make('span', 'price', '¥' + d.price + (d.unit ? '/' + d.unit : '')));
      if (d.soldOut) {
        row.appendChild(make('span', 'out', '已估清'));
      } else {
        var add = make('button', 'add', '+');
        add.type = 'button';
        add.disabled = !menu.open;
        add.addEventListener('click', function () { addToCart(d.name); });
        row.appendChild(add);
      }
      box.appendChild(row);
    });
  }

  function addToCart(name) {
    for (var i = 0; i < cart.length; i++)
      if (cart[i].item === name && !cart[i].taste) { if (cart[i].qty < 99) cart[i].qty++; renderCart(); return; }
    if (cart.length >= 50) { say('一次最多点50项', true); return; }
    cart.push({ item: name, qty: 1, taste: '' });
    renderCart();
  }

  function renderCart() {
    var list = el('cartLines');
    list.replaceChildren();
    var total = 0, count = 0;
    cart.forEach(function (line, index) {
      var d = dishByName(line.item);
      var li = make('li');
      li.appendChild(make('span', 'name', line.item));
      var minus = make('button', 'minus', '−');
      minus.type = 'button';
      minus.addEventListener('click', function () {
        line.qty--;
        if (line.qty < 1) cart.splice(index, 1);
        renderCart();
      });
      var plus = make('button', 'plus', '+');
      plus.type = 'button';
      plus.addEventListener('click', function () { if (line.qty < 99) line.qty++; renderCart(); });
      li.appendChild(minus);
      li.appendChild(make('span', 'qty', String(line.qty)));
      li.appendChild(plus);
      if (menu.tastes.length) {
        var taste = make('select', 'taste');
        taste.appendChild(make('option', '', '口味'));
        taste.options[0].value = '';
        menu.tastes.forEach(function (t) {
          var o = make('option', '', t);
          o.value = t;
          taste.appendChild(o);
        });
        taste.value = line.taste;
        taste.addEventListener('change', function () { line.taste = taste.value; });
        li.appendChild(taste);
      }
      list.appendChild(li);
      count += line.qty;
      if (d) total += units(d.price) * line.qty;
    });
    el('cart').hidden = cart.length === 0;
    el('cartSummary').textContent = cart.length ? '共' + count + '份 ¥' + money(total) : '未选菜品';
    el('submit').disabled = cart.length === 0 || !menu.open || pending !== null;
  }

  function renderBill(b) {
    var list = el('billLines');
    list.replaceChildren();
    b.lines.forEach(function (l) {
      var li = make('li');
      li.appendChild(make('span', 'name', l.item + (l.taste ? '（' + l.taste + '）' : '')));
      li.appendChild(make('span', 'qty', '×' + l.qty));
      li.appendChild(make('span', 'amount', '¥' + l.amount));
      list.appendChild(li);
    });
    el('billTotal').textContent = '¥' + b.total;
    el('bill').hidden = b.lines.length === 0;
  }

  function refreshBill() {
    return get('/bill').then(function (b) { connected(true); renderBill(b); }, function (r) {
      if (!(r instanceof Response)) connected(false); // no answer at all
    });
  }

  function loadMenu() {
    return get('/menu').then(function (m) {
      menu = m;
      connected(true);
      retry = 1000;
      el('venue').textContent = m.venue || '扫码点餐';
      el('table').textContent = '桌号：' + (m.tableName || m.table);
      document.title = (m.venue || '扫码点餐') + ' · ' + (m.tableName || m.table);
      el('closed').hidden = m.open;
      renderCategories();
      renderDishes();
      renderCart();
      document.body.dataset.ready = '1';
      refreshBill();
    }, function (r) {
      if (r && r.status === 403) { document.body.textContent = '二维码已失效，请扫描桌上的二维码'; return; }
      connected(false);
      setTimeout(loadMenu, retry);
      retry = Math.min(retry * 2, 10000);
    });
  }

  function answered(a) {
    pending = null;
    cart = [];
    renderCart();
    if (a.state === '待确认') {
      say('已提交，等待服务员确认', false);
      watch(a.id);
    } else if (a.state === '已拒绝') {
      say('服务员未接单：' + a.note, true);
    } else {
      say('下单成功，厨房正在准备', false);
    }
    document.body.dataset.orders = String(Number(document.body.dataset.orders || 0) + 1);
    refreshBill();
  }

  function watch(id) {
    watching = id;
    setTimeout(function poll() {
      if (watching !== id) return;
      fetch(base + '/order' + query + '&id=' + encodeURIComponent(id), { cache: 'no-store' })
        .then(function (r) { return r.ok ? r.json() : null; })
        .then(function (a) {
          connected(true);
          if (a && a.state === '已下单') { watching = null; say('服务员已接单，厨房正在准备', false); refreshBill(); return; }
          if (a && a.state === '已拒绝') { watching = null; say('服务员未接单：' + a.note, true); return; }
          setTimeout(poll, 2000);
        }, function () { connected(false); setTimeout(poll, 3000); });
    }, 1000);
  }

  function send() {
    var body = JSON.stringify({ id: pending.id, lines: pending.lines });
    fetch(base + '/order' + query, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: body })
      .then(function (r) {
        return r.json().catch(function () { return {}; }).then(function (a) { return { status: r.status, a: a }; });
      })
      .then(function (x) {
        connected(true);
        if (x.status === 200) { answered(Object.assign({ id: pending.id }, x.a)); return; }
        if (x.status === 429 || x.status >= 500) { setTimeout(send, 2000); return; } // the same id again
        pending = null;
        say(x.a.error || '下单失败，请联系服务员', true);
        renderCart();
        loadMenu();
      }, function () {
        // No answer: the order may have arrived; the same id again finds it.
        connected(false);
        setTimeout(send, 2000);
      });
  }

  el('submit').addEventListener('click', function () {
    if (pending || !cart.length) return;
    say('', false);
    pending = { id: newId(), lines: cart.map(function (l) { return { item: l.item, qty: l.qty, taste: l.taste }; }) };
    el('submit').disabled = true;
    send();
  });
  el('search').addEventListener('input', renderDishes);
  window.addEventListener('online', function () { if (!menu) loadMenu(); });
  setInterval(function () { if (menu && !pending) refreshBill(); }, 15000);
  connected(true);
  loadMenu();
})();
