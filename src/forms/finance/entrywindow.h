#pragma once
// What the income and the expense entry windows share: a category, its
// sub-category, the amount, the date, the staff member and a remark, stored
// as a new entry or over the one being edited.
#include "biz/finance/register.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace fd {

class Session;

// Controls (objectName): ComboBox1 资金名称, ComboBox2 sub-category, Edit1 amount,
// DateTimePicker1 date, ComboBox3 staff, Edit2 remark, Button1 确定, Button2 取消,
// Button3 自定义.
class EntryWindow : public QDialog {
    Q_OBJECT
public:
    // The row being edited; none for a new entry. Set before showing.
    std::optional<qlonglong> id;

    void FormShow();

public slots:
    void Button1Click(); // 确定
    void Button3Click(); // 自定义
    void ComboBox1Change();

protected:
    EntryWindow(Session& session, finance::Direction direction, const QString& caption, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    // The category list window of this direction ("自定义").
    virtual void editCategories() = 0;

    Session& session_;

private:
    void loadCategories();
    void clearForNext();

    finance::Direction direction_;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Edit1;
    QDateEdit* DateTimePicker1;
    QComboBox* ComboBox3;
    QLineEdit* Edit2;
};

} // namespace fd
