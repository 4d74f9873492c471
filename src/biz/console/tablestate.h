#pragma once
// The console's own writes to a table: the note of an occupied group and the
// state of a table no guest is using; and the tables the quick choosers list.
#include "common/result.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace fd {
class Db;
class Session;
}

namespace fd::board {

// "修改备注": the note of a group lives on its main table. False when no such
// table exists (nothing written).
bool updateNote(Session& session, const QString& mainTag, const QString& note);

// "更改状态": free, out of service or waiting to be cleaned. A table opened
// meanwhile at another workstation keeps its guests: refused as a conflict.
Result<void> changeTableState(Session& session, const QString& tableNo, const QString& state);

// What the operator is told when a table in `state` is asked to settle.
QString notSettleable(const QString& state);

struct TableChoice {
    QString tableNo;
    QString mainTag;
    QString state;
};
// The tables in one of `states`, in the order they were made.
std::vector<TableChoice> tablesInStates(Db& db, const QStringList& states);

} // namespace fd::board
