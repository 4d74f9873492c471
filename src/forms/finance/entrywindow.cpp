/*
 * An entry form shared by the income and expense windows, which supply the direction, the caption
 * and the category editor. Each time it is shown, FormShow resets every field and refills the
 * category and staff lists; when `id` is set it then loads that entry over them. Changing the
 * category refills the sub-category choices. 确定 builds a finance::Entry and saves it. An edit
 * closes the window, while a new entry clears the fields for the next one but keeps the category
 * and date.
 */
#include "entrywindow.h"

#include "biz/session.h"
#include "forms/common/ui.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

namespace {

QComboBox* choice(QWidget* parent, const char* name, bool editable)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    return c;
}

// An expense is typed as a negative amount: its edit starts with the sign.
QString blankAmount(finance::Direction d) { return d == finance::Direction::Expense ? QStringLiteral("-") : QString(); }

} // namespace

EntryWindow::EntryWindow(Session& session, finance::Direction direction, const QString& caption, QWidget* parent)
    : QDialog(parent), session_(session), direction_(direction)
{
    ui::belongsTo(this, session);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* category = new QHBoxLayout;
    ComboBox1 = choice(this, "ComboBox1", false);
    auto* custom = ui::button(this, "Button3", QStringLiteral("自定义"));
    category->addWidget(ComboBox1, 1);
    category->addWidget(custom);
    form->addRow(QStringLiteral("资金名称"), category);
    ComboBox2 = choice(this, "ComboBox2", true);
    form->addRow(QStringLiteral("小类"), ComboBox2);
    Edit1 = ui::edit(this, "Edit1");
    form->addRow(QStringLiteral("金额"), Edit1);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    form->addRow(QStringLiteral("日期"), DateTimePicker1);
    ComboBox3 = choice(this, "ComboBox3", true);
    form->addRow(QStringLiteral("经手人"), ComboBox3);
    Edit2 = ui::edit(this, "Edit2");
    form->addRow(QStringLiteral("备注"), Edit2);
    layout->addLayout(form);
    QPushButton* ok = ui::okCancelRow(this, layout);
    connect(ok, &QPushButton::clicked, this, &EntryWindow::Button1Click);
    connect(custom, &QPushButton::clicked, this, &EntryWindow::Button3Click);
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &EntryWindow::ComboBox1Change);
}

void EntryWindow::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

// Rebuilds the category choices while keeping the current one. With signals blocked, the
// sub-category list is not refilled here. If the kept name is gone, findText gives -1, so nothing
// is chosen.
void EntryWindow::loadCategories()
{
    const QString kept = ComboBox1->currentText();
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    ComboBox1->addItems(finance::categories(session_.venue(), direction_));
    ComboBox1->setCurrentIndex(ComboBox1->findText(kept));
}

void EntryWindow::FormShow()
{
    ui::guarded(this, [&] {
        loadCategories();
        ComboBox3->clear();
        ComboBox3->addItems(finance::staffNames(session_.venue()));
        // No staff member is preselected. The combo is editable, so a name can still be typed.
        ComboBox3->setCurrentIndex(-1);
        DateTimePicker1->setDate(session_.now().date());
        Edit1->setText(blankAmount(direction_));
        Edit2->clear();
        ComboBox1->setCurrentIndex(-1);
        ComboBox2->clear();
        // Without an id the blank form above is the result.
        if (!id)
            return;
        const std::optional<finance::Entry> e = finance::loadEntry(session_.venue(), *id);
        // An id that no longer loads leaves the blank form in place.
        if (!e)
            return;
        ComboBox1->setCurrentIndex(ComboBox1->findText(e->category));
        if (ComboBox1->currentIndex() < 0)
            ComboBox1->setEditText(e->category);
        // Called directly so the sub-category list is filled even when setting the category
        // emitted no change. Choosing the sub-category must come after this, because
        // ComboBox1Change clears the list and the selection.
        ComboBox1Change();
        // ComboBox2 is editable, so a sub-category missing from the list still appears as text.
        ComboBox2->setCurrentText(e->subCategory);
        // An entry without an amount shows an empty field, not the sign.
        Edit1->setText(e->amount ? e->amount->toString() : QString());
        // An invalid stored date falls back to today.
        DateTimePicker1->setDate(e->date.isValid() ? e->date : session_.now().date());
        Edit2->setText(e->remark);
    });
}

void EntryWindow::ComboBox1Change()
{
    ui::guarded(this, [&] {
        ComboBox2->clear();
        if (!ComboBox1->currentText().isEmpty())
            ComboBox2->addItems(finance::subCategories(session_.venue(), direction_, ComboBox1->currentText()));
        // No sub-category is chosen for the user, even when the list has exactly one.
        ComboBox2->setCurrentIndex(-1);
    });
}

// Prepares for the next entry in a series: the category and the date stay, and the amount goes
// back to the direction's blank (a lone "-" for an expense).
void EntryWindow::clearForNext()
{
    ComboBox2->setCurrentIndex(-1);
    ComboBox2->setEditText(QString());
    Edit1->setText(blankAmount(direction_));
    ComboBox3->setCurrentIndex(-1);
    ComboBox3->setEditText(QString());
    Edit2->clear();
}

void EntryWindow::Button1Click()
{
    finance::Entry e;
    e.id = id;
    e.direction = direction_;
    e.category = ComboBox1->currentText();
    e.subCategory = ComboBox2->currentText();
    e.date = DateTimePicker1->date();
    e.remark = Edit2->text();
    // Filled inside the guarded call. When ui::guarded reports failure, the handler returns before
    // dereferencing it.
    std::optional<Result<qlonglong>> saved;
    if (!ui::guarded(this, [&] {
            // Nothing typed (or only the sign) is no amount; other text that is
            // no number is said as the number parser says it.
            const QString typed = Edit1->text().trimmed();
            if (!typed.isEmpty() && typed != u"-")
                e.amount = Money::parse(typed);
            saved = finance::saveEntry(session_, e);
        }))
        return;
    if (!saved->ok()) {
        ui::showMessage(this, saved->text());
        return;
    }
    // When editing, a successful save closes the window. A new entry keeps it open for the next
    // one.
    if (id) {
        ui::showMessage(this, QStringLiteral("费用修改完毕！！"));
        accept();
        return;
    }
    clearForNext();
    ui::showMessage(this, QStringLiteral("费用录入完毕！！"));
}

void EntryWindow::Button3Click()
{
    // The category window is modal. Afterwards the categories are reloaded keeping the current
    // choice, so a category just added can be picked, and a deleted current one leaves nothing
    // chosen.
    editCategories();
    ui::guarded(this, [&] { loadCategories(); });
}

} // namespace fd
