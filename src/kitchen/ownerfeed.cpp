/*
 * Serves the owner's page behind a key check and keeps its WebSocket clients current by polling.
 * accept checks a socket's key, sends it a snapshot of the day's figures at once and starts a 500
 * ms timer. On each tick, refresh closes the pages whose key no longer names an owner, builds a
 * new snapshot, and sends it to all pages only when it differs from last_, which all pages share.
 * The timer stops when the last page disconnects.
 */
#include "ownerfeed.h"
#include "pagefiles.h"

#include "biz/guest/owner.h"
#include "biz/session.h"
#include "common/dberror.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>
#include <algorithm>

namespace fd::kitchen {

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }


} // namespace

OwnerFeed::OwnerFeed(Session& session, QObject* parent) : QObject(parent), session_(session)
{
    // The timer is only created here; accept starts it, so nothing is read while no page is open.
    timer_ = new QTimer(this);
    timer_->setInterval(500);
    connect(timer_, &QTimer::timeout, this, &OwnerFeed::refresh);
}

OwnerFeed::~OwnerFeed()
{
    // Cutting each socket's signals to this feed keeps a later disconnected from running the
    // lambda that touches clients_ and timer_ of a destroyed feed.
    for (const Client& c : clients_)
        c.socket->disconnect(this);
}

void OwnerFeed::install(QHttpServer& http)
{
    http.route(QStringLiteral("/owner"), [this](const QHttpServerRequest& request) {
        const QString key = request.query().queryItemValue(QStringLiteral("k"), QUrl::FullyDecoded);
        try {
            // An empty owner means the key names no owner, so the page is refused; a database
            // error gives 503 instead of the page.
            if (guest::ownerOfKey(session_.venue(), key).isEmpty())
                return QHttpServerResponse(QHttpServerResponse::StatusCode::Forbidden);
        } catch (const DbError& e) {
            complain(s(u"老板页面：") + explainDbError(e));
            return QHttpServerResponse(QHttpServerResponse::StatusCode::ServiceUnavailable);
        }
        return pageFile("owner.html", QByteArrayLiteral("text/html; charset=utf-8"));
    });
    http.route(QStringLiteral("/owner.js"), [] { return pageFile("owner.js", QByteArrayLiteral("text/javascript; charset=utf-8")); });
    // The live connection: taken by the WebSocket side (accept), a plain request answered.
    http.route(QStringLiteral("/owner/ws"), [](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        // Header names compare case-insensitively and the value is lowercased, so "Upgrade:
        // WebSocket" matches. Returning without writing leaves the request to the WebSocket side.
        for (const auto& [name, value] : request.headers())
            if (name.compare("upgrade", Qt::CaseInsensitive) == 0 && value.toLower().contains("websocket"))
                return;
        responder.write(QHttpServerResponder::StatusCode::BadRequest);
    });
}

void OwnerFeed::accept(QWebSocket* socket)
{
    const QString key = QUrlQuery(socket->requestUrl()).queryItemValue(QStringLiteral("k"), QUrl::FullyDecoded);
    QString owner;
    try {
        owner = guest::ownerOfKey(session_.venue(), key);
    } catch (const DbError& e) {
        complain(s(u"老板页面：") + explainDbError(e));
    }
    // A database error also leaves owner empty, so the socket is closed as forbidden rather than
    // kept without a check.
    if (owner.isEmpty()) {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("forbidden"));
        socket->deleteLater();
        return;
    }
    clients_.push_back({socket, key});
    // On disconnect the client is removed and its socket deleted; with no page left, polling
    // stops.
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        std::erase_if(clients_, [socket](const Client& c) { return c.socket == socket; });
        socket->deleteLater();
        if (clients_.empty())
            timer_->stop();
    });
    try {
        // The new page gets its figures at once instead of waiting for a change. If the read
        // fails, it gets nothing until refresh finds figures that differ from last_.
        last_ = snapshot();
        socket->sendTextMessage(QString::fromUtf8(last_));
    } catch (const DbError& e) {
        complain(s(u"老板页面：") + explainDbError(e));
    }
    // start restarts a running timer, so the next tick comes 500 ms after this page opened.
    timer_->start();
}

void OwnerFeed::refresh()
{
    if (clients_.empty())
        return;
    QByteArray now;
    try {
        // A key renewed, or its operator's right taken away, ends that page's feed.
        for (auto it = clients_.begin(); it != clients_.end();) {
            if (!guest::ownerOfKey(session_.venue(), it->key).isEmpty()) {
                ++it;
                continue;
            }
            // The socket is cut from this feed before closing, so the disconnected lambda won't
            // also erase this client while the loop walks clients_.
            it->socket->disconnect(this);
            it->socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("forbidden"));
            it->socket->deleteLater();
            it = clients_.erase(it);
        }
        now = snapshot();
    } catch (const DbError& e) {
        // On a database error nothing is sent this tick; pages already closed stay removed, and
        // last_ keeps the old figures.
        complain(s(u"老板页面：") + explainDbError(e));
        return;
    }
    // With every page pruned, last_ is left as it was.
    if (now == last_ || clients_.empty())
        return;
    last_ = now;
    const QString text = QString::fromUtf8(now);
    for (const Client& c : clients_)
        c.socket->sendTextMessage(text);
    emit pushed(int(clients_.size()));
}

// Money values go as strings, event times as HH:mm and the day as an ISO date. A DbError from
// ownerView reaches the caller, which catches it.
QByteArray OwnerFeed::snapshot() const
{
    const guest::OwnerView v = guest::ownerView(session_.venue(), session_.now());
    QJsonArray takings;
    for (const guest::Takings& t : v.takings)
        takings.append(QJsonObject{{QStringLiteral("kind"), t.kind}, {QStringLiteral("amount"), t.amount.toString()}});
    QJsonArray tables;
    for (const guest::OpenTable& t : v.openTables)
        tables.append(QJsonObject{{QStringLiteral("table"), t.tableNo},
                                  {QStringLiteral("name"), t.name},
                                  {QStringLiteral("total"), t.total.toString()},
                                  {QStringLiteral("minutes"), t.minutes}});
    QJsonArray dishes;
    for (const guest::TopDish& d : v.topDishes)
        dishes.append(QJsonObject{{QStringLiteral("item"), d.item},
                                  {QStringLiteral("qty"), d.quantity.toString()},
                                  {QStringLiteral("amount"), d.amount.toString()}});
    QJsonArray events;
    for (const guest::DayEvent& e : v.events)
        events.append(QJsonObject{{QStringLiteral("at"), e.at.toString(QStringLiteral("HH:mm"))},
                                  {QStringLiteral("kind"), e.kind},
                                  {QStringLiteral("what"), e.what},
                                  {QStringLiteral("amount"), e.amount.toString()},
                                  {QStringLiteral("who"), e.who}});
    return QJsonDocument(QJsonObject{{QStringLiteral("day"), v.day.toString(Qt::ISODate)},
                                     {QStringLiteral("due"), v.due.toString()},
                                     {QStringLiteral("takings"), takings},
                                     {QStringLiteral("tables"), tables},
                                     {QStringLiteral("dishes"), dishes},
                                     {QStringLiteral("events"), events}})
        .toJson(QJsonDocument::Compact);
}

} // namespace fd::kitchen
