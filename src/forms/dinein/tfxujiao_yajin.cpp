/*
 * Keeps the extra-deposit dialog for one table. prepare shows the table number and resets the
 * amount to 0. The OK button and Enter in the amount both run Button1Click, which parses the
 * amount and passes it with the table to dinein::addDeposit. A refusal is shown and the window
 * stays open; success shows a message, emits depositChanged and closes with accept.
 */
#include "tfxujiao_yajin.h"
#include "biz/dinein/regroup.h"
#include "biz/session.h"
#include "forms/common/ui.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

TFxujiao_yajin::TFxujiao_yajin(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFxujiao_yajin"));
    setWindowTitle(QStringLiteral("续交押金"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit1 = ui::edit(this, "Edit1");
    form->addRow(QStringLiteral("手牌号："), Label2);
    form->addRow(QStringLiteral("续交押金："), Edit1);
    layout->addLayout(form);
    auto* hint = new QLabel(QStringLiteral("退押金请写负数"), this);
    hint->setObjectName(QStringLiteral("Label3"));
    layout->addWidget(hint);
    connect(ui::okCancelRow(this, layout), &QPushButton::clicked, this, &TFxujiao_yajin::Button1Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFxujiao_yajin::Button1Click);
}

void TFxujiao_yajin::prepare(const QString& tableNo)
{
    Label2->setText(tableNo);
    Edit1->setText(QStringLiteral("0"));
}

void TFxujiao_yajin::Button1Click()
{
    // r is read only after ui::guarded returned true, so an exception from the parse or the call
    // leaves the window open and r unread.
    Result<void> r;
    // The amount is read as money before anything is written: text that is no
    // number is said, not taken for 0.
    if (!ui::guarded(this, [&] { r = dinein::addDeposit(session_, Label2->text(), Money::parse(Edit1->text().trimmed())); }))
        return;
    if (!r) {
        ui::showMessage(this, r.text());
        return;
    }
    ui::showMessage(this, QStringLiteral("押金续交完毕"));
    // depositChanged is emitted before accept, while the dialog still exists, so listeners can
    // refresh before it closes.
    emit depositChanged();
    accept();
}

} // namespace fd
