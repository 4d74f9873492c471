/*
 * A dialog for merging several open bills into one. At construction the left list is filled once
 * from dinein::openGroups, and the >> and << buttons move the selected name between that list and
 * the merge area. The main-table field follows the first merge-area entry after every move, or
 * whichever merge-area entry is clicked. 确定 sends every merge-area name and that target to
 * dinein::mergeBills; only on success does it announce the merge, emit merged() and close.
 */
#include "tzhangdan_hebin.h"
#include "biz/dinein/regroup.h"
#include "biz/session.h"
#include "forms/common/ui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

Tzhangdan_hebin::Tzhangdan_hebin(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tzhangdan_hebin"));
    setWindowTitle(QStringLiteral("帐单合并"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("在店宾客"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("合并区"), this), 0, 2);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox2 = new QListWidget(this);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    auto* arrows = new QVBoxLayout;
    auto* toMerge = ui::button(this, "Button1", QStringLiteral(">>"));
    auto* back = ui::button(this, "Button2", QStringLiteral("<<"));
    arrows->addStretch();
    arrows->addWidget(toMerge);
    arrows->addWidget(back);
    arrows->addStretch();
    grid->addWidget(ListBox1, 1, 0);
    grid->addLayout(arrows, 1, 1);
    grid->addWidget(ListBox2, 1, 2);
    layout->addLayout(grid);
    auto* target = new QHBoxLayout;
    target->addWidget(new QLabel(QStringLiteral("合并后主牌："), this));
    // The target is one of the bills being merged: it is picked in 合并区, not
    // typed, so it always names a bill that exists.
    Edit1 = ui::edit(this, "Edit1");
    Edit1->setReadOnly(true);
    target->addWidget(Edit1);
    layout->addLayout(target);
    auto* buttons = new QHBoxLayout;
    auto* ok = ui::button(this, "Button3", QStringLiteral("确定"));
    auto* cancel = ui::button(this, "Button4", QStringLiteral("取消"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    ui::showReadOnly(this);

    connect(toMerge, &QPushButton::clicked, this, &Tzhangdan_hebin::Button1Click);
    connect(back, &QPushButton::clicked, this, &Tzhangdan_hebin::Button2Click);
    connect(ok, &QPushButton::clicked, this, &Tzhangdan_hebin::Button3Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A click picks any merge-area bill as the target, but the next move resets it to the first
    // entry.
    connect(ListBox2, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { Edit1->setText(item->text()); });

    // The open groups are read only here, so bills opened while the dialog is up do not appear in
    // it.
    ui::guarded(this, [&] { ListBox1->addItems(dinein::openGroups(session_.venue())); });
}

// Moves the selected item from one list to the other, then recomputes the target. Pressing >>
// again after a move does nothing, because the selection was cleared and a current item without a
// selection is ignored.
void Tzhangdan_hebin::moveCurrent(QListWidget* from, QListWidget* to)
{
    QListWidgetItem* item = from->currentItem();
    if (!item || !item->isSelected())
        return;
    // takeItem detaches the item from the source list and addItem hands the same object to the
    // destination, so no copy is made.
    to->addItem(from->takeItem(from->row(item)));
    from->clearSelection();
    // Example: the merge area holds [A, B] and B was clicked as target; moving C in resets the
    // target to A. If the merge area is emptied, the target is cleared.
    targetFromFirst();
}

void Tzhangdan_hebin::targetFromFirst()
{
    Edit1->setText(ListBox2->count() > 0 ? ListBox2->item(0)->text() : QString());
}

void Tzhangdan_hebin::Button1Click()
{
    moveCurrent(ListBox1, ListBox2);
}

void Tzhangdan_hebin::Button2Click()
{
    moveCurrent(ListBox2, ListBox1);
}

void Tzhangdan_hebin::Button3Click()
{
    dinein::MergeRequest req;
    // Every merge-area name goes into the request in list order, including the target itself.
    for (int i = 0; i < ListBox2->count(); ++i)
        req.groups << ListBox2->item(i)->text();
    req.target = Edit1->text();
    Result<void> r;
    if (!ui::guarded(this, [&] { r = dinein::mergeBills(session_, req); }))
        return;
    // A refusal from mergeBills is shown, and the dialog stays open with the lists unchanged.
    if (!r) {
        ui::showMessage(this, r.text());
        return;
    }
    ui::showMessage(this, QStringLiteral("帐单合并完毕！！"));
    // merged() is emitted before accept(), so listeners run while the dialog is still open.
    emit merged();
    accept();
}

} // namespace fd
