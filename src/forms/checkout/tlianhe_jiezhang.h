#pragma once
// "联合结帐方式" of the checkout window: the group paid over several means and
// settled here, in one transaction.
#include "biz/checkout/posting.h"

#include <QDialog>

namespace fd {

class Session;
class SplitPaymentPanel;

class Tlianhe_jiezhang : public QDialog {
    Q_OBJECT
public:
    // `checkout` holds the checkout window's values when "联合结帐" was pressed.
    Tlianhe_jiezhang(Session& session, const checkout::CheckoutRequest& checkout, QWidget* parent = nullptr);

    SplitPaymentPanel* panel() const { return panel_; }

public slots:
    void Button1Click(); // 确定

signals:
    // Committed: the board should show today's current slot again.
    void settled();
    // Rolled back: the cause, for the error log.
    void postingFailed(const QString& error);

private:
    Session& session_;
    checkout::CheckoutRequest checkout_;
    SplitPaymentPanel* panel_;
};

} // namespace fd
