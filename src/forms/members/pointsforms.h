#pragma once
// "积分兑换", "积分兑换查询" and the stored-goods windows: "存茶管理" with its
// editor "存茶数据修改" and the item chooser "商品选择".
#include "biz/members/points.h"
#include "querydialogs.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;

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

// The log query with CheckBox2 客户姓名 (ComboBox1) and CheckBox3 兑换商品 (Edit1);
// the grid starts empty on every show.
class TFjifen_duihuan_chaxun : public LogQueryDialog {
    Q_OBJECT
public:
    explicit TFjifen_duihuan_chaxun(Session& session, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    members::Grid rows() override;
};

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

// "商品选择": the items whose initials contain the search text.
class TFshangpin_xuanze : public QDialog {
    Q_OBJECT
public:
    TFshangpin_xuanze(Session& session, const QString& search, QWidget* parent = nullptr);
    QString chosen() const;
    void DBGrid1DblClick();

private:
    QTableView* DBGrid1;
    QStandardItemModel* model_;
};

// "存茶管理" (reads "存货管理" outside teahouses): N1 新增, N2 删除, N3 退出;
// group "操作" with CheckBox1 客户姓名, Edit1, Button1 查询; DBGrid1.
class TFcuncha_guanli : public QDialog {
    Q_OBJECT
public:
    explicit TFcuncha_guanli(Session& session, QWidget* parent = nullptr);
    void N1Click();          // 新增
    void N2Click();          // 删除
    void Button1Click();     // 查询
    void DBGrid1DblClick();  // edit the current lot
    int rowCount() const;
    bool selectRow(int row);

signals:
    // The editor's "选择客户": the customer list in the mode "存茶添加".
    void customerListRequested(fd::TFcuncha_add* editor);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload();
    void edit(const members::StoredTea& lot);
    qlonglong currentId() const;

    Session& session_;
    QCheckBox* CheckBox1;
    QLineEdit* Edit1;
    QTableView* DBGrid1;
    QStandardItemModel* model_;
};

} // namespace fd
