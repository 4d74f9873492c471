/*
 * Turns a bill group's stored rows and table deposits into totals and computes what is owed and
 * paid at checkout. loadBillGroup reads the rows by main tag and the tables' deposits;
 * takeBillGroup does the same but takes the rows from a delete. Both sort the rows by ID and fill
 * the discountable and fixed totals through sumRows. amountDue parses the typed rate and
 * write-off, checks them with amountsRefusal, rounds, subtracts the deposit and hands the result
 * to paymentFigures for payment and change.
 */
#include "amountdue.h"

#include <algorithm>

#include "biz/checkout/payment.h"
#include "data/database.h"

namespace fd::checkout {

Money applyRounding(Money amount, RoundingMode mode)
{
    // The cut moves toward zero: 12.30 cuts to 12 and -12.30 to -12.
    const Money cut = amount < Money() ? amount.ceil() : amount.floor();
    switch (mode) {
    case RoundingMode::HalfUp:
        return amount.roundedTo(0);
    case RoundingMode::Truncate:
        return cut;
    case RoundingMode::RoundUp:
        // 12.30 becomes 13, while an exact 12.00 stays 12.
        return cut == amount ? cut : cut + Money::fromInt(1);
    case RoundingMode::Exact:
        break;
    }
    return amount;
}

namespace {

// The group's tables: their deposits and how many are occupied.
void readTables(Db& db, BillGroup& g)
{
    // Summed here rather than by the engine so the totals are exact on SQLite too.
    Sql d(db, QStringLiteral("select 押金, 使用状态 from 手牌表 where 主牌=:主牌"));
    d.bind(QStringLiteral("主牌"), g.mainTag).exec();
    // Each 手牌表 row of the main tag counts once and adds its deposit; only the state 占用 counts as
    // occupied.
    while (d.next()) {
        g.deposit += d.money(0);
        ++g.tables;
        if (d.text(1) == u"占用")
            ++g.occupied;
    }
}

// The rows a statement on 店内消费记录 gives back, in the order they were written.
void readRows(Sql& q, BillGroup& g)
{
    while (q.next()) {
        BillRow r;
        r.id = q.integer(QStringLiteral("ID"));
        r.tableNo = q.text(QStringLiteral("手牌号"));
        r.item = q.text(QStringLiteral("消费项目"));
        r.price = q.money(QStringLiteral("单价"));
        r.quantity = q.money(QStringLiteral("消费数量"));
        r.amount = q.money(QStringLiteral("金额"));
        r.discountable = q.text(QStringLiteral("参与打折"));
        r.technician = q.text(QStringLiteral("技师"));
        r.commission = q.money(QStringLiteral("提成"));
        r.returned = q.text(QStringLiteral("退菜"));
        r.gift = q.text(QStringLiteral("赠单")) == u"是";
        r.returnReason = q.text(QStringLiteral("退菜原因"));
        r.stockValue = q.money(QStringLiteral("库存金额"));
        r.orderedAt = q.dateTime(QStringLiteral("消费时间"));
        r.unsent = q.text(QStringLiteral("新老")) == u"新单";
        g.rows.push_back(std::move(r));
    }
    // Sorting by ID gives the select and the delete-returning path the same order, since returned
    // rows carry no order guarantee.
    std::sort(g.rows.begin(), g.rows.end(), [](const BillRow& a, const BillRow& b) { return a.id < b.id; });
    sumRows(g);
}

} // namespace

BillGroup loadBillGroup(Db& db, const QString& mainTag)
{
    BillGroup g;
    g.mainTag = mainTag;
    Sql q(db, QStringLiteral("select * from 店内消费记录 where 主牌=:主牌 order by ID"));
    q.bind(QStringLiteral("主牌"), mainTag).exec();
    readRows(q, g);
    readTables(db, g);
    return g;
}

BillGroup takeBillGroup(Db& db, const QString& mainTag)
{
    BillGroup g;
    g.mainTag = mainTag;
    // Tables and deposits are read first; the rows then come only from the delete's returning.
    readTables(db, g);
    Sql q(db, QStringLiteral("delete from 店内消费记录 where 主牌=:主牌 returning *"));
    q.bind(QStringLiteral("主牌"), mainTag).exec();
    readRows(q, g);
    return g;
}

void sumRows(BillGroup& group)
{
    // Reset first so a second call after rows change does not double count; a 参与打折 other than 是 or
    // 否 joins neither total.
    group.discountable = Money();
    group.fixed = Money();
    for (const BillRow& r : group.rows) {
        if (r.discountable == u"是")
            group.discountable += r.amount;
        else if (r.discountable == u"否")
            group.fixed += r.amount;
    }
}

namespace {

std::optional<Refusal> rateRefusal(Money rate)
{
    if (rate < Money() || rate > Money::fromInt(10))
        return refuse(Refusal::Code::Invalid, QStringLiteral("打折比率必须在0到10之间"));
    return std::nullopt;
}

std::optional<Refusal> paymentRefusal(Money payment)
{
    if (payment < Money())
        return refuse(Refusal::Code::Invalid, QStringLiteral("支付金额不能为负数"));
    return std::nullopt;
}

} // namespace

Money discountRate(const QString& text)
{
    // Empty means no discount: rate 10 makes memberDiscount give 0.
    if (text.trimmed().isEmpty())
        return Money::fromInt(10);
    const Money rate = Money::parse(text);
    if (const auto refused = rateRefusal(rate))
        throw MoneyError(refused->text);
    return rate;
}

Money paymentAmount(const QString& text)
{
    const Money paid = text.trimmed().isEmpty() ? Money() : Money::parse(text);
    if (const auto refused = paymentRefusal(paid))
        throw MoneyError(refused->text);
    return paid;
}

std::optional<Refusal> amountsRefusal(Money consumption, Money discount, Money rate, Money writeOff, Money payment)
{
    if (auto refused = rateRefusal(rate))
        return refused;
    // A bill of returns only owes nothing: no write-off but 0 fits it.
    const Money before = consumption - discount;
    // With consumption − discount at 99.5, a write-off of 100 is refused; on a returns-only bill
    // only 0 passes and the message shows 0 as the bound.
    if (writeOff < Money() || (!writeOff.isZero() && writeOff > before))
        return refuse(Refusal::Code::Invalid, QStringLiteral("抹零金额必须在0到%1之间")
                                                  .arg((before < Money() ? Money() : before).toString()));
    return paymentRefusal(payment);
}

Money memberDiscount(Money discountable, Money rate)
{
    // Rate 8 on 100 discountable: 100 × 2 / 10 = 20.
    return discountable * (Money::fromInt(10) - rate) / Money::fromInt(10);
}

Due amountDue(const DueInput& in)
{
    Due d;
    const Money rate = discountRate(in.rate);
    d.writeOff = in.writeOff.trimmed().isEmpty() ? Money() : Money::parse(in.writeOff);
    d.consumption = in.discountable + in.fixed;
    d.discount = memberDiscount(in.discountable, rate);
    // Payment is passed as 0, so only the rate and write-off are checked here.
    if (const auto refused = amountsRefusal(d.consumption, d.discount, rate, d.writeOff, Money()))
        throw MoneyError(refused->text);
    // Discountable 100, fixed 20, rate "8", write-off "0.3", Truncate: 120 − 20 − 0.3 = 99.7,
    // rounded to 99.
    d.amountDue = applyRounding(d.consumption - d.discount - d.writeOff, in.roundingMode);
    if (in.waived)
        return d; // net due, payment and change stay 0
    d.netDue = d.amountDue - in.deposit;
    // Deposit 50 on 99 gives net due 49; a deposit above the amount due makes net due negative and
    // owed 0.
    const Money owed = d.netDue < Money() ? Money() : d.netDue;
    const std::optional<Money> card =
        in.cardBalance ? std::optional(*in.cardBalance < Money() ? Money() : *in.cardBalance) : std::nullopt;
    PaymentInput pay;
    pay.amountDue = d.amountDue;
    pay.deposit = in.deposit;
    pay.means = card ? Means::Card : Means::Cash;
    // A card hands at most its balance, a negative one counting as 0: balance 30 against net due
    // 49 hands 30; cash hands exactly what is owed.
    pay.handed = card && d.netDue > *card ? *card : owed;
    const PaymentFigures f = paymentFigures(pay);
    d.payment = f.payment;
    d.change = f.change;
    return d;
}

} // namespace fd::checkout
