// The shared split-payment figures: what is still owed, the change, and which
// sets of amounts settle a bill.
#include "biz/checkout/split.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using fd::Money;
using fd::checkout::SplitAmounts;
using fdtest::m;
using fdtest::q;

// Runs each row of a table through the three split functions (figures, cash kept and refusal) and
// checks all their outputs against that row.
TEST(SplitPayment, FiguresAndTheTotalCheck)
{
    // One scenario, written as text: the bill to settle, the five payment means with the cash
    // tick, and the expected results, each parsed with m or q.
    struct Case {
        const char* what;
        const char16_t* settle;
        bool cashTicked;
        const char16_t *cash, *voucher, *creditCard, *memberCard, *cheque;
        // Negative when more is paid than owed; for example, settling 100 with 60 cash and 50
        // member card expects -10 here, change 10 and 50 cash kept.
        const char16_t* stillDue;
        const char16_t* change;
        const char16_t* kept; // 现金收取
        // Expected refusal text; an empty value means the row is expected to be accepted.
        const char16_t* refusal;
    };
    const Case cases[] = {
        {"cash, voucher and card make the amount", u"100", true, u"50", u"30", u"0", u"20", u"0", u"0", u"0", u"50", u""},
        {"cash over the rest gives change", u"100", true, u"60", u"0", u"0", u"50", u"0", u"-10", u"10", u"50", u""},
        {"every means at once", u"100", true, u"10", u"20", u"30", u"25", u"15", u"0", u"0", u"10", u""},
        {"a voucher over without cash", u"120", false, u"0", u"130", u"0", u"0", u"0", u"-10", u"0", u"0",
         u"合计金额不正确！！"},
        {"voucher 120 for 100, cash not ticked", u"100", false, u"0", u"120", u"0", u"0", u"0", u"-20", u"0", u"0",
         u"合计金额不正确！！"},
        {"a voucher over with cash ticked would pay cash out", u"100", true, u"10", u"120", u"0", u"0", u"0",
         u"-30", u"30", u"-20", u"代金卷、信用卡、会员卡和支票的合计不能超过应付金额"},
        {"short of the amount", u"100", true, u"50", u"0", u"0", u"20", u"0", u"30", u"0", u"50",
         u"合计金额不正确！！"},
        {"cash over but not ticked", u"100", false, u"110", u"0", u"0", u"0", u"0", u"-10", u"0", u"110",
         u"合计金额不正确！！"},
        {"the cheque counts whatever its tick", u"100", false, u"0", u"0", u"0", u"0", u"100", u"0", u"0", u"0", u""},
        {"a negative amount", u"100", true, u"150", u"-50", u"0", u"0", u"0", u"0", u"0", u"150", u"支付金额不能为负数"},
        {"a deposit above the amount due: the cash surplus goes back", u"-20", true, u"0", u"0", u"0", u"0", u"0",
         u"-20", u"20", u"-20", u""},
        {"nothing due, nothing paid", u"0", false, u"0", u"0", u"0", u"0", u"0", u"0", u"0", u"0", u""},
        {"fractions", u"99.95", true, u"0.05", u"0", u"99.9", u"0", u"0", u"0", u"0", u"0.05", u""},
    };
    for (const Case& c : cases) {
        // A fresh SplitAmounts for each row, so no amount carries over from the row before.
        SplitAmounts a;
        a.cashTicked = c.cashTicked;
        a.cash = m(c.cash);
        a.voucher = m(c.voucher);
        a.creditCard = m(c.creditCard);
        a.memberCard = m(c.memberCard);
        a.cheque = m(c.cheque);
        // The same settle amount goes to splitFigures, cashKept and splitRefusal, so the three are
        // checked against one bill.
        const auto f = fd::checkout::splitFigures(m(c.settle), a);
        EXPECT_EQ(f.stillDue.toString(), q(c.stillDue)) << c.what;
        EXPECT_EQ(f.change.toString(), q(c.change)) << c.what;
        EXPECT_EQ(fd::checkout::cashKept(m(c.settle), a).toString(), q(c.kept)) << c.what;
        const auto refused = fd::checkout::splitRefusal(m(c.settle), a);
        // No refusal is compared as an empty QString, which the accepted rows' empty text matches.
        EXPECT_EQ(refused ? refused->text : QString(), q(c.refusal)) << c.what;
        // The code is checked only when a refusal came back, since there is none to read
        // otherwise.
        if (refused) {
            EXPECT_EQ(refused->code, fd::Refusal::Code::Invalid) << c.what;
        }
    }
}
