#pragma once
// The order correction "订单修改": an unpaid takeout order changed and saved
// again, or handed on to the payment ("结账F5"). A paid order is shown read-only.
#include "takeoutentry.h"

class QDateEdit;
class QTimeEdit;

namespace fd {

// Controls besides TakeoutEntry's: Edit8 订单编号, Edit9 总流水号, Label4
// 来电日期/来电时间, Edit10 客户单位, DateTimePicker1 送餐日期, DateTimePicker2
// 送餐时间, BitBtn4 结账F5, BitBtn5 复制到剪贴板, GroupBox3 当前购物信息.
class TFdingdan_xiugai : public TakeoutEntry {
    Q_OBJECT
public:
    explicit TFdingdan_xiugai(Session& session, QWidget* parent = nullptr);

    QLineEdit* Edit8;
    QLineEdit* Edit9;
    QLabel* Label4;
    QLineEdit* Edit10;
    QDateEdit* DateTimePicker1;
    QTimeEdit* DateTimePicker2;
    QPushButton* BitBtn4;
    QPushButton* BitBtn5;

    // Set by the desk before showing.
    QString liushuihao;
    // A paid order: nothing can be changed.
    void setLocked(bool locked);

    void BitBtn1Click() override;
    void BitBtn4Click(); // 结账F5
    void BitBtn5Click(); // 复制到剪贴板
    // The clipboard text: name/phone/address[lines]总计:amount元.
    QString clipboardText() const;

signals:
    // "结账F5" stored the order: its payment follows.
    void paymentRequested(const QString& orderNo, const QString& name);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QString deliveryText() const override;
    QString orderNo() const override { return liushuihao; }

private:
    bool save(bool forPayment);
    bool locked_ = false;
};

} // namespace fd
