/*
 * Opens one table, optionally with further free tables grouped under it. The caller sets tableNo
 * before showing; every show runs FormShow, which relabels the fields for bath venues, resets
 * guests, deposit and note, and fills ListBox1 with free tables. Checking CheckBox1 shows the
 * group page, where tables move between the free list ListBox1 and the chosen list ListBox2.
 * Button1Click validates guests and deposit, sends an OpenRequest to dinein::openTable and emits
 * tableChanged for each table opened. It then closes, and emits orderingWanted afterwards when cb1
 * is checked.
 */
#include "tkaidan.h"
#include "biz/session.h"
#include "biz/console/board.h"
#include "biz/dinein/opening.h"
#include "common/money.h"
#include "common/dberror.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

using ui::button;
using ui::edit;

Tkaidan::Tkaidan(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tkaidan"));
    setWindowTitle(QStringLiteral("开单"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Label1 = new QLabel(QStringLiteral("主单餐台："), this);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("包房类型："), this);
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    form->addRow(Label1, Label2);
    form->addRow(Label3, Label4);
    Edit1 = edit(this, "Edit1");
    form->addRow(QStringLiteral("宾客人数："), Edit1);
    Edit7 = edit(this, "Edit7");
    depositLabel_ = new QLabel(QStringLiteral("押金收取："), this);
    form->addRow(depositLabel_, Edit7);
    Edit2 = edit(this, "Edit2");
    form->addRow(QStringLiteral("开单备注："), Edit2);
    layout->addLayout(form);

    CheckBox1 = new QCheckBox(QStringLiteral("开多台"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    cb1 = new QCheckBox(QStringLiteral("开单后立刻添加开单项目"), this);
    cb1->setObjectName(QStringLiteral("cb1"));
    layout->addWidget(CheckBox1);
    layout->addWidget(cb1);

    groupPage_ = new QWidget(this);
    groupPage_->setObjectName(QStringLiteral("TabSheet1"));
    groupPage_->setWindowTitle(QStringLiteral("团体开单"));
    auto* group = new QHBoxLayout(groupPage_);
    ListBox1 = new QListWidget(groupPage_);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox2 = new QListWidget(groupPage_);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    auto* moves = new QVBoxLayout;
    auto* right = button(groupPage_, "Button3", QStringLiteral(">>"));
    auto* left = button(groupPage_, "Button4", QStringLiteral("<<"));
    moves->addStretch(1);
    moves->addWidget(right);
    moves->addWidget(left);
    moves->addStretch(1);
    group->addWidget(ListBox1);
    group->addLayout(moves);
    group->addWidget(ListBox2);
    layout->addWidget(groupPage_);

    auto* ok = ui::okCancelRow(this, layout, ui::RowSide::Right);

    connect(ok, &QPushButton::clicked, this, &Tkaidan::Button1Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &Tkaidan::CheckBox1Click);
    connect(right, &QPushButton::clicked, this, &Tkaidan::moveToGroup);
    connect(left, &QPushButton::clicked, this, &Tkaidan::moveFromGroup);
    connect(ListBox1, &QListWidget::itemClicked, this, &Tkaidan::moveToGroup);
    connect(ListBox2, &QListWidget::itemClicked, this, &Tkaidan::moveFromGroup);
}

void Tkaidan::keyPressEvent(QKeyEvent* event)
{
    // Enter confirms from any field; on a button it presses that button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()))
            focused->click();
        else
            Button1Click();
        return;
    }
    // Other keys, Escape included, keep the standard dialog handling.
    QDialog::keyPressEvent(event);
}

void Tkaidan::clearLists()
{
    // FormShow also clears and refills both lists on each show, so this is only needed between
    // shows.
    ListBox1->clear();
    ListBox2->clear();
}

void Tkaidan::showEvent(QShowEvent* event)
{
    // FormShow runs before the base showEvent, so every showing of the dialog, not only the first,
    // starts from reset fields.
    FormShow();
    QDialog::showEvent(event);
}

void Tkaidan::FormShow()
{
    // The deposit row is shown only for bath venues; elsewhere it is hidden but Edit7 still holds
    // 0, so Button1Click always parses a number.
    const bool bath = session_.sz.venueType == VenueType::Bath;
    Label1->setText(bath ? QStringLiteral("手牌编号") : QStringLiteral("主单餐台："));
    Label3->setText(bath ? QStringLiteral("手牌类型") : QStringLiteral("包房类型："));
    Edit7->setVisible(bath);
    depositLabel_->setVisible(bath);
    Edit7->setText(QStringLiteral("0"));
    Label2->setText(tableNo);
    Edit1->setText(QStringLiteral("1"));
    Edit2->clear();
    try {
        // A missing table leaves the area label blank. A DbError skips the refill below, so the
        // lists keep what they held, and the rest of the reset still runs.
        const auto table = board::readTable(session_.venue(), tableNo);
        Label4->setText(table ? table->area : QString());
        ListBox1->clear();
        ListBox1->addItems(dinein::freeTables(session_.venue(), tableNo));
        ListBox2->clear();
    } catch (const DbError& e) {
        ui::showDbError(this, e);
    }
    // Each show starts as a single-table opening that goes on to ordering afterwards.
    cb1->setChecked(true);
    CheckBox1->setChecked(false);
    groupPage_->setVisible(false);
    Edit1->setFocus();
    Edit1->selectAll();
}

void Tkaidan::CheckBox1Click()
{
    groupPage_->setVisible(CheckBox1->isChecked());
    // The dialog resizes to fit as the group page appears or disappears.
    adjustSize();
}

void Tkaidan::moveToGroup()
{
    // takeItem removes the item from its source list, so a table sits in only one list at a time;
    // the itemClicked connections make a single click move it as well.
    if (QListWidgetItem* it = ListBox1->currentItem())
        ListBox2->addItem(ListBox1->takeItem(ListBox1->row(it)));
}

void Tkaidan::moveFromGroup()
{
    if (QListWidgetItem* it = ListBox2->currentItem())
        ListBox1->addItem(ListBox2->takeItem(ListBox2->row(it)));
}

void Tkaidan::Button1Click()
{
    // A cleared deposit field counts as 0 rather than as invalid text.
    if (Edit7->text().trimmed().isEmpty())
        Edit7->setText(QStringLiteral("0"));
    // Guests and deposit are checked together; a refusal is shown and nothing is sent to
    // openTable.
    const auto numbers = dinein::readOpenNumbers(Edit1->text(), Edit7->text());
    if (!numbers) {
        ui::showMessage(this, numbers.text());
        return;
    }
    dinein::OpenRequest req;
    req.tableNo = tableNo;
    req.guests = numbers->guests;
    req.deposit = numbers->deposit;
    req.note = Edit2->text();
    // Group tables are sent only while 开多台 is checked; tables left in ListBox2 with the box
    // unchecked are ignored.
    if (CheckBox1->isChecked())
        for (int i = 0; i < ListBox2->count(); ++i)
            req.group << ListBox2->item(i)->text();
    // Time and tick count are taken from the session at the moment of confirming, not when the
    // window opened.
    req.now = session_.now();
    req.tick = session_.clock().tickCount();
    std::optional<Result<dinein::Opened>> outcome;
    if (!ui::guarded(this, [&] { outcome = dinein::openTable(session_, req); }))
        return;
    // A refusal keeps the window open so the operator can change the input and try again.
    if (!*outcome) {
        ui::showMessage(this, outcome->text());
        // A table another workstation took shows its new state on the board.
        if (outcome->code() == Refusal::Code::Conflict)
            emit boardChanged();
        return;
    }
    const dinein::Opened& result = outcome->value();
    // Each table in result.opened, the main one and any grouped ones, is reported as 占用.
    for (const QString& t : result.opened)
        emit tableChanged(t, QStringLiteral("占用"));
    // Copied before the window closes: the ordering window gets its own values.
    const QString opened = tableNo;
    const bool goOn = cb1->isChecked();
    accept();
    // The signal follows accept, so the ordering window opens only after this one has closed; the
    // opened table is passed as both table and main tag.
    if (goOn)
        emit orderingWanted(opened, opened);
}

} // namespace fd
