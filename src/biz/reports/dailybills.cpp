/*
 * Queries, reprints and deletes settled bills in the venue database. findBills builds its filter
 * from the bill kind and binds only the parameters that filter names. reprintBill prints a stored
 * receipt once, in preview, with its settlement time, and journals it. deleteBill works in one
 * immediate transaction: it deletes the bill row first, refunds the card, returns stock and
 * sold-out estimates, and then deletes the lines. It then journals the deletion and chains the
 * bill before the commit.
 */
#include "dailybills.h"

#include "biz/audit/audit.h"
#include "biz/checkout/receipt.h"
#include "biz/stock/stock.h"
#include "biz/printing/printing.h"
#include "biz/session.h"
#include "data/database.h"
#include "print/receipt.h"

namespace fd::reports {

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

Refusal refused(Refusal::Code code, const char16_t* text) { return refuse(code, s(text)); }

constexpr char16_t TakeoutUnpaidWord[] = u"外卖未收";

} // namespace

BillQuery todaysBills(const QDate& today, BillKind kind)
{
    // BETWEEN is inclusive, so a bill timed exactly at the next midnight also matches this query.
    return {QDateTime(today, QTime(0, 0)), QDateTime(today.addDays(1), QTime(0, 0)), kind};
}

std::vector<BillRow> findBills(Db& db, const BillQuery& query)
{
    const PlanEachRun plans(db);
    QString text = s(u"select * from 消费主表 where 时间 between :时间1 and :时间2");
    switch (query.kind) {
    case BillKind::All: break;
    // The like patterns get their surrounding % when bound below.
    case BillKind::Free: text += s(u" and 类型 like :免单"); break;
    case BillKind::Credit: text += s(u" and 类型 like :挂单"); break;
    case BillKind::TakeoutUnpaid: text += s(u" and 类型=:外卖未收"); break;
    case BillKind::Settled:
        // coalesce makes a bill with no 类型 count as settled; a null would fail all three
        // comparisons.
        text += s(u" and coalesce(类型,'') not like :挂单 and coalesce(类型,'') not like :免单 "
                  u"and coalesce(类型,'')<>:外卖未收");
        break;
    }
    Sql q(db, text + s(u" order by 总流水号"));
    q.bind(s(u"时间1"), query.from).bind(s(u"时间2"), query.to);
    // Binding only the names present in the text: Settled uses all three, the others at most one.
    if (query.kind == BillKind::Free || query.kind == BillKind::Settled)
        q.bind(s(u"免单"), s(u"%免单%"));
    if (query.kind == BillKind::Credit || query.kind == BillKind::Settled)
        q.bind(s(u"挂单"), s(u"%挂单%"));
    if (query.kind == BillKind::TakeoutUnpaid || query.kind == BillKind::Settled)
        q.bind(s(u"外卖未收"), s(TakeoutUnpaidWord));
    q.exec();
    return checkout::readBillHeaders(q);
}

std::vector<BillLineRow> billDetail(Db& db, const QString& dailyNo)
{
    Sql q(db, s(u"select 消费项目,单价,消费数量,金额,技师,消费日期 from 消费详细 where 流水号=:流水号"));
    q.bind(s(u"流水号"), dailyNo).exec();
    std::vector<BillLineRow> out;
    while (q.next())
        out.push_back({q.text(s(u"消费项目")), q.money(s(u"单价")), q.money(s(u"消费数量")), q.money(s(u"金额")),
                       q.text(s(u"技师")), q.dateTime(s(u"消费日期"))});
    return out;
}

Result<print::Outcome> reprintBill(Session& session, const QString& dailyNo)
{
    Db& db = session.venue();
    std::optional<print::Receipt> r = checkout::billReceipt(db, dailyNo);
    if (!r)
        return refuse(Refusal::Code::NotFound, s(u"没有找到流水号") + dailyNo);
    // The receipt shows when the bill was settled, not when it is printed again.
    r->printedAt = db.scalar(s(u"select 时间 from 消费主表 where 流水号=:流水号"), {{s(u"流水号"), dailyNo}})
                       .toDateTime();
    print::Setup setup = printing::setupFrom(session);
    // One copy into the preview, whatever the normal copies and output are.
    setup.settings.receiptCopies = QStringLiteral("1");
    setup.settings.printAfterOpening = PrintOutput::Preview;
    audit::journal(db, session, {audit::Action::ReceiptReprinted, r->table, dailyNo, r->due, r->due, {}, {}, {}});
    return print::printReceipt(*r, setup, session.printers());
}

Result<DeletedBill> deleteBill(Session& session, const QString& dailyNo)
{
    // Right 5 of group 2 is checked before anything is locked.
    if (!session.hasRight(2, 5))
        return refused(Refusal::Code::NoRight, u"该用户没有删除订单的权利");
    Db& db = session.venue();
    DeletedBill out;
    out.dailyNo = dailyNo;
    bool takeoutBill = false;
    audit::Entry deleted;
    Transaction tx(db, Transaction::Immediate);
    // The bills before the stock, and both before the card (the order every
    // money step keeps); the bill read below stays as it is until the commit.
    db.lockTable(s(u"消费主表"));
    stock::lockStock(db);
    {
        Sql q(db, s(u"select 会员卡收取,会员卡号,类型,手牌号,实收 from 消费主表 where 流水号=:流水号"));
        q.bind(s(u"流水号"), dailyNo).exec();
        if (!q.next())
            return refuse(Refusal::Code::NotFound, s(u"没有找到流水号") + dailyNo);
        out.refunded = q.money(s(u"会员卡收取"));
        out.cardNo = q.text(s(u"会员卡号"));
        // A takeout bill has no 手牌号 and a 类型 starting with "外卖"; this decides below which
        // estimates come back.
        takeoutBill = q.isNull(s(u"手牌号")) && q.text(s(u"类型")).startsWith(u"外卖");
        deleted = {audit::Action::BillDeleted, q.text(s(u"手牌号")), dailyNo, q.money(s(u"实收")), Money(),
                   q.text(s(u"类型")), {}, {}};
    }
    // Deleting first: of two stations taking the same bill back, the second
    // finds nothing and gives nothing back.
    if (db.exec(s(u"delete from 消费主表 where 流水号=:流水号"), {{s(u"流水号"), dailyNo}}) != 1)
        return refuse(Refusal::Code::Conflict, s(u"没有找到流水号") + dailyNo);
    // Only what the card paid goes back; a bill not paid by card touches no card.
    if (out.refunded > Money())
        db.exec(s(u"update 会员卡表 set 储值金额=coalesce(储值金额,0)+:归还 where 卡号=:卡号"),
                {{s(u"归还"), out.refunded}, {s(u"卡号"), out.cardNo}});
    const std::vector<BillLineRow> lines = billDetail(db, dailyNo);
    for (const BillLineRow& l : lines)
        stock::stockDeduction(db, l.item, -l.quantity, session.sz.ingredientSoldOutMethod);
    // Lines served at a table used up their dishes' estimates when they were
    // committed, a takeout order's lines when it was entered.
    stock::giveSoldOutBack(db, dailyNo, !takeoutBill);
    db.exec(s(u"delete from 消费详细 where 流水号=:流水号"), {{s(u"流水号"), dailyNo}});
    out.lines = int(lines.size());
    // The journal detail ends with the line count, for example "，3行".
    deleted.detail += s(u"，%1行").arg(out.lines);
    audit::journal(db, session, deleted);
    audit::chainBill(db, dailyNo);
    tx.commit();
    return out;
}

} // namespace fd::reports
