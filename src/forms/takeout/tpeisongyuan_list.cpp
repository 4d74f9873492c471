/*
 * Shows the couriers in a two-column grid of name and phone, and lets the user add, change or
 * delete them through a modal editor. Each showing calls reload. It fetches the couriers from the
 * session into couriers_ and rebuilds the model from them, so grid row i is couriers_[i]. The
 * change and delete handlers map the grid's current row back to couriers_ by that index. Every
 * editor run and every delete is followed by a reload.
 */
#include "tpeisongyuan_list.h"

#include "biz/session.h"
#include "forms/common/grid.h"
#include "forms/common/ui.h"
#include "tpeisongyuan_add.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace fd {

Tpeisongyuan_list::Tpeisongyuan_list(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tpeisongyuan_list"));
    setWindowTitle(QStringLiteral("配送员列表"));
    auto* layout = new QVBoxLayout(this);
    // Starts with no rows. reload fills it, one row per courier.
    model_ = new QStandardItemModel(0, 2, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("姓名"), QStringLiteral("电话")});
    DBGrid1 = ui::gridutil::makeView(this, "DBGrid1", model_);
    layout->addWidget(DBGrid1, 1);
    auto* buttons = new QHBoxLayout;
    auto* add = ui::button(this, "Button1", QStringLiteral("新建"));
    auto* change = ui::button(this, "Button2", QStringLiteral("修改"));
    auto* remove = ui::button(this, "Button3", QStringLiteral("删除"));
    auto* quit = ui::button(this, "Button4", QStringLiteral("退出"));
    for (QPushButton* b : {add, change, remove})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(quit);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &Tpeisongyuan_list::Button1Click);
    connect(change, &QPushButton::clicked, this, &Tpeisongyuan_list::Button2Click);
    connect(remove, &QPushButton::clicked, this, &Tpeisongyuan_list::Button3Click);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click on a row opens the same editor as 修改.
    connect(DBGrid1, &QTableView::doubleClicked, this, &Tpeisongyuan_list::Button2Click);
    resize(420, 460);
}

void Tpeisongyuan_list::showEvent(QShowEvent* event)
{
    // Runs before the base handler, so the grid shows fresh data each time the dialog opens.
    reload();
    QDialog::showEvent(event);
}

void Tpeisongyuan_list::reload()
{
    ui::guarded(this, [&] {
        // couriers_ is replaced before the model is cleared and refilled, which keeps the
        // row-to-index mapping in step.
        couriers_ = takeout::couriers(session_);
        model_->setRowCount(0);
        for (const takeout::Courier& c : couriers_)
            model_->appendRow({new QStandardItem(c.name), new QStandardItem(c.phone)});
        // Makes the first row current so 修改 and 删除 work at once. On an empty list no row is
        // current and currentIndex().row() is -1.
        if (!couriers_.empty())
            DBGrid1->selectRow(0);
    });
}

void Tpeisongyuan_list::edit(const takeout::Courier& c)
{
    // A stack dialog: exec blocks until the editor closes, and the editor is destroyed on return.
    Tpeisongyuan_add w(session_, c, this);
    w.exec();
}

void Tpeisongyuan_list::openEditor(const takeout::Courier& c)
{
    edit(c);
    reload(); // a row not saved is not there
}

// An empty Courier opens the editor for a new one.
void Tpeisongyuan_list::Button1Click() { openEditor({}); }

void Tpeisongyuan_list::Button2Click()
{
    const int row = DBGrid1->currentIndex().row();
    // The current row is -1 when nothing is selected, so both bounds are checked before indexing
    // couriers_.
    if (row >= 0 && row < int(couriers_.size()))
        openEditor(couriers_[size_t(row)]);
}

void Tpeisongyuan_list::Button3Click()
{
    const int row = DBGrid1->currentIndex().row();
    if (row < 0 || row >= int(couriers_.size()))
        return;
    if (!ui::confirm(this, QStringLiteral("确实要删除吗？"), true))
        return;
    // The id is read from couriers_ at the checked row. The list is reloaded afterwards whether or
    // not the delete succeeded.
    ui::guarded(this, [&] { takeout::deleteCourier(session_, couriers_[size_t(row)].id); });
    reload();
}

} // namespace fd
