#pragma once
// The takeout desk "快餐外卖": the orders of today or of a period by state and
// colour, and from here new orders, corrections, payments and deletions.
#include "biz/takeout/desk.h"

#include <QDialog>
#include <vector>

class QDateEdit;
class QRadioButton;
class QStandardItemModel;
class QTableView;

namespace fd {

class Session;
class Tguadan_mima;

// Controls (objectName): RadioButton1 今日订单, RadioButton2 所有订单,
// DateTimePicker1 and DateTimePicker2 the period; Button1 手工开单, Button2 单一收款,
// Button3 成批收款, Button4 查询, Button5 删除订单, Button6 删除日志查看; DBGrid1
// "全部订单" (several rows may be selected; pop-up 收款 and 删除), DBGrid2
// "订单详细内容".
class TFkuaican_waimai : public QDialog {
    Q_OBJECT
public:
    TFkuaican_waimai(Session& session, Tguadan_mima* prompt, QWidget* parent = nullptr);

    enum { ColNo, ColType, ColName, ColPhone, ColAddress, ColSum, ColDue, ColTime, ColDelivery, ColCount };

    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QTableView* DBGrid1;
    QTableView* DBGrid2;

    // Selects "今日订单" and lists today's orders (on show, and when another
    // window changed an order).
    void reloadToday();
    void Button1Click(); // 手工开单
    void Button2Click(); // 单一收款
    void Button3Click(); // 成批收款
    void Button4Click(); // 查询
    void Button5Click(); // 删除订单
    void Button6Click(); // 删除日志查看
    void DBGrid1DblClick();

    const std::vector<takeout::DeskOrder>& orders() const { return orders_; }
    // The order of the grid's current row, if any.
    const takeout::DeskOrder* current() const;
    bool selectOrder(const QString& orderNo);

    static QColor paidColour();   // light yellow
    static QColor unpaidColour(); // sky blue

signals:
    void newOrderRequested();
    // A double-click: the correction window, read-only for a paid order.
    void correctionRequested(const QString& orderNo, bool paid);
    void paymentRequested(const QString& orderNo, const QString& name);
    // The selected unpaid orders go to the batch payment window.
    void batchRequested(const std::vector<takeout::DeskOrder>& orders);
    void deletionLogRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load(const QDate& from, const QDate& to);
    void showLines();

    Session& session_;
    Tguadan_mima* prompt_;
    QStandardItemModel* model_;
    QStandardItemModel* lines_;
    std::vector<takeout::DeskOrder> orders_;
};

} // namespace fd
