/*
 * Builds the follow-up and reminder windows. In TFkehu_huifang the operator filters members into
 * the left list, ticks rows and moves them into the right list, then records one call outcome for
 * everyone on the right. TFhuifang_chaxun reuses LogQueryDialog and only turns its ticked
 * conditions into a followUpLog filter. Ttixing_shezhi loads and saves the birthday and no-visit
 * day counts. The two reminder lists read those saved counts each time they fetch rows. Choices
 * and dates are reloaded in showEvent, so each opening sees current data.
 */
#include "followupforms.h"

#include "biz/session.h"
#include "cardforms.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace fd {

namespace {

// Turns the UTF-16 message constants from members into a QString.
QString q(const char16_t* s) { return QString::fromUtf16(s); }

// Object names match the control names, so each control can be found by name.
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}


// `editable` decides whether text outside the list may be typed. The caller list ComboBox2 is
// editable; card types and satisfaction levels are not.
QComboBox* combo(QWidget* parent, const char* name, bool editable)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    return c;
}


// A typed whole number of days; nothing, after saying so, when it is none.
std::optional<int> daysOf(QWidget* parent, const QString& text)
{
    // The text is trimmed first, so " 12 " gives 12.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // Accepts 0 to 366 inclusive. "-1", "400" or "abc" all show DaysOutOfRange and give nothing.
    if (!ok || n < 0 || n > 366) {
        ui::showMessage(parent, q(members::DaysOutOfRange));
        return std::nullopt;
    }
    return n;
}

} // namespace

// ---- 客户回访

TFkehu_huifang::TFkehu_huifang(Session& session, QWidget* parent)
    : QDialog(parent), session_(session), left_(new QStandardItemModel(this)), right_(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("TFkehu_huifang"));
    setWindowTitle(QStringLiteral("客户回访"));
    resize(860, 560);
    auto* layout = new QVBoxLayout(this);
    auto* search = new QGroupBox(QStringLiteral("查询条件"), this);
    auto* s = new QHBoxLayout(search);
    CheckBox1 = checkBox(search, "CheckBox1", QStringLiteral("会员级别"));
    ComboBox1 = combo(search, "ComboBox1", false);
    CheckBox2 = checkBox(search, "CheckBox2", QStringLiteral("客户姓名"));
    Edit1 = ui::edit(search, "Edit1");
    CheckBox3 = checkBox(search, "CheckBox3", QStringLiteral("会员卡号"));
    Edit2 = ui::edit(search, "Edit2");
    auto* find = ui::button(search, "Button1", QStringLiteral("查询"));
    // Widgets are added in the order shown: each condition box sits just before its input, and the
    // query button comes last.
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
    // Stretch factors 3 and 2 give the left list three fifths of the spare width.
    lists->addWidget(ListView1, 3);
    lists->addLayout(arrows);
    lists->addWidget(ListView2, 2);
    layout->addLayout(lists, 1);

    auto* form = new QGridLayout;
    DateTimePicker1 = members::datePicker(this, "DateTimePicker1");
    // Time is a separate control; FollowUp takes the date and the time as separate values.
    DateTimePicker2 = new QTimeEdit(this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    ComboBox2 = combo(this, "ComboBox2", true);
    RadioButton1 = new QRadioButton(QStringLiteral("回访成功"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    // The two radio buttons share a parent, so they are mutually exclusive. Only RadioButton1's
    // state reaches the FollowUp as the success flag.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("回访失败"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    ComboBox3 = combo(this, "ComboBox3", false);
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
    // The note and failure-reason edits span columns 1 to 5, under the date, time and caller row.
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
    // The right list is emptied on every show, so callees left over from a previous opening are
    // dropped. Headers are set again because clear() removed them.
    right_->clear();
    right_->setHorizontalHeaderLabels({QStringLiteral("id"), QStringLiteral("卡号"), QStringLiteral("姓名")});
    ui::guarded(this, [&] {
        fillLeft(members::callees(session_.venue()));
        ComboBox1->clear();
        ComboBox1->addItems(members::cardTypes(session_.venue()));
        // Text already typed for the caller survives the reload. On the first show it is empty, so
        // the session operator's name is used.
        const QString who = ComboBox2->currentText();
        ComboBox2->clear();
        ComboBox2->addItems(members::staffNames(session_.venue()));
        ComboBox2->setEditText(who.isEmpty() ? session_.op.name : who);
    });
    // Outside the guarded block, so the date and time are reset to now even if the lists failed to
    // load.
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
        // The tick in the id column is the only thing move() checks.
        id->setCheckable(true);
        left_->appendRow({id, new QStandardItem(c.cardNo), new QStandardItem(c.name), new QStandardItem(c.cardType)});
    }
}

void TFkehu_huifang::Button1Click()
{
    members::CalleeFilter f;
    // An unticked box leaves that filter field unset, so the condition is not applied.
    if (CheckBox1->isChecked())
        f.cardType = ComboBox1->currentText();
    if (CheckBox2->isChecked())
        f.name = Edit1->text();
    if (CheckBox3->isChecked())
        f.cardNo = Edit2->text();
    ui::guarded(this, [&] { fillLeft(members::callees(session_.venue(), f)); });
}

// Ticked rows go over with their id, card number and name; the left list also
// shows the card type, which the right list does not carry.
void TFkehu_huifang::move(QStandardItemModel* from, QStandardItemModel* to)
{
    // Walking from the bottom keeps takeRow from shifting rows not yet visited. Inserting each row
    // at 0 keeps the moved rows in their original order: ticked rows A then B arrive as A, B at
    // the top.
    for (int r = from->rowCount() - 1; r >= 0; --r) {
        if (from->item(r, 0)->checkState() != Qt::Checked)
            continue;
        QList<QStandardItem*> items = from->takeRow(r);
        // The tick is cleared so the row does not move straight back on the next click.
        items[0]->setCheckState(Qt::Unchecked);
        // Going left to right, the fourth item (card type) is deleted. Going back, an empty item
        // pads the fourth column, so a returned member shows a blank card type.
        while (items.size() > 3)
            delete items.takeLast();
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
    // Each right-hand row becomes a Callee from its id, card number and name; the card type is
    // left empty.
    for (int r = 0; r < right_->rowCount(); ++r)
        cs.push_back({right_->item(r, 0)->text().toLongLong(), right_->item(r, 1)->text(), right_->item(r, 2)->text(), {}});
    // One FollowUp is built and recorded for every callee on the right.
    const members::FollowUp call{DateTimePicker1->date(), DateTimePicker2->time(), ComboBox2->currentText(),
                                 RadioButton1->isChecked(), ComboBox3->currentText(), Edit3->text(), Edit4->text()};
    ui::guarded(this, [&] {
        const auto done = members::recordFollowUps(session_, call, cs);
        ui::showMessage(this, done ? q(members::FollowUpsDone) : done.text());
        // The right list is emptied only on success; on failure the callees stay for another try.
        if (done)
            right_->removeRows(0, right_->rowCount());
    });
}

// ---- 回访查询

TFhuifang_chaxun::TFhuifang_chaxun(Session& session, QWidget* parent)
    : LogQueryDialog(session, "TFhuifang_chaxun", QStringLiteral("回访查询"), 860, QStringLiteral("回访人员"),
                     QStringLiteral("被访客户"), parent)
{
}

void TFhuifang_chaxun::showEvent(QShowEvent* event)
{
    ui::guarded(this, [&] {
        // The typed caller text is kept across reloading the staff list.
        const QString who = ComboBox1->currentText();
        ComboBox1->clear();
        ComboBox1->addItems(members::staffNames(session_.venue()));
        ComboBox1->setEditText(who);
    });
    LogQueryDialog::showEvent(event);
}

members::Grid TFhuifang_chaxun::rows()
{
    members::FollowUpFilter f;
    // days() is empty when the date box is unticked, so followUpLog then gets no date condition.
    f.days = days();
    if (CheckBox2->isChecked())
        f.caller = ComboBox1->currentText();
    if (CheckBox3->isChecked())
        f.customer = Edit1->text();
    return members::followUpLog(session_.venue(), f);
}

// ---- 登陆后提醒设置

Ttixing_shezhi::Ttixing_shezhi(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("Ttixing_shezhi"));
    setWindowTitle(QStringLiteral("登陆后提醒设置"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    CheckBox1 = checkBox(this, "CheckBox1", QStringLiteral("生日提醒"));
    Edit1 = ui::edit(this, "Edit1");
    CheckBox2 = checkBox(this, "CheckBox2", QStringLiteral("未消费提醒"));
    Edit2 = ui::edit(this, "Edit2");
    form->addWidget(CheckBox1, 0, 0);
    form->addWidget(Edit1, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("天"), this), 0, 2);
    form->addWidget(CheckBox2, 1, 0);
    form->addWidget(Edit2, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("天"), this), 1, 2);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = ui::button(this, "Button1", QStringLiteral("确定"));
    auto* quit = ui::button(this, "Button2", QStringLiteral("退出"));
    row->addWidget(ok);
    row->addWidget(quit);
    layout->addLayout(row);
    // Each day field is visible only while its box is ticked.
    connect(CheckBox1, &QCheckBox::toggled, Edit1, &QWidget::setVisible);
    connect(CheckBox2, &QCheckBox::toggled, Edit2, &QWidget::setVisible);
    connect(ok, &QPushButton::clicked, this, &Ttixing_shezhi::Button1Click);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

void Ttixing_shezhi::showEvent(QShowEvent* event)
{
    ui::guarded(this, [&] {
        const members::ReminderSettings r = members::reminderSettings(session_.venue());
        CheckBox1->setChecked(r.birthdays);
        Edit1->setText(QString::number(r.birthdayDays));
        CheckBox2->setChecked(r.noVisit);
        Edit2->setText(QString::number(r.noVisitDays));
    });
    // toggled fires only when the state changes. These calls also cover a box that loaded into its
    // existing state, and a failed load.
    Edit1->setVisible(CheckBox1->isChecked());
    Edit2->setVisible(CheckBox2->isChecked());
    QDialog::showEvent(event);
}

void Ttixing_shezhi::Button1Click()
{
    // Both counts are checked whether or not their box is ticked, so bad text in a hidden field
    // still stops the save.
    const auto birthdayDays = daysOf(this, Edit1->text());
    if (!birthdayDays)
        return;
    const auto noVisitDays = daysOf(this, Edit2->text());
    if (!noVisitDays)
        return;
    // Field order: birthday flag, birthday days, no-visit flag, no-visit days.
    const members::ReminderSettings r{CheckBox1->isChecked(), *birthdayDays, CheckBox2->isChecked(), *noVisitDays};
    ui::guarded(this, [&] {
        const auto done = members::saveReminderSettings(session_, r);
        ui::showMessage(this, done ? q(members::SettingsDone) : done.text());
    });
}

// ---- 生日提醒, 未消费提醒

Tshengri_tixing::Tshengri_tixing(Session& session, QWidget* parent)
    : ReminderListDialog(session, "Tshengri_tixing", QStringLiteral("生日提醒"), parent)
{
}

members::Grid Tshengri_tixing::rows()
{
    // The count is read from the saved settings at every fetch, so a change saved in
    // Ttixing_shezhi applies on the next refresh.
    const int days = members::reminderSettings(session_.venue()).birthdayDays;
    return members::birthdayList(session_, days);
}

Tweixiaofei_tx::Tweixiaofei_tx(Session& session, QWidget* parent)
    : ReminderListDialog(session, "Tweixiaofei_tx", QStringLiteral("未消费提醒"), parent)
{
}

members::Grid Tweixiaofei_tx::rows()
{
    const int days = members::reminderSettings(session_.venue()).noVisitDays;
    // The caption is rebuilt from the same count used for the list.
    setWindowTitle(members::noVisitCaption(days));
    return members::noVisitList(session_, days);
}

} // namespace fd
