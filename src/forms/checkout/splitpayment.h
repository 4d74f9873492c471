#pragma once
// The split-payment boxes shared by "联合结帐方式" of the checkout and of the
// credit repayment: one tick box and amount per means, what is still owed, the
// change, and the member card the card amount comes from.
#include "biz/checkout/split.h"
#include "common/money.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace fd {

class Session;

// Controls (objectName): Edit1 结算金额, Edit2 目前还应付; cb1 用现金支付 with Edit3,
// cb2 用代金卷支付 with Edit4, cb3 用信用卡支付 with Edit5 and the card number Edit7,
// cb4 用会员卡支付 with Edit6, the card number Edit8 and the member name Edit10,
// cb5 用支票支付 with Edit9; Label11 找零; Button1 确定, Button2 退出.
class SplitPaymentPanel : public QWidget {
    Q_OBJECT
public:
    explicit SplitPaymentPanel(Session& session, QWidget* parent = nullptr);

    // `amountDue` is the bill's amount due (结算金额); the means must cover what
    // is left after the deposit. A card number given by the caller allows
    // "用会员卡支付".
    void start(Money amountDue, Money deposit, const QString& cardNo, const QString& memberName);

    // The amounts as typed; throws MoneyError for text that is no number.
    checkout::SplitAmounts amounts() const;
    QString creditCardNo() const;
    QString memberCardNo() const;
    Money settle() const { return settle_; }

    // The amounts' figures again (目前还应付, 找零); false after saying why a box
    // is not a number.
    bool recompute();
    void cardLookup(); // Enter in the member card number box

signals:
    void confirmed(); // 确定
    void cancelled(); // 退出

private:
    void tick(QCheckBox* box);
    Session& session_;
    Money settle_;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QCheckBox* cb[5];
    QLineEdit* amount_[5];
    QLineEdit* Edit7;
    QLineEdit* Edit8;
    QLineEdit* Edit10;
    QLabel* Label11;
};

// "联合结帐方式" of the checkout and of the credit repayment: the panel in a
// dialog. The derived window posts on 确定 (Button1Click) and closes when the
// posting went through.
class SplitPaymentDialog : public QDialog {
    Q_OBJECT
public:
    SplitPaymentPanel* panel() const { return panel_; }

public slots:
    virtual void Button1Click() = 0; // 确定

signals:
    // Committed: the board should show today's current slot again.
    void settled();
    // Rolled back: the cause, for the error log.
    void postingFailed(const QString& error);

protected:
    SplitPaymentDialog(Session& session, const QString& objectName, QWidget* parent);

    Session& session_;
    SplitPaymentPanel* panel_;
};

} // namespace fd
