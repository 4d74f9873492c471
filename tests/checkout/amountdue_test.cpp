/*
 * Checks the checkout arithmetic: applyRounding for each rounding word, amountDue across discount,
 * write-off, deposit, card and waiver, the refusals of amountDue and paymentAmount, and
 * loadBillGroup summing a table group on both engines. Amounts go in as text through m and come
 * out through toString, so the text form of each result is checked as well as its value. Rounding
 * modes are mostly read from sz.ini words through SzSettings, the way the program reads them.
 */
#include "biz/checkout/amountdue.h"
#include "data/database.h"
#include "support/venue.h"

#include <gtest/gtest.h>

using fd::Money;
using fd::checkout::applyRounding;
using fdtest::BothEngines;

namespace {

Money m(const char* text) { return Money::parse(QString::fromUtf8(text)); }

// [计算精度] as sz.ini spells it, read the way the program reads it.
fd::RoundingMode rounding(const char* word)
{
    // A fresh SzSettings per call, so one case's word cannot carry over to the next.
    fd::SzSettings sz;
    sz.setWord(u"计算精度", QString::fromUtf8(word));
    return sz.roundingMode;
}

TEST(ApplyRounding, ByMode)
{
    // Read row by row: 四舍五入 sends exact halves to the even neighbour (22.5 → 22, 13.5 → 14, -2.5 →
    // -2), but 12.51 still goes up. 取整 drops the fraction toward zero (-12.7 → -12). 取整加一 goes up
    // only when there is a fraction (12 stays, -12.3 → -11). 含角分 keeps the cents.
    const struct {
        const char* amount;
        const char* mode;
        const char* rounded;
    } cases[] = {
        {"22.5", "四舍五入", "22"},  {"89.5", "四舍五入", "90"},  {"12.5", "四舍五入", "12"},
        {"13.5", "四舍五入", "14"},  {"12.51", "四舍五入", "13"}, {"-2.5", "四舍五入", "-2"},
        {"12.99", "取整", "12"},     {"-12.7", "取整", "-12"},    {"12.3", "取整加一", "13"},
        {"12", "取整加一", "12"},    {"0.0001", "取整加一", "1"}, {"-12.3", "取整加一", "-11"},
        {"12.34", "含角分", "12.34"},
        // A word the switch does not take reads as its default, "四舍五入".
        {"12.34", "", "12"},          {"12.34", "别的", "12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(applyRounding(m(c.amount), rounding(c.mode)).toString().toStdString(), c.rounded)
            << c.amount << " " << c.mode;
}

TEST(AmountDue, Cases)
{
    const struct {
        const char* what;
        // The part the rate applies to. The rate is in tenths, so rate 9 on 25 takes 25 × (10 − 9)
        // / 10 = 2.5 off.
        const char* discountable;
        const char* fixed;
        const char* rate;
        const char* writeOff;
        const char* mode;
        const char* deposit;
        const char* balance; // null: cash payment
        // A waived bill still works out its discount and 应收 but takes nothing, even with a
        // deposit. In the last case, 50 at rate 8 gives 10 off, and 40 + 80 = 120 is due.
        bool waived;
        // 优惠, 应收金额, 实收金额, payment, 找零
        const char* discount;
        const char* due;
        const char* net;
        const char* payment;
        // Payment is the whole net due in cash, at most the card balance on a card, and never
        // below 0. Change is payment minus net due, so a shortfall shows as negative change (card
        // 50 against 130 gives -80). A deposit above the due shows as positive change (0 against
        // -20 gives 20).
        const char* change;
    } cases[] = {
        {"rate 9 on 25, half to even", "25", "0", "9", "0", "四舍五入", "0", nullptr, false, "2.5", "22", "22", "22", "0"},
        {"member 8 on 100 plus 50 fixed", "100", "50", "8", "0", "四舍五入", "0", "500", false, "20", "130", "130", "130", "0"},
        {"empty rate is no discount", "100", "0", "", "", "四舍五入", "0", nullptr, false, "0", "100", "100", "100", "0"},
        {"write-off before rounding", "0", "88.7", "10", "0.2", "四舍五入", "0", nullptr, false, "0", "88", "88", "88", "0"},
        {"cents kept", "10", "2.345", "9.5", "0", "含角分", "0", nullptr, false, "0.5", "11.845", "11.845", "11.845", "0"},
        {"round up a fraction", "0", "12.3", "10", "0", "取整加一", "0", nullptr, false, "0", "13", "13", "13", "0"},
        {"deposit above the amount due", "0", "80", "10", "0", "四舍五入", "100", nullptr, false, "0", "80", "-20", "0", "20"},
        {"deposit below the amount due", "0", "80", "10", "0", "四舍五入", "30", nullptr, false, "0", "80", "50", "50", "0"},
        {"card balance below the net due", "100", "50", "8", "0", "四舍五入", "0", "50", false, "20", "130", "130", "50", "-80"},
        {"card short after the deposit", "0", "80", "10", "0", "四舍五入", "30", "20", false, "0", "80", "50", "20", "-30"},
        {"card and a deposit above the due", "0", "80", "10", "0", "四舍五入", "100", "100", false, "0", "80", "-20", "0", "20"},
        {"empty card", "0", "80", "10", "0", "四舍五入", "0", "0", false, "0", "80", "80", "0", "-80"},
        {"credit or free bill pays nothing", "50", "80", "8", "0", "四舍五入", "30", nullptr, true, "10", "120", "0", "0", "0"},
    };
    for (const auto& c : cases) {
        fd::checkout::DueInput in;
        in.discountable = m(c.discountable);
        in.fixed = m(c.fixed);
        in.rate = QString::fromUtf8(c.rate);
        // The write-off comes off before rounding: 88.7 − 0.2 = 88.5, which goes half-to-even to
        // 88.
        in.writeOff = QString::fromUtf8(c.writeOff);
        in.roundingMode = rounding(c.mode);
        in.deposit = m(c.deposit);
        // With no balance, cardBalance stays unset and the bill counts as cash. A balance of "0"
        // is a card with nothing on it, which is the separate "empty card" case.
        if (c.balance)
            in.cardBalance = m(c.balance);
        in.waived = c.waived;
        const fd::checkout::Due d = fd::checkout::amountDue(in);
        const std::vector<std::string> got{d.discount.toString().toStdString(), d.amountDue.toString().toStdString(),
                                           d.netDue.toString().toStdString(), d.payment.toString().toStdString(),
                                           d.change.toString().toStdString()};
        EXPECT_EQ(got, (std::vector<std::string>{c.discount, c.due, c.net, c.payment, c.change})) << c.what;
        EXPECT_EQ(d.consumption, in.discountable + in.fixed) << c.what;
    }

    // Text that is not a number is refused with the conversion message.
    for (auto [rate, writeOff, offender] :
         {std::tuple{"10", "abc", "abc"}, std::tuple{"八", "0", "八"}, std::tuple{"10", "-", "-"}}) {
        fd::checkout::DueInput in;
        in.fixed = m("80");
        in.rate = QString::fromUtf8(rate);
        in.writeOff = QString::fromUtf8(writeOff);
        // Any outcome but a MoneyError fails: a return is flagged here, and another exception
        // escapes to the runner. A lone "-" is refused, though an empty field counts as none.
        try {
            fd::checkout::amountDue(in);
            ADD_FAILURE() << rate << " " << writeOff << " accepted";
        } catch (const fd::MoneyError& e) {
            EXPECT_EQ(e.text, QStringLiteral("“%1”不是有效的数值").arg(QString::fromUtf8(offender)));
        }
    }
}

// The write-off must lie between 0 and what the discount leaves: 100 at rate 8 leaves 80, so 80 is
// accepted and 80.01 is refused. A bill of returns only leaves nothing, so its range is 0 to 0.
// Rate 0 takes the whole discountable part off.
TEST(AmountDue, AmountsThatMakeNoSenseAreRefused)
{
    // A bill of 10 (fixed), or of 100 discountable at the given rate.
    const struct {
        const char* what;
        const char* discountable;
        const char* fixed;
        const char* rate;
        const char* writeOff;
        const char* balance; // null: cash
        const char16_t* refusal; // null: accepted
        const char* due;
    } cases[] = {
        {"write-off above the bill", "0", "10", "10", "1000", nullptr, u"抹零金额必须在0到10之间", nullptr},
        {"negative write-off", "0", "10", "10", "-50", nullptr, u"抹零金额必须在0到10之间", nullptr},
        {"write-off of the whole bill", "0", "10", "10", "10", nullptr, nullptr, "0"},
        {"write-off above what the discount leaves", "100", "0", "8", "80.01", nullptr, u"抹零金额必须在0到80之间",
         nullptr},
        {"write-off of what the discount leaves", "100", "0", "8", "80", nullptr, nullptr, "0"},
        {"returns only: no write-off", "0", "-10", "10", "0.5", nullptr, u"抹零金额必须在0到0之间", nullptr},
        {"returns only: nothing written off", "0", "-10", "10", "0", nullptr, nullptr, "-10"},
        {"rate above 10", "100", "0", "11", "0", nullptr, u"打折比率必须在0到10之间", nullptr},
        {"negative rate", "100", "0", "-1", "0", nullptr, u"打折比率必须在0到10之间", nullptr},
        {"rate 0 gives the discountable part away", "100", "5", "0", "0", nullptr, nullptr, "5"},
        {"a card below 0 pays nothing", "0", "10", "10", "0", "-30", nullptr, "10"},
    };
    for (const auto& c : cases) {
        fd::checkout::DueInput in;
        in.discountable = m(c.discountable);
        in.fixed = m(c.fixed);
        in.rate = QString::fromUtf8(c.rate);
        in.writeOff = QString::fromUtf8(c.writeOff);
        // Exact mode keeps rounding out of these figures, so 应收 shows the bare result, such as
        // -10.
        in.roundingMode = fd::RoundingMode::Exact;
        if (c.balance)
            in.cardBalance = m(c.balance);
        try {
            const fd::checkout::Due d = fd::checkout::amountDue(in);
            EXPECT_FALSE(c.refusal) << c.what << " accepted";
            // A refusal case carries a null due. Comparing with "" then avoids building a
            // std::string from null, and EXPECT_FALSE has already reported the case.
            EXPECT_EQ(d.amountDue.toString().toStdString(), c.due ? c.due : "") << c.what;
            EXPECT_GE(d.payment, Money()) << c.what;
        } catch (const fd::MoneyError& e) {
            EXPECT_EQ(e.text, c.refusal ? QString::fromUtf16(c.refusal) : QString()) << c.what;
        }
    }

    // A typed payment: a number, not negative, within the stored range.
    EXPECT_EQ(fd::checkout::paymentAmount(QStringLiteral(" 50.5 ")), m("50.5"));
    EXPECT_EQ(fd::checkout::paymentAmount(QString()), Money());
    for (auto [text, refusal] : {std::pair{"-5", u"支付金额不能为负数"}, std::pair{"1e3", u"“1e3”不是有效的数值"},
                                 std::pair{"999999999999999", u"“999999999999999”超出数值范围"}}) {
        try {
            fd::checkout::paymentAmount(QString::fromUtf8(text));
            ADD_FAILURE() << text << " accepted";
        } catch (const fd::MoneyError& e) {
            EXPECT_EQ(e.text, QString::fromUtf16(refusal)) << text;
        }
    }
}

class BillGroupLoad : public BothEngines {};

TEST_P(BillGroupLoad, RowsTotalsAndDepositsOfTheWholeGroup)
{
    fdtest::Venue v(engine());
    fd::Db& db = v.db();
    // A1 and A2 form one group under main tag A1, with deposits 30 and 20.5. B1 is a separate
    // group whose 1000 must not reach A1's totals.
    for (auto [table, main, deposit] : {std::tuple{"A1", "A1", "30"}, std::tuple{"A2", "A1", "20.5"},
                                        std::tuple{"B1", "B1", "99"}})
        db.exec(QStringLiteral("insert into 手牌表 (手牌号,主牌,使用状态,押金) values (:t,:m,'占用',:d)"),
                {{QStringLiteral("t"), table}, {QStringLiteral("m"), main}, {QStringLiteral("d"), m(deposit)}});
    auto addRow = [&](const char* table, const char* main, const char* item, const char* amount, fd::SqlValue flag) {
        db.exec(QStringLiteral("insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,参与打折) "
                               "values (:t,:m,:i,:a,:n,:a,:f)"),
                {{QStringLiteral("t"), table}, {QStringLiteral("m"), main}, {QStringLiteral("i"), item},
                 {QStringLiteral("n"), m("1")},
                 {QStringLiteral("a"), m(amount)}, {QStringLiteral("f"), flag}});
    };
    // 参与打折 picks the bucket: 是 is discountable and 否 is fixed. 赠 and NULL count in neither, yet
    // all five rows of group A1 are loaded.
    addRow("A1", "A1", "茶", "0.1", u"是");
    addRow("A2", "A1", "果盘", "0.2", u"是");
    addRow("A1", "A1", "房间费", "60", u"否");
    addRow("A2", "A1", "赠品", "15", u"赠");
    addRow("A2", "A1", "毛巾", "5", fd::SqlValue::null());
    addRow("B1", "B1", "茶", "1000", u"是");

    const fd::checkout::BillGroup g = fd::checkout::loadBillGroup(db, QStringLiteral("A1"));
    ASSERT_EQ(g.rows.size(), 5u);
    EXPECT_EQ(g.rows[1].tableNo, QStringLiteral("A2"));
    EXPECT_EQ(g.rows[1].item, QStringLiteral("果盘"));
    // 0.1 + 0.2 is the sum binary floating point misses, so this checks decimal summing on both
    // engines.
    EXPECT_EQ(g.discountable.toString(), QStringLiteral("0.3")); // exact on both engines
    EXPECT_EQ(g.fixed.toString(), QStringLiteral("60"));         // "赠" and no flag count in neither
    EXPECT_EQ(g.consumption().toString(), QStringLiteral("60.3"));
    EXPECT_EQ(g.deposit.toString(), QStringLiteral("50.5"));

    // An unknown main tag yields an empty group with zero totals rather than an error.
    const fd::checkout::BillGroup none = fd::checkout::loadBillGroup(db, QStringLiteral("C9"));
    EXPECT_TRUE(none.rows.empty());
    EXPECT_TRUE(none.consumption().isZero());
    EXPECT_TRUE(none.deposit.isZero());
}

FD_INSTANTIATE_BOTH_ENGINES(BillGroupLoad);

} // namespace
