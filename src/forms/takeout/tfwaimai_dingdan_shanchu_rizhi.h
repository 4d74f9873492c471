#pragma once
// The deletion log "外卖订单删除日志": deleted takeout orders and their lines.
#include "biz/takeout/deletion.h"

#include <QDialog>
#include <vector>

class QDateEdit;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace fd {

class Session;

// Controls (objectName): DateTimePicker1, DateTimePicker2, Button1 查询;
// PageControl1 with "按订单查询" (DBGrid1 the orders, DBGrid2 the lines of the
// current one) and "按菜品查询" (DBGrid3 every deleted line of the period).
class TFwaimai_dingdan_shanchu_rizhi : public QDialog {
    Q_OBJECT
public:
    explicit TFwaimai_dingdan_shanchu_rizhi(Session& session, QWidget* parent = nullptr);

    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QTabWidget* PageControl1;
    QTableView* DBGrid1;
    QTableView* DBGrid2;
    QTableView* DBGrid3;

    void Button1Click(); // 查询

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showLines();
    Session& session_;
    QStandardItemModel* orders_;
    QStandardItemModel* lines_;
    QStandardItemModel* allLines_;
    std::vector<takeout::DeletedOrder> deleted_;
};

} // namespace fd
