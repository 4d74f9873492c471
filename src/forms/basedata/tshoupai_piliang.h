#pragma once
// "批量增加": a range of tables, numbered from a prefix.

#include "forms/common/widgetsfwd.h"

#include <QDialog>

namespace fd {

class Session;

class Tshoupai_piliang : public QDialog {
    Q_OBJECT
public:
    explicit Tshoupai_piliang(Session& session, QWidget* parent = nullptr);

public slots:
    void Button1Click(); // 确定

private:
    Session& session_;
    QLineEdit* Edit1; // prefix
    QLineEdit* Edit2; // from
    QLineEdit* Edit3; // to
    QComboBox* ComboBox1;
    QPushButton* Button1;
};

} // namespace fd
