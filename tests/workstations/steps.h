/*
 * Maps a step name to one call into the dine-in, checkout or upgrade code, each through its own
 * StationSession on the given Db. Any refusal, failed patch or unknown step name is thrown as an
 * fd::DbError carrying the text. testPatches builds the three upgrade patches and tags them with
 * an engine string chosen from the Db's engine.
 */
#pragma once
// The steps the crash test kills a workstation in, run the same way by the
// workstation and by the test when it finishes what a killed one left undone.
#include "bill.h"
#include "biz/dinein/opening.h"
#include "biz/dinein/ordercommit.h"
#include "biz/dinein/ordering.h"
#include "data/upgrade.h"

#include <vector>

namespace wstest {

using fd::Money;
using fd::checkout::CheckoutRequest;

// The patches the upgrade step applies: a new table, a column and a row.
inline std::vector<fd::Patch> testPatches(fd::Db& db)
{
    // SQLite databases get the patches tagged "access"; every other engine gets "sql".
    const QString engine = db.engine() == fd::Engine::SQLite ? QStringLiteral("access") : QStringLiteral("sql");
    // The alter needs the table and the insert needs the added 备注 column, so the three patches
    // depend on each other in this order.
    return {{900001, engine, QStringLiteral("create table 升级试验 (名称 varchar(20), 数量 integer)")},
            {900002, engine, QStringLiteral("alter table 升级试验 add column 备注 varchar(20)")},
            {900003, engine, QStringLiteral("insert into 升级试验 (名称, 数量, 备注) values ('甲', 1, '乙')")}};
}

inline void runStep(fd::Db& db, const QString& step, const QString& target)
{
    if (step == u"post") {
        const auto group = fd::checkout::loadBillGroup(db, target);
        // The card comes from the database for this group; print is turned on so a post step also
        // sends the receipt.
        CheckoutRequest req = request(db, target, group, cardOf(db, target));
        req.print = true;
        StationSession at(db);
        const auto r = fd::checkout::postCheckout(at.session, req);
        if (!r)
            throw fd::DbError(r.text());
    } else if (step == u"open") {
        fd::dinein::OpenRequest o;
        o.tableNo = target;
        o.guests = Money::fromInt(3);
        o.deposit = Money::fromInt(10);
        o.group = {target + u'b', target + u'c'};
        o.now = Now;
        StationSession at(db);
        const auto r = fd::dinein::openTable(at.session, o);
        if (!r)
            throw fd::DbError(r.text());
    } else if (step == u"order") {
        StationSession at(db);
        const auto r = fd::dinein::orderCommit(at.session, {target, target, fd::dinein::CommitMode::CloseWindow, Now});
        if (!r)
            throw fd::DbError(r.text());
    } else if (step == u"return") {
        // Picks the row with the smallest ID on the target's 手牌号 as the one to return.
        const qlonglong id = db.scalar(QStringLiteral("select min(ID) from 店内消费记录 where 手牌号=:t"),
                                       {{QStringLiteral("t"), target}})
                                 .toLongLong();
        StationSession at(db);
        const auto returned = fd::dinein::returnRow(at.session, {id, Money::fromInt(1), QStringLiteral("上错"), Now, 1, {}});
        if (!returned)
            throw fd::DbError(returned.text());
    } else if (step == u"upgrade") {
        const fd::UpgradeResult r = fd::upgradeSchema(db, testPatches(db), QStringLiteral("bug.txt"), Now);
        // Even one failed patch fails the step, and the message gives how many failed.
        if (r.failed)
            throw fd::DbError(QStringLiteral("%1 patches failed").arg(r.failed));
    } else {
        throw fd::DbError(QStringLiteral("no step ") + step);
    }
}

} // namespace wstest
