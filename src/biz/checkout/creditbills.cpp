/*
 * Reads credit bills from 消费主表. The two lists build a query whose 类型 matches the CreditKinds
 * pattern, sorted by 时间 then 流水号, and pass the executed cursor to readBillHeaders. loadOwedBill
 * reads one header by 流水号, then its 消费详细 lines to split the amount into discountable and fixed
 * parts, and adds the receipt lines from billLines.
 */
#include "creditbills.h"

#include "biz/checkout/receipt.h"
#include "data/database.h"

namespace fd::checkout {

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

} // namespace

std::vector<CreditListRow> owedBills(Db& db, const std::optional<QString>& memberName)
{
    QString text = s(u"select * from 消费主表 where 类型 like :类型");
    // The member filter goes into the text before the order-by, and its parameter is bound only
    // when the filter was added, so text and bindings stay in step.
    if (memberName)
        text += s(u" and 会员姓名=:会员姓名");
    Sql q(db, text + s(u" order by 时间, 流水号"));
    q.bind(s(u"类型"), s(CreditKinds));
    if (memberName)
        q.bind(s(u"会员姓名"), *memberName);
    q.exec();
    return readBillHeaders(q);
}

std::vector<CreditListRow> creditBillsBetween(Db& db, const QDate& from, const QDate& to)
{
    const PlanEachRun plans(db);
    Sql q(db, s(u"select * from 消费主表 where 类型 like :类型 and 时间 between :sj1 and :sj2 order by 时间, 流水号"));
    q.bind(s(u"类型"), s(CreditKinds)).bind(s(u"sj1"), from).bind(s(u"sj2"), to).exec();
    return readBillHeaders(q);
}

std::optional<OwedBill> loadOwedBill(Db& db, const QString& dailyNo)
{
    Sql q(db, s(u"select 流水号,总流水号,类型,消费金额,应收,抹零,优惠,打折比率,手牌号,押金 from 消费主表 "
                u"where 流水号=:流水号"));
    q.bind(s(u"流水号"), dailyNo).exec();
    // Only the first matching row is read.
    if (!q.next())
        return std::nullopt;
    OwedBill b;
    b.dailyNo = q.text(s(u"流水号"));
    b.runningNo = q.integer(s(u"总流水号"));
    b.type = q.text(s(u"类型"));
    b.tableNo = q.text(s(u"手牌号"));
    b.consumption = q.money(s(u"消费金额"));
    b.discount = q.money(s(u"优惠"));
    b.writeOff = q.money(s(u"抹零"));
    // A NULL rate reads as 10, the value the checkout treats as no discount.
    b.rate = q.isNull(s(u"打折比率")) ? Money::fromInt(10) : q.money(s(u"打折比率"));
    b.amountDue = q.money(s(u"应收"));
    b.deposit = q.money(s(u"押金"));
    // Summed here rather than by the engine so the parts are exact on SQLite too.
    Sql l(db, s(u"select 金额,参与打折 from 消费详细 where 流水号=:流水号"));
    l.bind(s(u"流水号"), dailyNo).exec();
    while (l.next()) {
        const QString flag = l.text(s(u"参与打折"));
        // A line flagged neither 是 nor 否 counts in neither part, so discountable plus fixed can
        // fall short of 消费金额.
        if (flag == u"是")
            b.discountable += l.money(s(u"金额"));
        else if (flag == u"否")
            b.fixed += l.money(s(u"金额"));
    }
    // The receipt lines come from a separate query over the same 流水号.
    b.lines = billLines(db, dailyNo);
    return b;
}

} // namespace fd::checkout
