#pragma once
// Hears of the kitchen tickets other workstations commit, for the display
// server (or of what else a channel announces, such as a guest's order waiting
// for the counter): on the network server through its notifications on the
// channel, on SQLite through the file's data version, read a few times a second
// (asking for it reads no table, so it costs next to nothing).
#include "biz/kitchen/tickets.h"

#include <QObject>
#include <QString>

class QTimer;

namespace fd {
class Session;
}

namespace fd::kitchen {

class TicketChanges : public QObject {
    Q_OBJECT
public:
    // The session's venue connection is watched; it must outlive this.
    explicit TicketChanges(Session& session, QObject* parent = nullptr, const char* channel = ChangeChannel);
    // Starts listening (on the server) and looking (on SQLite).
    void start();

signals:
    // Something was committed: the tickets are worth reading again.
    void changed();
    // On the server, every few seconds: a connection made again after a server
    // restart has lost its subscription, which is renewed by then, so what
    // changed meanwhile is to be read now.
    void due();
    // The data version could not be read; in the system's words.
    void failed(const QString& text);

private:
    void heard(const QString& channel);
    void checkDataVersion();
    void renewSubscription();

    Session& session_;
    QString channel_;
    QTimer* poll_ = nullptr;
    qlonglong dataVersion_ = -1;
};

} // namespace fd::kitchen
