#pragma once
// "单据付款": pays (purchase) or receives (return) money on one supplier document.
#include "forms/common/widgetsfwd.h"

#include <QDialog>

namespace fd {

class Session;

class TFdanjv_fukuan : public QDialog {
    Q_OBJECT
public:
    TFdanjv_fukuan(Session& session, const QString& number, QWidget* parent = nullptr);

public slots:
    void Button1Click(); // 付款

public:
    QLabel* Label1;   // supplier
    QLabel* Label2;   // document number
    QLabel* Label3;   // "应付金额" / "应 收 金额："
    QLabel* Label4;   // "实付金额" / "实收金额："
    QLineEdit* Edit1; // the amount still open
    QLineEdit* Edit2; // this payment
    QPushButton* Button1;

private:
    Session& session_;
    QString number_;
};

} // namespace fd
