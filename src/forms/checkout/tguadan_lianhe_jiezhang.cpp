#include "tguadan_lianhe_jiezhang.h"

#include "biz/session.h"
#include "forms/checkout/splitpayment.h"
#include "forms/common/ui.h"

#include <QVBoxLayout>

namespace fd {

Tguadan_lianhe_jiezhang::Tguadan_lianhe_jiezhang(Session& session, const checkout::SplitRepaymentRequest& base,
                                                 Money deposit, const QString& cardNo, const QString& memberName,
                                                 QWidget* parent)
    : QDialog(parent), session_(session), base_(base)
{
    setObjectName(QStringLiteral("Tguadan_lianhe_jiezhang"));
    setWindowTitle(QStringLiteral("联合结帐方式"));
    auto* layout = new QVBoxLayout(this);
    panel_ = new SplitPaymentPanel(session, this);
    layout->addWidget(panel_);
    connect(panel_, &SplitPaymentPanel::confirmed, this, &Tguadan_lianhe_jiezhang::Button1Click);
    connect(panel_, &SplitPaymentPanel::cancelled, this, &QDialog::reject);
    panel_->start(base.amountDue, base.amountDue - deposit, cardNo, memberName);
}

void Tguadan_lianhe_jiezhang::Button1Click()
{
    checkout::SplitRepaymentRequest r = base_;
    Result<checkout::Repaid> result = refuse(Refusal::Code::Invalid, QString());
    try {
        r.amounts = panel_->amounts();
        r.creditCardNo = panel_->creditCardNo();
        r.memberCardNo = panel_->memberCardNo();
        r.now = session_.now();
        result = checkout::repayCreditSplit(session_, r);
    } catch (const MoneyError& e) {
        ui::showMessage(this, e.text);
        return;
    } catch (const DbError& e) {
        // Rolled back: both windows stay open with their values.
        emit postingFailed(e.text);
        ui::showMessage(this, QStringLiteral("结帐信息错误！！"));
        return;
    }
    if (!result) {
        ui::showMessage(this, result.text());
        return;
    }
    emit settled();
    const QString printing = result->printing.message();
    ui::showMessage(this, printing.isEmpty() ? QStringLiteral("结帐完毕！！")
                                             : QStringLiteral("结帐完毕！！\n") + printing);
    accept();
}

} // namespace fd
