#pragma once
// "会员卡办理": recharging a member card, granted by the administrator password.
#include "cardforms.h"
#include "print/printer.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace fd {

class Session;
class AdministratorPrompt;

// Controls (objectName), on the tab "会员卡充值": Edit5 card number, Button3 查询;
// shown: Edit1 姓名, Edit3 性别, Edit4 联系电话, Edit6 出生日期, Edit9 还剩金额,
// Edit10 会员卡类型; typed: Edit8 支付金额, Edit2 入卡金额; CheckBox1 打印收据;
// Button4 确定, Button5 取消; Label1 (hidden) the id of the card found.
class Thuiyuanka_banli : public QDialog {
    Q_OBJECT
public:
    // `prompt`: the long-lived administrator prompt every recharge asks (none:
    // every recharge is refused).
    Thuiyuanka_banli(Session& session, AdministratorPrompt* prompt, QWidget* parent = nullptr);

    void Button3Click(); // 查询
    void Button4Click(); // 确定
    const print::JobOutcome& receiptOutcome() const { return receipt_; }

signals:
    // A recharge went through (the card, its new balance).
    void recharged(const QString& cardNo, fd::Money balance);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clearCard();

    Session& session_;
    AdministratorPrompt* prompt_;
    QLineEdit* Edit5;
    QLineEdit* Edit1;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit6;
    QLineEdit* Edit9;
    QLineEdit* Edit10;
    QLineEdit* Edit8;
    QLineEdit* Edit2;
    QCheckBox* CheckBox1;
    QLabel* Label1;
    print::JobOutcome receipt_;
};

} // namespace fd
