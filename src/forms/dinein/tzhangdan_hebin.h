#pragma once
// "帐单合并": two or more open bills become one under the main table of one of
// them. Made anew each time it is opened.
#include <QDialog>

class QLineEdit;
class QListWidget;

namespace fd {

class Session;

class Tzhangdan_hebin : public QDialog {
    Q_OBJECT
public:
    explicit Tzhangdan_hebin(Session& session, QWidget* parent = nullptr);

public slots:
    void Button1Click(); // >>
    void Button2Click(); // <<
    void Button3Click(); // 确定

signals:
    void merged();

private:
    void moveCurrent(QListWidget* from, QListWidget* to);
    void targetFromFirst();

    Session& session_;
    QListWidget* ListBox1; // 在店宾客
    QListWidget* ListBox2; // 合并区
    QLineEdit* Edit1;      // 合并后主牌
};

} // namespace fd
