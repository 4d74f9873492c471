#pragma once
// "计时费率设置": one time-charge rate with its hourly band.

#include "forms/common/widgetsfwd.h"

#include <QDialog>

namespace fd {

class Session;

class TFjishi_add : public QDialog {
    Q_OBJECT
public:
    // `original` empty: a new rate.
    TFjishi_add(Session& session, const QString& original, QWidget* parent = nullptr);

public slots:
    void Button1Click(); // 确定

private:
    Session& session_;
    QString original_;
    QLineEdit* Edit1; // 名称
    QLineEdit* Edit2; // free minutes
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QLineEdit* Edit3; // slice minutes
    QCheckBox* CheckBox1;
    QComboBox* ComboBox1; // band start
    QComboBox* ComboBox2; // band end
    QLineEdit* Edit4;     // 单价
    QPushButton* Button1;
    QPushButton* Button2;
};

} // namespace fd
