#pragma once
// What a bill group owes at checkout: its open rows, the discountable and fixed
// totals, the deposits, and the amount due after the member or whole-bill
// discount, the write-off, the venue's rounding and the deposit, with the
// payment and change that go with it.
#include "common/money.h"
#include "common/result.h"
#include "common/settings.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace fd {
class Db;
}

namespace fd::checkout {

// The amount due rounded by [计算精度]: "四舍五入" to a whole unit with an exact
// half to the even unit, "取整" with the fraction cut off (toward zero), "取整加一"
// cut off and 1 added when there was a fraction; "含角分" leaves it as it is.
Money applyRounding(Money amount, RoundingMode mode);

// One open row of the group as checkout shows and posts it.
struct BillRow {
    qlonglong id = 0;       // 店内消费记录.ID
    QString tableNo;        // 手牌号
    QString item;           // 消费项目
    Money price;            // 单价
    Money quantity;         // 消费数量
    Money amount;           // 金额
    QString discountable;   // 参与打折: "是", "否", anything else counts in neither total
    QString technician;     // 技师
    Money commission;       // 提成
    QString returned;       // 退菜
    bool gift = false;      // 赠单 "是"
    QString returnReason;   // 退菜原因
    Money stockValue;       // 库存金额
    QDateTime orderedAt;    // 消费时间
    bool unsent = false;    // 新老 "新单": not yet committed to the kitchen and the stock
};

struct BillGroup {
    QString mainTag;
    std::vector<BillRow> rows; // in the order they were written
    Money discountable;        // rows with 参与打折 "是"
    Money fixed;               // rows with 参与打折 "否"
    Money deposit;             // the deposits of every table of the group
    int tables = 0;            // the tables of the group (手牌表 rows of its 主牌)
    int occupied = 0;          // of them "占用"
    Money consumption() const { return discountable + fixed; }
};

// Reads the group's rows, its tables and their deposits (two statements).
// Throws DbError.
BillGroup loadBillGroup(Db& db, const QString& mainTag);

// Inside the posting's transaction: deletes the group's open rows and gives them
// back with its tables and deposits, as loadBillGroup reads them (two statements).
// What was deleted is exactly what is read, so a row ordered meanwhile is either
// among them or not deleted; a refusal must roll the transaction back.
BillGroup takeBillGroup(Db& db, const QString& mainTag);

// The rows' totals by 参与打折 (what loadBillGroup puts in discountable and fixed).
void sumRows(BillGroup& group);

// A discount rate as typed or stored: tenths, "10" = none, empty counts as "10".
// Throws MoneyError for text that is not a number or a rate outside 0 to 10.
Money discountRate(const QString& text);

// A payment as typed: empty counts as 0. Throws MoneyError for text that is not
// a number, lies outside the stored range or is negative.
Money paymentAmount(const QString& text);

// Why these amounts of a bill make no sense (Invalid), none when they do: a rate
// outside 0 to 10, a write-off below 0 or above what is due before it
// (consumption − discount), a negative payment.
std::optional<Refusal> amountsRefusal(Money consumption, Money discount, Money rate, Money writeOff, Money payment);

// discountable × (10 − rate) / 10.
Money memberDiscount(Money discountable, Money rate);

struct DueInput {
    Money discountable;
    Money fixed;
    QString rate;     // discount rate text; empty = "10"
    QString writeOff; // 抹零 as typed; empty = 0
    RoundingMode roundingMode = RoundingMode::HalfUp;
    Money deposit;
    // Set when a member card pays (stored-value payment): the card's balance.
    std::optional<Money> cardBalance;
    // "挂单" or "免单": nothing is paid now.
    bool waived = false;
};

struct Due {
    Money consumption; // 消费金额
    Money discount;    // 会员优惠
    Money writeOff;    // 抹零
    Money amountDue;   // 应收金额: consumption − discount − write-off, rounded
    Money netDue;      // 实收金额: amount due − deposit
    Money payment;     // what is handed over or taken from the card
    Money change;      // 找零: payment − net due (negative: still owed)
};

// The amount due with its payment and change. The payment is the net due (0
// when the deposit covers more than the bill); a card pays at most its balance,
// the rest showing as a negative change (a card below 0 pays nothing). Waived
// bills pay nothing and get no change. Throws MoneyError when the rate or the
// write-off is not a number or is refused by amountsRefusal.
Due amountDue(const DueInput& in);

} // namespace fd::checkout
