#pragma once
// "联合结帐方式" of the credit repayment: the bill split over several means.
#include "biz/checkout/repayment.h"
#include "forms/checkout/splitpayment.h"

namespace fd {

class Tguadan_lianhe_jiezhang : public SplitPaymentDialog {
    Q_OBJECT
public:
    // `base` carries the repayment window's bill, terms and print choices;
    // `deposit` is what was paid before, left out of what the means cover.
    Tguadan_lianhe_jiezhang(Session& session, const checkout::SplitRepaymentRequest& base, Money deposit,
                            const QString& cardNo, const QString& memberName, QWidget* parent = nullptr);

public slots:
    void Button1Click() override; // 确定

private:
    checkout::SplitRepaymentRequest base_;
};

} // namespace fd
