#pragma once
// One payment of a bill, whoever takes it: the checkout of a group, its joint
// checkout over several means, the repayment of a credit bill in one go or
// split. paymentFigures says what the payment comes to (the windows show it as
// it stands); chargeCard puts its share on the member card.
#include "biz/checkout/split.h"
#include "common/money.h"

#include <QDate>
#include <QString>
#include <optional>

namespace fd {
class Db;
}

namespace fd::checkout {

enum class Means {
    Cash,  // handed over at the counter
    Card,  // taken from the member card's stored value
    Split, // several means at once (SplitAmounts)
};

struct PaymentInput {
    Money amountDue; // 应收金额
    Money deposit;   // 押金, paid when the table was opened
    Means means = Means::Cash;
    Money handed;        // Cash: what the guest handed over; Card: what the card pays
    SplitAmounts split;  // Split
    bool credit = false;   // "挂单": nothing paid now
    bool freeBill = false; // "免单": nothing paid now
    bool waived() const { return credit || freeBill; }
};

struct PaymentFigures {
    Money netDue;   // 实收金额: amount due − deposit (0 when waived)
    Money payment;  // what is handed over or taken from the card (all means of a split)
    Money change;   // 找零: what goes back to the guest (negative: still owed)
    Money stillDue; // 目前还应付 of a split: what its amounts leave unpaid
    // The bill's header.
    Money received; // 实收: the amount due, 0 when waived
    Money cashKept; // 现金收取: what the cash drawer keeps
    Money cashPaid; // 收现金: the cash handed over
    Money cardPaid; // 会员卡收取
    // Cash put into the drawer now: it opens for it.
    Money drawer;
    // The member card: the debit, taken only while its balance covers it, and
    // the points it earns; none: the card is only marked as used.
    std::optional<Money> cardDebit;
    std::optional<Money> points;
};

// The figures of a payment. Cash gives back what it pays over the net due; a
// card pays its share and earns it as points; a split gives back only what its
// cash pays over (splitFigures), its card pays the card's amount and earns the
// whole amount due. A waived bill pays nothing: a card typed in cash mode
// still earns the amount due, a free bill on a card nothing, a credit bill on
// a card is debited 0 (the card must not be below 0).
PaymentFigures paymentFigures(const PaymentInput& in);

// The card's share of the payment, with its last-used date: relative updates,
// the debit only while the balance still covers it (another station may have
// paid from the same card since its balance was read). False, with nothing
// changed, when the balance no longer covers the debit. No card number: nothing.
bool chargeCard(Db& db, const QString& cardNo, const PaymentFigures& figures, const QDate& today);

} // namespace fd::checkout
