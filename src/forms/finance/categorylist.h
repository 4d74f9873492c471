#pragma once
// What the income and the expense category lists share: two tabs, the
// categories and the sub-categories of the chosen category, each with
// "新增" (the name typed), "保存" (the selected one renamed to it) and "删除".
#include "biz/finance/register.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QTabWidget;

namespace fd {

class Session;

// Controls (objectName): PageControl1; TabSheet1 with ListBox1, Edit1, Button1
// 新增, Button2 保存, Button3 删除; TabSheet2 with ComboBox1 the category,
// ListBox2, Edit2, Button4 新增, Button5 保存, Button6 删除.
class CategoryListWindow : public QDialog {
    Q_OBJECT
public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();

protected:
    CategoryListWindow(Session& session, finance::Direction direction, const QString& caption, QWidget* parent);
    void showEvent(QShowEvent* event) override;

private:
    void reload();
    void reloadSubs();
    // Shows a refusal; true when the step went through.
    bool done(const Result<void>& r);

    Session& session_;
    finance::Direction direction_;
    QTabWidget* PageControl1;
    QListWidget* ListBox1;
    QLineEdit* Edit1;
    QComboBox* ComboBox1;
    QListWidget* ListBox2;
    QLineEdit* Edit2;
};

} // namespace fd
