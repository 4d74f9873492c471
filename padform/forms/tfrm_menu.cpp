/*
 * Implements a modal editor for the terminal menu layout. The tree lists the layout passed in, one
 * name and command code per row, and the caller reads the rows back with layout() after the dialog
 * is accepted. The combo box offers the default commands plus four more, with each code stored as
 * its item data. Choosing one fills the name field and the code label. 添加 adds the entered name
 * with the chosen code, or updates the row of the same name. 删除 removes the selected row, and 取消
 * and 确定 close the dialog.
 */
#include "tfrm_menu.h"

#include "../files/data_dir.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace padform {

Tfrm_menu::Tfrm_menu(const MenuLayout& layout, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_menu"));
    setWindowTitle(QStringLiteral("点菜菜单布局"));

    menu_list = new QTreeWidget(this);
    menu_list->setObjectName(QStringLiteral("menu_list"));
    menu_list->setHeaderLabels({QStringLiteral("菜单名称"), QStringLiteral("执行命令")});
    menu_list->setRootIsDecorated(false);
    for (const auto& [name, code] : layout)
        menu_list->addTopLevelItem(new QTreeWidgetItem({name, QString::number(code)}));

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    MenuLayout commands = defaultMenuLayout();
    commands += MenuLayout{{QStringLiteral("点菜"), 103}, {QStringLiteral("自定1"), 125},
                           {QStringLiteral("自定2"), 126}, {QStringLiteral("自定3"), 127}};
    for (const auto& [name, code] : commands)
        ComboBox1->addItem(name, code);
    // activated fires only on a user's choice, so setting the index here does not fill the name
    // field.
    ComboBox1->setCurrentIndex(0);
    Label4 = new QLabel(QStringLiteral("命令代码"), this);
    Label4->setObjectName(QStringLiteral("Label4"));

    const char16_t* captions[] = {u"添加", u"修改", u"删除", u"取消", u"确定"};
    QPushButton* buttons[5];
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        buttons[i] = new QPushButton(QString::fromUtf16(captions[i]), this);
        buttons[i]->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        row->addWidget(buttons[i]);
    }
    Button1 = buttons[0];
    // Starts disabled, because the name field starts empty.
    Button1->setEnabled(false);
    connect(Button1, &QPushButton::clicked, this, &Tfrm_menu::Button1Click);
    connect(buttons[2], &QPushButton::clicked, this, &Tfrm_menu::Button3Click);
    connect(buttons[3], &QPushButton::clicked, this, &QDialog::reject);
    connect(buttons[4], &QPushButton::clicked, this, &QDialog::accept);
    // "修改" has nothing of its own to do: "添加" changes an entry that is already listed.

    connect(menu_list, &QTreeWidget::itemClicked, this, &Tfrm_menu::menu_listClick);
    connect(ComboBox1, &QComboBox::activated, this, &Tfrm_menu::ComboBox1Change);
    // An entry needs a name that fits one line of palm_menu.txt.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Button1->setEnabled(!entryName().isEmpty()); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("菜单名称"), Edit1);
    form->addRow(QStringLiteral("执行命令"), ComboBox1);
    form->addRow(QString(), Label4);
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addWidget(menu_list, 1);
    layoutBox->addLayout(form);
    layoutBox->addLayout(row);
}

MenuLayout Tfrm_menu::layout() const
{
    MenuLayout out;
    for (int i = 0; i < menu_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = menu_list->topLevelItem(i);
        // A code cell that is not a number reads as 0. Rows are only ever created from combo-box
        // codes, though.
        out.append({item->text(0), item->text(1).toInt()});
    }
    return out;
}

QString Tfrm_menu::entryName() const
{
    QString name = Edit1->text();
    // Control characters such as CR and LF are removed before trimming, so " 上菜\n" becomes "上菜".
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return name.trimmed();
}

void Tfrm_menu::menu_listClick()
{
    if (const QTreeWidgetItem* item = menu_list->currentItem())
        Edit1->setText(item->text(0));
}

void Tfrm_menu::ComboBox1Change()
{
    Label4->setText(QString::number(ComboBox1->currentData().toInt()));
    Edit1->setText(ComboBox1->currentText());
}

void Tfrm_menu::Button1Click()
{
    const QString name = entryName();
    if (name.isEmpty() || ComboBox1->currentIndex() < 0)
        return;
    const QString code = QString::number(ComboBox1->currentData().toInt());
    // Matching is exact on the name column. For example, with a 上菜 row holding 116, choosing 打印
    // with the name 上菜 sets that row to 115 and keeps its position. A new name is appended at the
    // end.
    const QList<QTreeWidgetItem*> found = menu_list->findItems(name, Qt::MatchExactly, 0);
    if (!found.isEmpty())
        found.first()->setText(1, code);
    else
        menu_list->addTopLevelItem(new QTreeWidgetItem({name, code}));
}

void Tfrm_menu::Button3Click()
{
    // Deleting a tree item also takes it out of the tree. With no row selected, nothing happens.
    if (QTreeWidgetItem* item = menu_list->currentItem())
        delete item;
}

} // namespace padform
