// The station's page: the open tickets as cards, kept current over a WebSocket
// that is opened again whenever it drops (a server restart, a network hiccup).
(function () {
  'use strict';
  var params = new URLSearchParams(location.search);
  var station = params.get('station') || '';
  var state = { tickets: [], amber: 10, red: 20, offset: 0 };
  var socket = null;
  var retry = 500;
  var noticeTimer = null;
  var el = function (id) { return document.getElementById(id); };

  el('station').textContent = station ? station + ' · 厨房显示' : '厨房显示';
  document.title = el('station').textContent;

  function setStatus(up) {
    var s = el('status');
    s.className = up ? 'up' : 'down';
    s.textContent = up ? '已连接' : '连接中断，正在重新连接…';
    document.body.dataset.connected = up ? '1' : '0';
  }

  function notice(text) {
    var n = el('notice');
    n.textContent = text;
    n.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function () { n.hidden = true; }, 4000);
  }

  function waitText(ms) {
    var m = Math.max(0, Math.floor(ms / 60000));
    var sec = Math.max(0, Math.floor(ms / 1000) % 60);
    return m + ':' + (sec < 10 ? '0' : '') + sec;
  }

  function serverNow() { return Date.now() + state.offset; }

  function paintWaits() {
    var now = serverNow();
    document.querySelectorAll('.card').forEach(function (card) {
      var waited = now - Number(card.dataset.at);
      card.querySelector('.wait').textContent = waitText(waited);
      card.classList.toggle('red', waited >= state.red * 60000);
      card.classList.toggle('amber', waited >= state.amber * 60000 && waited < state.red * 60000);
    });
  }

  function render() {
    var box = el('cards');
    box.textContent = '';
    state.tickets.forEach(function (t) {
      var card = document.createElement('div');
      card.className = 'card';
      card.dataset.id = t.id;
      card.dataset.at = t.at;
      var top = document.createElement('div');
      top.className = 'top';
      var table = document.createElement('span');
      table.className = 'table';
      table.textContent = t.table;
      var wait = document.createElement('span');
      wait.className = 'wait';
      top.appendChild(table);
      top.appendChild(wait);
      card.appendChild(top);
      var type = document.createElement('span');
      type.className = 'type' + (t.type === '退菜' ? ' ret' : t.type === '催菜' ? ' hurry' : '');
      type.textContent = t.type;
      card.appendChild(type);
      var list = document.createElement('ul');
      t.dishes.forEach(function (d) {
        var li = document.createElement('li');
        var qty = document.createElement('span');
        qty.className = 'qty';
        qty.textContent = d.qty + '×';
        li.appendChild(qty);
        li.appendChild(document.createTextNode(d.item));
        if (d.gift) {
          var g = document.createElement('span');
          g.className = 'gift';
          g.textContent = '赠';
          li.appendChild(g);
        }
        if (d.taste) {
          var taste = document.createElement('span');
          taste.className = 'taste';
          taste.textContent = d.taste;
          li.appendChild(taste);
        }
        list.appendChild(li);
      });
      card.appendChild(list);
      card.addEventListener('click', function () { send({ op: 'done', id: t.id }); });
      box.appendChild(card);
    });
    el('count').textContent = '待做 ' + state.tickets.length + ' 单';
    el('empty').hidden = state.tickets.length > 0;
    paintWaits();
  }

  function send(request) {
    if (socket && socket.readyState === WebSocket.OPEN) {
      socket.send(JSON.stringify(request));
    } else {
      notice('连接中断，请稍候再试');
    }
  }

  function connect() {
    var url = (location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/ws' + location.search;
    socket = new WebSocket(url);
    socket.onopen = function () { retry = 500; setStatus(true); };
    socket.onmessage = function (event) {
      var msg = JSON.parse(event.data);
      if (msg.type === 'tickets') {
        state.tickets = msg.tickets;
        state.amber = msg.amber;
        state.red = msg.red;
        state.offset = msg.now - Date.now();
        render();
      } else if (msg.type === 'notice') {
        notice(msg.text);
      }
    };
    socket.onclose = function (event) {
      setStatus(false);
      if (event.code === 1008) {
        el('status').textContent = '站点或密钥错误，请重新扫码';
      }
      // Tried again and again, a little slower each time, up to every 5 s.
      setTimeout(connect, retry);
      retry = Math.min(retry * 2, 5000);
    };
  }

  el('recall').addEventListener('click', function () { send({ op: 'recall' }); });
  setInterval(paintWaits, 1000);
  setStatus(false);
  render();
  connect();
})();
