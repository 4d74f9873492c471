#pragma once
// "更改服务员状态": a waiter free or busy.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace fd {

class Session;

class TFfuwuyuan_zhuangtai : public QDialog {
    Q_OBJECT
public:
    TFfuwuyuan_zhuangtai(Session& session, const QString& name, const QString& state, QWidget* parent = nullptr);

public slots:
    void Button1Click(); // 确定

private:
    Session& session_;
    QLabel* Label1;       // 姓名
    QComboBox* ComboBox1; // 状态
    QPushButton* Button1;
    QPushButton* Button2;
};

} // namespace fd
