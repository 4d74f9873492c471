#pragma once
// "帐单拆分": tables of a bill of several tables become bills of their own.
#include <QDialog>

class QListWidget;
class QTreeWidget;

namespace fd {

class Session;

class Tzhangdan_chaifen : public QDialog {
    Q_OBJECT
public:
    explicit Tzhangdan_chaifen(Session& session, QWidget* parent = nullptr);
    // The bills that can be split, fully expanded; the split list emptied.
    void prepare();

public slots:
    void Button1Click(); // >>
    void Button2Click(); // 确定

signals:
    void split();

private:
    Session& session_;
    QTreeWidget* TreeView1;
    QListWidget* ListBox1;
};

} // namespace fd
