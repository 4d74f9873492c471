/*
 * A category editor for one money direction, set by the subclass. It has two tabs: the categories,
 * and the sub-categories of the category chosen in ComboBox1. Selecting a row in either list
 * copies its text into the edit below it. 新增 adds that text, 保存 renames the selected row to it,
 * and 删除 removes the selected row after a confirmation. Successful steps reload from the store.
 * Every show reloads both lists, and ComboBox1 is rebuilt from the same category names as the
 * first list.
 */
#include "categorylist.h"

#include "biz/session.h"
#include "forms/common/ui.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace fd {

namespace {

QListWidget* list(QWidget* parent, const char* name)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Returns the text only when the current item is also selected, and an empty string otherwise,
// which the handlers treat as nothing chosen.
QString selected(const QListWidget* l)
{
    const QListWidgetItem* item = l->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

} // namespace

CategoryListWindow::CategoryListWindow(Session& session, finance::Direction direction, const QString& caption,
                                       QWidget* parent)
    : QDialog(parent), session_(session), direction_(direction)
{
    ui::belongsTo(this, session);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    // Builds one tab: an optional widget on top, the list taking the spare height, an edit, and
    // three buttons named from `buttons`, captioned 新增, 保存 and 删除 in that order.
    const auto tab = [this](const char* name, const QString& title, QWidget* top, QListWidget** box, const char* boxName,
                            QLineEdit** edit, const char* editName, std::array<const char*, 3> buttons) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QString::fromLatin1(name));
        auto* v = new QVBoxLayout(page);
        if (top) {
            // The top widget was created as a child of the dialog, so it is moved onto the page
            // before it is laid out there.
            top->setParent(page);
            v->addWidget(top);
        }
        *box = list(page, boxName);
        v->addWidget(*box, 1);
        *edit = ui::edit(page, editName);
        v->addWidget(*edit);
        auto* row = new QHBoxLayout;
        const char* captions[] = {"新增", "保存", "删除"};
        for (int i = 0; i < 3; ++i)
            row->addWidget(ui::button(page, buttons[i], QString::fromUtf8(captions[i])));
        v->addLayout(row);
        PageControl1->addTab(page, title);
    };
    tab("TabSheet1", QStringLiteral("类别"), nullptr, &ListBox1, "ListBox1", &Edit1, "Edit1",
        {"Button1", "Button2", "Button3"});
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    tab("TabSheet2", QStringLiteral("小类"), ComboBox1, &ListBox2, "ListBox2", &Edit2, "Edit2",
        {"Button4", "Button5", "Button6"});
    const std::pair<const char*, void (CategoryListWindow::*)()> handlers[] = {
        {"Button1", &CategoryListWindow::Button1Click}, {"Button2", &CategoryListWindow::Button2Click},
        {"Button3", &CategoryListWindow::Button3Click}, {"Button4", &CategoryListWindow::Button4Click},
        {"Button5", &CategoryListWindow::Button5Click}, {"Button6", &CategoryListWindow::Button6Click}};
    // The buttons are found again by object name, so the six names given to the two tabs must stay
    // distinct.
    for (const auto& [name, slot] : handlers)
        connect(findChild<QPushButton*>(QString::fromLatin1(name)), &QPushButton::clicked, this, slot);
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &CategoryListWindow::reloadSubs);
    // This copy is what lets 保存 rename: the selected name appears in the edit, the user changes
    // it, and the edit's text becomes the new name.
    connect(ListBox1, &QListWidget::currentTextChanged, Edit1, &QLineEdit::setText);
    connect(ListBox2, &QListWidget::currentTextChanged, Edit2, &QLineEdit::setText);
    resize(420, 420);
}

void CategoryListWindow::showEvent(QShowEvent* event)
{
    reload();
    QDialog::showEvent(event);
}

void CategoryListWindow::reload()
{
    ui::guarded(this, [&] {
        const QStringList names = finance::categories(session_.venue(), direction_);
        ListBox1->clear();
        ListBox1->addItems(names);
        // Keeps the chosen category across the rebuild. If it is gone, findText gives -1, clamped
        // to 0, so the first category is chosen. Example: with [餐费, 房租] and 房租 kept, index 1 is
        // chosen; once 房租 is deleted, 餐费 is.
        const QString kept = ComboBox1->currentText();
        // Blocks currentTextChanged while the combo is cleared and refilled, so reloadSubs runs
        // once, at the end, rather than for each intermediate text.
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        ComboBox1->addItems(names);
        ComboBox1->setCurrentIndex(std::max(0, ComboBox1->findText(kept)));
    });
    reloadSubs();
}

void CategoryListWindow::reloadSubs()
{
    ui::guarded(this, [&] {
        ListBox2->clear();
        // With no categories the combo text is empty, and the sub-category list stays empty.
        if (!ComboBox1->currentText().isEmpty())
            ListBox2->addItems(finance::subCategories(session_.venue(), direction_, ComboBox1->currentText()));
    });
}

// Shows the refusal text on failure and returns whether the step succeeded, so callers reload only
// after a successful change.
bool CategoryListWindow::done(const Result<void>& r)
{
    if (!r.ok())
        ui::showMessage(this, r.text());
    return r.ok();
}

void CategoryListWindow::Button1Click()
{
    ui::guarded(this, [&] {
        // After an add, reload refreshes both the list and the combo, so a new category can take
        // sub-categories at once.
        if (done(finance::addCategory(session_.venue(), direction_, Edit1->text())))
            reload();
    });
}

void CategoryListWindow::Button2Click()
{
    const QString from = selected(ListBox1);
    if (from.isEmpty())
        return;
    ui::guarded(this, [&] {
        if (done(finance::renameCategory(session_.venue(), direction_, from, Edit1->text())))
            reload();
    });
}

void CategoryListWindow::Button3Click()
{
    const QString name = selected(ListBox1);
    if (ListBox1->count() == 0 || name.isEmpty() || !ui::confirm(this, QStringLiteral("确实要删除吗？"), true))
        return;
    ui::guarded(this, [&] { finance::deleteCategory(session_.venue(), direction_, name); });
    // The reload runs after the delete whatever its outcome, so the list shows what the store now
    // holds.
    reload();
}

void CategoryListWindow::Button4Click()
{
    ui::guarded(this, [&] {
        // The sub-category goes under the category currently shown in ComboBox1. Only the sub-list
        // is reloaded, since the categories are unchanged.
        if (done(finance::addSubCategory(session_.venue(), direction_, ComboBox1->currentText(), Edit2->text())))
            reloadSubs();
    });
}

void CategoryListWindow::Button5Click()
{
    const QString from = selected(ListBox2);
    if (from.isEmpty())
        return;
    ui::guarded(this, [&] {
        // The rename is looked up within the current category, from the selected name to the
        // edit's text.
        if (done(finance::renameSubCategory(session_.venue(), direction_, ComboBox1->currentText(), from,
                                            Edit2->text())))
            reloadSubs();
    });
}

void CategoryListWindow::Button6Click()
{
    const QString name = selected(ListBox2);
    if (ListBox2->count() == 0 || name.isEmpty() || !ui::confirm(this, QStringLiteral("确实要删除吗？"), true))
        return;
    // As with categories, the sub-list is reloaded whether or not the delete went through.
    ui::guarded(this, [&] { finance::deleteSubCategory(session_.venue(), direction_, ComboBox1->currentText(), name); });
    reloadSubs();
}

} // namespace fd
