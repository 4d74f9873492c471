#pragma once
// The kitchen display server: serves each station's page (key required) and
// keeps the open pages up to date over WebSockets. Changes committed by any
// workstation are found through the database (PostgreSQL notifications, or
// SQLite's data version, looked at a few times a second).
#include "biz/kitchen/access.h"
#include "biz/kitchen/tickets.h"
#include "guestpages.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QHttpServer;
class QHttpServerRequest;
class QTimer;
class QWebSocket;

namespace fd {
class Session;
}

namespace fd::kitchen {

class Gate;
class OwnerFeed;
class TicketChanges;

// What one connection may take: anyone on the venue's network reaches the
// server, and connections held open and idle, or a request sent a few bytes at
// a time, would otherwise use up the process's files and shut every kitchen
// screen out. A page's browser holds a few connections; a socket that became a
// page's live connection is counted but never timed out.
struct ConnectionLimits {
    int headerTimeoutMs = 10000; // a request begun must be complete within this
    int idleTimeoutMs = 30000;   // between requests
    int perAddress = 32;
    int total = 1000;
    // A request's bytes (headers and body): the server holds a body whole
    // before a route sees it.
    qint64 maxRequestBytes = 1 << 20;
};

// Raises the process's soft limit of open files to its hard limit; returns
// the soft limit now in force.
long long raiseOpenFileLimit();

class DisplayServer : public QObject {
    Q_OBJECT
public:
    // The session gives the venue database and the clock; it must outlive the
    // server. The settings give the pages their amber and red thresholds.
    DisplayServer(Session& session, DisplaySettings settings, ConnectionLimits limits = {},
                  GuestLimits guestLimits = {}, QObject* parent = nullptr);
    ~DisplayServer() override;

    // Listens on the address and port (0: any free port). Returns the port, or
    // 0 with `error` set in the system's words.
    quint16 listen(const QString& address, quint16 port, QString* error);

    // Reads the open tickets and sends every page whose station's list changed.
    void refresh();

    // Open pages (WebSockets accepted with a right key).
    int clientCount() const;
    // The owners' open pages.
    OwnerFeed& owner() const { return *owner_; }

signals:
    // After each refresh that sent anything (for tests and the benchmark).
    void pushed(int pages);

private:
    struct Client {
        QWebSocket* socket;
        QString station;
        QString key; // checked again before each change a page asks for
    };

    void acceptSockets();
    void onMessage(QWebSocket* socket, const QString& text);
    void dropClient(QWebSocket* socket);
    void sendStation(const QString& station, const QByteArray& message);
    // The station's cards as the page shows them (without the server's time,
    // so an unchanged list compares equal).
    static QByteArray cards(const std::vector<const Ticket*>& tickets);
    QByteArray message(const QString& station, const QByteArray& cards) const;
    void schedule();
    bool keyOk(const QString& station, const QString& key) const;
    void watchChanges();

    Session& session_;
    DisplaySettings settings_;
    ConnectionLimits limits_;
    std::unique_ptr<QHttpServer> http_;
    GuestPages guest_;
    OwnerFeed* owner_ = nullptr;
    Gate* gate_ = nullptr; // owned by http_ once listening
    std::vector<Client> clients_;
    QHash<QString, QByteArray> lastSent_; // per station, what its pages show
    QTimer* pending_ = nullptr;
    TicketChanges* changes_ = nullptr;
};

} // namespace fd::kitchen
