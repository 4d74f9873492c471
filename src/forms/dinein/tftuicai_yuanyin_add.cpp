/*
 * Edits the return reasons in a two-column grid of number and text. Each show reloads the list and
 * keeps each reason's text as loaded in the text cell's user role. New rows exist only in the grid
 * until 保存 sends every row to dinein::saveReturnReasons and reloads. 删除 works at once instead: it
 * deletes one reason by its loaded text and drops that row.
 */
#include "tftuicai_yuanyin_add.h"
#include "biz/session.h"
#include "biz/dinein/staff.h"
#include "common/dberror.h"
#include "forms/common/ui.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace {
using ui::button;
} // namespace

TFtuicai_yuanyin_add::TFtuicai_yuanyin_add(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFtuicai_yuanyin_add"));
    setWindowTitle(QStringLiteral("退菜原因编辑"));
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget(0, 2, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("退菜编号"), QStringLiteral("退菜原因")});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(DBGrid1, 1);
    auto* buttons = new QHBoxLayout;
    auto* add = button(this, "Button1", QStringLiteral("新增"));
    auto* save = button(this, "Button2", QStringLiteral("保存"));
    auto* del = button(this, "Button3", QStringLiteral("删除"));
    auto* quit = button(this, "Button4", QStringLiteral("退出"));
    for (QPushButton* b : {add, save, del, quit})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &TFtuicai_yuanyin_add::addClick);
    connect(save, &QPushButton::clicked, this, &TFtuicai_yuanyin_add::saveClick);
    connect(del, &QPushButton::clicked, this, &TFtuicai_yuanyin_add::deleteClick);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
    resize(360, 320);
}

void TFtuicai_yuanyin_add::showEvent(QShowEvent* event)
{
    load();
    QDialog::showEvent(event);
}

void TFtuicai_yuanyin_add::load()
{
    DBGrid1->setRowCount(0);
    try {
        for (const dinein::ReturnReason& rr : dinein::returnReasonList(session_.venue())) {
            const int r = DBGrid1->rowCount();
            DBGrid1->insertRow(r);
            DBGrid1->setItem(r, 0, new QTableWidgetItem(rr.number));
            auto* reason = new QTableWidgetItem(rr.text);
            // The loaded text is kept apart from the editable text, so deleting goes by the stored
            // value even after the cell has been edited.
            reason->setData(Qt::UserRole, rr.text);
            DBGrid1->setItem(r, 1, reason);
        }
    } catch (const DbError& e) {
        ui::showDbError(this, e);
    }
}

void TFtuicai_yuanyin_add::addClick()
{
    const int r = DBGrid1->rowCount();
    DBGrid1->insertRow(r);
    // Both cells get real items, and the cursor goes to the reason cell so the user can type there
    // at once.
    DBGrid1->setItem(r, 0, new QTableWidgetItem());
    DBGrid1->setItem(r, 1, new QTableWidgetItem());
    DBGrid1->setCurrentCell(r, 1);
}

void TFtuicai_yuanyin_add::saveClick()
{
    try {
        std::vector<dinein::ReturnReason> reasons;
        // Every row is sent, blank new rows included; a missing item is read as an empty string.
        for (int r = 0; r < DBGrid1->rowCount(); ++r)
            reasons.push_back({DBGrid1->item(r, 0) ? DBGrid1->item(r, 0)->text() : QString(),
                               DBGrid1->item(r, 1) ? DBGrid1->item(r, 1)->text() : QString()});
        dinein::saveReturnReasons(session_, reasons);
    } catch (const DbError& e) {
        ui::showDbError(this, e);
        return;
    }
    // The reload runs only after a successful save, so the user's edits survive a failed save.
    load();
}

void TFtuicai_yuanyin_add::deleteClick()
{
    const int r = DBGrid1->currentRow();
    if (r < 0)
        return;
    if (!ui::confirm(this, QStringLiteral("确实要删除该退菜原因吗？"), true))
        return;
    // A row added by addClick carries no user-role data, so an empty string is passed for it.
    const QString stored = DBGrid1->item(r, 1) ? DBGrid1->item(r, 1)->data(Qt::UserRole).toString() : QString();
    try {
        dinein::deleteReturnReason(session_, stored);
    } catch (const DbError& e) {
        ui::showDbError(this, e);
        return;
    }
    // Only this row is dropped, with no reload, so unsaved edits in the other rows remain.
    DBGrid1->removeRow(r);
}

} // namespace fd
