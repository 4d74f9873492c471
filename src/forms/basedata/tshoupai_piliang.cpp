/*
 * Adds a run of tables at once from a prefix, a first and last number and an area. All four go as
 * typed text to addTables, which does every check. Its refusal text is shown and the dialog stays
 * open. Success says "添加成功！！" and accepts the dialog.
 */
#include "tshoupai_piliang.h"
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

Tshoupai_piliang::Tshoupai_piliang(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tshoupai_piliang"));
    setWindowTitle(s(u"批量增加"));
    Edit1 = ui::edit(this, "Edit1");
    Edit2 = ui::edit(this, "Edit2");
    Edit3 = ui::edit(this, "Edit3");
    ComboBox1 = bd::areaChoice(session_, this);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    form->addRow(s(u"前缀"), Edit1);
    form->addRow(s(u"起始号"), Edit2);
    form->addRow(s(u"结束号"), Edit3);
    form->addRow(s(u"包房区域"), ComboBox1);
    Button1 = ui::okCancelRow(this, layout);
    connect(Button1, &QPushButton::clicked, this, &Tshoupai_piliang::Button1Click);
}

void Tshoupai_piliang::Button1Click()
{
    ui::guarded(this, [&] {
        // The numbers are not parsed here. Empty, non-numeric or reversed ranges are left to
        // addTables, and its result's text is what the user sees.
        const auto out = bd::addTables(session_, {Edit1->text(), Edit2->text(), Edit3->text(), ComboBox1->currentText()});
        if (!out) {
            ui::showMessage(this, out.text());
            return;
        }
        // The confirmation comes before accept, so the dialog closes only after the user has
        // dismissed it.
        ui::showMessage(this, s(u"添加成功！！"));
        accept();
    });
}

} // namespace fd
