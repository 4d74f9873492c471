#pragma once
// "积分兑换": a member exchanges points for goods.
#include "biz/members/points.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QShowEvent;

namespace fd {

class Session;

// Controls (objectName): Edit3 会员卡号, Button7 查询, Label14 客户编号, ComboBox3
// 客户姓名, Edit4 客户单位, ComboBox7 会员级别, Edit7 当前积分, Edit9 电话号码, Edt_dz
// 联系地址, dp1 兑换日期, Edit5 兑换商品, Edit1 等价积分, Edit6 兑换备注, Button1
// 兑换(&S), Button3 退出(&C).
class TFjifen_duihuan : public QDialog {
    Q_OBJECT
public:
    explicit TFjifen_duihuan(Session& session, QWidget* parent = nullptr);

    void Button7Click(); // 查询
    void Button1Click(); // 兑换(&S)
    // The member picked in the customer list.
    void setCustomer(const members::Customer& c);

signals:
    // The customer list is to be shown to pick the member, with the typed card
    // number in its "手工编码" box (empty when nothing was typed).
    void customerListRequested(const QString& cardNo);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
    qlonglong customerId_ = 0;
    QLineEdit* Edit3;
    QLabel* Label14;
    QComboBox* ComboBox3;
    QLineEdit* Edit4;
    QComboBox* ComboBox7;
    QLineEdit* Edit7;
    QLineEdit* Edit9;
    QLineEdit* Edt_dz;
    QDateEdit* dp1;
    QLineEdit* Edit5;
    QLineEdit* Edit1;
    QLineEdit* Edit6;
};

} // namespace fd
