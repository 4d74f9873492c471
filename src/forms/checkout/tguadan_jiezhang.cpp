/*
 * Repays one owed credit bill: on show it loads the bill named by dailyNo, lists its lines and
 * shows the figures that checkout::repaymentDue works out from the bill and the current
 * RepayTerms. Each control that changes the terms (write-off, overall rate, member card, free
 * bill, payment mode) edits terms_ and calls recompute, which refreshes due_ and the read-only
 * boxes or, on a MoneyError, says why and leaves them. The filling_ flag is raised while code
 * fills boxes so the lookup and edit handlers ignore those changes. Settling, the printed preview
 * and the split repayment each build their request from terms_, due_ and the boxes.
 */
#include "tguadan_jiezhang.h"

#include "biz/checkout/member.h"
#include "biz/session.h"
#include "common/paths.h"
#include "common/buglog.h"
#include "forms/checkout/tguadan_lianhe_jiezhang.h"
#include "forms/checkout/tjiezhang.h"
#include "forms/common/tguadan_mima.h"
#include "forms/checkout/settling.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

using checkout::PaymentMode;

namespace {

QLineEdit* namedEdit(QWidget* parent, const char* name, bool readOnly = false)
{
    QLineEdit* e = ui::edit(parent, name);
    e->setReadOnly(readOnly);
    return e;
}

// A number still being typed: nothing to convert yet.
bool unfinished(const QString& text)
{
    // A bare sign, a bare point and the two together count as partial input; for example "-."
    // returns true while "-.5" goes on to be converted.
    const QString t = text.trimmed();
    return t.isEmpty() || t == u"-" || t == u"." || t == u"-.";
}

Money boxMoney(const QLineEdit* box)
{
    // A blank box counts as the default Money; any other text goes to Money::parse, and
    // Button2Click and Button3Click catch MoneyError around this call.
    return box->text().trimmed().isEmpty() ? Money() : Money::parse(box->text());
}

// Venues whose services are given by technicians; elsewhere the lines' staff
// are waiters and the counter is the cashier's.
bool servedByTechnicians(VenueType type)
{
    return type == VenueType::Bath || type == VenueType::FootSpa || type == VenueType::Beauty ||
           type == VenueType::Massage;
}

} // namespace

Tguadan_jiezhang::Tguadan_jiezhang(Session& session, Tguadan_mima* prompt, QWidget* parent)
    : QDialog(parent), session_(session), prompt_(prompt)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tguadan_jiezhang"));
    setWindowTitle(QStringLiteral("挂单归还"));
    auto* layout = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("结帐餐台："), this));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    head->addWidget(Label2);
    head->addStretch(1);
    left->addLayout(head);
    // Six columns: the last holds each line's technician or waiter, its caption chosen by the
    // venue type, and it is hidden when the settings hide the technician column.
    DBGrid1 = new QTableWidget(0, 6, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    const bool technicians = servedByTechnicians(session_.sz.venueType);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("消费项目"), QStringLiteral("单价"), QStringLiteral("消费数量"),
                                        QStringLiteral("金额"), QStringLiteral("参与打折"),
                                        technicians ? QStringLiteral("技师") : QStringLiteral("服务员")});
    DBGrid1->setColumnHidden(5, session_.sz.showTechnician == TechnicianColumn::Hidden);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->setVisible(false);
    ui::fitGrid(DBGrid1, 0);
    left->addWidget(DBGrid1, 1);

    auto* memberRow = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("会员消费"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    memberRow->addWidget(CheckBox1);
    memberRow->addStretch(1);
    left->addLayout(memberRow);
    GroupBox1 = new QGroupBox(QStringLiteral("会员消费信息"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* member = new QGridLayout(GroupBox1);
    Edit1 = namedEdit(GroupBox1, "Edit1");
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    Edit2 = namedEdit(GroupBox1, "Edit2", true);
    Edit3 = namedEdit(GroupBox1, "Edit3", true);
    Edit4 = namedEdit(GroupBox1, "Edit4", true);
    Edit5 = namedEdit(GroupBox1, "Edit5", true);
    const std::pair<const char*, QLineEdit*> memberFields[] = {
        {"会员卡号", Edit1}, {"会员姓名", Edit2}, {"会员级别", Edit3}, {"打折比率", Edit4}, {"卡余额", Edit5}};
    // The five member fields are laid out two to a row, each label followed by its box: field at
    // goes to row at/2 starting at column (at%2)*2, so 打折比率 (at = 3) lands in row 1, columns 2 and
    // 3, and 卡余额 (at = 4) starts row 2 alone.
    int at = 0;
    for (const auto& [caption, box] : memberFields) {
        member->addWidget(new QLabel(QString::fromUtf8(caption), GroupBox1), at / 2, (at % 2) * 2);
        member->addWidget(box, at / 2, (at % 2) * 2 + 1);
        ++at;
    }
    left->addWidget(GroupBox1);
    layout->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    auto* form = new QFormLayout;
    Edit6 = namedEdit(this, "Edit6", true);
    Edit7 = namedEdit(this, "Edit7", true);
    Edit8 = namedEdit(this, "Edit8");
    Edit9 = namedEdit(this, "Edit9", true);
    Edit10 = namedEdit(this, "Edit10", true);
    Edit11 = namedEdit(this, "Edit11", true);
    Edit12 = namedEdit(this, "Edit12");
    Edit13 = namedEdit(this, "Edit13", true);
    Edit14 = namedEdit(this, "Edit14");
    Edit15 = namedEdit(this, "Edit15");
    Label12 = new QLabel(QString::fromUtf16(CashCaption), this);
    Label12->setObjectName(QStringLiteral("Label12"));
    auto* payRow = new QHBoxLayout;
    rb1 = new QRadioButton(QStringLiteral("现金"), this);
    rb1->setObjectName(QStringLiteral("rb1"));
    rb2 = new QRadioButton(QStringLiteral("储值卡"), this);
    rb2->setObjectName(QStringLiteral("rb2"));
    payRow->addWidget(Edit12, 1);
    payRow->addWidget(rb1);
    payRow->addWidget(rb2);
    form->addRow(QStringLiteral("消费金额"), Edit6);
    form->addRow(QStringLiteral("会员优惠"), Edit7);
    form->addRow(QStringLiteral("抹零"), Edit8);
    form->addRow(QStringLiteral("应收金额"), Edit9);
    form->addRow(QStringLiteral("押金"), Edit10);
    form->addRow(QStringLiteral("实收金额"), Edit11);
    form->addRow(Label12, payRow);
    form->addRow(QStringLiteral("找零"), Edit13);
    form->addRow(QStringLiteral("发票金额"), Edit14);
    form->addRow(technicians ? QStringLiteral("吧台员") : QStringLiteral("收银员"), Edit15);
    right->addLayout(form);

    auto* discount = new QHBoxLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The overall discount choices run from 10 down to 1, so the first entry is 10.
    for (int r = 10; r >= 1; --r)
        ComboBox1->addItem(QString::number(r));
    auto* apply = ui::button(this, "Button4", QStringLiteral("确定"));
    discount->addWidget(new QLabel(QStringLiteral("整体打折"), this));
    discount->addWidget(ComboBox1, 1);
    discount->addWidget(apply);
    right->addLayout(discount);

    auto* boxes = new QHBoxLayout;
    cb2 = new QCheckBox(QStringLiteral("打印"), this);
    cb2->setObjectName(QStringLiteral("cb2"));
    CheckBox2 = new QCheckBox(QStringLiteral("免单"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    boxes->addWidget(cb2);
    boxes->addWidget(CheckBox2);
    right->addLayout(boxes);
    auto* settle = ui::button(this, "Button1", QStringLiteral("立即结帐F5"));
    auto* print = ui::button(this, "Button2", QStringLiteral("打印"));
    auto* joint = ui::button(this, "Button3", QStringLiteral("联合结帐"));
    right->addWidget(settle);
    right->addWidget(print);
    right->addWidget(joint);
    right->addStretch(1);
    layout->addLayout(right, 2);

    connect(settle, &QPushButton::clicked, this, &Tguadan_jiezhang::Button1Click);
    connect(print, &QPushButton::clicked, this, &Tguadan_jiezhang::Button2Click);
    connect(joint, &QPushButton::clicked, this, &Tguadan_jiezhang::Button3Click);
    connect(apply, &QPushButton::clicked, this, &Tguadan_jiezhang::Button4Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &Tguadan_jiezhang::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &Tguadan_jiezhang::CheckBox2Click);
    // The radio buttons set the mode and then refresh the figures; the comma operator only
    // sequences the two calls.
    connect(rb1, &QRadioButton::clicked, this, [this] { setPaymentMode(PaymentMode::Cash), recompute(); });
    connect(rb2, &QRadioButton::clicked, this, [this] { setPaymentMode(PaymentMode::StoredValue), recompute(); });
    // 抹零 and 发票金额 share one handler, which tells them apart by sender(); textEdited fires for
    // typing, not for setText, so refilling the boxes does not re-enter it.
    connect(Edit8, &QLineEdit::textEdited, this, &Tguadan_jiezhang::Edit8Change);
    connect(Edit14, &QLineEdit::textEdited, this, &Tguadan_jiezhang::Edit8Change);
    connect(Edit12, &QLineEdit::textEdited, this, &Tguadan_jiezhang::Edit12Change);
    connect(Edit12, &QLineEdit::returnPressed, this, &Tguadan_jiezhang::Button1Click);
    // A card is looked up on Enter, on leaving the box, and while typing once the number has more
    // than three digits; cardLookup disables the box after a hit, which stops the later triggers
    // from looking it up again.
    connect(Edit1, &QLineEdit::returnPressed, this, &Tguadan_jiezhang::cardLookup);
    connect(Edit1, &QLineEdit::editingFinished, this, &Tguadan_jiezhang::cardLookup);
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!filling_ && text.size() > 3)
            cardLookup();
    });
    ui::showReadOnly(this);
    resize(900, 560);
}

void Tguadan_jiezhang::showEvent(QShowEvent* event)
{
    // FormShow runs before the base showEvent, so each show reloads the bill for the current
    // dailyNo and resets every choice.
    FormShow();
    QDialog::showEvent(event);
}

void Tguadan_jiezhang::keyPressEvent(QKeyEvent* event)
{
    // F5 settles, as in the checkout window.
    if (event->key() == Qt::Key_F5) {
        Button1Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tguadan_jiezhang::FormShow()
{
    // filling_ stays raised for the whole refill and drops on any return, so clearing the card box
    // cannot start a lookup half way.
    const QScopedValueRollback<bool> guard(filling_, true);
    // Terms restart from their defaults with the session's rounding mode, and a password kept from
    // an earlier free-bill grant is dropped.
    terms_ = checkout::RepayTerms();
    administratorPassword_.clear();
    terms_.roundingMode = session_.sz.roundingMode;
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(false);
    cb2->setChecked(true);
    GroupBox1->setVisible(false);
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4})
        e->clear();
    Edit1->setEnabled(true);
    Edit5->setText(QStringLiteral("0"));
    Edit14->setText(QStringLiteral("0"));
    Edit8->setReadOnly(false);
    rb1->setVisible(true);
    setPaymentMode(PaymentMode::Cash);
    DBGrid1->setRowCount(0);
    std::optional<checkout::OwedBill> bill;
    // When loading fails or finds nothing, the method stops with an empty grid and no figures
    // recomputed; bill_ keeps whatever it held before.
    if (!ui::guarded(this, [&] { bill = checkout::loadOwedBill(session_.venue(), dailyNo); }))
        return;
    if (!bill) {
        ui::showMessage(this, QStringLiteral("没有找到流水号") + dailyNo);
        return;
    }
    bill_ = std::move(*bill);
    Label2->setText(bill_.tableNo);
    ComboBox1->setCurrentText(bill_.rate.toString());
    for (const print::ReceiptLine& l : bill_.lines) {
        const int r = DBGrid1->rowCount();
        DBGrid1->insertRow(r);
        // The 参与打折 column is left blank for every line.
        const QString cells[] = {l.item, l.price.toString(), l.quantity.toString(), l.amount.toString(), QString(),
                                 l.technician};
        for (int c = 0; c < 6; ++c)
            DBGrid1->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    recompute();
    Edit12->setFocus();
}

void Tguadan_jiezhang::setPaymentMode(PaymentMode mode)
{
    // Only records the mode and its flags; callers run recompute themselves. The payment box is
    // read-only for a stored-value payment, whose amount comes from the figures, and while 免单 is
    // ticked.
    mode_ = mode;
    terms_.cardPays = mode == PaymentMode::StoredValue;
    rb1->setChecked(mode == PaymentMode::Cash);
    rb2->setChecked(mode == PaymentMode::StoredValue);
    Edit12->setReadOnly(mode == PaymentMode::StoredValue || CheckBox2->isChecked());
}

bool Tguadan_jiezhang::recompute()
{
    try {
        // due_ is assigned only when repaymentDue returns, so after a MoneyError the previous
        // figures and boxes stay as they were and false tells the caller to roll its change back.
        due_ = checkout::repaymentDue(bill_, terms_);
    } catch (const MoneyError& e) {
        ui::showMessage(this, e.text);
        return false;
    }
    const QScopedValueRollback<bool> guard(filling_, true);
    Edit6->setText(due_.consumption.toString());
    Edit7->setText(due_.discount.toString());
    Edit8->setText(due_.writeOff.toString());
    Edit9->setText(due_.amountDue.toString());
    Edit10->setText(bill_.deposit.toString());
    Edit11->setText(due_.netDue.toString());
    Edit12->setText(due_.payment.toString());
    Edit13->setText(due_.change.toString());
    return true;
}

void Tguadan_jiezhang::Edit8Change()
{
    if (filling_)
        return;
    if (sender() == Edit14)
        return; // the invoice amount is only printed
    // Partial input such as "-" waits for more typing, but a box emptied altogether is passed on
    // as the write-off text.
    if (unfinished(Edit8->text()) && !Edit8->text().trimmed().isEmpty())
        return;
    // A write-off that repaymentDue rejects is replaced by the earlier value and recomputed, which
    // also puts that value back into the 抹零 box.
    const auto previous = terms_.writeOff;
    terms_.writeOff = Edit8->text();
    if (!recompute()) {
        terms_.writeOff = previous;
        recompute();
    }
}

void Tguadan_jiezhang::Edit12Change()
{
    if (filling_ || unfinished(Edit12->text()))
        return;
    // Only the change is refreshed: due_ keeps the figured payment, and settling in cash reads the
    // box again. A payment that cannot be converted is reported and the box is reset to the
    // figured payment.
    Money paid;
    try {
        paid = checkout::paymentAmount(Edit12->text());
    } catch (const MoneyError& e) {
        ui::showMessage(this, e.text);
        Edit12->setText(due_.payment.toString());
        return;
    }
    Edit13->setText(changeFor(paid).toString());
}

Money Tguadan_jiezhang::changeFor(Money payment) const
{
    // Only the change is read from paymentFigures; amount due, deposit, means and free-bill flag
    // come from the state on screen.
    checkout::PaymentInput in;
    in.amountDue = due_.amountDue;
    in.deposit = bill_.deposit;
    in.means = mode_ == PaymentMode::StoredValue ? checkout::Means::Card : checkout::Means::Cash;
    in.handed = payment;
    in.freeBill = terms_.freeBill;
    return checkout::paymentFigures(in).change;
}

void Tguadan_jiezhang::CheckBox1Click()
{
    // Ticking only opens an empty member panel; the terms change once a card is looked up. The
    // guard keeps the clearing of the card box from triggering a lookup.
    if (CheckBox1->isChecked()) {
        const QScopedValueRollback<bool> guard(filling_, true);
        GroupBox1->setVisible(true);
        for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4})
            e->clear();
        Edit5->setText(QStringLiteral("0"));
        Edit1->setEnabled(true);
        Edit1->setFocus();
        return;
    }
    // Unticking drops the member terms: rate back to 10, write-off to 0, cash payment with its
    // caption, and the cash button shown again where a found card had hidden it.
    GroupBox1->setVisible(false);
    Edit5->setText(QStringLiteral("0"));
    Edit1->clear();
    terms_.rate = QStringLiteral("10");
    terms_.writeOff = QStringLiteral("0");
    rb1->setVisible(true);
    setPaymentMode(PaymentMode::Cash);
    Label12->setText(QString::fromUtf16(CashCaption));
    recompute();
}

void Tguadan_jiezhang::cardLookup()
{
    // A card found stays until "会员消费" is unticked.
    if (filling_ || !CheckBox1->isChecked() || !Edit1->isEnabled() || Edit1->text().isEmpty())
        return;
    // Raised for the whole lookup, so no handler reacting to the boxes filled below can start
    // another lookup or edit pass.
    const QScopedValueRollback<bool> guard(filling_, true);
    checkout::CardLookup card;
    if (!ui::guarded(this, [&] { card = checkout::lookUpCard(session_.venue(), Edit1->text()); }))
        return;
    // Any write-off typed before is dropped when a card is looked up, found or not.
    terms_.writeOff = QStringLiteral("0");
    Edit2->setText(card.name);
    Edit3->setText(card.level);
    // A found card without a rate counts as rate 10; otherwise the rate text is shown as returned.
    Edit4->setText(card.found && card.rate.isEmpty() ? QStringLiteral("10") : card.rate);
    Edit5->setText(card.balance.toString());
    // An unknown card leaves the number box enabled for another try and settles as a cash guest at
    // rate 10.
    if (!card.found) {
        terms_.rate = QStringLiteral("10");
        Label12->setText(QString::fromUtf16(CustomerCaption));
        setPaymentMode(PaymentMode::Cash);
        recompute();
        // Nothing is taken for granted from a guest whose card is unknown.
        Edit12->clear();
        Edit13->setText(QStringLiteral("0"));
        return;
    }
    // A found card locks its number, hides 现金 and switches to stored value at the card's rate, so
    // the payment is taken from the figures rather than typed.
    Edit1->setEnabled(false);
    terms_.rate = Edit4->text();
    Label12->setText(QString::fromUtf16(CardCaption));
    rb1->setVisible(false);
    setPaymentMode(PaymentMode::StoredValue);
    recompute();
}

void Tguadan_jiezhang::Button4Click()
{
    // The notice is shown on every click; a rate that repaymentDue rejects is then reverted and
    // recomputed, and only an accepted one is copied into 打折比率.
    ui::showMessage(this, QStringLiteral("只有菜品类型设置为参与打折的才可以打折"));
    const auto previous = terms_.rate;
    terms_.rate = ComboBox1->currentText();
    if (!recompute()) {
        terms_.rate = previous;
        recompute();
        return;
    }
    Edit4->setText(ComboBox1->currentText());
}

void Tguadan_jiezhang::CheckBox2Click()
{
    // Ticking 免单 needs grantRight; when it is refused the box is unticked again and nothing else
    // changes.
    if (CheckBox2->isChecked() && !grantRight(this, session_, prompt_, 2, 9)) {
        CheckBox2->setChecked(false);
        return;
    }
    // Granted by the administrator's password: the repayment checks it again.
    const bool byPassword = CheckBox2->isChecked() && !session_.hasRight(2, 9) && prompt_;
    // The password is kept only when the right came from the prompt, that is when the session
    // lacks it and a prompt exists; unticking clears it.
    administratorPassword_ = byPassword ? prompt_->password() : QString();
    terms_.freeBill = CheckBox2->isChecked();
    // A free bill locks the write-off box, and setPaymentMode is rerun with the same mode so the
    // payment box follows the new free-bill state; unticking also resets the write-off to 0.
    Edit8->setReadOnly(terms_.freeBill);
    setPaymentMode(mode_);
    if (!terms_.freeBill)
        terms_.writeOff = QStringLiteral("0");
    recompute();
}

void Tguadan_jiezhang::logFailure(const QString& error)
{
    // The console keeps the log when it listens; otherwise the line goes to the file.
    if (isSignalConnected(QMetaMethod::fromSignal(&Tguadan_jiezhang::postingFailed)))
        emit postingFailed(error);
    else
        appendBugLog(session_.folder.file(QStringLiteral("bug.txt")), session_.now(), error);
}

void Tguadan_jiezhang::Button1Click()
{
    // A stored-value payment uses the figured amount, while a cash payment is read from the
    // payment box when the lambda runs; the card number goes along only while 会员消费 is ticked.
    const auto repay = [this] {
        checkout::RepaymentRequest r;
        r.dailyNo = bill_.dailyNo;
        r.terms = terms_;
        r.mode = mode_;
        r.cardNo = CheckBox1->isChecked() ? Edit1->text().trimmed() : QString();
        r.amountDue = due_.amountDue;
        r.cashier = Edit15->text();
        r.print = cb2->isChecked();
        r.administratorPassword = administratorPassword_;
        r.now = session_.now();
        r.payment = mode_ == PaymentMode::StoredValue ? due_.payment : checkout::paymentAmount(Edit12->text());
        r.invoice = boxMoney(Edit14);
        return checkout::repayCredit(session_, r);
    };
    // Rolled back: the window stays open with its values.
    if (settleAndSay(
            this, repay, [this] { emit settled(); }, [this](const QString& error) { logFailure(error); },
            FailureText::Plain))
        accept();
}

void Tguadan_jiezhang::Button2Click()
{
    // Prints from a copy of the figures, so the preview never changes due_: in cash mode a typed
    // payment replaces the figured one and its change is worked out, while a blank box keeps the
    // figured payment.
    checkout::Due shown = due_;
    Money invoice;
    try {
        if (mode_ == PaymentMode::Cash && !Edit12->text().trimmed().isEmpty()) {
            shown.payment = checkout::paymentAmount(Edit12->text());
            shown.change = changeFor(shown.payment);
        }
        invoice = boxMoney(Edit14);
    } catch (const MoneyError& e) {
        ui::showMessage(this, e.text);
        return;
    }
    print::Outcome printed;
    if (!ui::guarded(this, [&] {
            printed = checkout::printRepaymentPreview(session_, bill_, shown, invoice,
                                                      CheckBox1->isChecked() ? Edit1->text() : QString(),
                                                      mode_ == PaymentMode::StoredValue, Edit15->text());
        }))
        return;
    if (const QString message = printed.message(); !message.isEmpty())
        ui::showMessage(this, message);
}

void Tguadan_jiezhang::Button3Click()
{
    // The split window gets the current terms and figures plus the deposit; the card number and
    // member name go along only when 会员消费 is ticked and a number is entered, otherwise both are
    // empty.
    checkout::SplitRepaymentRequest base;
    base.dailyNo = bill_.dailyNo;
    base.terms = terms_;
    base.amountDue = due_.amountDue;
    base.cashier = Edit15->text();
    base.print = cb2->isChecked();
    try {
        base.invoice = boxMoney(Edit14);
    } catch (const MoneyError& e) {
        ui::showMessage(this, e.text);
        return;
    }
    const bool card = CheckBox1->isChecked() && !Edit1->text().trimmed().isEmpty();
    Tguadan_lianhe_jiezhang split(session_, base, bill_.deposit, card ? Edit1->text().trimmed() : QString(),
                                  card ? Edit2->text() : QString(), this);
    connect(&split, &Tguadan_lianhe_jiezhang::settled, this, &Tguadan_jiezhang::settled);
    connect(&split, &Tguadan_lianhe_jiezhang::postingFailed, this, &Tguadan_jiezhang::logFailure);
    // Its settled and failure signals are relayed, and when it is accepted this window closes as
    // accepted too; a cancelled split leaves this window open.
    if (split.exec() == QDialog::Accepted)
        accept();
}

} // namespace fd
