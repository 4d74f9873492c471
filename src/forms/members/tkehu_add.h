#pragma once
// "客户管理": the form of one customer, new (with the first payment onto the
// card and the card receipt) or existing (money left alone).
#include "cardforms.h"
#include "print/printer.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

namespace fd {

class Session;

// Controls (objectName): edits named by their column (姓名, 联系地址, 联系电话,
// 出生日期, 客户备注, 客户单位, 身份证号, 职位, 卡号, 储值金额 "入卡金额", 折扣率),
// combos 性别, 会员卡类型, 办卡人 "提成人"; dp1 the birth date picker; Edit1
// 支付金额; CheckBox1 打印收据; Button1 确定, Button2 取消.
class Tkehu_add : public QDialog {
    Q_OBJECT
public:
    explicit Tkehu_add(Session& session, QWidget* parent = nullptr);

    // Set by the list before showing: 1 edits an existing customer.
    int editingExisting = 0;
    void setCustomer(const members::Customer& c);
    // The customer saved by "确定" (0 before).
    qlonglong savedId() const { return savedId_; }
    // What became of the receipt of the last "确定".
    const print::JobOutcome& receiptOutcome() const { return receipt_; }

    void Button1Click(); // 确定

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* field(const char16_t* name) const;
    void typeChosen(const QString& type);

    Session& session_;
    members::Customer customer_;
    QComboBox* sex_;
    QComboBox* cardType_;
    QComboBox* issuer_;
    QDateEdit* dp1;
    QLineEdit* Edit1;
    QCheckBox* CheckBox1;
    qlonglong savedId_ = 0;
    print::JobOutcome receipt_;
};

} // namespace fd
