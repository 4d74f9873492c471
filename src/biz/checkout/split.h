#pragma once
// Paying one bill with several means at once (cash, voucher, credit card,
// member card, cheque): what is still owed, the change, and whether the
// amounts settle the bill. Shared by the joint checkout and the split
// repayment of a credit bill; no database here.
#include "common/money.h"
#include "common/result.h"

#include <QString>

namespace fd::checkout {

struct SplitAmounts {
    bool cashTicked = false; // "用现金支付": only cash gives change
    Money cash;              // 收现金
    Money voucher;           // 代金卷收取
    Money creditCard;        // 信用卡收取
    Money memberCard;        // 会员卡收取
    Money cheque;            // 支票支付
    Money sum() const { return cash + voucher + creditCard + memberCard + cheque; }
};

struct SplitFigures {
    Money stillDue; // 目前还应付: what the amounts leave unpaid (negative: paid over)
    Money change;   // 找零: what cash paid over, 0 without cash
};

// `settle` is what the means must cover: the amount due less the deposit.
SplitFigures splitFigures(Money settle, const SplitAmounts& amounts);

// Why these amounts do not settle `settle` (Invalid), none when they do: a negative
// amount, a total that is not the amount plus the change ("合计金额不正确！！"),
// or means other than cash paying over (their surplus cannot be given back in
// cash).
std::optional<Refusal> splitRefusal(Money settle, const SplitAmounts& amounts);

// The part of the split that the cash drawer keeps (现金收取): cash less change.
inline Money cashKept(Money settle, const SplitAmounts& amounts)
{
    return amounts.cash - splitFigures(settle, amounts).change;
}

} // namespace fd::checkout
