/*
 * Turns each remaining row of an executed query over 消费主表 into a BillHeader, reading every column
 * by name, so the query must select all of these columns.
 */
#include "billheader.h"

#include "data/database.h"

namespace fd::checkout {

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

} // namespace

std::vector<BillHeader> readBillHeaders(Sql& q)
{
    std::vector<BillHeader> out;
    // Drains the cursor: when this returns, q is past its last row, and a query with no rows gives
    // an empty vector.
    while (q.next()) {
        BillHeader b;
        b.dailyNo = q.text(s(u"流水号"));
        b.runningNo = q.integer(s(u"总流水号"));
        b.type = q.text(s(u"类型"));
        b.tableNo = q.text(s(u"手牌号"));
        b.time = q.dateTime(s(u"时间"));
        b.consumption = q.money(s(u"消费金额"));
        b.discount = q.money(s(u"优惠"));
        b.writeOff = q.money(s(u"抹零"));
        b.amountDue = q.money(s(u"应收"));
        b.received = q.money(s(u"实收"));
        b.deposit = q.money(s(u"押金"));
        b.cash = q.money(s(u"现金收取"));
        b.storedValue = q.money(s(u"会员卡收取"));
        b.creditCard = q.money(s(u"信用卡收取"));
        b.voucher = q.money(s(u"代金卷收取"));
        b.cardNo = q.text(s(u"会员卡号"));
        b.memberName = q.text(s(u"会员姓名"));
        out.push_back(std::move(b));
    }
    return out;
}

} // namespace fd::checkout
