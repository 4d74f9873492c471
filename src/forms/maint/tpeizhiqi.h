#pragma once
// "数据库设置": the small program that writes kf.ini. The connection is tried
// before the settings are saved, so a saved network setting reaches its server.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace fd {

namespace maint {
struct ServerSettings;
}

class Tpeizhiqi : public QDialog {
    Q_OBJECT
public:
    explicit Tpeizhiqi(QString kfPath, QWidget* parent = nullptr);

    void Button1Click(); // 测试连接
    void Button2Click(); // 创建数据库
    void Button3Click(); // 保存

private:
    maint::ServerSettings entered() const;
    void modeChanged();

    QString kfPath_;
    // The saved password: kept when the box is left empty, never shown.
    QString storedPassword_;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QCheckBox* CheckBox1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
};

} // namespace fd
