#pragma once
// "联合结帐方式" of the checkout window: the group paid over several means and
// settled here, in one transaction.
#include "biz/checkout/posting.h"
#include "forms/checkout/splitpayment.h"

namespace fd {

class Tlianhe_jiezhang : public SplitPaymentDialog {
    Q_OBJECT
public:
    // `checkout` holds the checkout window's values when "联合结帐" was pressed.
    Tlianhe_jiezhang(Session& session, const checkout::CheckoutRequest& checkout, QWidget* parent = nullptr);

public slots:
    void Button1Click() override; // 确定

private:
    checkout::CheckoutRequest checkout_;
};

} // namespace fd
