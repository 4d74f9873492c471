#pragma once
// "扫码订单": the guests' orders waiting for the counter ([扫码点餐] "服务员确认").
// The cashier accepts one (its lines are ordered and sent to the kitchen as
// his) or refuses it with a reason the guest's page shows.
#include "forms/common/widgetsfwd.h"

#include <QDialog>

namespace fd {

class Session;

class Tsaoma_dingdan : public QDialog {
    Q_OBJECT
public:
    explicit Tsaoma_dingdan(Session& session, QWidget* parent = nullptr);

public slots:
    void refresh();
    void Button1Click(); // 接单
    void Button2Click(); // 拒单

signals:
    // An order was accepted on the table: the board shows its new total.
    void ordered(const QString& tableNo);

private:
    qlonglong selectedOrder() const;

    Session& session_;
    QTableWidget* ListView1;
    QLineEdit* Edit1; // 拒绝原因
    QPushButton* Button1;
    QPushButton* Button2;
};

} // namespace fd
