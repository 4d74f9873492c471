#pragma once
// "用户设置": the operators as a tree (each with its nine rights groups), the
// check list of the selected group, and new / rename / delete.
#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;

namespace fd {

class Session;

class Tyonghu_shezhi : public QDialog {
    Q_OBJECT
public:
    explicit Tyonghu_shezhi(Session& session, QWidget* parent = nullptr);

    // Reads 登陆 again and rebuilds the tree.
    void FormShow();

signals:
    // An operator got a new 用户 (the logged-in one may be among them).
    void operatorRenamed(const QString& from, const QString& to);

public slots:
    void TreeView1Click();
    void clbClickCheck(QListWidgetItem* item);
    void Button1Click(); // 新建
    void Button2Click(); // 编辑
    void Button3Click(); // 删除

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillChecks(const QString& user, int group);

    Session& session_;
    QTreeWidget* TreeView1;
    QListWidget* clb;
    QLabel* Label3;
    QLabel* Label2;
    bool filling_ = false;
};

} // namespace fd
