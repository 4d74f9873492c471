#include "tlianhe_jiezhang.h"
#include "forms/common/ui.h"

#include "biz/session.h"
#include "forms/checkout/splitpayment.h"
#include "forms/checkout/settling.h"

namespace fd {

Tlianhe_jiezhang::Tlianhe_jiezhang(Session& session, const checkout::CheckoutRequest& checkout, QWidget* parent)
    : SplitPaymentDialog(session, QStringLiteral("Tlianhe_jiezhang"), parent), checkout_(checkout)
{
    // The means cover what the checkout shows as still to pay after the deposit.
    panel_->start(checkout.amountDue, checkout.deposit, checkout.cardNo,
                  checkout.member ? checkout.memberName : QString());
}

void Tlianhe_jiezhang::Button1Click()
{
    const bool done = settleAndSay(
        this,
        [this] {
            checkout::JointPayment pay;
            pay.amounts = panel_->amounts();
            pay.creditCardNo = panel_->creditCardNo();
            pay.memberCardNo = panel_->memberCardNo();
            checkout_.now = session_.now();
            return checkout::postJointCheckout(session_, checkout_, pay);
        },
        [this] { emit settled(); },
        // Rolled back: both windows stay open with their values.
        [this](const QString& error) { emit postingFailed(checkout::failureLine(error)); },
        FailureText::Plain);
    if (done)
        accept();
}

} // namespace fd
