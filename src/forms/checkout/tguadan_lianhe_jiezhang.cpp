#include "tguadan_lianhe_jiezhang.h"
#include "forms/common/ui.h"

#include "biz/session.h"
#include "forms/checkout/splitpayment.h"
#include "forms/checkout/settling.h"

#include <QVBoxLayout>

namespace fd {

Tguadan_lianhe_jiezhang::Tguadan_lianhe_jiezhang(Session& session, const checkout::SplitRepaymentRequest& base,
                                                 Money deposit, const QString& cardNo, const QString& memberName,
                                                 QWidget* parent)
    : QDialog(parent), session_(session), base_(base)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tguadan_lianhe_jiezhang"));
    setWindowTitle(QStringLiteral("联合结帐方式"));
    auto* layout = new QVBoxLayout(this);
    panel_ = new SplitPaymentPanel(session, this);
    layout->addWidget(panel_);
    connect(panel_, &SplitPaymentPanel::confirmed, this, &Tguadan_lianhe_jiezhang::Button1Click);
    connect(panel_, &SplitPaymentPanel::cancelled, this, &QDialog::reject);
    panel_->start(base.amountDue, deposit, cardNo, memberName);
}

void Tguadan_lianhe_jiezhang::Button1Click()
{
    const bool done = settleAndSay(
        this,
        [this] {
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
