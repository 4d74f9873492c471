#pragma once
// One table: "单个增加" and "修改餐台".

#include "forms/common/widgetsfwd.h"

#include <QDialog>

namespace fd {

class Session;

class Tshoupai_add : public QDialog {
    Q_OBJECT
public:
    // `id` 0: a new table.
    Tshoupai_add(Session& session, qlonglong id, QWidget* parent = nullptr);

public slots:
    void Button1Click(); // 确定

private:
    Session& session_;
    qlonglong id_;
    QLineEdit* Edit1;     // 手牌号
    QComboBox* ComboBox1; // 包房区域
    QLineEdit* Edit2;     // 名称
    QPushButton* Button1;
};

} // namespace fd
