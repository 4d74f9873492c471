#pragma once
// "登陆后提醒设置": which reminder lists show after login, and their day counts.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QShowEvent;

namespace fd {

class Session;

// Controls: CheckBox1 生日提醒 with Edit1 days, CheckBox2 未消费提醒 with Edit2
// days (each edit shown only while its box is ticked), Button1 确定, Button2 退出.
class Ttixing_shezhi : public QDialog {
    Q_OBJECT
public:
    explicit Ttixing_shezhi(Session& session, QWidget* parent = nullptr);
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
};

} // namespace fd
