/*
 * Opens the combined-payment panel for a credit repayment, seeded with the bill's amount due, the
 * earlier deposit and the member card. On 确定 it posts a repayment built from the stored request
 * and the panel's values. The window closes only when settleAndSay reports success; success emits
 * settled and a rolled-back posting emits postingFailed.
 */
#include "tguadan_lianhe_jiezhang.h"
#include "forms/common/ui.h"

#include "biz/session.h"
#include "forms/checkout/splitpayment.h"
#include "forms/checkout/settling.h"

namespace fd {

Tguadan_lianhe_jiezhang::Tguadan_lianhe_jiezhang(Session& session, const checkout::SplitRepaymentRequest& base,
                                                 Money deposit, const QString& cardNo, const QString& memberName,
                                                 QWidget* parent)
    : SplitPaymentDialog(session, QStringLiteral("Tguadan_lianhe_jiezhang"), parent), base_(base)
{
    panel_->start(base.amountDue, deposit, cardNo, memberName);
}

void Tguadan_lianhe_jiezhang::Button1Click()
{
    const bool done = settleAndSay(
        this,
        [this] {
            // Built on a copy, so base_ keeps the bill, terms and print choices unchanged for
            // another try after a rollback.
            checkout::SplitRepaymentRequest r = base_;
            r.amounts = panel_->amounts();
            r.creditCardNo = panel_->creditCardNo();
            r.memberCardNo = panel_->memberCardNo();
            r.now = session_.now();
            return checkout::repayCreditSplit(session_, r);
        },
        [this] { emit settled(); },
        // Rolled back: both windows stay open with their values.
        [this](const QString& error) { emit postingFailed(error); }, FailureText::Plain);
    if (done)
        accept();
}

} // namespace fd
