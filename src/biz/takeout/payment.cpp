/*
 * Reads an order's payment view and records its payment, either alone or as a cash batch, each
 * write in one immediate transaction. Each update of 消费主表 carries the condition that 交款完毕 is still
 * false, so a second collection changes no row. A member-card debit and then the audit chain come
 * after the order's row, and the cash drawer opens only after the commit.
 */
#include "payment.h"

#include "biz/audit/audit.h"
#include "biz/printing/printing.h"
#include "biz/session.h"
#include "common.h"
#include "data/database.h"
#include "order.h"

namespace fd::takeout {

// Returns nothing when no 消费主表 row has the number. The header is read first, then the stored
// lines, and neither step checks 手牌号 or 类型.
std::optional<PaymentView> paymentView(Session& session, const QString& orderNo)
{
    Db& db = session.venue();
    PaymentView v;
    {
        Sql q(db, s(u"select 应收,会员姓名,会员卡号,交款完毕 from 消费主表 where 流水号=:流水号"));
        q.bind(s(u"流水号"), orderNo).exec();
        if (!q.next())
            return std::nullopt;
        v.orderNo = orderNo;
        v.due = q.money(s(u"应收"));
        v.name = q.text(s(u"会员姓名"));
        v.cardNo = q.text(s(u"会员卡号"));
        v.paid = q.boolean(s(u"交款完毕"));
    }
    for (const StoredLine& l : storedLines(db, orderNo))
        v.lines.push_back({l.item, l.quantity, l.amount});
    return v;
}

Result<print::Outcome> payOrder(Session& session, const Payment& p)
{
    Db& db = session.venue();
    Transaction tx(db, Transaction::Immediate);
    const std::optional<PaymentView> order = paymentView(session, p.orderNo);
    if (!order)
        return refuse(Refusal::Code::NotFound, s(OrderGone));
    if (order->paid)
        return refuse(Refusal::Code::Conflict, s(AlreadyPaid));
    const bool joint = p.mode == PaymentMode::Joint;
    // Only a joint payment must add up. For example, cash 30 plus voucher 20 passes against 应收 50
    // but is refused against 48.
    if (joint && p.cash + p.voucher + p.card + p.creditCard + p.cheque != order->due)
        return refuse(Refusal::Code::Invalid, s(PartsDiffer));
    // Outside joint mode any stored-value amount is ignored, so a signed-for bill never touches a
    // member card.
    const Money card = joint ? p.card : Money();
    if (!card.isZero() && order->cardNo.isEmpty())
        return refuse(Refusal::Code::Invalid, s(NoCardOnOrder));
    int changed = 0;
    if (joint) {
        changed = db.exec(s(u"update 消费主表 set 类型=:类型,交款完毕=:交款完毕,实收=应收,现金收取=:现金收取,"
                            u"会员卡收取=:会员卡收取,代金卷收取=:代金卷收取,信用卡收取=:信用卡收取,支票支付=:支票支付 "
                            u"where 流水号=:流水号 and 交款完毕=:未交"),
                          {{s(u"类型"), s(Paid)},
                           {s(u"交款完毕"), true},
                           {s(u"现金收取"), p.cash},
                           {s(u"会员卡收取"), card},
                           {s(u"代金卷收取"), p.voucher},
                           {s(u"信用卡收取"), p.creditCard},
                           {s(u"支票支付"), p.cheque},
                           {s(u"流水号"), p.orderNo},
                           {s(u"未交"), false}});
    } else {
        changed = db.exec(s(u"update 消费主表 set 类型=:类型,交款完毕=:交款完毕,实收=:零,现金收取=:零,会员卡收取=:零,"
                            u"代金卷收取=:零,信用卡收取=:零 where 流水号=:流水号 and 交款完毕=:未交"),
                          {{s(u"类型"), s(SignedFor)},
                           {s(u"交款完毕"), true},
                           {s(u"零"), Money()},
                           {s(u"流水号"), p.orderNo},
                           {s(u"未交"), false}});
    }
    // Zero rows means the 交款完毕 condition failed, and that is reported as already paid.
    if (changed != 1)
        return refuse(Refusal::Code::Conflict, s(AlreadyPaid));
    // The order's row before the card, as every money step takes them: the
    // other order deadlocks against a checkout paying with the same card.
    if (!card.isZero()
        && db.exec(s(u"update 会员卡表 set 储值金额=coalesce(储值金额,0)-:金额,最后消费时间=:今天 "
                     u"where 卡号=:卡号 and coalesce(储值金额,0)>=:金额"),
                   {{s(u"金额"), card}, {s(u"今天"), session.now().date()}, {s(u"卡号"), order->cardNo}}) != 1)
        return refuse(Refusal::Code::Conflict, s(CardShort)); // rolls the order back
    audit::chainBill(db, p.orderNo); // the audit head last
    tx.commit();
    // This runs after the commit, so the drawer's outcome cannot undo the payment. Only a joint
    // payment's cash part is passed; a signed-for bill passes zero.
    return printing::openDrawerForCash(session, joint ? p.cash : Money());
}

// Each optional filter part adds its clause here and binds its value below under the same
// condition, so clauses and bindings stay paired.
std::vector<BatchRow> unpaidOrders(Session& session, const BatchFilter& f)
{
    // Takeout orders only: collecting a dine-in bill here would make it "外卖结账".
    QString sql = s(u"select * from 消费主表 where 手牌号 is null and 类型 like :外卖");
    if (f.deliveryDates)
        sql += s(u" and 送餐日期 between :sj1 and :sj2");
    if (f.address)
        sql += s(u" and 地址 like :地址");
    sql += s(u" and 交款完毕=:wb2 order by 流水号");
    Sql q(session.venue(), sql);
    q.bind(s(u"外卖"), u"外卖%");
    if (f.deliveryDates)
        q.bind(s(u"sj1"), f.deliveryDates->first).bind(s(u"sj2"), f.deliveryDates->second);
    if (f.address)
        q.bind(s(u"地址"), u'%' + *f.address + u'%');
    q.bind(s(u"wb2"), false).exec();
    std::vector<BatchRow> out;
    while (q.next())
        out.push_back({q.text(s(u"流水号")), q.dateTime(s(u"时间")), q.text(s(u"会员姓名")), q.text(s(u"电话")),
                       q.text(s(u"地址")), q.money(s(u"应收")), q.date(s(u"送餐日期")),
                       q.dateTime(s(u"送餐时间")).time()});
    return out;
}

BatchPaid batchPay(Session& session, const QStringList& orderNos)
{
    Db& db = session.venue();
    Transaction tx(db, Transaction::Immediate);
    BatchPaid out;
    Money cash;
    QStringList collected;
    for (const QString& no : orderNos) {
        const std::optional<PaymentView> order = paymentView(session, no);
        // The update repeats the takeout and unpaid conditions. A dine-in bill, an order paid
        // elsewhere, or a number listed twice therefore changes no row on the later pass.
        const int changed = db.exec(s(u"update 消费主表 set 类型=:类型,交款完毕=:交款完毕,实收=应收,现金收取=应收 "
                             u"where 流水号=:流水号 and 交款完毕=:未交 and 手牌号 is null and 类型 like :外卖"),
                           {{s(u"类型"), s(Paid)},
                            {s(u"交款完毕"), true},
                            {s(u"流水号"), no},
                            {s(u"未交"), false},
                            {s(u"外卖"), u"外卖%"}});
        // Only orders whose update hit a row add to the cash. For orders due 12 and 30 where the
        // 30 was already paid, the drawer gets 12.
        if (changed == 1 && order)
            cash += order->due;
        if (changed == 1)
            collected << no;
        out.collected += changed;
    }
    // The audit head after every order's row, as in every money step.
    for (const QString& no : collected)
        audit::chainBill(db, no);
    tx.commit();
    // The drawer opens after the commit with the summed cash.
    out.printing = printing::openDrawerForCash(session, cash);
    return out;
}

} // namespace fd::takeout
