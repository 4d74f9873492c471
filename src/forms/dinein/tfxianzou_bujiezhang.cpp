/*
 * Lets a table's guests leave without paying. prepare() shows the table, the main tag of its bill
 * and the partner tables from dinein::leaveParty. Button1Click() passes the table and the chosen
 * partner to dinein::leaveUnpaid, then emits tableLeft and closes on success.
 */
#include "tfxianzou_bujiezhang.h"
#include "biz/dinein/regroup.h"
#include "biz/session.h"
#include "forms/common/ui.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

TFxianzou_bujiezhang::TFxianzou_bujiezhang(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFxianzou_bujiezhang"));
    setWindowTitle(QStringLiteral("先走不结帐"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Label2 = ui::label(this, "Label2");
    Label4 = ui::label(this, "Label4");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    form->addRow(QStringLiteral("手牌号："), Label2);
    form->addRow(QStringLiteral("主牌号："), Label4);
    form->addRow(QStringLiteral("选择结帐伙伴手牌："), ComboBox1);
    layout->addLayout(form);
    auto* hint = new QLabel(QStringLiteral("提示：必须是合并结账的手牌"), this);
    hint->setObjectName(QStringLiteral("Label5"));
    layout->addWidget(hint);
    connect(ui::okCancelRow(this, layout), &QPushButton::clicked, this, &TFxianzou_bujiezhang::Button1Click);
}

void TFxianzou_bujiezhang::prepare(const QString& tableNo)
{
    Label2->setText(tableNo);
    // The label and list are cleared first, so a failed read shows no main tag or partners left
    // over from an earlier table.
    Label4->clear();
    ComboBox1->clear();
    ui::guarded(this, [&] {
        const dinein::LeaveParty party = dinein::leaveParty(session_.venue(), tableNo);
        Label4->setText(party.mainTag);
        ComboBox1->addItems(party.partners);
    });
    ComboBox1->setCurrentIndex(-1);
}

void TFxianzou_bujiezhang::Button1Click()
{
    Result<void> r;
    if (!ui::guarded(this, [&] { r = dinein::leaveUnpaid(session_, {Label2->text(), ComboBox1->currentText()}); }))
        return;
    if (!r) {
        ui::showMessage(this, r.text());
        // Only a Stale refusal reloads the party; other refusals keep the partners shown and the
        // current choice.
        if (r.code() == Refusal::Code::Stale)
            prepare(Label2->text());
        return;
    }
    emit tableLeft();
    accept();
}

} // namespace fd
