// What a payment comes to, whichever step takes it: the figures the windows
// show and the posting writes. The steps' agreement on them is in posting_test.
#include "biz/checkout/payment.h"
#include "support.h"

#include <gtest/gtest.h>

using namespace posttest;
using fd::Money;
using fd::checkout::Means;
using fd::checkout::PaymentInput;

namespace {

// Fills the means, the amount due, the deposit and the amount handed over. Split and waived cases
// set their other fields afterwards.
PaymentInput input(Means means, const char16_t* due, const char16_t* deposit, const char16_t* handed)
{
    PaymentInput in;
    in.means = means;
    in.amountDue = m(due);
    in.deposit = m(deposit);
    in.handed = m(handed);
    return in;
}

// An absent optional figure shows as "-", so a case can tell "not applicable" from zero.
QString shown(const std::optional<Money>& v) { return v ? v->toString() : QStringLiteral("-"); }

} // namespace

TEST(PaymentFigures, WhatEachWayOfPayingComesTo)
{
    // 100 due and 30 deposit leave 70. Cash is ticked, and the split amounts come from the case.
    const auto split = [](const char16_t* cash, const char16_t* card) {
        PaymentInput in = input(Means::Split, u"100", u"30", u"0");
        in.split.cashTicked = true;
        in.split.cash = m(cash);
        in.split.memberCard = m(card);
        return in;
    };
    // Hands over 70 for 100 due less 30 deposit, then sets either the credit flag or the free
    // flag.
    const auto waived = [](Means means, bool credit) {
        PaymentInput in = input(means, u"100", u"30", u"70");
        (credit ? in.credit : in.freeBill) = true;
        return in;
    };
    struct Case {
        const char* what;
        PaymentInput in;
        // 实收金额,payment,找零,实收,现金收取,收现金,会员卡收取,drawer,debit,points
        const char16_t* figures;
    };
    // Cash with change: 100 - 30 = 70 net, 100 handed, change 30, 70 kept, and the drawer gets the
    // 100 handed. Cash short: 60 handed gives change -10. Card: 80 - 30 = 50 debited and 50
    // points. A deposit above the bill gives net -10 and 10 back. Split: 50 + 30 = 80 against 70
    // gives change 10 and 40 cash kept.
    const Case cases[] = {
        {"cash with change", input(Means::Cash, u"100", u"30", u"100"), u"70,100,30,100,70,100,0,100,-,100"},
        {"cash short", input(Means::Cash, u"100", u"30", u"60"), u"70,60,-10,100,70,60,0,60,-,100"},
        {"a card covering what is left", input(Means::Card, u"80", u"30", u"50"), u"50,50,0,80,0,0,50,0,50,50"},
        {"a deposit above the bill goes back, a card paying nothing",
         input(Means::Card, u"20", u"30", u"0"), u"-10,0,10,20,0,0,0,0,0,0"},
        {"cash 50 and card 30 for the 70 left", split(u"50", u"30"), u"70,80,10,100,40,50,30,50,30,100"},
        {"credit in cash: the card typed earns the bill", waived(Means::Cash, true), u"0,0,0,0,0,0,0,0,-,100"},
        {"credit on a card: debited nothing", waived(Means::Card, true), u"0,0,0,0,0,0,0,0,0,0"},
        {"free on a card: nothing taken, nothing earned", waived(Means::Card, false), u"0,0,0,0,0,0,0,0,-,-"},
    };
    for (const Case& c : cases) {
        // paymentFigures is a pure computation over the input; no database is involved here.
        const fd::checkout::PaymentFigures f = fd::checkout::paymentFigures(c.in);
        const QStringList got{f.netDue.toString(),   f.payment.toString(),  f.change.toString(),
                              f.received.toString(), f.cashKept.toString(), f.cashPaid.toString(),
                              f.cardPaid.toString(), f.drawer.toString(),   shown(f.cardDebit),
                              shown(f.points)};
        EXPECT_EQ(got.join(u','), q(c.figures)) << c.what;
    }
}
