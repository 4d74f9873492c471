/*
 * The operator and rights editor. FormShow builds a tree with one top node per operator of the
 * venue and, under each, one node per rights group, tagged with GroupRole. Selecting a group node
 * fills the check list from the operator's stored rights, and ticking a box saves that group's
 * boxes at once through login::saveRights. Two hidden labels carry the selection between these
 * steps: Label3 holds the operator name and Label2 the group's column. The new, edit and delete
 * buttons open the operator editor or remove the selected operator, and the tree is rebuilt
 * afterwards.
 */
#include "tyonghu_shezhi.h"
#include "biz/login/operators.h"
#include "biz/session.h"
#include "forms/common/ui.h"
#include "forms/login/tcaozuoyuan_add.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fd {

namespace {
constexpr int GroupRole = Qt::UserRole + 1; // 1..9 on group nodes, 0 on operator nodes
}

Tyonghu_shezhi::Tyonghu_shezhi(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tyonghu_shezhi"));
    setWindowTitle(QStringLiteral("用户设置"));
    resize(520, 420);
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    clb = new QListWidget(this);
    clb->setObjectName(QStringLiteral("clb"));
    lists->addWidget(TreeView1, 1);
    lists->addWidget(clb, 1);
    layout->addLayout(lists);
    // Label3 and Label2 are never shown: they hold the selected operator and the column of the
    // selected group, and clbClickCheck refuses to save while either is empty.
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setVisible(false);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setVisible(false);
    auto* buttons = new QHBoxLayout;
    auto* add = ui::button(this, "Button1", QStringLiteral("新建"));
    auto* edit = ui::button(this, "Button2", QStringLiteral("编辑"));
    auto* del = ui::button(this, "Button3", QStringLiteral("删除"));
    auto* quit = ui::button(this, "Button4", QStringLiteral("退出"));
    for (QPushButton* b : {add, edit, del, quit})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &Tyonghu_shezhi::TreeView1Click);
    connect(clb, &QListWidget::itemChanged, this, &Tyonghu_shezhi::clbClickCheck);
    connect(add, &QPushButton::clicked, this, &Tyonghu_shezhi::Button1Click);
    connect(edit, &QPushButton::clicked, this, &Tyonghu_shezhi::Button2Click);
    connect(del, &QPushButton::clicked, this, &Tyonghu_shezhi::Button3Click);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
}

void Tyonghu_shezhi::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void Tyonghu_shezhi::FormShow()
{
    QStringList users;
    if (!ui::guarded(this, [&] { users = login::operatorList(session_.venue()); }))
        return;
    // Without the blocker, clearing the tree would fire itemSelectionChanged and run
    // TreeView1Click on a tree being torn down.
    const QSignalBlocker block(TreeView1);
    TreeView1->clear();
    for (const QString& u : users) {
        auto* top = new QTreeWidgetItem(TreeView1, QStringList{u});
        top->setData(0, GroupRole, 0);
        // Group numbers count from 1 in rightGroups order, while fillChecks indexes with group
        // minus 1, so the third group node carries 3 and reads entry 2 of both rightGroups and the
        // stored rights.
        int k = 1;
        for (const login::RightGroup& g : login::rightGroups()) {
            auto* node = new QTreeWidgetItem(top, QStringList{g.node});
            node->setData(0, GroupRole, k++);
        }
    }
    // The old selection is gone with the rebuilt tree, so the labels and boxes are emptied and no
    // tick can be saved until a group is chosen again.
    Label3->clear();
    Label2->clear();
    const QSignalBlocker blockList(clb);
    clb->clear();
}

void Tyonghu_shezhi::TreeView1Click()
{
    QTreeWidgetItem* item = TreeView1->currentItem();
    if (!item)
        return;
    const int group = item->data(0, GroupRole).toInt();
    if (group == 0) {
        // The boxes belonged to the node chosen before: a click on them must not
        // write that operator's group onto this one.
        Label3->setText(item->text(0));
        Label2->clear();
        const QSignalBlocker block(clb);
        clb->clear();
        return;
    }
    // A group node's parent is its operator node, whose text is the user name.
    Label3->setText(item->parent()->text(0));
    fillChecks(Label3->text(), group);
}

void Tyonghu_shezhi::fillChecks(const QString& user, int group)
{
    const login::RightGroup& g = login::rightGroups()[size_t(group - 1)];
    std::array<QString, 9> stored;
    if (!ui::guarded(this, [&] { stored = login::storedRights(session_.venue(), user); }))
        return;
    const std::vector<bool> ticked = login::tickedBoxes(stored[size_t(group - 1)], int(g.boxes.size()));
    // filling_ keeps the itemChanged signals raised by setCheckState below from being taken as
    // operator ticks and saved.
    filling_ = true;
    clb->clear();
    for (qsizetype i = 0; i < g.boxes.size(); ++i) {
        auto* box = new QListWidgetItem(g.boxes[i], clb);
        box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        box->setCheckState(ticked[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
    Label2->setText(g.column);
}

void Tyonghu_shezhi::clbClickCheck(QListWidgetItem*)
{
    if (filling_ || Label2->text().isEmpty() || Label3->text().isEmpty())
        return;
    // The group number is the part of Label2's column name from its sixth character on, as
    // fillChecks set it.
    const int group = Label2->text().mid(5).toInt();
    std::vector<bool> ticked;
    for (int i = 0; i < clb->count(); ++i)
        ticked.push_back(clb->item(i)->checkState() == Qt::Checked);
    Result<void> r;
    const bool ran =
        ui::guarded(this, [&] { r = login::saveRights(session_, {Label3->text(), group, std::move(ticked)}); });
    // After a successful save the boxes already show what was stored, so nothing is redrawn.
    if (ran && r)
        return;
    if (!r)
        ui::showMessage(this, r.text());
    // The boxes show what is stored again.
    fillChecks(Label3->text(), group);
}

void Tyonghu_shezhi::Button1Click()
{
    // An empty name opens the editor for a new operator; it runs modally, and the tree is rebuilt
    // once it closes.
    Tcaozuoyuan_add editor(session_, QString(), this);
    editor.exec();
    FormShow();
}

void Tyonghu_shezhi::Button2Click()
{
    if (Label3->text().isEmpty()) {
        ui::showMessage(this, QStringLiteral("请选择第一层操作员的用户名"));
        return;
    }
    // Not blocking: the settings window stays usable; closing the editor in any
    // way reads the operators again.
    auto* editor = new Tcaozuoyuan_add(session_, Label3->text(), this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &Tcaozuoyuan_add::operatorRenamed, this, &Tyonghu_shezhi::operatorRenamed);
    connect(editor, &QDialog::finished, this, &Tyonghu_shezhi::FormShow);
    editor->show();
}

void Tyonghu_shezhi::Button3Click()
{
    QTreeWidgetItem* item = TreeView1->currentItem();
    // Only an operator node can be deleted; a group node carries a non-zero GroupRole.
    if (!item || item->data(0, GroupRole).toInt() != 0) {
        ui::showMessage(this, QStringLiteral("请选择第一层操作员的用户名"));
        return;
    }
    if (!ui::confirm(this, QStringLiteral("确实要删除吗？"), true))
        return;
    ui::guarded(this, [&] {
        if (const Result<void> r = login::deleteOperator(session_, item->text(0)); !r) {
            ui::showMessage(this, r.text());
            return;
        }
        // Deleting the top item removes its group nodes with it; the labels and boxes belonged to
        // it and are emptied without firing clbClickCheck.
        delete item;
        Label3->clear();
        Label2->clear();
        const QSignalBlocker block(clb);
        clb->clear();
    });
}

} // namespace fd
