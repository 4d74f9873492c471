/*
 * Reorganises open tables and bills in the venue database without settling them. changeTable,
 * mergeBills, splitBills, leaveUnpaid and addDeposit each open their own transaction on
 * session.venue(), read the table row through readState where they need it, and guard each write
 * with the state they decided on. When a guarded write matches no row, the step returns a refusal
 * before tx.commit(). freeTable, renameMain and moveRows are the shared write helpers. openGroups,
 * splittableGroups, isMainTable and leaveParty are plain reads for the windows, ordering table
 * numbers with board::naturalCompare.
 */
#include "regroup.h"
#include "biz/audit/audit.h"
#include "biz/noright.h"
#include "biz/console/board.h"
#include "biz/dinein/timecharge.h"
#include "biz/kitchen/tickets.h"
#include "biz/session.h"
#include "data/database.h"

#include <algorithm>

namespace fd::dinein {

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

const char16_t Occupied[] = u"占用";
const char16_t Free[] = u"空闲";

// The refusal returned whenever a guarded update matched no row because the table was changed
// since it was read; every caller returns it inside its open transaction, before commit.
Refusal stale()
{
    return refuse(Refusal::Code::Stale, s(u"当前手牌状态没有刷新，该手牌已经在其他地点更换了状态"));
}

// A snapshot of one 手牌表 row. found stays false for an unknown table number, leaving an empty
// state, an invalid arrival and zero amounts.
struct TableState {
    bool found = false;
    QString state;
    QString mainTag;
    QDateTime arrival;
    Money guests;
    Money deposit;
};

TableState readState(Db& db, const QString& tableNo)
{
    TableState t;
    Sql q(db, s(u"select 使用状态, 主牌, 进店时间, 人数, 押金 from 手牌表 where 手牌号=:手牌号"));
    q.bind(s(u"手牌号"), tableNo).exec();
    if (q.next()) {
        t.found = true;
        t.state = q.text(s(u"使用状态"));
        t.mainTag = q.text(s(u"主牌"));
        t.arrival = q.dateTime(s(u"进店时间"));
        t.guests = q.money(s(u"人数"));
        t.deposit = q.money(s(u"押金"));
    }
    return t;
}

// Frees `tableNo` while it is still occupied under `mainTag` with `deposit`:
// false when another workstation changed it since it was read.
bool freeTable(Db& db, const QString& tableNo, const TableState& was)
{
    // The where clause repeats the state, main tag and deposit that were read, so only the exact
    // row seen by readState is freed; coalesce makes a null stored deposit compare as zero. The
    // table comes back with an empty main tag, null arrival and zero guests and deposit.
    return db.exec(s(u"update 手牌表 set 使用状态=:使用状态,主牌=:主牌,进店时间=null,人数=:人数,押金=:押金 "
                     u"where 手牌号=:手牌号 and 使用状态=:占用 and 主牌=:旧主牌 and coalesce(押金,:零)=:旧押金"),
                   {{s(u"使用状态"), Free},
                    {s(u"主牌"), u""},
                    {s(u"人数"), Money()},
                    {s(u"押金"), Money()},
                    {s(u"手牌号"), tableNo},
                    {s(u"占用"), Occupied},
                    {s(u"旧主牌"), was.mainTag},
                    {s(u"零"), Money()},
                    {s(u"旧押金"), was.deposit}})
        == 1;
}

// Retags every table and every consumption row of the group, not just one table's, so the group
// key follows a main table that moved or left. There is no state guard: callers run it after their
// guarded writes, in the same transaction.
void renameMain(Db& db, const QString& from, const QString& to)
{
    db.exec(s(u"update 手牌表 set 主牌=:主牌1 where 主牌=:主牌2"), {{s(u"主牌1"), to}, {s(u"主牌2"), from}});
    db.exec(s(u"update 店内消费记录 set 主牌=:主牌1 where 主牌=:主牌2"), {{s(u"主牌1"), to}, {s(u"主牌2"), from}});
}

QString notMovable(const QString& state)
{
    return s(u"该餐台目前状态为：") + state + s(u"，无法更换餐台");
}

QString notDepositable(const QString& state)
{
    return s(u"该餐台目前状态为：") + state + s(u"，无法续交押金");
}

// The table's rows go to another table, and the kitchen screens' cards of
// their dishes with them.
void moveRows(Db& db, const QString& from, const QString& to)
{
    // Both updates key on the table number alone, so every row of `from` goes to `to`, whatever
    // its state, gift or return mark.
    kitchen::moveTickets(db, from, to);
    db.exec(s(u"update 店内消费记录 set 手牌号=:手牌号1 where 手牌号=:手牌号2"),
            {{s(u"手牌号1"), to}, {s(u"手牌号2"), from}});
}

} // namespace

Result<void> changeTable(Session& session, const ChangeTableRequest& req)
{
    // An empty target is refused before any transaction is opened.
    if (req.newTable.isEmpty())
        return refuse(Refusal::Code::Invalid, s(u"请选择更换后的手牌"));
    Db& db = session.venue();
    // Immediate, so the state read below and the guarded writes that rely on it happen in one
    // write transaction.
    Transaction tx(db, Transaction::Immediate);
    const TableState t = readState(db, req.tableNo);
    if (!t.found)
        return refuse(Refusal::Code::NotFound, s(u"请选择餐台号！！"));
    if (t.state != Occupied)
        return refuse(Refusal::Code::Conflict, notMovable(t.state));
    if (req.newTable == req.tableNo)
        return refuse(Refusal::Code::Invalid, s(u"请选择更换后的手牌"));
    // Example: group A1 holds A1 and A2. Moving A2 to B3 gives B3 the main tag A1. Moving A1 to B3
    // makes newMain B3, and renameMain later retags A2 and all the group's rows to B3.
    const bool main = t.mainTag == req.tableNo;
    const QString newMain = main ? req.newTable : t.mainTag;

    // The old table is freed first; if the new table cannot be taken, the step returns before
    // commit, so this freeing is not kept.
    if (!freeTable(db, req.tableNo, t))
        return stale();
    // The new table is taken only while it is 空闲, and it inherits the snapshot's arrival, guests
    // and deposit; an invalid arrival is written as a null SqlValue.
    const int taken = db.exec(s(u"update 手牌表 set 使用状态=:使用状态,主牌=:主牌,进店时间=:进店时间,人数=:人数,"
                                u"押金=:押金 where 手牌号=:手牌号 and 使用状态=:空闲"),
                              {{s(u"使用状态"), Occupied},
                               {s(u"主牌"), newMain},
                               {s(u"进店时间"), t.arrival.isValid() ? SqlValue(t.arrival) : SqlValue()},
                               {s(u"人数"), t.guests},
                               {s(u"押金"), t.deposit},
                               {s(u"手牌号"), req.newTable},
                               {s(u"空闲"), Free}});
    if (taken != 1) {
        // Re-read only to name the new table's state in the message; an unknown table number
        // yields an empty state here.
        const TableState n = readState(db, req.newTable);
        return refuse(Refusal::Code::Conflict,
                      s(u"餐台") + req.newTable + s(u"目前状态为：") + n.state + s(u"，请重新选择"));
    }
    moveRows(db, req.tableNo, req.newTable);
    // Only when the moved table was the group's main does the group key change for the other
    // tables and rows.
    if (main)
        renameMain(db, req.tableNo, req.newTable);
    tx.commit();
    return {};
}

QStringList openGroups(Db& db)
{
    // Grouping by 主牌 lists each non-empty group key once, however many tables share it.
    QStringList groups = db.texts(s(u"select 主牌 from 手牌表 where 主牌 is not null and 主牌<>:主牌 group by 主牌"),
                                  {{s(u"主牌"), u""}});
    std::sort(groups.begin(), groups.end(),
              [](const QString& a, const QString& b) { return board::naturalCompare(a, b) < 0; });
    return groups;
}

Result<void> mergeBills(Session& session, const MergeRequest& req)
{
    if (req.target.trimmed().isEmpty())
        return refuse(Refusal::Code::Invalid, s(u"合并后的主牌不能为空"));
    if (req.groups.size() < 2)
        return refuse(Refusal::Code::Invalid, s(u"只有2个以上的帐单才可以合并！！"));
    if (!req.groups.contains(req.target))
        return refuse(Refusal::Code::Invalid, s(u"合并后的主牌必须是合并区中的帐单"));
    Db& db = session.venue();
    Transaction tx(db, Transaction::Immediate);
    // The target is in the list too: retagging it to itself still needs at least one occupied
    // table under it, so a target settled elsewhere also makes the merge stale. Only occupied
    // tables are retagged, but all rows under the old key are.
    for (const QString& g : req.groups) {
        // A group settled or merged elsewhere since the list was shown has no
        // table left under its name.
        if (db.exec(s(u"update 手牌表 set 主牌=:主牌1 where 主牌=:主牌2 and 使用状态=:占用"),
                    {{s(u"主牌1"), req.target}, {s(u"主牌2"), g}, {s(u"占用"), Occupied}})
            == 0)
            return stale();
        db.exec(s(u"update 店内消费记录 set 主牌=:主牌1 where 主牌=:主牌2"), {{s(u"主牌1"), req.target}, {s(u"主牌2"), g}});
    }
    tx.commit();
    return {};
}

std::vector<SplittableGroup> splittableGroups(Db& db)
{
    // count includes the main table itself when its 主牌 is its own number, so a main with one
    // partner qualifies.
    QStringList mains = db.texts(s(u"select 主牌 from 手牌表 where 主牌 is not null and 主牌<>:主牌 group by 主牌 "
                                   u"having count(手牌号)>=2"),
                                 {{s(u"主牌"), u""}});
    std::sort(mains.begin(), mains.end(),
              [](const QString& a, const QString& b) { return board::naturalCompare(a, b) < 0; });
    std::vector<SplittableGroup> out;
    for (const QString& m : mains) {
        QStringList tables = db.texts(s(u"select 手牌号 from 手牌表 where 主牌=:主牌"), {{s(u"主牌"), m}});
        std::sort(tables.begin(), tables.end(),
                  [](const QString& a, const QString& b) { return board::naturalCompare(a, b) < 0; });
        out.push_back({m, tables});
    }
    return out;
}

bool isMainTable(Db& db, const QString& tableNo)
{
    return db.scalar(s(u"select count(*) from 手牌表 where 手牌号=主牌 and 手牌号=:手牌号"), {{s(u"手牌号"), tableNo}})
               .toLongLong()
        > 0;
}

Result<void> splitBills(Session& session, const QStringList& tables)
{
    Db& db = session.venue();
    Transaction tx(db, Transaction::Immediate);
    // Tables are handled in list order. A refusal partway returns before commit, so the tables
    // already handled in the loop are not split either. An empty list commits without writing.
    for (const QString& t : tables) {
        const TableState st = readState(db, t);
        if (!st.found || st.state != Occupied || st.mainTag.isEmpty())
            return stale();
        if (st.mainTag == t)
            return refuse(Refusal::Code::Invalid, s(u"该餐台为主单，不能拆分，请选择副单拆分"));
        // Guarded by the old main tag and this table only. Example: group A1 with A2 and A3;
        // splitting A2 gives A2 and its own rows the main tag A2, while A1 and A3 stay under A1.
        if (db.exec(s(u"update 手牌表 set 主牌=:主牌1 where 主牌=:主牌2 and 手牌号=:手牌号"),
                    {{s(u"主牌1"), t}, {s(u"主牌2"), st.mainTag}, {s(u"手牌号"), t}})
            != 1)
            return stale();
        db.exec(s(u"update 店内消费记录 set 主牌=:主牌1 where 主牌=:主牌2 and 手牌号=:手牌号"),
                {{s(u"主牌1"), t}, {s(u"主牌2"), st.mainTag}, {s(u"手牌号"), t}});
    }
    tx.commit();
    return {};
}

LeaveParty leaveParty(Db& db, const QString& tableNo)
{
    LeaveParty p;
    p.mainTag = db.scalar(s(u"select 主牌 from 手牌表 where 手牌号=:手牌号"), {{s(u"手牌号"), tableNo}}).toString();
    // An unknown table or one without a main tag gives an empty party with no partners.
    if (p.mainTag.isEmpty())
        return p;
    // Partners are every other table under the same key, with no filter on their state.
    p.partners = db.texts(s(u"select 手牌号 from 手牌表 where 主牌=:主牌 and 手牌号<>:手牌号"),
                          {{s(u"主牌"), p.mainTag}, {s(u"手牌号"), tableNo}});
    std::sort(p.partners.begin(), p.partners.end(),
              [](const QString& a, const QString& b) { return board::naturalCompare(a, b) < 0; });
    return p;
}

Result<void> leaveUnpaid(Session& session, const LeaveRequest& req)
{
    // The right is checked before anything is read.
    if (!session.hasRight(LeaveGroup, LeaveRight))
        return noRight();
    if (req.partner.isEmpty())
        return refuse(Refusal::Code::Invalid, s(u"没有可寄托的主单"));
    Db& db = session.venue();
    const QDateTime now = session.now();
    Transaction tx(db, Transaction::Immediate);
    const TableState t = readState(db, req.tableNo);
    // A partner equal to the leaving table is treated as stale rather than as a new refusal.
    if (!t.found || t.state != Occupied || t.mainTag.isEmpty() || req.partner == req.tableNo)
        return stale();
    const bool main = t.mainTag == req.tableNo;

    // The deposit goes with the consumption: the partner settles both.
    if (db.exec(s(u"update 手牌表 set 押金=coalesce(押金,:零)+:押金 where 手牌号=:手牌号 and 主牌=:主牌 "
                  u"and 使用状态=:占用"),
                {{s(u"零"), Money()},
                 {s(u"押金"), t.deposit},
                 {s(u"手牌号"), req.partner},
                 {s(u"主牌"), t.mainTag},
                 {s(u"占用"), Occupied}})
        != 1)
        return stale();

    // The leaving table's time charge is taken now, by its own arrival and area,
    // and then kept: under the partner it would be counted from the partner's
    // arrival, charging the partner's time twice.
    std::vector<qlonglong> roomLines;
    {
        // The table's live room-charge lines: not returned and not already fixed, with a null 退菜
        // or 状态 counting as neither.
        Sql q(db, s(u"select ID from 店内消费记录 where 手牌号=:手牌号 and 消费项目=:消费项目 "
                    u"and (退菜 is null or 退菜<>:退菜) and (状态 is null or 状态<>:状态)"));
        q.bind(s(u"手牌号"), req.tableNo)
            .bind(s(u"消费项目"), s(RoomChargeItem))
            .bind(s(u"退菜"), u"退菜")
            .bind(s(u"状态"), FixedRoomCharge)
            .exec();
        // IDs are collected first, so the query has finished before the lines are recomputed and
        // updated.
        while (q.next())
            roomLines.push_back(q.integer(s(u"ID")));
    }
    for (qlonglong id : roomLines) {
        roomTimeCharge(db, id, req.tableNo, now);
        db.exec(s(u"update 店内消费记录 set 状态=:状态 where ID=:ID"), {{s(u"状态"), FixedRoomCharge}, {s(u"ID"), id}});
    }

    // Freed only after the partner's deposit was raised; if the table changed meanwhile, the step
    // returns before commit and the added deposit is not kept.
    if (!freeTable(db, req.tableNo, t))
        return stale();
    // Summed before moveRows re-keys the rows, since afterwards no row carries this table number.
    // The sum includes the room charge just fixed, and it is what the journal records as left
    // behind.
    const Money left = db.scalarMoney(s(u"select sum(金额) from 店内消费记录 where 手牌号=:手牌号"), {{s(u"手牌号"), req.tableNo}});
    moveRows(db, req.tableNo, req.partner);
    if (main)
        renameMain(db, req.tableNo, req.partner);
    audit::journal(db, session, {audit::Action::LeftUnpaid, req.tableNo, {}, left, Money(), s(u"寄托到") + req.partner, {}, {}});
    tx.commit();
    return {};
}

Result<void> addDeposit(Session& session, const QString& tableNo, Money amount)
{
    Db& db = session.venue();
    Transaction tx(db);
    const int n = db.exec(s(u"update 手牌表 set 押金=coalesce(押金,:零)+:押金 where 手牌号=:手牌号 and 使用状态=:占用"),
                          {{s(u"零"), Money()}, {s(u"押金"), amount}, {s(u"手牌号"), tableNo}, {s(u"占用"), Occupied}});
    // Re-read only to name the state in the refusal; an unknown table shows an empty state.
    if (n != 1) {
        const TableState t = readState(db, tableNo);
        return refuse(Refusal::Code::Conflict, notDepositable(t.state));
    }
    tx.commit();
    return {};
}

} // namespace fd::dinein
