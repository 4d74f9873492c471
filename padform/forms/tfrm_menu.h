// The terminal menu layout window: which functions the terminals list, in which order.
#pragma once

#include "../protocol/engine.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace padform {

class Tfrm_menu : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_menu(const MenuLayout& layout, QWidget* parent = nullptr);

    // The list's rows in order.
    MenuLayout layout() const;

public slots:
    void menu_listClick();
    void ComboBox1Change();
    void Button1Click();  // 添加
    void Button3Click();  // 删除

private:
    // The name as it can stand in palm_menu.txt: one line, trimmed.
    QString entryName() const;

    QTreeWidget* menu_list;
    QLineEdit* Edit1;
    QComboBox* ComboBox1;
    QLabel* Label4;
    QPushButton* Button1;
};

} // namespace padform
