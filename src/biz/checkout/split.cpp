#include "split.h"

namespace fd::checkout {

SplitFigures splitFigures(Money settle, const SplitAmounts& a)
{
    SplitFigures f;
    const Money paid = a.sum();
    f.stillDue = settle - paid;
    if (a.cashTicked && paid > settle)
        f.change = paid - settle;
    return f;
}

std::optional<Refusal> splitRefusal(Money settle, const SplitAmounts& a)
{
    for (const Money m : {a.cash, a.voucher, a.creditCard, a.memberCard, a.cheque})
        if (m < Money())
            return refuse(Refusal::Code::Invalid, QStringLiteral("支付金额不能为负数"));
    if (a.sum() - splitFigures(settle, a).change != settle)
        return refuse(Refusal::Code::Invalid, QStringLiteral("合计金额不正确！！"));
    // Change comes out of the cash drawer: a voucher or card paying over would
    // turn into cash handed out.
    const Money owed = settle < Money() ? Money() : settle;
    if (a.sum() - a.cash > owed)
        return refuse(Refusal::Code::Invalid, QStringLiteral("代金卷、信用卡、会员卡和支票的合计不能超过应付金额"));
    return std::nullopt;
}

} // namespace fd::checkout
