/*
 * Lists suppliers filtered by the name in Edit1, opens the editor dialog to add or change one, and
 * deletes the selected one. reload fills the grid and stores each supplier's id as the row key.
 * The edit and delete actions read that key back with currentKey, where 0 means nothing usable is
 * selected. After an accepted edit, and after any delete attempt, the list is reloaded with the
 * current filter.
 */
#include "tfgonghuoshang_xinxi.h"
#include "biz/inventory/queries.h"
#include "forms/common/grid.h"
#include "forms/common/ui.h"
#include "tfgonghuoshang_add.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace inv = inventory;
namespace g = ui::gridutil;

using ui::s;

namespace {
}

TFgonghuoshang_xinxi::TFgonghuoshang_xinxi(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFgonghuoshang_xinxi"));
    setWindowTitle(s(u"供货商信息"));
    resize(760, 480);
    Edit1 = ui::edit(this, "Edit1");
    DBGridEh1 = g::makeGrid(this, "DBGridEh1",
                            {s(u"单位编号"), s(u"单位全称"), s(u"联系人"), s(u"联系电话"), s(u"联系地址"), s(u"备注")});
    Button1 = ui::button(this, "Button1", s(u"查询"));
    Button2 = ui::button(this, "Button2", s(u"添加"));
    Button3 = ui::button(this, "Button3", s(u"修改"));
    Button4 = ui::button(this, "Button4", s(u"删除"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(s(u"单位全称"), this));
    top->addWidget(Edit1);
    top->addWidget(Button1);
    top->addStretch();
    for (QPushButton* b : {Button2, Button3, Button4})
        top->addWidget(b);
    layout->addLayout(top);
    layout->addWidget(DBGridEh1);
    connect(Button1, &QPushButton::clicked, this, &TFgonghuoshang_xinxi::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFgonghuoshang_xinxi::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFgonghuoshang_xinxi::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFgonghuoshang_xinxi::Button4Click);
    // Double-clicking a row does the same as 修改.
    connect(DBGridEh1, &QTableWidget::cellDoubleClicked, this, &TFgonghuoshang_xinxi::Button3Click);
    // The list is loaded once at construction with the filter text as it stands.
    ui::guarded(this, [&] { reload(); });
}

void TFgonghuoshang_xinxi::reload()
{
    std::vector<QStringList> rows;
    QList<qlonglong> keys;
    for (const inv::Supplier& r : inv::suppliers(session_, Edit1->text().trimmed())) {
        rows.push_back({r.code, r.name, r.contact, r.phone, r.address, r.note});
        // The keys run parallel to the rows, so row i's key is the supplier id that edit and
        // delete later use.
        keys << r.id;
    }
    g::fill(DBGridEh1, rows, keys);
}

void TFgonghuoshang_xinxi::Button1Click()
{
    ui::guarded(this, [&] { reload(); });
}

void TFgonghuoshang_xinxi::edit(qlonglong id)
{
    inv::Supplier current;
    current.id = id;
    // An existing supplier is seeded from the current row's six grid cells rather than from a
    // fresh query; a missing cell becomes an empty string.
    if (id != 0) {
        const int row = g::currentRow(DBGridEh1);
        QStringList t;
        for (int c = 0; c < 6; ++c)
            t << (DBGridEh1->item(row, c) ? DBGridEh1->item(row, c)->text() : QString());
        current = {id, t[0], t[1], t[2], t[3], t[4], t[5]};
    }
    TFgonghuoshang_add editor(session_, current, this);
    // Cancelling leaves the grid untouched.
    if (editor.exec() == QDialog::Accepted)
        ui::guarded(this, [&] { reload(); });
}

void TFgonghuoshang_xinxi::Button2Click()
{
    edit(0);
}

void TFgonghuoshang_xinxi::Button3Click()
{
    // No row, or a row whose key is 0, is ignored.
    if (const qlonglong id = g::currentKey(DBGridEh1); id != 0)
        edit(id);
}

void TFgonghuoshang_xinxi::Button4Click()
{
    const qlonglong id = g::currentKey(DBGridEh1);
    if (id == 0 || !ui::confirm(this, s(u"确实要删除该供货商吗？"), true))
        return;
    ui::guarded(this, [&] {
        const auto done = inv::deleteSupplier(session_, id);
        // The list is reloaded even after a failed delete, so it is refreshed either way.
        if (!done.ok())
            ui::showMessage(this, done.text());
        reload();
    });
}

} // namespace fd
