#pragma once
// Reservations of a table for a date and a slot ("手工预定", "预定信息查看").
// A reservation lives only in 预定信息; the table's own state is not changed.
#include "common/result.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <vector>

namespace fd {
class Db;
class Session;
}

namespace fd::reservation {

struct Request {
    QString tableNo;
    QString guests; // 人数 as typed
    QString guestName;
    QString guestPhone;
    QDate date;     // the reservation date
    QTime arrival;  // expected arrival on that date
    QDate holdDate;
    QTime holdTime;
    QString note;
    QString slotText;   // the slot text itself, as the current rule writes it
    QString customerNo; // the chosen customer; empty when none was chosen
};

// 人数 as a whole number above zero.
Result<int> parseGuests(const QString& typed);

// The area of a table ("包房类型："); empty when it has none.
QString tableArea(Db& db, const QString& tableNo);

// Writes the reservation; a table already reserved for the date and slot is
// refused. Without a chosen customer a customer record is added when a name or
// a phone was typed.
Result<void> reserve(Session& session, const Request& r);

// The caller of a phone-order window: a known customer (by id) gets the
// address typed, a new one ("空") is added with name, phone, address, area and position.
struct CallerCard {
    QString id = QStringLiteral("空");
    QString name, phone, address, area, position;
    bool isNew() const { return id == QStringLiteral("空") || id.isEmpty(); }
};

// A reservation taken on a call: as reserve(), with the caller's card written in
// the same transaction. The caller's customer number (the new id for a new caller).
Result<QString> reserveForCaller(Session& session, const Request& r, const CallerCard& card);

struct Row {
    qlonglong id = 0;
    QString tableNo;
    QDate date;
    QString slotText;
    QString guestName;
    QString guestPhone;
    QString guests;
    QDateTime arrival;
    QDateTime holdUntil;
    QString note;
};

struct Filter {
    bool byTable = false;
    QString tableNo;
    bool byDate = false;
    QDate from;
    QDate to;
};
std::vector<Row> list(Db& db, const Filter& f);

// "取消预定": deletes exactly that row.
Result<void> cancel(Session& session, qlonglong id);

} // namespace fd::reservation
