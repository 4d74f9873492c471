/*
 * Moves a takeout order (a 消费主表 row with a null 手牌号) and its 消费详细 lines into the deletion log, and
 * reads that log back. deleteOrder reads the paid flag and checks the right before the
 * transaction, then rereads the header inside it. It copies both parts, stamps them, gives stock
 * and estimates back, deletes, and journals before committing. readLines maps 订单删除明细表 rows for
 * both line readers.
 */
#include "deletion.h"

#include "biz/audit/audit.h"
#include "biz/stock/stock.h"
#include "biz/session.h"
#include "common.h"
#include "data/database.h"
#include "order.h"

namespace fd::takeout {

namespace {

// Copied as-is from 消费主表 into 订单删除主表 by insert…select, so every name here must exist in both
// tables.
const char16_t HeaderColumns[] =
    u"类型,流水号,会员卡号,会员姓名,应收,实收,会员级别,非会员姓名,时间,年份,月份,挂单年份,挂单月份,打折比率,还剩次数,"
    u"套餐卡号,现金收取,代金卷收取,信用卡收取,会员卡收取,信用卡号,客户单位,优惠,抹零,结帐日期,交班完毕,消费金额,找零,"
    u"收现金,总流水号,发票金额,手牌号,地址,电话,送餐时间,交款完毕,送餐日期,支票支付,客户自动编号,进店时间,录入类型,"
    u"单据编号,类型2,备注,押金";
// The same for 消费详细 into 订单删除明细表.
const char16_t LineColumns[] =
    u"流水号,消费项目,单价,消费数量,金额,技师,提成,总流水号,消费日期,参与打折,退菜原因,退菜,手牌号,库存金额,口味";

std::vector<DeletedLine> readLines(Sql& q)
{
    std::vector<DeletedLine> out;
    while (q.next())
        out.push_back({q.integer(s(u"删除编号")), q.dateTime(s(u"删除时间")), q.text(s(u"流水号")),
                       q.text(s(u"消费项目")), q.text(s(u"口味")), q.money(s(u"单价")), q.money(s(u"消费数量")),
                       q.money(s(u"金额"))});
    return out;
}

} // namespace

Result<Deleted> deleteOrder(Session& session, const Deletion& d)
{
    Db& db = session.venue();
    // The right first, outside the transaction: a grant is journaled, and the
    // audit chain's head is the last lock a step may take.
    bool paidBefore = false;
    {
        Sql before(db, s(u"select 交款完毕 from 消费主表 where 流水号=:流水号 and 手牌号 is null"));
        before.bind(s(u"流水号"), d.orderNo).exec();
        if (!before.next())
            return refuse(Refusal::Code::NotFound, s(OrderGone));
        paidBefore = before.boolean(0);
    }
    // Only a paid order needs the right "帐单删除".
    if (paidBefore) {
        if (auto right = checkRight(session, BillDeleteGroup, BillDeleteRight, d.administratorPassword); !right)
            return right.refusal();
    }
    Transaction tx(db, Transaction::Immediate);
    Sql head(db, s(u"select 交款完毕, 应收, 实收, 类型 from 消费主表 where 流水号=:流水号 and 手牌号 is null"));
    head.bind(s(u"流水号"), d.orderNo).exec();
    if (!head.next())
        return refuse(Refusal::Code::NotFound, s(OrderGone));
    const bool paid = head.boolean(s(u"交款完毕"));
    // An order that was unpaid at the right check but is paid now never had its right checked, so
    // it is refused as changed.
    if (paid && !paidBefore)
        return refuse(Refusal::Code::Stale, s(u"该订单已经变化，请重新查询"));
    // The journal records 实收 for a paid order and 应收 otherwise.
    const audit::Entry deleted{audit::Action::BillDeleted, {}, d.orderNo, paid ? head.money(s(u"实收")) : head.money(s(u"应收")),
                               Money(), head.text(s(u"类型")), {}, {}};
    const Deleted out{session.tickKey(), session.now()};
    const QString header = s(HeaderColumns);
    const QString lines = s(LineColumns);
    // Stamps only this order's rows that are not stamped yet (删除编号 null), so rows from an earlier
    // deletion of the same order number keep their own number.
    const auto stamp = [&](const char16_t* table) {
        db.exec(s(u"update ") + s(table) + s(u" set 删除编号=:删除编号,删除时间=:删除时间 "
                                            u"where 删除编号 is null and 流水号=:流水号"),
                {{s(u"删除编号"), qlonglong(out.deletionNo)}, {s(u"删除时间"), out.at}, {s(u"流水号"), d.orderNo}});
    };
    db.exec(s(u"insert into 订单删除主表 (") + header + s(u") select ") + header +
                s(u" from 消费主表 where 流水号=:流水号 and 手牌号 is null"),
            {{s(u"流水号"), d.orderNo}});
    stamp(u"订单删除主表");
    db.exec(s(u"insert into 订单删除明细表 (") + lines + s(u") select ") + lines +
                s(u" from 消费详细 where 流水号=:流水号"),
            {{s(u"流水号"), d.orderNo}});
    stamp(u"订单删除明细表");
    // Taken before any stock change, as stock::lockStock requires.
    stock::lockStock(db);
    // Stock goes back only when the mode deducts it; estimates always do.
    if (deductsStock(db))
        giveStockBack(session, db, d.orderNo);
    giveEstimatesBack(db, d.orderNo);
    db.exec(s(u"delete from 消费详细 where 流水号=:流水号"), {{s(u"流水号"), d.orderNo}});
    // Only as it was read: a payment or a correction made meanwhile on another
    // workstation leaves the order in place.
    if (db.exec(s(u"delete from 消费主表 where 流水号=:流水号 and 交款完毕=:交款完毕 and 手牌号 is null"),
                {{s(u"流水号"), d.orderNo}, {s(u"交款完毕"), paid}}) != 1)
        return refuse(Refusal::Code::Stale, s(u"该订单已经变化，请重新查询"));
    // The journal and the bill chain come last in the transaction.
    audit::journal(db, session, deleted);
    audit::chainBill(db, d.orderNo);
    tx.commit();
    return out;
}

std::vector<DeletedOrder> deletedOrders(Session& session, const QDate& from, const QDate& to)
{
    Sql q(session.venue(), s(u"select * from 订单删除主表 where 删除时间>=:sj1 and 删除时间<:sj2 order by 删除时间"));
    // A half-open range from midnight of `from` to midnight after `to`; for example, from = to =
    // one day covers that day from 00:00 until just before the next 00:00.
    q.bind(s(u"sj1"), QDateTime(from, QTime(0, 0))).bind(s(u"sj2"), QDateTime(to.addDays(1), QTime(0, 0))).exec();
    std::vector<DeletedOrder> out;
    while (q.next())
        out.push_back({q.integer(s(u"删除编号")), q.dateTime(s(u"删除时间")), q.text(s(u"流水号")), q.text(s(u"类型")),
                       q.text(s(u"会员姓名")), q.text(s(u"电话")), q.text(s(u"地址")), q.money(s(u"应收")),
                       q.boolean(s(u"交款完毕")), q.dateTime(s(u"时间"))});
    return out;
}

std::vector<DeletedLine> deletedLines(Session& session, const QDate& from, const QDate& to)
{
    Sql q(session.venue(), s(u"select * from 订单删除明细表 where 删除时间>=:sj1 and 删除时间<:sj2 order by 删除时间"));
    q.bind(s(u"sj1"), QDateTime(from, QTime(0, 0))).bind(s(u"sj2"), QDateTime(to.addDays(1), QTime(0, 0))).exec();
    return readLines(q);
}

std::vector<DeletedLine> deletedLinesOf(Session& session, qint64 deletionNo)
{
    Sql q(session.venue(), s(u"select * from 订单删除明细表 where 删除编号=:删除编号"));
    q.bind(s(u"删除编号"), qlonglong(deletionNo)).exec();
    return readLines(q);
}

} // namespace fd::takeout
