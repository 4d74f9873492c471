#pragma once
// The kitchen display settings: where the display server listens, when a
// waiting ticket turns amber and red, and each station's key with the QR code
// a tablet scans to open the station's page; and the logged-in operator's key
// of the owner's page of the day, with its QR code.
#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace fd {

class Session;

class Tchuxian_shezhi : public QDialog {
    Q_OBJECT
public:
    explicit Tchuxian_shezhi(Session& session, QWidget* parent = nullptr);

public slots:
    void Button1Click(); // 保存
    void Button2Click(); // 生成新密钥
    void ListBox1Click();
    void Button4Click(); // 生成老板页面密钥

private:
    void loadStations();
    void showOwnerPage();
    Session& session_;
    QLineEdit* Edit1;     // 监听地址
    QLineEdit* Edit2;     // 端口
    QLineEdit* Edit3;     // 黄色提醒（分钟）
    QLineEdit* Edit4;     // 红色提醒（分钟）
    QListWidget* ListBox1; // 站点
    QLabel* Image1;       // the QR code
    QLineEdit* Edit5;     // the page's address
    QPushButton* Button1;
    QPushButton* Button2;
    QLabel* Image2;   // the QR code of the owner's page
    QLineEdit* Edit6; // its address
};

} // namespace fd
