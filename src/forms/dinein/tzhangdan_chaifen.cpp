/*
 * Lists the bills that can be split as a tree of a root, then main tags, then tables. The user
 * moves table nodes into a list, and OK splits those tables off in a single call. The constructor
 * leaves the tree empty, so prepare must run before the dialog is shown. A successful split emits
 * split() and accepts. A refused split shows its reason and rebuilds both lists from the database.
 */
#include "tzhangdan_chaifen.h"
#include "biz/dinein/regroup.h"
#include "biz/session.h"
#include "forms/common/ui.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fd {

Tzhangdan_chaifen::Tzhangdan_chaifen(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tzhangdan_chaifen"));
    setWindowTitle(QStringLiteral("帐单拆分"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setColumnCount(1);
    TreeView1->header()->hide();
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    auto* move = ui::button(this, "Button1", QStringLiteral(">>"));
    row->addWidget(TreeView1);
    row->addWidget(move);
    row->addWidget(ListBox1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    auto* ok = ui::button(this, "Button2", QStringLiteral("确定"));
    auto* cancel = ui::button(this, "Button3", QStringLiteral("取消"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(move, &QPushButton::clicked, this, &Tzhangdan_chaifen::Button1Click);
    connect(ok, &QPushButton::clicked, this, &Tzhangdan_chaifen::Button2Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tzhangdan_chaifen::prepare()
{
    TreeView1->clear();
    ListBox1->clear();
    // The single root above the bills puts every table two levels down, and Button1Click relies on
    // that to tell tables from bills.
    auto* root = new QTreeWidgetItem(TreeView1, QStringList{QStringLiteral("可供拆分的帐单")});
    ui::guarded(this, [&] {
        // Each group becomes a node named by its main tag, with one child per table.
        for (const dinein::SplittableGroup& g : dinein::splittableGroups(session_.venue())) {
            auto* bill = new QTreeWidgetItem(root, QStringList{g.mainTag});
            for (const QString& t : g.tables)
                new QTreeWidgetItem(bill, QStringList{t});
        }
    });
    TreeView1->expandAll();
}

void Tzhangdan_chaifen::Button1Click()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node)
        return;
    // Only the tables, two levels down, can be split off.
    if (!node->parent() || !node->parent()->parent()) {
        ui::showMessage(this, QStringLiteral("请点下一级的菜单"));
        return;
    }
    const QString tableNo = node->text(0);
    bool main = false;
    // If the lookup fails, nothing is moved.
    if (!ui::guarded(this, [&] { main = dinein::isMainTable(session_.venue(), tableNo); }))
        return;
    if (main) {
        // The main table holds the bill itself, so only the other tables of a bill may be moved.
        ui::showMessage(this, QStringLiteral("该餐台为主单，不能拆分，请选择副单拆分"));
        return;
    }
    ListBox1->addItem(tableNo);
    // Deleting the node removes it from its bill, so the same table can't be added to the list
    // twice. Only prepare brings it back.
    delete node;
}

void Tzhangdan_chaifen::Button2Click()
{
    QStringList tables;
    for (int i = 0; i < ListBox1->count(); ++i)
        tables << ListBox1->item(i)->text();
    Result<void> r;
    // The list is passed as it stands, even when empty. What splitBills does with it is decided
    // there.
    if (!ui::guarded(this, [&] { r = dinein::splitBills(session_, tables); }))
        return;
    if (!r) {
        ui::showMessage(this, r.text());
        // After a refusal, prepare rebuilds the tree from the database and empties the list, so
        // the user starts over from current data.
        prepare();
        return;
    }
    ui::showMessage(this, QStringLiteral("帐单拆分完毕！！"));
    // Tells listeners that the bills changed, and then the dialog closes as accepted.
    emit split();
    accept();
}

} // namespace fd
