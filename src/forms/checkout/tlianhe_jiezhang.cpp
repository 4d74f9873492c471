#include "tlianhe_jiezhang.h"

#include "biz/session.h"
#include "forms/checkout/splitpayment.h"
#include "forms/common/ui.h"

#include <QVBoxLayout>

namespace fd {

Tlianhe_jiezhang::Tlianhe_jiezhang(Session& session, const checkout::CheckoutRequest& checkout, QWidget* parent)
    : QDialog(parent), session_(session), checkout_(checkout)
{
    setObjectName(QStringLiteral("Tlianhe_jiezhang"));
    setWindowTitle(QStringLiteral("联合结帐方式"));
    auto* layout = new QVBoxLayout(this);
    panel_ = new SplitPaymentPanel(session, this);
    layout->addWidget(panel_);
    connect(panel_, &SplitPaymentPanel::confirmed, this, &Tlianhe_jiezhang::Button1Click);
    connect(panel_, &SplitPaymentPanel::cancelled, this, &QDialog::reject);
    // The means cover what the checkout shows as still to pay after the deposit.
    panel_->start(checkout.amountDue, checkout.amountDue - checkout.deposit, checkout.cardNo,
                  checkout.member ? checkout.memberName : QString());
}

void Tlianhe_jiezhang::Button1Click()
{
    checkout::JointPayment pay;
    checkout::PostResult result;
    try {
        pay.amounts = panel_->amounts();
        pay.creditCardNo = panel_->creditCardNo();
        pay.memberCardNo = panel_->memberCardNo();
        checkout_.now = session_.now();
        result = checkout::postJointCheckout(session_, checkout_, pay);
    } catch (const MoneyError& e) {
        ui::showMessage(this, e.text);
        return;
    } catch (const DbError& e) {
        ui::showDbError(this, e);
        return;
    }
    if (result.failed) {
        // Rolled back: both windows stay open with their values.
        emit postingFailed(result.error);
        ui::showMessage(this, QStringLiteral("结帐信息错误！！"));
        return;
    }
    if (!result.ok) {
        if (!result.message.isEmpty())
            ui::showMessage(this, result.message);
        return;
    }
    emit settled();
    const QString printing = result.printing.message();
    ui::showMessage(this, printing.isEmpty() ? QStringLiteral("结帐完毕！！")
                                             : QStringLiteral("结帐完毕！！\n") + printing);
    accept();
}

} // namespace fd
