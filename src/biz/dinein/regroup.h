#pragma once
// Reorganising open bills without settling them: a table moves to a free one,
// bills merge into one, a table splits off into a bill of its own, a table's
// guests leave their consumption to a partner of the same bill, and a table's
// deposit is topped up or paid back. Only the table and bill keys (手牌号,
// 主牌), the table states and deposits change; no amount is recomputed, except
// that a leaving table's time charge is fixed at the moment it leaves.
//
// Each step runs in one transaction. Every write that another workstation could
// have overtaken (a checkout, another move) carries the state it was decided on
// and is refused as stale when no row matched; nothing is written then.
#include "common/money.h"
#include "common/result.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace fd {
class Db;
class Session;
}

namespace fd::dinein {

// The 状态 of a "房间费" line whose charge was fixed when its table left: the
// time-charge recompute leaves it alone.
inline constexpr char16_t FixedRoomCharge[] = u"计时结束";

// --- change table ---
struct ChangeTableRequest {
    QString tableNo; // the table the guests leave
    QString newTable; // a free table
};
// The table's group keeps its main table, unless the table was the main: then
// the new table becomes the main of every table and row of the group. The new
// table takes the arrival time, guests and deposit; the old one is freed.
Result<void> changeTable(Session& session, const ChangeTableRequest& request);

// --- merge ---
// Every open group (its main table), in table order.
QStringList openGroups(Db& db);
struct MergeRequest {
    QStringList groups; // the groups to merge, at least two
    QString target;     // one of `groups`: the main table of the merged bill
};
Result<void> mergeBills(Session& session, const MergeRequest& request);

// --- split ---
struct SplittableGroup {
    QString mainTag;
    QStringList tables; // every table of the group, the main one included
};
// The groups of two or more tables.
std::vector<SplittableGroup> splittableGroups(Db& db);
// True when `tableNo` is the main table of its group.
bool isMainTable(Db& db, const QString& tableNo);
// Each table becomes the main of a bill of its own with exactly its own rows.
// A main table is refused. An empty list does nothing.
Result<void> splitBills(Session& session, const QStringList& tables);

// --- leave unpaid ---
// Right "结帐" (the 3rd of the second group) covers leaving without settling.
inline constexpr int LeaveGroup = 2;
inline constexpr int LeaveRight = 3;
struct LeaveParty {
    QString mainTag;     // the table's 主牌
    QStringList partners; // the other tables of its group
};
LeaveParty leaveParty(Db& db, const QString& tableNo);
struct LeaveRequest {
    QString tableNo;
    QString partner; // a table of the same group that settles later
};
// Needs "结帐". The table's rows and deposit go to the partner, its "房间费" line is charged
// for the time used and fixed, and the table is freed. When it was the main
// table the partner becomes the main of the group.
Result<void> leaveUnpaid(Session& session, const LeaveRequest& request);

// --- deposit ---
// Adds `amount` to the occupied table's deposit; a negative amount pays back.
Result<void> addDeposit(Session& session, const QString& tableNo, Money amount);

} // namespace fd::dinein
