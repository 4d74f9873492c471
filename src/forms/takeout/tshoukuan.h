#pragma once
// The single payment "收款" of one takeout order.
#include "forms/common/widgetsfwd.h"

#include <QDialog>

namespace fd {

class Session;

// Controls (objectName): DBGrid1 商品列表; Edit1 客户姓名, Edit2 客户编号, Edit3
// 应付货款 (read-only); Edit4 现    金, Edit5 代 金 卷, Edit6 储值支付, Edit7 信 用 卡,
// Edit8 支票支付; RadioButton1 签    单, RadioButton2 联合结账; RadioButton3..5 the
// customer's feedback; Button1 收款F5, Button2 返回.
class Tshoukuan : public QDialog {
    Q_OBJECT
public:
    explicit Tshoukuan(Session& session, QWidget* parent = nullptr);

    QTableView* DBGrid1;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QLineEdit* Edit7;
    QLineEdit* Edit8;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;

    // Given by the opener before showing.
    QString huiyuanXingming; // 会员姓名
    QString liushuihao;      // 流水号

    void Button1Click(); // 收款F5

signals:
    // The order was collected: the desk reloads its orders.
    void ordersChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    QStandardItemModel* model_;
};

} // namespace fd
