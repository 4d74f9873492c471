#pragma once
// The batch payment "成批收款": unpaid takeout orders ticked and collected in
// cash at once.
#include "biz/takeout/desk.h"
#include "biz/takeout/payment.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace fd {

class Session;

// Controls (objectName): CheckBox1 订餐时间 with DateTimePicker1/DateTimePicker2,
// CheckBox2 地址模糊查询 with Edit1, Button1 查询未收款; ListView1 the orders (check
// boxes; 流水号, 时间, 客户姓名, 电话, 地址, 应收, 送餐日期, 送餐时间); Label1 the
// summary; CheckBox3 全部选中, Button2 收款, Button3 退出.
class TFshoukuan_chengpi : public QDialog {
    Q_OBJECT
public:
    explicit TFshoukuan_chengpi(Session& session, QWidget* parent = nullptr);

    QCheckBox* CheckBox1;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QCheckBox* CheckBox2;
    QLineEdit* Edit1;
    QTreeWidget* ListView1;
    QLabel* Label1;
    QCheckBox* CheckBox3;

    // The desk's selected orders, offered unticked.
    void offer(const std::vector<takeout::DeskOrder>& orders);
    void Button1Click(); // 查询未收款
    void Button2Click(); // 收款
    void CheckBox3Click();
    void updateSummary();

signals:
    void ordersChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void addRow(const takeout::BatchRow& row);
    Session& session_;
    bool filling_ = false;
};

} // namespace fd
