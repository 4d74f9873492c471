#pragma once
// "点菜宝设置": the port, the temporary-dish switch and the auto-start switch of
// the handheld link, with the link's open/close and its host window.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace fd {

class Session;

class TFdiancaibao_shezhi : public QDialog {
    Q_OBJECT
public:
    explicit TFdiancaibao_shezhi(Session& session, QWidget* parent = nullptr);

    QComboBox* ComboBox1; // 点菜宝串口号
    QCheckBox* CheckBox1; // 禁用点临时菜功能
    QCheckBox* CheckBox2; // 软件运行后自动开启点菜宝
    QPushButton* Button1; // 确定
    QPushButton* Button2; // 退出
    QPushButton* Button3; // 高级设置
    QPushButton* Button4; // 打开点菜宝
    QPushButton* Button5; // 关闭点菜宝

    void FormShow();
    void Button1Click();

signals:
    void openRequested();
    void closeRequested();
    void advancedRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
};

} // namespace fd
