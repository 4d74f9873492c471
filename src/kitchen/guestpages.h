#pragma once
// The guests' pages on the display server: a table's ordering page opened from
// its QR code (/t/<table>?k=<code>), its menu and bill as JSON, and the order
// a guest submits. Anyone on the venue's network reaches them, so every
// request is checked against the table's code, and a flood from one phone or on
// one table is answered 429 before it reaches the database.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <optional>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponse;

namespace fd {
class Session;
}

namespace fd::kitchen {

struct GuestLimits {
    // Every request of a guest's phone (its address): a burst, then a steady rate.
    int clientBurst = 60;
    double clientPerSecond = 10;
    // Orders submitted on one table.
    int tableBurst = 20;
    double tablePerSecond = 5;
    int maxBodyBytes = 16 * 1024;
};

// A token bucket per key, on a monotonic clock: a key may spend `burst` at
// once, and gets `perSecond` back.
class RateLimit {
public:
    RateLimit(int burst, double perSecond) : burst_(burst), perSecond_(perSecond) { clock_.start(); }
    bool take(const QString& key);

private:
    struct Bucket {
        double tokens = 0;
        qint64 at = 0;
    };
    int burst_;
    double perSecond_;
    QElapsedTimer clock_;
    QHash<QString, Bucket> buckets_;
};

class GuestPages {
public:
    GuestPages(Session& session, GuestLimits limits) : session_(session), limits_(limits),
        perClient_(limits.clientBurst, limits.clientPerSecond), perTable_(limits.tableBurst, limits.tablePerSecond) {}
    // Adds the routes to the server.
    void install(QHttpServer& http);

private:
    QHttpServerResponse page(const QHttpServerRequest& request);
    QHttpServerResponse menu(const QHttpServerRequest& request);
    QHttpServerResponse bill(const QHttpServerRequest& request);
    QHttpServerResponse submit(const QHttpServerRequest& request);
    QHttpServerResponse orderState(const QHttpServerRequest& request);
    // The answer to a request that may not go on (beyond the client's rate,
    // guest ordering off, a wrong code); else nothing, with the table of the
    // address (/t/<table>[/...]) in `table`.
    std::optional<QHttpServerResponse> admit(const QHttpServerRequest& request, QString* table);

    Session& session_;
    GuestLimits limits_;
    RateLimit perClient_;
    RateLimit perTable_;
};

} // namespace fd::kitchen
