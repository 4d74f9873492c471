#pragma once
// Opening a table: the table (and the further tables of its group) becomes
// occupied under one main table, with the opening lines of its area.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace fd {
class Db;
}

namespace fd::dinein {

struct OpenRequest {
    QString tableNo;
    QString guests;  // as typed; must be a number
    QString deposit; // as typed; empty means 0
    QString note;
    QStringList group; // further tables opened under tableNo, in list order
    QDateTime now;
    qint64 tick = 0; // millisecond tick stored with the time-charge line
};

struct OpenResult {
    bool ok = false;
    QString refusal; // the message when a table was no longer free
    QStringList opened;
};

// The refusal for a table that can no longer be opened, naming its stored state.
QString stateRefusal(const QString& state);

// Free tables other than `tableNo`, in table order (the group list).
QStringList freeTables(Db& db, const QString& tableNo);

// One transaction: each table's update holds only while it is still free (or
// reserved, for the main table); otherwise nothing is written and the refusal
// names the stored state. Throws MoneyError for guests or deposit texts that are
// not numbers (before anything is written) and DbError for database failures.
OpenResult openTable(Db& db, const OpenRequest& request);

} // namespace fd::dinein
