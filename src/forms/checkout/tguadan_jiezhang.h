#pragma once
// "挂单归还": one credit bill repaid in full, in cash, from a member card or
// waived ("免单"); "联合结帐" splits it over several means.
#include "biz/checkout/amountdue.h"
#include "biz/checkout/creditbills.h"
#include "biz/checkout/posting.h"
#include "biz/checkout/repayment.h"
#include "forms/common/widgetsfwd.h"

#include <QDialog>

namespace fd {

class Session;
class Tguadan_mima;

// Controls (objectName): DBGrid1 the lines; Label2 the table; GroupBox1 "会员消费信息"
// with Edit1 card number, Edit2 会员姓名, Edit3 会员级别, Edit4 打折比率, Edit5 卡余额;
// CheckBox1 会员消费; Edit6 消费金额, Edit7 会员优惠, Edit8 抹零, Edit9 应收金额, Edit10
// 押金, Edit11 实收金额, Label12 the payment caption with Edit12 the payment, Edit13
// 找零, Edit14 发票金额, Edit15 吧台员 (收银员 where no technicians serve); ComboBox1 整体打折
// with Button4 确定; rb1 现金, rb2 储值卡; cb2 打印, CheckBox2 免单; Button1 立即结帐 (also F5),
// Button2 打印, Button3 联合结帐.
class Tguadan_jiezhang : public QDialog {
    Q_OBJECT
public:
    Tguadan_jiezhang(Session& session, Tguadan_mima* prompt, QWidget* parent = nullptr);

    QString dailyNo; // set by the list before the window is shown

    void FormShow();

public slots:
    void Button1Click(); // 立即结帐
    void Button2Click(); // 打印
    void Button3Click(); // 联合结帐
    void Button4Click(); // 整体打折 确定
    void CheckBox1Click(); // 会员消费
    void CheckBox2Click(); // 免单
    void cardLookup();
    void Edit8Change();  // 抹零 or 发票金额 edited
    void Edit12Change(); // payment edited

signals:
    // Committed: the board should show today's current slot again.
    void settled();
    // Rolled back: the cause, for the console's error log.
    void postingFailed(const QString& error);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The figures from the bill and the terms; false after saying why not.
    bool recompute();
    // The change of `payment` against the figures shown, as the posting core
    // figures it.
    Money changeFor(Money payment) const;
    void setPaymentMode(checkout::PaymentMode mode);
    // A settlement that failed and was rolled back: the console's error log
    // when it listens, else a line in "bug.txt".
    void logFailure(const QString& error);

    Session& session_;
    Tguadan_mima* prompt_;
    checkout::OwedBill bill_;
    checkout::RepayTerms terms_;
    checkout::PaymentMode mode_ = checkout::PaymentMode::Cash;
    checkout::Due due_;
    QString administratorPassword_; // typed when "免单" was granted by it
    bool filling_ = false;

    QTableWidget* DBGrid1;
    QLabel* Label2;
    QGroupBox* GroupBox1;
    QCheckBox* CheckBox1;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QLineEdit* Edit7;
    QLineEdit* Edit8;
    QLineEdit* Edit9;
    QLineEdit* Edit10;
    QLineEdit* Edit11;
    QLabel* Label12;
    QLineEdit* Edit12;
    QLineEdit* Edit13;
    QLineEdit* Edit14;
    QLineEdit* Edit15;
    QComboBox* ComboBox1;
    QRadioButton* rb1;
    QRadioButton* rb2;
    QCheckBox* cb2;
    QCheckBox* CheckBox2;
};

} // namespace fd
