/*
 * Moves a table's guests to a free table. prepare() shows the original table in Label2 and fills
 * the combo with the free tables from dinein::freeTables. Button1Click() then passes both table
 * numbers to dinein::changeTable; on success it emits tableChanged and closes.
 */
#include "tfgenghuan_cantai.h"
#include "biz/dinein/opening.h"
#include "biz/dinein/regroup.h"
#include "biz/session.h"
#include "forms/common/ui.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

TFgenghuan_cantai::TFgenghuan_cantai(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFgenghuan_cantai"));
    setWindowTitle(QStringLiteral("更换餐台"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    form->addRow(QStringLiteral("原餐台："), Label2);
    form->addRow(QStringLiteral("更换为："), ComboBox1);
    layout->addLayout(form);
    connect(ui::okCancelRow(this, layout), &QPushButton::clicked, this, &TFgenghuan_cantai::Button1Click);
}

void TFgenghuan_cantai::prepare(const QString& tableNo)
{
    Label2->setText(tableNo);
    ComboBox1->clear();
    ui::guarded(this, [&] { ComboBox1->addItems(dinein::freeTables(session_.venue(), tableNo)); });
    // Index -1 leaves no target chosen, so the user has to pick one; an untouched box sends an
    // empty table number.
    ComboBox1->setCurrentIndex(-1);
}

void TFgenghuan_cantai::Button1Click()
{
    Result<void> r;
    try {
        r = dinein::changeTable(session_, {Label2->text(), ComboBox1->currentText()});
    } catch (const DbError&) {
        // Rolled back: the table is still where it was.
        ui::showMessage(this, QStringLiteral("更换失败"));
        return;
    }
    if (!r) {
        ui::showMessage(this, r.text());
        // Any refusal except Invalid reloads the free-table list for the same table. An Invalid
        // refusal leaves the list and the current choice as they are.
        if (r.code() != Refusal::Code::Invalid)
            prepare(Label2->text());
        return;
    }
    emit tableChanged();
    accept();
}

} // namespace fd
