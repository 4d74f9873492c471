#pragma once
// "包房设置": one area, its time-charge rate and (bath centres) its bath fee.

#include "forms/common/widgetsfwd.h"

#include <QDialog>

namespace fd {

class Session;

class Tbaofang_add : public QDialog {
    Q_OBJECT
public:
    // `original` empty: a new area.
    Tbaofang_add(Session& session, const QString& original, QWidget* parent = nullptr);

public slots:
    void Button1Click(); // 确定

private:
    Session& session_;
    QString original_;
    QLineEdit* Edit1;     // 包房类型
    QComboBox* ComboBox1; // 计时标准
    QLabel* Label4;       // where to make a rate, while there is none
    QLabel* Label3;
    QLineEdit* Edit2;     // 收取浴资
    QPushButton* Button1;
    QPushButton* Button2;
};

} // namespace fd
