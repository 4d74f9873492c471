#pragma once
// The one description of every table, from which both engines' DDL is made.
#include "dialect.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace fd {

class Db;

// Which database a table lives in: the venue's (shared in network mode) or the
// workstation's own local file.
enum class Store { Venue, Local };

struct ColumnDef {
    QString name;
    ColType type;
    QString defaultValue; // SQL literal, empty for none
    bool notNull = false;
};

struct TableDef {
    QString name;
    Store store;
    std::vector<ColumnDef> columns;
};

struct IndexDef {
    QString name;
    QString table;
    QString columns;
    bool unique = false;
    QString where; // partial index condition
};

// The version a freshly created database is at; later changes come as patches.
constexpr int BaseSchemaVersion = 1;

// 酒店设置.页面左边距 of a new venue, millimetres.
inline constexpr int NewVenueLeftMarginMm = 5;

const std::vector<TableDef>& schemaTables();
const std::vector<IndexDef>& schemaIndexes();
const TableDef* findTable(const QString& name);

QString createTableSql(const TableDef& table, const Dialect& dialect);
QString createIndexSql(const IndexDef& index, const Dialect& dialect);

// Creates every table of the store that is missing (with its indexes), and on a
// database that had none of them the seed rows. Returns true when it created the
// schema from nothing.
bool ensureSchema(Db& db, Store store);

} // namespace fd
