#pragma once
// The members' lists read a whole table into a grid; the statement stays in
// this area, so the header is included by its steps only.
#include "customers.h"
#include "data/database.h"

#include <utility>
#include <vector>

namespace fd::members {

// The rows of a query over one table, money as Money and date-times as
// QDateTime whatever the engine hands back.
using Params = std::vector<std::pair<QString, SqlValue>>;
Grid queryGrid(Db& db, const QString& table, const QString& text, const Params& params = {});

} // namespace fd::members
