/*
 * Lists the staff, filtered by name, with an edit form under the grid. Two flags drive the form:
 * editing_ turns Add and Edit into Save and Cancel, and adding_ says whether Save inserts or
 * updates the selected row. Typing in a form field on a selected row starts editing through
 * fieldTyped, while loading_ keeps the form's own refills from doing so. reload refills the grid,
 * ends editing and shows the current row. The status dialog is opened for the selected person and
 * the list is reloaded after it.
 */
#include "tfuwuyuan_list.h"
#include "biz/basedata/people.h"
#include "biz/session.h"
#include "forms/common/ui.h"
#include "forms/common/grid.h"
#include "tffuwuyuan_zhuangtai.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace bd = basedata;
namespace g = ui::gridutil;

using ui::s;

namespace {
// The date edit's minimum, shown blank through its special value text, stands for "no birthday".
const QDate NoBirthday(1900, 1, 1);
} // namespace

Tfuwuyuan_list::Tfuwuyuan_list(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tfuwuyuan_list"));
    setWindowTitle(s(u"员工列表"));
    resize(760, 520);
    DBGrid1 = g::makeGrid(this, "DBGrid1",
                          {s(u"姓名"), s(u"性别"), s(u"职务"), s(u"职称"), s(u"生日"), s(u"状态"), s(u"开始时间")});
    Edit1 = ui::edit(this, "Edit1");
    Edit2 = ui::edit(this, "Edit2");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The leading empty entry lets the sex be left blank; Add resets the box to it.
    ComboBox1->addItems({QString(), s(u"女"), s(u"男")});
    Edit3 = ui::edit(this, "Edit3");
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    DateEdit1 = new QDateEdit(this);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit1->setMinimumDate(NoBirthday);
    DateEdit1->setSpecialValueText(s(u" "));
    DateEdit1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Button1 = ui::button(this, "Button1", s(u"查询"));
    Button2 = ui::button(this, "Button2", s(u"添加"));
    Button3 = ui::button(this, "Button3", s(u"编辑"));
    Button4 = ui::button(this, "Button4", s(u"删除"));
    Button5 = ui::button(this, "Button5", s(u"更改状态"));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(s(u"姓名"), this));
    top->addWidget(Edit1);
    top->addWidget(Button1);
    top->addStretch();
    layout->addLayout(top);
    layout->addWidget(DBGrid1);
    auto* form = new QFormLayout;
    form->addRow(s(u"姓名"), Edit2);
    form->addRow(s(u"性别"), ComboBox1);
    form->addRow(s(u"职务"), Edit3);
    form->addRow(s(u"职称"), ComboBox2);
    form->addRow(s(u"生日"), DateEdit1);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button2, Button3, Button4, Button5})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &Tfuwuyuan_list::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tfuwuyuan_list::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tfuwuyuan_list::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &Tfuwuyuan_list::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &Tfuwuyuan_list::Button5Click);
    // Outside editing, a selection change shows that row; while editing it must not overwrite
    // typed values.
    connect(DBGrid1, &QTableWidget::itemSelectionChanged, this, [this] {
        if (!editing_)
            showCurrent();
    });
    connect(Edit2, &QLineEdit::textEdited, this, &Tfuwuyuan_list::fieldTyped);
    connect(Edit3, &QLineEdit::textEdited, this, &Tfuwuyuan_list::fieldTyped);
    // activated fires only on a user's choice, but dateChanged also fires on setDate, which is why
    // fieldTyped checks loading_.
    connect(ComboBox1, &QComboBox::activated, this, &Tfuwuyuan_list::fieldTyped);
    connect(ComboBox2, &QComboBox::activated, this, &Tfuwuyuan_list::fieldTyped);
    connect(DateEdit1, &QDateEdit::dateChanged, this, &Tfuwuyuan_list::fieldTyped);

    ui::guarded(this, [&] {
        // The empty first grade lets the grade be left blank; Add resets the box to index 0.
        ComboBox2->addItem(QString());
        ComboBox2->addItems(bd::grades(session_));
        reload();
    });
}

void Tfuwuyuan_list::reload()
{
    std::vector<QStringList> rows;
    QList<qlonglong> keys;
    for (const auto& p : bd::staff(session_, Edit1->text().trimmed())) {
        // The birthday is written as yyyy-MM-dd, the same format showCurrent parses back.
        rows.push_back({p.name, p.sex, p.duty, p.grade, p.birthday.toString(QStringLiteral("yyyy-MM-dd")), p.state,
                        p.since.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        keys << p.id;
    }
    g::fill(DBGrid1, rows, keys);
    // A reload always ends editing and adding.
    setEditing(false, false);
    showCurrent();
}

void Tfuwuyuan_list::showCurrent()
{
    // loading_ stays set while the fields are filled, so fieldTyped ignores these changes.
    loading_ = true;
    Edit2->setText(g::currentText(DBGrid1, 0));
    ComboBox1->setCurrentText(g::currentText(DBGrid1, 1));
    Edit3->setText(g::currentText(DBGrid1, 2));
    ComboBox2->setCurrentText(g::currentText(DBGrid1, 3));
    // An empty or unparsable birthday shows as the blank minimum date.
    const QDate birthday = QDate::fromString(g::currentText(DBGrid1, 4), QStringLiteral("yyyy-MM-dd"));
    DateEdit1->setDate(birthday.isValid() ? birthday : NoBirthday);
    loading_ = false;
}

void Tfuwuyuan_list::setEditing(bool editing, bool adding)
{
    editing_ = editing;
    adding_ = adding;
    Button2->setText(editing ? s(u"保存") : s(u"添加"));
    Button3->setText(editing ? s(u"取消") : s(u"编辑"));
    // Delete is disabled while editing, so the edited row cannot be removed under the form.
    Button4->setEnabled(!editing);
}

void Tfuwuyuan_list::keyPressEvent(QKeyEvent* event)
{
    // Enter in the name box searches; on a button it presses that button;
    // anywhere else it saves what is being edited, as "保存" does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A focused button wins, then the name search box, then Save when editing; Enter is never
        // passed on to QDialog, so it never closes the dialog.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()))
            focused->click();
        else if (focusWidget() == Edit1)
            Button1Click();
        else if (editing_)
            Button2Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tfuwuyuan_list::fieldTyped()
{
    // Editing starts only from a user's change on a selected row; with no row selected, typing
    // does nothing.
    if (!loading_ && !editing_ && g::currentKey(DBGrid1) != 0)
        setEditing(true, false);
}

void Tfuwuyuan_list::Button1Click()
{
    ui::guarded(this, [&] { reload(); });
}

void Tfuwuyuan_list::Button2Click()
{
    // The first press clears the form and enters adding mode; the second press saves.
    if (!editing_) {
        setEditing(true, true);
        loading_ = true;
        Edit2->clear();
        ComboBox1->setCurrentIndex(0);
        Edit3->clear();
        ComboBox2->setCurrentIndex(0);
        DateEdit1->setDate(NoBirthday);
        loading_ = false;
        Edit2->setFocus();
        return;
    }
    ui::guarded(this, [&] {
        bd::Staff p;
        // Adding saves with id 0; otherwise the selected row's key names the person to update.
        p.id = adding_ ? 0 : g::currentKey(DBGrid1);
        p.name = Edit2->text();
        p.sex = ComboBox1->currentText();
        p.duty = Edit3->text();
        p.grade = ComboBox2->currentText();
        // The blank minimum date leaves the birthday unset.
        if (DateEdit1->date() != NoBirthday)
            p.birthday = DateEdit1->date();
        const Result<void> done = bd::saveStaff(session_, p);
        if (!done) {
            ui::showMessage(this, done.text());
            return;
        }
        // The trimmed name is kept so the saved person can be selected again by name after the
        // reload.
        const QString name = p.name.trimmed();
        reload();
        g::selectText(DBGrid1, name);
    });
}

void Tfuwuyuan_list::Button3Click()
{
    if (!editing_) {
        // Editing needs a selected row; with none, Edit does nothing.
        if (g::currentKey(DBGrid1) != 0)
            setEditing(true, false);
        return;
    }
    // Cancel puts the selected row's stored values back into the form.
    setEditing(false, false);
    showCurrent();
}

void Tfuwuyuan_list::Button4Click()
{
    const qlonglong id = g::currentKey(DBGrid1);
    // Deletion needs a selected row and the user's confirmation.
    if (id == 0 || !ui::confirm(this, s(u"是否删除该服务员?")))
        return;
    ui::guarded(this, [&] {
        bd::deleteStaff(session_, id);
        reload();
    });
}

void Tfuwuyuan_list::Button5Click()
{
    if (g::currentKey(DBGrid1) == 0)
        return;
    // The status dialog gets the name and the current state from columns 0 and 5.
    TFfuwuyuan_zhuangtai dialog(session_, g::currentText(DBGrid1, 0), g::currentText(DBGrid1, 5), this);
    dialog.exec();
    // The list is reloaded after the dialog closes, however it was closed.
    ui::guarded(this, [&] { reload(); });
}

} // namespace fd
