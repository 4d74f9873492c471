/*
 * Records follow-up calls for several members at once. The left list holds candidate members from
 * callees(), the right list those chosen; ticked rows move between them with >> and <<. 确定 records
 * one call, with date, time, caller, outcome, satisfaction and remarks, for every row in the right
 * list and empties that list on success. Each show resets the right list, reloads the left list
 * without filter and refreshes the card-type and staff lists, so an earlier selection does not
 * carry over.
 */
#include "tfkehu_huifang.h"

#include "biz/session.h"
#include "cardforms.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace fd {

namespace {

// Turns a UTF-16 message constant into a QString.
QString q(const char16_t* s) { return QString::fromUtf16(s); }

// Builds a named combo; an editable one accepts text that is not among its items.
QComboBox* combo(QWidget* parent, const char* name, bool editable)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    return c;
}

} // namespace

TFkehu_huifang::TFkehu_huifang(Session& session, QWidget* parent)
    : QDialog(parent), session_(session), left_(new QStandardItemModel(this)), right_(new QStandardItemModel(this))
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFkehu_huifang"));
    setWindowTitle(QStringLiteral("客户回访"));
    resize(860, 560);
    auto* layout = new QVBoxLayout(this);
    auto* search = new QGroupBox(QStringLiteral("查询条件"), this);
    auto* s = new QHBoxLayout(search);
    CheckBox1 = members::checkBox(search, "CheckBox1", QStringLiteral("会员级别"));
    ComboBox1 = combo(search, "ComboBox1", false);
    CheckBox2 = members::checkBox(search, "CheckBox2", QStringLiteral("客户姓名"));
    Edit1 = ui::edit(search, "Edit1");
    CheckBox3 = members::checkBox(search, "CheckBox3", QStringLiteral("会员卡号"));
    Edit2 = ui::edit(search, "Edit2");
    auto* find = ui::button(search, "Button1", QStringLiteral("查询"));
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1, ComboBox1, CheckBox2, Edit1, CheckBox3, Edit2, find})
        s->addWidget(w);
    layout->addWidget(search);

    auto* lists = new QHBoxLayout;
    ListView1 = members::readOnlyGrid(this, "ListView1", left_);
    ListView2 = members::readOnlyGrid(this, "ListView2", right_);
    auto* arrows = new QVBoxLayout;
    auto* toRight = ui::button(this, "Button2", QStringLiteral(">>"));
    auto* toLeft = ui::button(this, "Button3", QStringLiteral("<<"));
    arrows->addStretch();
    arrows->addWidget(toRight);
    arrows->addWidget(toLeft);
    arrows->addStretch();
    // Stretch 3 to 2 gives the left list, which has the extra card-type column, more width.
    lists->addWidget(ListView1, 3);
    lists->addLayout(arrows);
    lists->addWidget(ListView2, 2);
    layout->addLayout(lists, 1);

    auto* form = new QGridLayout;
    DateTimePicker1 = members::datePicker(this, "DateTimePicker1");
    DateTimePicker2 = new QTimeEdit(this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    ComboBox2 = combo(this, "ComboBox2", true);
    RadioButton1 = new QRadioButton(QStringLiteral("回访成功"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    // Success is preselected; both radio buttons share this parent, so Qt keeps them mutually
    // exclusive.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("回访失败"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    ComboBox3 = combo(this, "ComboBox3", false);
    // ComboBox3 is not editable, so only these three satisfaction values can be recorded.
    ComboBox3->addItems({QStringLiteral("非常满意"), QStringLiteral("基本满意"), QStringLiteral("不满意")});
    Edit3 = ui::edit(this, "Edit3");
    Edit4 = ui::edit(this, "Edit4");
    form->addWidget(new QLabel(QStringLiteral("回访日期"), this), 0, 0);
    form->addWidget(DateTimePicker1, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("回访时间"), this), 0, 2);
    form->addWidget(DateTimePicker2, 0, 3);
    form->addWidget(new QLabel(QStringLiteral("回访人员"), this), 0, 4);
    form->addWidget(ComboBox2, 0, 5);
    form->addWidget(RadioButton1, 1, 0);
    form->addWidget(RadioButton2, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("客户满意度"), this), 1, 2);
    form->addWidget(ComboBox3, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("回访备注"), this), 2, 0);
    form->addWidget(Edit3, 2, 1, 1, 5);
    form->addWidget(new QLabel(QStringLiteral("失败原因"), this), 3, 0);
    form->addWidget(Edit4, 3, 1, 1, 5);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = ui::button(this, "Button4", QStringLiteral("确定"));
    auto* quit = ui::button(this, "Button5", QStringLiteral("退出"));
    row->addWidget(ok);
    row->addWidget(quit);
    layout->addLayout(row);

    connect(find, &QPushButton::clicked, this, &TFkehu_huifang::Button1Click);
    connect(toRight, &QPushButton::clicked, this, &TFkehu_huifang::Button2Click);
    connect(toLeft, &QPushButton::clicked, this, &TFkehu_huifang::Button3Click);
    connect(ok, &QPushButton::clicked, this, &TFkehu_huifang::Button4Click);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

void TFkehu_huifang::showEvent(QShowEvent* event)
{
    right_->clear();
    // Three columns, matching the three cells move keeps from a left row.
    right_->setHorizontalHeaderLabels({QStringLiteral("id"), QStringLiteral("卡号"), QStringLiteral("姓名")});
    ui::guarded(this, [&] {
        fillLeft(members::callees(session_.venue()));
        ComboBox1->clear();
        ComboBox1->addItems(members::cardTypes(session_.venue()));
        const QString who = ComboBox2->currentText();
        ComboBox2->clear();
        ComboBox2->addItems(members::staffNames(session_.venue()));
        // A caller already entered is kept across shows; otherwise the operator's name is filled
        // in.
        ComboBox2->setEditText(who.isEmpty() ? session_.op.name : who);
    });
    // Date and time are set to now on every show.
    DateTimePicker1->setDate(session_.clock().today());
    DateTimePicker2->setTime(session_.now().time());
    QDialog::showEvent(event);
}

void TFkehu_huifang::fillLeft(const std::vector<members::Callee>& cs)
{
    left_->clear();
    left_->setHorizontalHeaderLabels(
        {QStringLiteral("id"), QStringLiteral("卡号"), QStringLiteral("姓名"), QStringLiteral("会员卡类型")});
    for (const members::Callee& c : cs) {
        auto* id = new QStandardItem(QString::number(c.id));
        // Only the id cell is checkable; move picks rows by its check state.
        id->setCheckable(true);
        left_->appendRow({id, new QStandardItem(c.cardNo), new QStandardItem(c.name), new QStandardItem(c.cardType)});
    }
}

void TFkehu_huifang::Button1Click()
{
    members::CalleeFilter f;
    if (CheckBox1->isChecked())
        f.cardType = ComboBox1->currentText();
    if (CheckBox2->isChecked())
        f.name = Edit1->text();
    if (CheckBox3->isChecked())
        f.cardNo = Edit2->text();
    // Unticked criteria stay empty in the filter; callees runs before fillLeft, so a failed query
    // leaves the left list as it was.
    ui::guarded(this, [&] { fillLeft(members::callees(session_.venue(), f)); });
}

// Ticked rows go over with their id, card number and name; the left list also
// shows the card type, which the right list does not carry.
void TFkehu_huifang::move(QStandardItemModel* from, QStandardItemModel* to)
{
    // Walking backwards keeps the indexes of rows not yet visited valid after takeRow, and
    // inserting each at row 0 keeps the original order: with rows 2 and 5 ticked, 5 goes to the
    // top first, then 2 above it.
    for (int r = from->rowCount() - 1; r >= 0; --r) {
        if (from->item(r, 0)->checkState() != Qt::Checked)
            continue;
        QList<QStandardItem*> items = from->takeRow(r);
        // The tick is cleared so the row is not moved straight back on the next click.
        items[0]->setCheckState(Qt::Unchecked);
        // takeRow hands the items to this code, so the extra cells are deleted here; moving back
        // left pads with empty items, so the card type is lost on a round trip.
        while (items.size() > 3)
            delete items.takeLast();
        // Padding to the target's column count keeps the row aligned with the target's headers.
        while (items.size() < to->columnCount())
            items << new QStandardItem;
        to->insertRow(0, items);
    }
}

void TFkehu_huifang::Button2Click() { move(left_, right_); }

void TFkehu_huifang::Button3Click() { move(right_, left_); }

void TFkehu_huifang::Button4Click()
{
    std::vector<members::Callee> cs;
    for (int r = 0; r < right_->rowCount(); ++r)
        cs.push_back({right_->item(r, 0)->text().toLongLong(), right_->item(r, 1)->text(), right_->item(r, 2)->text(), {}});
    const members::FollowUp call{DateTimePicker1->date(), DateTimePicker2->time(), ComboBox2->currentText(),
                                 RadioButton1->isChecked(), ComboBox3->currentText(), Edit3->text(), Edit4->text()};
    ui::guarded(this, [&] {
        const auto done = members::recordFollowUps(session_, call, cs);
        ui::showMessage(this, done ? q(members::FollowUpsDone) : done.text());
        // Rows are removed only on success, so a failed record can be retried without picking the
        // members again.
        if (done)
            right_->removeRows(0, right_->rowCount());
    });
}

} // namespace fd
