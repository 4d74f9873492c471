#pragma once
// "联合结帐方式" of the credit repayment: the bill split over several means.
#include "biz/checkout/repayment.h"

#include <QDialog>

namespace fd {

class Session;
class SplitPaymentPanel;

class Tguadan_lianhe_jiezhang : public QDialog {
    Q_OBJECT
public:
    // `base` carries the repayment window's bill, terms and print choices;
    // `deposit` is what was paid before, left out of what the means cover.
    Tguadan_lianhe_jiezhang(Session& session, const checkout::SplitRepaymentRequest& base, Money deposit,
                            const QString& cardNo, const QString& memberName, QWidget* parent = nullptr);

    SplitPaymentPanel* panel() const { return panel_; }

public slots:
    void Button1Click(); // 确定

signals:
    void settled();
    void postingFailed(const QString& error);

private:
    Session& session_;
    checkout::SplitRepaymentRequest base_;
    SplitPaymentPanel* panel_;
};

} // namespace fd
