#pragma once
// "菜品估清": the sold-out count of one item.

#include "forms/common/widgetsfwd.h"

#include <QDialog>

namespace fd {

class Session;

class TFcaipin_guqing : public QDialog {
    Q_OBJECT
public:
    TFcaipin_guqing(Session& session, const QString& itemName, QWidget* parent = nullptr);

public slots:
    void Button1Click(); // 确定

private:
    Session& session_;
    QLabel* Label1; // the item's name
    QLabel* Label2; // 当前数量
    QLineEdit* Edit1; // 估清数量
    QPushButton* Button1;
    QPushButton* Button2;
};

} // namespace fd
