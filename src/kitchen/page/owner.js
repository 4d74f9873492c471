// The owner's page: the day's figures as the server sends them over a
// WebSocket, opened again whenever it drops. Every text is set as text.
(function () {
  'use strict';
  var key = new URLSearchParams(location.search).get('k') || '';
  var el = function (id) { return document.getElementById(id); };
  var retry = 500;

  function connected(up) {
    document.body.dataset.connected = up ? '1' : '0';
    el('status').hidden = up;
    el('status').textContent = up ? '' : '连接中断，正在重新连接…';
  }

  function list(id, rows, cells) {
    var ul = el(id);
    ul.replaceChildren();
    rows.forEach(function (r) {
      var li = document.createElement('li');
      cells(r).forEach(function (text, i) {
        var span = document.createElement('span');
        if (i === 0) span.className = 'name';
        span.textContent = text;
        li.appendChild(span);
      });
      ul.appendChild(li);
    });
    if (!rows.length) {
      var none = document.createElement('li');
      none.textContent = '无';
      ul.appendChild(none);
    }
  }

  function show(v) {
    el('day').textContent = v.day;
    el('due').textContent = '¥' + v.due;
    list('takings', v.takings, function (t) { return [t.kind, '¥' + t.amount]; });
    list('tables', v.tables, function (t) { return [t.name || t.table, '¥' + t.total, t.minutes + '分钟']; });
    list('dishes', v.dishes, function (d) { return [d.item, '×' + d.qty, '¥' + d.amount]; });
    list('events', v.events, function (e) { return [e.at + ' ' + e.kind + ' ' + e.what, '¥' + e.amount, e.who || '']; });
    document.body.dataset.updates = String(Number(document.body.dataset.updates || 0) + 1);
  }

  function open() {
    var scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
    var socket = new WebSocket(scheme + location.host + '/owner/ws?k=' + encodeURIComponent(key));
    socket.onopen = function () { connected(true); retry = 500; };
    socket.onmessage = function (m) { show(JSON.parse(m.data)); };
    socket.onclose = function () {
      connected(false);
      setTimeout(open, retry);
      retry = Math.min(retry * 2, 10000);
    };
  }

  connected(false);
  open();
})();
