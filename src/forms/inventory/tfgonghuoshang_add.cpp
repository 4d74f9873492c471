/*
 * Edits one supplier in a dialog. The constructor copies the supplier's six text fields into edits
 * and keeps its id. The confirm button saves them through saveSupplier. The dialog is accepted
 * only when saving succeeds; a failure shows the message and leaves it open for correction.
 */
#include "tfgonghuoshang_add.h"
#include "forms/common/ui.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

using ui::s;

namespace {
}

TFgonghuoshang_add::TFgonghuoshang_add(Session& session, const inventory::Supplier& supplier, QWidget* parent)
    : QDialog(parent), session_(session), id_(supplier.id)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFgonghuoshang_add"));
    setWindowTitle(s(u"供货商编辑"));
    Edit1 = ui::edit(this, "Edit1");
    Edit2 = ui::edit(this, "Edit2");
    Edit3 = ui::edit(this, "Edit3");
    Edit4 = ui::edit(this, "Edit4");
    Edit5 = ui::edit(this, "Edit5");
    Edit6 = ui::edit(this, "Edit6");
    Edit1->setText(supplier.code);
    Edit2->setText(supplier.name);
    Edit3->setText(supplier.contact);
    Edit4->setText(supplier.phone);
    Edit5->setText(supplier.address);
    Edit6->setText(supplier.note);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(s(u"单位编号"), Edit1);
    form->addRow(s(u"单位全称"), Edit2);
    form->addRow(s(u"联系人"), Edit3);
    form->addRow(s(u"联系电话"), Edit4);
    form->addRow(s(u"联系地址"), Edit5);
    form->addRow(s(u"备注"), Edit6);
    layout->addLayout(form);
    // Only the returned confirm button is connected here; the other button of the row is left to
    // okCancelRow.
    Button1 = ui::okCancelRow(this, layout);
    connect(Button1, &QPushButton::clicked, this, &TFgonghuoshang_add::Button1Click);
}

void TFgonghuoshang_add::Button1Click()
{
    // Every field is trimmed before saving. The id kept from construction decides which supplier
    // is written, and 0 means a new one.
    inventory::Supplier r{id_,           Edit1->text().trimmed(), Edit2->text().trimmed(), Edit3->text().trimmed(),
                          Edit4->text().trimmed(), Edit5->text().trimmed(), Edit6->text().trimmed()};
    ui::guarded(this, [&] {
        const auto saved = inventory::saveSupplier(session_, r);
        if (!saved.ok()) {
            ui::showMessage(this, saved.text());
            return;
        }
        accept();
    });
}

} // namespace fd
