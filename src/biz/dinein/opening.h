#pragma once
// Opening a table: the table (and the further tables of its group) becomes
// occupied under one main table, with the opening lines of its area.
#include "biz/rightcheck.h"
#include "common/money.h"
#include "common/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace fd {
class Db;
class Session;
}

namespace fd::dinein {

// Right "开单": the 2nd of the second rights group.
inline constexpr int OpenGroup = 2;
inline constexpr int OpenRight = 2;

// The guests and deposit as typed on the open-table window (an empty deposit is
// 0); a text that is not a number is refused with its conversion message.
struct OpenNumbers {
    Money guests;
    Money deposit;
};
Result<OpenNumbers> readOpenNumbers(const QString& guests, const QString& deposit);

struct OpenRequest {
    QString tableNo;
    Money guests;  // more than 0
    Money deposit; // not negative
    QString note;
    QStringList group; // further tables opened under tableNo, in list order
    QDateTime now;
    qint64 tick = 0; // millisecond tick stored with the time-charge line
    AdministratorPassword administratorPassword; // grants "开单" to an operator without it
};

struct Opened {
    QStringList opened; // the main table, then the group's tables
};

// The refusal for a table that can no longer be opened, naming its stored state.
QString stateRefusal(const QString& state);

// Free tables other than `tableNo`, in table order (the group list).
QStringList freeTables(Db& db, const QString& tableNo);

// Needs "开单". One transaction: each table's update holds only while it is
// still free (or reserved, for the main table); otherwise nothing is written and
// the refusal (Conflict) names the stored state.
Result<Opened> openTable(Session& session, const OpenRequest& request);

} // namespace fd::dinein
