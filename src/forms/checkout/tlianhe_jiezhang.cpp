#include "tlianhe_jiezhang.h"
#include "forms/common/ui.h"

#include "biz/session.h"
#include "forms/checkout/splitpayment.h"
#include "forms/checkout/settling.h"

#include <QVBoxLayout>

namespace fd {

Tlianhe_jiezhang::Tlianhe_jiezhang(Session& session, const checkout::CheckoutRequest& checkout, QWidget* parent)
    : QDialog(parent), session_(session), checkout_(checkout)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tlianhe_jiezhang"));
    setWindowTitle(QStringLiteral("联合结帐方式"));
    auto* layout = new QVBoxLayout(this);
    panel_ = new SplitPaymentPanel(session, this);
    layout->addWidget(panel_);
    connect(panel_, &SplitPaymentPanel::confirmed, this, &Tlianhe_jiezhang::Button1Click);
    connect(panel_, &SplitPaymentPanel::cancelled, this, &QDialog::reject);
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
