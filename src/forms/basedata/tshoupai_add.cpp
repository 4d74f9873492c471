/*
 * Edits one table's number, area and name. With a nonzero id, the boxes are filled from the
 * matching entry of bd::tables, and "确定" saves through updateTable. With id 0 the boxes start
 * empty and "确定" goes to addTable. A refusal is shown and the dialog stays open, so only a
 * successful save accepts it.
 */
#include "tshoupai_add.h"
#include "biz/basedata/places.h"
#include "biz/session.h"
#include "forms/common/ui.h"
#include "tablefields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

namespace bd = basedata;

using ui::s;

Tshoupai_add::Tshoupai_add(Session& session, qlonglong id, QWidget* parent)
    : QDialog(parent), session_(session), id_(id)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tshoupai_add"));
    setWindowTitle(s(u"餐台设置"));
    Edit1 = ui::edit(this, "Edit1");
    ComboBox1 = bd::areaChoice(session_, this);
    Edit2 = ui::edit(this, "Edit2");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    form->addRow(s(u"手牌号"), Edit1);
    form->addRow(s(u"包房区域"), ComboBox1);
    form->addRow(s(u"名称"), Edit2);
    Button1 = ui::okCancelRow(this, layout);
    // Every table is read to find the one with id_. No match, as for id 0, leaves the three boxes
    // empty.
    for (const auto& t : bd::tables(session_))
        if (t.id == id_) {
            Edit1->setText(t.no);
            ComboBox1->setCurrentText(t.area);
            Edit2->setText(t.name);
        }
    // Enter in the number box only moves the focus on to the area; it saves nothing.
    connect(Edit1, &QLineEdit::returnPressed, ComboBox1, qOverload<>(&QWidget::setFocus));
    connect(Button1, &QPushButton::clicked, this, &Tshoupai_add::Button1Click);
}

void Tshoupai_add::Button1Click()
{
    ui::guarded(this, [&] {
        const bd::Table t{id_, Edit1->text(), ComboBox1->currentText(), Edit2->text(), {}};
        // id_ 0 is what selects adding; any other id updates that record.
        const Result<void> done = id_ == 0 ? bd::addTable(session_, t) : bd::updateTable(session_, id_, t);
        if (!done) {
            ui::showMessage(this, done.text());
            return;
        }
        // Reached only when the add or update succeeded.
        accept();
    });
}

} // namespace fd
