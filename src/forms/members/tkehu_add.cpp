/*
 * Edits one customer and member card, either creating a record or updating one depending on
 * editingExisting. Line edits are named after their fields and found again by objectName through
 * field(). setCustomer, the Enter chain and Button1Click all rely on those names; the edit named
 * 储值金额 is labelled 入卡金额. setCustomer loads a record into customer_ and the edits, and showEvent
 * refills the staff and card type lists and selects customer_'s values. Button1Click copies the
 * edits over customer_. It then either updates the record, or creates it with the paid and
 * credited amounts and announces the receipt, and in both cases stores the saved id in savedId_.
 */
#include "tkehu_add.h"

#include "biz/session.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace fd {

namespace {
// Converts a UTF-16 literal such as u"姓名" into the QString used both as an edit's objectName and
// as the key field() searches for.
QString q(const char16_t* s) { return QString::fromUtf16(s); }
const QString DateText = QStringLiteral("yyyy-MM-dd");
} // namespace

Tkehu_add::Tkehu_add(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tkehu_add"));
    setWindowTitle(QStringLiteral("客户管理"));
    auto* layout = new QVBoxLayout(this);
    // findChild searches recursively, so edits stay reachable by name after the form layouts place
    // them inside the group boxes.
    auto addEdit = [this](QFormLayout* form, const char16_t* name, const QString& label) {
        auto* e = new QLineEdit(this);
        e->setObjectName(q(name));
        form->addRow(label, e);
        return e;
    };

    auto* common = new QGroupBox(QStringLiteral("常用项"), this);
    auto* commonForm = new QFormLayout(common);
    addEdit(commonForm, u"姓名", QStringLiteral("姓名"));
    addEdit(commonForm, u"联系地址", QStringLiteral("联系地址"));
    addEdit(commonForm, u"联系电话", QStringLiteral("联系电话"));
    auto* birthRow = new QHBoxLayout;
    // This read-only text, written by dp1, is what Button1Click saves. When it is empty the birth
    // date is stored as invalid, even though dp1 always holds some date.
    auto* birth = new QLineEdit(this);
    birth->setObjectName(QStringLiteral("出生日期"));
    birth->setReadOnly(true);
    dp1 = new QDateEdit(this);
    dp1->setObjectName(QStringLiteral("dp1"));
    dp1->setCalendarPopup(true);
    dp1->setDisplayFormat(DateText);
    birthRow->addWidget(birth, 1);
    birthRow->addWidget(dp1);
    commonForm->addRow(QStringLiteral("出生日期"), birthRow);
    sex_ = new QComboBox(this);
    sex_->setObjectName(QStringLiteral("性别"));
    sex_->addItems({QStringLiteral("男"), QStringLiteral("女")});
    commonForm->addRow(QStringLiteral("性别"), sex_);
    addEdit(commonForm, u"客户备注", QStringLiteral("客户备注"));
    layout->addWidget(common);

    auto* optional = new QGroupBox(QStringLiteral("选填项"), this);
    auto* optionalForm = new QFormLayout(optional);
    addEdit(optionalForm, u"客户单位", QStringLiteral("客户单位"));
    addEdit(optionalForm, u"身份证号", QStringLiteral("身份证号"));
    addEdit(optionalForm, u"职位", QStringLiteral("职位"));
    layout->addWidget(optional);

    auto* card = new QGroupBox(QStringLiteral("会员卡信息"), this);
    auto* cardForm = new QFormLayout(card);
    cardType_ = new QComboBox(this);
    cardType_->setObjectName(QStringLiteral("会员卡类型"));
    cardForm->addRow(QStringLiteral("会员卡类型"), cardType_);
    QLineEdit* cardNo = addEdit(cardForm, u"卡号", QStringLiteral("卡号"));
    cardNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), cardNo));
    addEdit(cardForm, u"储值金额", QStringLiteral("入卡金额"));
    issuer_ = new QComboBox(this);
    issuer_->setObjectName(QStringLiteral("办卡人"));
    cardForm->addRow(QStringLiteral("提成人"), issuer_);
    Edit1 = addEdit(cardForm, u"Edit1", QStringLiteral("支付金额"));
    addEdit(cardForm, u"折扣率", QStringLiteral("折扣率"));
    layout->addWidget(card);

    auto* buttons = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("打印收据"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto* ok = ui::button(this, "Button1", QStringLiteral("确定"));
    auto* cancel = ui::button(this, "Button2", QStringLiteral("取消"));
    buttons->addWidget(CheckBox1);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &Tkehu_add::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // textActivated fires only on a user's choice, not on the refill or setCurrentIndex in
    // showEvent, so loading a record keeps its stored discount rate.
    connect(cardType_, &QComboBox::textActivated, this, &Tkehu_add::typeChosen);
    connect(dp1, &QDateEdit::dateChanged, this,
            [birth](const QDate& d) { birth->setText(d.toString(DateText)); });
    // By default the card receives what was paid; a bonus is typed over it.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Emptying 支付金额 leaves the credit as it was instead of blanking it.
        if (!text.isEmpty())
            field(u"储值金额")->setText(text);
    });
    // Enter walks through the boxes in the order they are usually filled.
    const std::pair<const char16_t*, const char16_t*> enterOrder[] = {
        {u"卡号", u"姓名"},         {u"姓名", u"客户单位"},     {u"客户单位", u"身份证号"},
        {u"身份证号", u"出生日期"}, {u"出生日期", u"联系地址"}, {u"联系地址", u"联系电话"},
        {u"职位", u"身份证号"},     {u"客户备注", u"联系电话"},
    };
    // Each pair sends Enter in the first box to the second, e.g. 卡号 → 姓名 → 客户单位 → 身份证号; using next
    // as the context object drops the link if that edit is destroyed.
    for (const auto& [from, to] : enterOrder) {
        QLineEdit* next = field(to);
        connect(field(from), &QLineEdit::returnPressed, next, [next] { next->setFocus(); });
    }
    connect(field(u"联系电话"), &QLineEdit::returnPressed, ok, [ok] { ok->setFocus(); });
}

QLineEdit* Tkehu_add::field(const char16_t* name) const { return findChild<QLineEdit*>(q(name)); }

// customer_ is the base Button1Click starts from, so fields with no edit, such as id, survive the
// save.
void Tkehu_add::setCustomer(const members::Customer& c)
{
    customer_ = c;
    field(u"姓名")->setText(c.name);
    field(u"联系地址")->setText(c.address);
    field(u"联系电话")->setText(c.phone);
    field(u"客户备注")->setText(c.remark);
    field(u"客户单位")->setText(c.company);
    field(u"身份证号")->setText(c.idNumber);
    field(u"职位")->setText(c.position);
    field(u"卡号")->setText(c.cardNo);
    field(u"折扣率")->setText(c.discountRate.toString());
    sex_->setCurrentText(c.sex);
    // dateChanged does not fire for an invalid date or one dp1 already holds, so the next line
    // writes the text itself, empty when the date is invalid.
    if (c.birthDate.isValid())
        dp1->setDate(c.birthDate); // writes 出生日期
    field(u"出生日期")->setText(c.birthDate.isValid() ? c.birthDate.toString(DateText) : QString());
    field(u"储值金额")->setText(c.balance.toString());
    Edit1->setText(c.paid.toString());
}

void Tkehu_add::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui::guarded(this, [&] {
        issuer_->clear();
        issuer_->addItems(members::staffNames(session_.venue()));
        cardType_->clear();
        cardType_->addItems(members::cardTypes(session_.venue()));
    });
    // Selection runs after the refill, so customer_'s values are looked up in the new lists; a
    // value not listed gives findText -1 and no selection.
    issuer_->setCurrentIndex(issuer_->findText(customer_.issuer));
    cardType_->setCurrentIndex(cardType_->findText(customer_.cardType));
    // Money moves on an existing card only through recharge and settlement.
    field(u"储值金额")->setEnabled(editingExisting == 0);
    Edit1->setEnabled(editingExisting == 0);
    field(u"卡号")->setFocus();
}

void Tkehu_add::typeChosen(const QString& type)
{
    ui::guarded(this, [&] { field(u"折扣率")->setText(members::typeDiscount(session_.venue(), type).toString()); });
}

void Tkehu_add::Button1Click()
{
    QLineEdit* credit = field(u"储值金额");
    // An empty credit is written back as "0" so that amountOf can parse it for a new card.
    if (credit->text().trimmed().isEmpty())
        credit->setText(QStringLiteral("0"));
    members::Customer c = customer_;
    c.name = field(u"姓名")->text().trimmed();
    c.address = field(u"联系地址")->text().trimmed();
    c.phone = field(u"联系电话")->text().trimmed();
    c.remark = field(u"客户备注")->text();
    c.company = field(u"客户单位")->text().trimmed();
    c.idNumber = field(u"身份证号")->text().trimmed();
    c.position = field(u"职位")->text().trimmed();
    c.cardNo = field(u"卡号")->text().trimmed();
    c.sex = sex_->currentText();
    c.cardType = cardType_->currentText();
    c.issuer = issuer_->currentText();
    const QString birth = field(u"出生日期")->text();
    // The pattern matches the text dp1 writes; text that does not parse gives an invalid date.
    c.birthDate = birth.isEmpty() ? QDate() : QDate::fromString(birth, DateText);
    const QString rateText = field(u"折扣率")->text().trimmed();
    // An empty rate defaults to Money::fromInt(10); a rate that fails to parse ends the click
    // before anything is saved.
    if (rateText.isEmpty()) {
        c.discountRate = Money::fromInt(10);
    } else {
        const auto rate = members::amountOf(this, rateText, QStringLiteral("折扣率"));
        if (!rate)
            return;
        c.discountRate = *rate;
    }

    // Only when editingExisting equals 1 is updateCustomer called; the paid and credited amounts
    // are then neither parsed nor sent.
    if (editingExisting == 1) {
        ui::guarded(this, [&] {
            const Result<void> r = members::updateCustomer(session_, c);
            if (!r) {
                ui::showMessage(this, r.text());
                return;
            }
            savedId_ = c.id;
            accept();
        });
        return;
    }

    const auto paid = members::amountOf(this, Edit1->text().trimmed(), QStringLiteral("支付金额"));
    if (!paid)
        return;
    const auto credited = members::amountOf(this, credit->text().trimmed(), QStringLiteral("入卡金额"));
    if (!credited)
        return;
    bool saved = false;
    // saved turns true only after createCustomer succeeds inside the guard, so the receipt is
    // announced and the dialog accepted only in that case.
    ui::guarded(this, [&] {
        auto r = members::createCustomer(session_, {c, *paid, *credited, CheckBox1->isChecked()});
        if (!r) {
            ui::showMessage(this, r.text());
            return;
        }
        savedId_ = r->id;
        receipt_ = r->receipt;
        saved = true;
    });
    if (!saved)
        return;
    members::sayReceipt(this, receipt_);
    accept();
}

} // namespace fd
