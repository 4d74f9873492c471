/*
 * Serves the kitchen display pages over HTTP and WebSocket. A Gate socket caps connections overall
 * and per address, and times out slow or idle ones before QHttpServer reads them. DisplayServer
 * routes the page files and the /ws upgrade, checks station and key when a page loads and when its
 * socket is accepted, and keeps one Client per accepted socket. Ticket changes schedule refresh,
 * which reloads every open ticket and closes clients whose key no longer matches. It sends a
 * station's cards only when their JSON differs from lastSent_. Pages send done and recall
 * operations, each followed by a refresh.
 */
#include "displayserver.h"
#include "pagefiles.h"

#include "biz/kitchen/access.h"
#include "biz/kitchen/changes.h"
#include "biz/session.h"
#include "ownerfeed.h"
#include "common/dberror.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>
#include <algorithm>
#include <list>
#include <sys/resource.h>
#include <unistd.h>

// The page's files live in this static library's resource.
static void registerPage() { Q_INIT_RESOURCE(kitchen); }

namespace fd::kitchen {

namespace {

// Turns a UTF-16 literal into a QString, for the Chinese message texts.
QString s(const char16_t* text) { return QString::fromUtf16(text); }

bool isUpgrade(const QHttpServerRequest& request)
{
    // Header names are compared without case, and the value is lowered first, so both Upgrade:
    // WebSocket and upgrade: websocket match.
    for (const auto& [name, value] : request.headers())
        if (name.compare("upgrade", Qt::CaseInsensitive) == 0 && value.toLower().contains("websocket"))
            return true;
    return false;
}

} // namespace

// Raises the soft open-file limit up to the hard limit and returns the soft limit then in force.
// If the raise fails, the old soft limit is returned. It returns -1 when the limit is unlimited or
// cannot be read.
long long raiseOpenFileLimit()
{
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) != 0)
        return -1;
    if (r.rlim_cur < r.rlim_max) {
        rlimit raised = r;
        raised.rlim_cur = r.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            r = raised;
    }
    return r.rlim_cur == RLIM_INFINITY ? -1 : static_cast<long long>(r.rlim_cur);
}

// The listening socket: accepts a connection only within the limits, and
// closes one whose request is not complete, or that stays idle, too long.
// The HTTP server reads and answers the connections it hands on.
class Gate : public QTcpServer {
public:
    Gate(const ConnectionLimits& limits, QObject* parent) : QTcpServer(parent), limits_(limits)
    {
        // A burst of connections waits in the queue instead of being turned away.
        setListenBacklogSize(1024);
        sweep_ = new QTimer(this);
        // A tenth of the shorter timeout, clamped to 20 to 1000 ms. For example, header 5000 and
        // idle 30000 give 500 ms, while header 100 gives 10, clamped to 20.
        sweep_->setInterval(std::clamp(std::min(limits.headerTimeoutMs, limits.idleTimeoutMs) / 10, 20, 1000));
        connect(sweep_, &QTimer::timeout, this, [this] { sweep(); });
        sweep_->start();
    }

    // The connection became a page's live connection: counted while the
    // WebSocket lives, no longer timed.
    void upgraded(const QHostAddress& peer, quint16 port, QObject* webSocket)
    {
        // Matched by peer address and port, since the WebSocket is a different object from the TCP
        // socket. Disconnecting the socket from this stops readyRead and bytesWritten from
        // resetting its deadline.
        for (Conn& c : conns_)
            if (!c.upgraded && c.socket && c.port == port && c.peer == peer) {
                c.socket->disconnect(this);
                c.upgraded = true;
                c.live = webSocket;
                return;
            }
    }

protected:
    void incomingConnection(qintptr handle) override
    {
        auto* socket = new QTcpSocket(this);
        // On failure the socket never owned the handle, so the handle is closed directly.
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            ::close(int(handle));
            return;
        }
        // Pruning first keeps dead entries out of the counts below.
        prune();
        const QHostAddress peer = socket->peerAddress();
        const auto fromPeer = std::count_if(conns_.begin(), conns_.end(), [&peer](const Conn& c) { return c.peer == peer; });
        // With perAddress 8 and eight live connections from one address, the ninth is aborted at
        // once. The same applies when total is reached.
        if (int(conns_.size()) >= limits_.total || fromPeer >= limits_.perAddress) {
            socket->abort();
            delete socket;
            return;
        }
        // A new connection starts on the idle deadline. std::list keeps the element's address
        // stable, so the conn pointer captured below stays valid until prune removes it, which
        // happens only after the socket, and with it these connections, is gone.
        Conn& c = conns_.emplace_back(Conn{socket, {}, peer, socket->peerPort(), QDeadlineTimer(limits_.idleTimeoutMs)});
        Conn* conn = &c;
        // Timed from a request's first bytes to its answer, then idle again.
        connect(socket, &QTcpSocket::readyRead, this, [this, conn] {
            // The first bytes of a request switch the deadline to the header timeout and restart
            // the byte count.
            if (!conn->busy) {
                conn->busy = true;
                conn->received = 0;
                conn->deadline.setRemainingTime(limits_.headerTimeoutMs);
            }
            // Seen before the HTTP server reads it: what is waiting is what came.
            conn->received += conn->socket->bytesAvailable();
            // A request larger than maxRequestBytes is aborted before the HTTP server reads any
            // more of it.
            if (conn->received > limits_.maxRequestBytes)
                conn->socket->abort();
        });
        // Any answer written ends the request's timing and returns the connection to the idle
        // deadline.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, conn] {
            conn->busy = false;
            conn->deadline.setRemainingTime(limits_.idleTimeoutMs);
        });
        // Queued for QHttpServer, which takes it as a pending connection.
        addPendingConnection(socket);
    }

private:
    struct Conn {
        QPointer<QTcpSocket> socket;
        QPointer<QObject> live; // the WebSocket it became
        QHostAddress peer;
        quint16 port;
        QDeadlineTimer deadline;
        bool busy = false; // a request begun and not yet answered
        qint64 received = 0; // bytes of the request begun
        bool upgraded = false;
    };

    // Forgets the connections gone (their sockets deleted, so nothing of
    // theirs can reach a forgotten entry).
    void prune()
    {
        // An upgraded entry lives as long as its WebSocket. Any other entry lives as long as its
        // TCP socket.
        conns_.remove_if([](const Conn& c) { return c.upgraded ? c.live.isNull() : c.socket.isNull(); });
    }

    void sweep()
    {
        for (Conn& c : conns_) {
            if (c.upgraded || !c.socket)
                continue;
            // A connection that has expired, or has dropped, is deleted later. Its entry is
            // removed by a later sweep, once the QPointer has gone null.
            if (c.deadline.hasExpired())
                c.socket->abort();
            if (c.socket->state() == QAbstractSocket::UnconnectedState)
                c.socket->deleteLater();
        }
        prune();
    }

    ConnectionLimits limits_;
    std::list<Conn> conns_;
    QTimer* sweep_ = nullptr;
};

// http_ has no parent and is owned by the unique_ptr.
DisplayServer::DisplayServer(Session& session, DisplaySettings settings, ConnectionLimits limits, GuestLimits guestLimits,
                             QObject* parent)
    : QObject(parent), session_(session), settings_(std::move(settings)), limits_(limits),
      http_(std::make_unique<QHttpServer>()), guest_(session, guestLimits)
{
    // The page resource must be registered before pageFile can read index.html, app.js or app.css.
    registerPage();
    guest_.install(*http_);
    owner_ = new OwnerFeed(session, this);
    owner_->install(*http_);
    http_->route(QStringLiteral("/"), [this](const QHttpServerRequest& request) {
        const QUrlQuery q = request.query();
        // A missing or wrong station or key gets 403 with a plain-text message, and the page is
        // not sent.
        if (!keyOk(q.queryItemValue(QStringLiteral("station"), QUrl::FullyDecoded),
                   q.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded)))
            return QHttpServerResponse(QByteArrayLiteral("text/plain; charset=utf-8"), s(u"站点或密钥错误").toUtf8(),
                                       QHttpServerResponse::StatusCode::Forbidden);
        return pageFile("index.html", QByteArrayLiteral("text/html; charset=utf-8"));
    });
    http_->route(QStringLiteral("/app.js"), [] { return pageFile("app.js", QByteArrayLiteral("text/javascript; charset=utf-8")); });
    http_->route(QStringLiteral("/app.css"), [] { return pageFile("app.css", QByteArrayLiteral("text/css; charset=utf-8")); });
    // The pages' live connection. The HTTP server hands an upgrade to the
    // WebSocket side only when a route takes it, and this one answers nothing
    // to an upgrade itself; the key is checked once the socket is ours
    // (acceptSockets). A plain request is answered, not left hanging.
    http_->route(QStringLiteral("/ws"), [](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        if (!isUpgrade(request))
            responder.write(QHttpServerResponder::StatusCode::BadRequest);
    });
    connect(http_.get(), &QHttpServer::newWebSocketConnection, this, &DisplayServer::acceptSockets);

    // Single-shot, and schedule starts it only when idle, so commits within 10 ms lead to one
    // refresh.
    pending_ = new QTimer(this);
    pending_->setSingleShot(true);
    pending_->setInterval(10); // a burst of commits makes one refresh
    connect(pending_, &QTimer::timeout, this, &DisplayServer::refresh);
    watchChanges();
}

DisplayServer::~DisplayServer()
{
    // Stops the disconnected handlers from calling dropClient on a server being destroyed.
    for (const Client& c : clients_)
        c.socket->disconnect(this);
}

quint16 DisplayServer::listen(const QString& address, quint16 port, QString* error)
{
    QHostAddress host;
    // Only a literal IP address is taken. Any other text returns 0 and fills error when one is
    // given.
    if (!host.setAddress(address)) {
        if (error)
            *error = s(u"厨显地址不是IP地址：") + address;
        return 0;
    }
    auto* gate = new Gate(limits_, nullptr);
    if (!gate->listen(host, port)) {
        delete gate;
        if (error)
            *error = s(u"厨显服务无法在%1端口%2上监听（端口被占用或没有权限）").arg(address).arg(port);
        return 0;
    }
    http_->bind(gate);
    gate_ = gate;
    // The port actually bound, which differs from the one asked for when port is 0.
    return gate->serverPort();
}

int DisplayServer::clientCount() const { return int(clients_.size()); }

bool DisplayServer::keyOk(const QString& station, const QString& key) const
{
    // An empty station or key fails without a database read. A database error is reported and
    // counts as a mismatch.
    if (station.isEmpty() || key.isEmpty())
        return false;
    try {
        return keyMatches(key, storedKey(session_.venue(), station));
    } catch (const DbError& e) {
        complain(s(u"读取站点密钥失败：") + explainDbError(e));
        return false;
    }
}

void DisplayServer::acceptSockets()
{
    while (http_->hasPendingWebSocketConnections()) {
        // release takes the socket from the unique_ptr, and this becomes its parent.
        QWebSocket* socket = http_->nextPendingWebSocketConnection().release();
        socket->setParent(this);
        // Tells the gate the connection is now a WebSocket, so it stops timing it but still counts
        // it.
        if (gate_)
            gate_->upgraded(socket->peerAddress(), socket->peerPort(), socket);
        // The owner page's socket goes to OwnerFeed without the station key check below.
        if (socket->requestUrl().path() == u"/owner/ws") {
            owner_->accept(socket);
            continue;
        }
        const QUrlQuery q(socket->requestUrl());
        const QString station = q.queryItemValue(QStringLiteral("station"), QUrl::FullyDecoded);
        const QString key = q.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded);
        if (!keyOk(station, key)) {
            // A wrong key closes the socket with a policy-violation code, and it is never added to
            // clients_.
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("forbidden"));
            socket->deleteLater();
            continue;
        }
        clients_.push_back({socket, station, key});
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString& text) { onMessage(socket, text); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { dropClient(socket); });
        try {
            const auto open = openTickets(session_.venue(), station);
            std::vector<const Ticket*> ptrs;
            for (const Ticket& t : open)
                ptrs.push_back(&t);
            const QByteArray now = cards(ptrs);
            // If the station's cards changed since the last send, every page of that station gets
            // them and lastSent_ is updated. Otherwise only the new page gets its first snapshot.
            if (!lastSent_.contains(station) || lastSent_.value(station) != now) {
                sendStation(station, message(station, now));
                lastSent_.insert(station, now);
            } else {
                socket->sendTextMessage(QString::fromUtf8(message(station, now)));
            }
        } catch (const DbError& e) {
            complain(s(u"读取厨显单失败：") + explainDbError(e));
        }
    }
}

void DisplayServer::dropClient(QWebSocket* socket)
{
    // Removes the client, if still listed, then deletes the socket later, outside its own signal.
    std::erase_if(clients_, [socket](const Client& c) { return c.socket == socket; });
    socket->deleteLater();
}

void DisplayServer::onMessage(QWebSocket* socket, const QString& text)
{
    const auto it = std::find_if(clients_.begin(), clients_.end(), [socket](const Client& c) { return c.socket == socket; });
    if (it == clients_.end())
        return;
    // A copy of the client's station and key, used for the checks and operations below.
    const Client client = *it;
    auto notice = [socket](const QString& t) {
        socket->sendTextMessage(QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("notice")}, {QStringLiteral("text"), t}})
                .toJson(QJsonDocument::Compact)));
    };
    // A key renewed since the page opened stops its changes too.
    if (!keyOk(client.station, client.key)) {
        // The socket's disconnected signal then runs dropClient.
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("forbidden"));
        return;
    }
    // Text that is not a JSON object gives an empty object, so op is empty and gets the
    // unrecognized-operation notice.
    const QJsonObject request = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString op = request.value(QStringLiteral("op")).toString();
    try {
        if (op == u"done") {
            // A missing or non-integer id reads as -1 and is answered with the invalid-number
            // notice.
            const qlonglong id = request.value(QStringLiteral("id")).toInteger(-1);
            if (id <= 0)
                return notice(s(u"无效的单号"));
            // A refused operation is reported only to the page that sent it.
            if (const auto r = markDone(session_, client.station, id); !r)
                notice(r.text());
        } else if (op == u"recall") {
            if (const auto r = recallLast(session_, client.station); !r)
                notice(r.text());
        } else {
            return notice(s(u"无法识别的操作"));
        }
    } catch (const DbError& e) {
        notice(explainDbError(e));
        return;
    }
    // Refreshes at once, so every page of the station sees the change without waiting for the
    // change watcher.
    refresh();
}

// Identical ticket lists give identical bytes, which is what the lastSent_ comparisons rely on.
QByteArray DisplayServer::cards(const std::vector<const Ticket*>& tickets)
{
    QJsonArray list;
    for (const Ticket* t : tickets) {
        QJsonArray dishes;
        for (const Dish& d : t->dishes)
            dishes.append(QJsonObject{{QStringLiteral("item"), d.item},
                                      {QStringLiteral("qty"), d.quantity.toString()},
                                      {QStringLiteral("taste"), d.taste},
                                      {QStringLiteral("gift"), d.gift}});
        list.append(QJsonObject{{QStringLiteral("id"), t->id},
                                {QStringLiteral("table"), t->table},
                                {QStringLiteral("type"), t->type},
                                {QStringLiteral("at"), t->orderedAt.toMSecsSinceEpoch()},
                                {QStringLiteral("dishes"), dishes}});
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

QByteArray DisplayServer::message(const QString& station, const QByteArray& cardsJson) const
{
    // now changes with every call, which is why the comparisons use the card JSON and not this
    // message.
    const QJsonObject o{{QStringLiteral("type"), QStringLiteral("tickets")},
                        {QStringLiteral("station"), station},
                        {QStringLiteral("now"), session_.now().toMSecsSinceEpoch()},
                        {QStringLiteral("amber"), settings_.amber},
                        {QStringLiteral("red"), settings_.red},
                        {QStringLiteral("tickets"), QJsonDocument::fromJson(cardsJson).array()}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

void DisplayServer::sendStation(const QString& station, const QByteArray& msg)
{
    const QString text = QString::fromUtf8(msg);
    for (const Client& c : clients_)
        if (c.station == station)
            c.socket->sendTextMessage(text);
}

void DisplayServer::refresh()
{
    // With no page connected, nothing is read from the database.
    if (clients_.empty())
        return;
    std::vector<Ticket> open;
    try {
        open = allOpenTickets(session_.venue());
        // A key renewed since a page opened ends that page's feed.
        const QHash<QString, QString> keys = storedKeys(session_.venue());
        for (auto it = clients_.begin(); it != clients_.end();) {
            // Clients whose key no longer matches are closed and removed here. Their later
            // dropClient finds nothing to erase and only deletes the socket.
            if (keyMatches(it->key, keys.value(it->station))) {
                ++it;
                continue;
            }
            it->socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("forbidden"));
            it = clients_.erase(it);
        }
    } catch (const DbError& e) {
        // On a database error no page is updated and lastSent_ is left as it was.
        complain(s(u"读取厨显单失败：") + explainDbError(e));
        return;
    }
    // Points into open, which lives until the end of this method.
    QHash<QString, std::vector<const Ticket*>> byStation;
    for (const Ticket& t : open)
        byStation[t.station].push_back(&t);
    // Only stations with a connected page are built. A station whose tickets are all gone gets an
    // empty list, so its board is cleared.
    QSet<QString> watched;
    for (const Client& c : clients_)
        watched.insert(c.station);
    int pages = 0;
    for (const QString& station : watched) {
        const QByteArray now = cards(byStation.value(station));
        if (lastSent_.contains(station) && lastSent_.value(station) == now)
            continue;
        lastSent_.insert(station, now);
        sendStation(station, message(station, now));
        // Counts the pages that received this round. For example, a change on two stations with 3
        // pages and 1 page gives 4.
        for (const Client& c : clients_)
            pages += c.station == station;
    }
    if (pages > 0)
        emit pushed(pages);
}

void DisplayServer::schedule()
{
    // A running timer is not restarted, so the first commit of a burst fixes when the refresh
    // happens.
    if (!pending_->isActive())
        pending_->start();
}

void DisplayServer::watchChanges()
{
    changes_ = new TicketChanges(session_, this);
    connect(changes_, &TicketChanges::changed, this, &DisplayServer::schedule);
    // due refreshes at once. changed goes through the 10 ms delay.
    connect(changes_, &TicketChanges::due, this, &DisplayServer::refresh);
    connect(changes_, &TicketChanges::failed, this,
            [](const QString& text) { complain(s(u"读取数据库版本失败：") + text); });
    changes_->start();
}

} // namespace fd::kitchen
