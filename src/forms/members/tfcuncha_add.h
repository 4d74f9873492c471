#pragma once
// "存茶数据修改": one lot of a member's stored goods.
#include "biz/members/points.h"

#include <QDialog>

class QLineEdit;

namespace fd {

class Session;

// "存茶数据修改": one lot; "确定" saves it, any other way out keeps nothing.
// Controls: DBEdit1 客户编号, DBEdit2 客户姓名, DBEdit3 联系电话, DBEdit4 存放编号,
// DBEdit5 商品名称 (Enter looks the typed initials up), Button1 选择客户,
// Button2 确定, Button3 退出.
class TFcuncha_add : public QDialog {
    Q_OBJECT
public:
    TFcuncha_add(Session& session, const members::StoredTea& lot, QWidget* parent = nullptr);
    void Button1Click();
    void Button2Click();
    void DBEdit5Enter();
    void setCustomer(const members::Customer& c);
    const members::StoredTea& lot() const { return lot_; }

signals:
    void customerListRequested();

private:
    Session& session_;
    members::StoredTea lot_;
    QLineEdit* DBEdit1;
    QLineEdit* DBEdit2;
    QLineEdit* DBEdit3;
    QLineEdit* DBEdit4;
    QLineEdit* DBEdit5;
};

} // namespace fd
