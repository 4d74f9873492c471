/*
 * Recharges a member card in two steps. Button3Click looks the card up by number, fills the
 * read-only customer fields and keeps the card id in the hidden Label1. Button4Click then asks the
 * administrator prompt and parses the paid and credited amounts. It calls members::recharge with
 * that id and the typed card number. On success it keeps the receipt outcome, emits recharged and
 * clears the fields. Each time the dialog is shown, the previous card is cleared.
 */
#include "thuiyuanka_banli.h"

#include "forms/common/tguadan_mima.h"
#include "biz/session.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace fd {

Thuiyuanka_banli::Thuiyuanka_banli(Session& session, AdministratorPrompt* prompt, QWidget* parent)
    : QDialog(parent), session_(session), prompt_(prompt)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Thuiyuanka_banli"));
    setWindowTitle(QStringLiteral("会员卡办理"));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("会员卡充值"));
    layout->addWidget(tabs);
    auto* form = new QFormLayout(page);

    auto* lookup = new QHBoxLayout;
    Edit5 = ui::edit(page, "Edit5");
    // Only digits, or nothing, can be typed as the card number.
    Edit5->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), Edit5));
    auto* find = ui::button(page, "Button3", QStringLiteral("查询"));
    lookup->addWidget(Edit5, 1);
    lookup->addWidget(find);
    form->addRow(QStringLiteral("请输入会员卡号"), lookup);
    auto shown = [&](const char* name, const QString& label) {
        QLineEdit* e = ui::edit(page, name);
        e->setReadOnly(true);
        form->addRow(label, e);
        return e;
    };
    Edit1 = shown("Edit1", QStringLiteral("姓名"));
    Edit3 = shown("Edit3", QStringLiteral("性别"));
    Edit4 = shown("Edit4", QStringLiteral("联系电话"));
    Edit6 = shown("Edit6", QStringLiteral("出生日期"));
    Edit9 = shown("Edit9", QStringLiteral("还剩金额"));
    Edit10 = shown("Edit10", QStringLiteral("会员卡类型"));
    Edit8 = ui::edit(page, "Edit8");
    form->addRow(QStringLiteral("支付金额"), Edit8);
    Edit2 = ui::edit(page, "Edit2");
    form->addRow(QStringLiteral("入卡金额"), Edit2);
    // Label1 is never shown; it carries the id of the last card found to Button4Click, where
    // toLongLong reads it back, and clearCard empties it with the other fields.
    Label1 = new QLabel(page);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();

    auto* buttons = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("打印收据"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto* ok = ui::button(this, "Button4", QStringLiteral("确定"));
    auto* cancel = ui::button(this, "Button5", QStringLiteral("取消"));
    buttons->addWidget(CheckBox1);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(find, &QPushButton::clicked, this, &Thuiyuanka_banli::Button3Click);
    connect(Edit5, &QLineEdit::returnPressed, this, &Thuiyuanka_banli::Button3Click);
    connect(ok, &QPushButton::clicked, this, &Thuiyuanka_banli::Button4Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // By default the card receives what is paid; a bonus or a fee is typed over it.
    connect(Edit8, &QLineEdit::textEdited, Edit2, &QLineEdit::setText);
}

void Thuiyuanka_banli::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Clearing on every show stops a reopened dialog from keeping the previous card, its id or
    // typed amounts.
    clearCard();
    Edit5->setFocus();
}

void Thuiyuanka_banli::clearCard()
{
    // Edit5 is left out, so the card number typed stays for the next lookup or the recharge.
    for (QLineEdit* e : {Edit1, Edit3, Edit4, Edit6, Edit9, Edit10, Edit8, Edit2})
        e->clear();
    Label1->clear();
}

void Thuiyuanka_banli::Button3Click()
{
    const QString cardNo = Edit5->text().trimmed();
    if (cardNo.isEmpty()) {
        ui::showMessage(this, QStringLiteral("请输入卡号"));
        return;
    }
    ui::guarded(this, [&] {
        const std::optional<members::Customer> c = members::findCard(session_.venue(), cardNo);
        // Clearing comes before the result is checked, so a failed lookup also leaves no earlier
        // card shown or remembered in Label1.
        clearCard();
        if (!c) {
            ui::showMessage(this, QString::fromUtf16(members::CardNotFound));
            return;
        }
        Label1->setText(QString::number(c->id));
        Edit1->setText(c->name);
        Edit3->setText(c->sex);
        Edit4->setText(c->phone);
        Edit6->setText(c->birthDate.toString(QStringLiteral("yyyy-MM-dd")));
        Edit9->setText(c->balance.toString());
        Edit10->setText(c->cardType);
    });
}

void Thuiyuanka_banli::Button4Click()
{
    // A null prompt refuses every recharge with the same message a wrong password gets.
    if (!prompt_ || !prompt_->askAdministrator()) {
        ui::showMessage(this, QStringLiteral("管理密码不正确！！"));
        return;
    }
    // Each amount goes through members::amountOf with its field label; an empty result ends the
    // click before anything is sent.
    const auto paid = members::amountOf(this, Edit8->text().trimmed(), QStringLiteral("支付金额"));
    if (!paid)
        return;
    const auto credited = members::amountOf(this, Edit2->text().trimmed(), QStringLiteral("入卡金额"));
    if (!credited)
        return;
    const QString cardNo = Edit5->text().trimmed();
    std::optional<members::Recharged> done;
    // done is set only when recharge succeeds inside the guarded block; the check after it stops
    // every other path before the success message.
    ui::guarded(this, [&] {
        auto r = members::recharge(session_, {Label1->text().toLongLong(), cardNo, *paid, *credited,
                                              CheckBox1->isChecked()});
        if (!r) {
            ui::showMessage(this, r.text());
            return;
        }
        done = r.value();
    });
    if (!done)
        return;
    ui::showMessage(this, QStringLiteral("储值完毕！！"));
    receipt_ = done->receipt;
    members::sayReceipt(this, receipt_);
    // Listeners get the card number as typed in Edit5 and the balance returned by recharge, not
    // the figure shown in Edit9.
    emit recharged(cardNo, done->balance);
    clearCard();
}

} // namespace fd
