#pragma once
// The kitchen screens' tickets: the same tickets the order commit prints, one
// per station (a kitchen printer name) and type, kept in the venue database so
// every screen of a station shows the same cards and the board can tell which
// dishes were served.
#include "common/money.h"
#include "common/result.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace fd {
class Db;
class Session;
}

namespace fd::kitchen {

// The channel the venue database announces new and finished tickets on (where
// the engine can announce; elsewhere the display server looks for changes).
inline constexpr char ChangeChannel[] = "fd_kitchen";

struct Dish {
    qlonglong rowId = 0; // 店内消费记录 ID
    QString item;
    Money quantity;      // negative on a return
    QString taste;       // the return's reason on a return
    bool gift = false;
};

struct Ticket {
    qlonglong id = 0;      // 0 until recorded
    QString station;       // the kitchen printer name ("厨房", "吧台", ...)
    QString table;         // 手牌号
    QString type;          // "点菜", "退菜", "催菜"
    QDateTime orderedAt;   // when the order was committed
    QDateTime doneAt;      // invalid while open
    std::vector<Dish> dishes;
};

// Writes the tickets with their dishes. Meant to run inside the transaction
// that commits the order, so a ticket exists exactly when its order does;
// listeners hear of it once that transaction commits. Tickets without a
// station or without dishes are left out.
void recordTickets(Db& db, const std::vector<Ticket>& tickets);

// The station's tickets not yet done, oldest first.
std::vector<Ticket> openTickets(Db& db, const QString& station);
// Every open ticket of every station, oldest first (one read for all screens).
std::vector<Ticket> allOpenTickets(Db& db);

// Marks the station's ticket done at the session's time. Refused when the
// ticket is not the station's, or another screen marked it meanwhile.
Result<void> markDone(Session& session, const QString& station, qlonglong ticketId);

// Opens again the station's ticket done last; refused when there is none or
// another screen recalled it first. Returns the ticket's id.
Result<qlonglong> recallLast(Session& session, const QString& station);

// The tickets of the dishes now on `from` go with them to `to`, so the screens
// show the table the dishes are served at after a change of table or a table
// leaving its consumption to a partner. Run inside the move's transaction,
// before its rows leave `from`; the stations hear of it on commit.
void moveTickets(Db& db, const QString& from, const QString& to);

// The 店内消费记录 IDs of the table whose order or hurry tickets were marked
// done (a return's ticket serves nothing).
QSet<qlonglong> servedRows(Db& db, const QString& table);

// The stations a venue has: the kitchen printer names of its categories.
QStringList stations(Db& db);

} // namespace fd::kitchen
