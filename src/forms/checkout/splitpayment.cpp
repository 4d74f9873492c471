/*
 * A split payment is settled across up to five means. start() keeps the net amount to settle (the
 * bill less the deposit) and resets every means. Ticking a means enables its amount box and fills
 * it with what the other boxes still leave unpaid. Each edit reruns splitFigures to show what is
 * still owed and the change. The member card amount can come from cardLookup, which reads that
 * card's balance. SplitPaymentDialog only hosts the panel, routing 确定 to the derived window's
 * Button1Click and 退出 to reject.
 */
#include "splitpayment.h"

#include "biz/checkout/member.h"
#include "biz/checkout/payment.h"
#include "biz/session.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace fd {

namespace {

// These values index cb, amount_ and the means table below. CreditCard and MemberCard also pick
// the grid rows of the card number boxes.
enum Means { Cash, Voucher, CreditCard, MemberCard, Cheque };

// An empty box counts as 0.
Money boxMoney(const QLineEdit* box)
{
    // Blank or whitespace-only text counts as 0; any other text goes to Money::parse, which is
    // where a non-number throws.
    return box->text().trimmed().isEmpty() ? Money() : Money::parse(box->text());
}

QLineEdit* namedEdit(QWidget* parent, const char* name, bool readOnly = false)
{
    QLineEdit* e = ui::edit(parent, name);
    e->setReadOnly(readOnly);
    return e;
}

} // namespace

SplitPaymentPanel::SplitPaymentPanel(Session& session, QWidget* parent) : QWidget(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("SplitPaymentPanel"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    Edit1 = namedEdit(this, "Edit1", true);
    Edit2 = namedEdit(this, "Edit2", true);
    grid->addWidget(new QLabel(QStringLiteral("结算金额"), this), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("目前还应付"), this), 0, 2);
    grid->addWidget(Edit2, 0, 3);

    // Entry i pairs box cb(i+1) with its amount box in Means order. The cheque amount is Edit9
    // because Edit7 and Edit8 hold the card numbers.
    const struct {
        const char* box;
        const char* caption;
        const char* amount;
    } means[] = {{"cb1", "用现金支付", "Edit3"},
                 {"cb2", "用代金卷支付", "Edit4"},
                 {"cb3", "用信用卡支付", "Edit5"},
                 {"cb4", "用会员卡支付", "Edit6"},
                 {"cb5", "用支票支付", "Edit9"}};
    for (int i = 0; i < 5; ++i) {
        cb[i] = new QCheckBox(QString::fromUtf8(means[i].caption), this);
        cb[i]->setObjectName(QString::fromLatin1(means[i].box));
        amount_[i] = namedEdit(this, means[i].amount);
        amount_[i]->setText(QStringLiteral("0"));
        amount_[i]->setEnabled(false);
        grid->addWidget(cb[i], i + 1, 0);
        grid->addWidget(amount_[i], i + 1, 1);
        // The index is captured so each box reaches tick. Edits are followed only through
        // textEdited, so text set by code does not trigger a recompute by itself.
        connect(cb[i], &QCheckBox::clicked, this, [this, i] { tick(cb[i]); });
        connect(amount_[i], &QLineEdit::textEdited, this, &SplitPaymentPanel::recompute);
    }
    Edit7 = namedEdit(this, "Edit7");
    Edit8 = namedEdit(this, "Edit8");
    Edit10 = namedEdit(this, "Edit10", true);
    // The member card number takes digits only; an empty box also passes.
    Edit8->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    for (QLineEdit* e : {Edit7, Edit8})
        e->setEnabled(false);
    // Row 0 holds the totals, so means i sits on row i + 1, e.g. CreditCard (2) gives row 3 for
    // its card number.
    grid->addWidget(new QLabel(QStringLiteral("卡号"), this), CreditCard + 1, 2);
    grid->addWidget(Edit7, CreditCard + 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("卡号"), this), MemberCard + 1, 2);
    grid->addWidget(Edit8, MemberCard + 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("会员姓名"), this), MemberCard + 1, 4);
    grid->addWidget(Edit10, MemberCard + 1, 5);
    layout->addLayout(grid);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("找零"), this));
    Label11 = new QLabel(QStringLiteral("0"), this);
    Label11->setObjectName(QStringLiteral("Label11"));
    bottom->addWidget(Label11);
    bottom->addStretch(1);
    auto* ok = ui::button(this, "Button1", QStringLiteral("确定"));
    auto* quit = ui::button(this, "Button2", QStringLiteral("退出"));
    bottom->addWidget(ok);
    bottom->addWidget(quit);
    layout->addLayout(bottom);
    connect(ok, &QPushButton::clicked, this, &SplitPaymentPanel::confirmed);
    connect(quit, &QPushButton::clicked, this, &SplitPaymentPanel::cancelled);
    connect(Edit8, &QLineEdit::returnPressed, this, &SplitPaymentPanel::cardLookup);
}

void SplitPaymentPanel::start(Money amountDue, Money deposit, const QString& cardNo, const QString& memberName)
{
    checkout::PaymentInput bill;
    bill.amountDue = amountDue;
    bill.deposit = deposit;
    bill.means = checkout::Means::Split;
    // Only netDue is kept. The means must cover that amount, while amountDue is just shown in
    // Edit1.
    settle_ = checkout::paymentFigures(bill).netDue;
    Edit1->setText(amountDue.toString());
    for (int i = 0; i < 5; ++i) {
        cb[i]->setChecked(false);
        amount_[i]->setText(QStringLiteral("0"));
        amount_[i]->setEnabled(false);
    }
    Edit7->clear();
    Edit7->setEnabled(false);
    // The card typed in the calling window is the only one that can pay.
    cb[MemberCard]->setEnabled(!cardNo.isEmpty());
    Edit8->setText(cardNo);
    // The caller's number and name are shown, but the number box stays disabled until 用会员卡支付 is
    // ticked.
    Edit8->setEnabled(false);
    Edit10->setText(memberName);
    // With every amount at 0, this shows the whole of settle_ as still owed.
    recompute();
}

void SplitPaymentPanel::tick(QCheckBox* box)
{
    // The box's position in cb gives its means; tick is only called with a member of cb.
    const int i = int(std::find(std::begin(cb), std::end(cb), box) - std::begin(cb));
    const bool on = box->isChecked();
    QLineEdit* amount = amount_[i];
    amount->setEnabled(on);
    if (on) {
        Money owed;
        try {
            // The just-ticked box still holds the "0" left by start or by unticking, so the
            // suggestion is what the other boxes leave unpaid.
            owed = checkout::splitFigures(settle_, amounts()).stillDue;
        } catch (const MoneyError&) {
            owed = Money(); // the bad box is said when the figures are made again
        }
        // If the other boxes already cover the bill, the suggestion is 0 rather than a negative
        // amount.
        amount->setText((owed > Money() ? owed : Money()).toString());
        amount->setFocus();
    } else {
        // Putting "0" back means a disabled box adds nothing to amounts().
        amount->setText(QStringLiteral("0"));
    }
    if (i == CreditCard) {
        Edit7->setEnabled(on);
        // Unticking a card means drops its number, and for the member card the name as well, so
        // none of them carries over.
        if (!on)
            Edit7->clear();
    } else if (i == MemberCard) {
        Edit8->setEnabled(on);
        if (!on) {
            Edit8->clear();
            Edit10->clear();
        }
    }
    recompute();
}

checkout::SplitAmounts SplitPaymentPanel::amounts() const
{
    checkout::SplitAmounts a;
    a.cashTicked = cb[Cash]->isChecked();
    // The amounts are read whether ticked or not; unticked boxes contribute the "0" written by
    // start or tick.
    a.cash = boxMoney(amount_[Cash]);
    a.voucher = boxMoney(amount_[Voucher]);
    a.creditCard = boxMoney(amount_[CreditCard]);
    a.memberCard = boxMoney(amount_[MemberCard]);
    a.cheque = boxMoney(amount_[Cheque]);
    return a;
}

QString SplitPaymentPanel::creditCardNo() const { return Edit7->text().trimmed(); }

QString SplitPaymentPanel::memberCardNo() const { return Edit8->text().trimmed(); }

bool SplitPaymentPanel::recompute()
{
    checkout::SplitFigures f;
    try {
        f = checkout::splitFigures(settle_, amounts());
    } catch (const MoneyError&) {
        // Said when "确定" is pressed; until then nothing is shown as owed.
        Edit2->clear();
        Label11->clear();
        return false;
    }
    // Both figures are shown as splitFigures gives them.
    Edit2->setText(f.stillDue.toString());
    Label11->setText(f.change.toString());
    return true;
}

void SplitPaymentPanel::cardLookup()
{
    checkout::CardLookup card;
    // If the lookup throws, the boxes stay as they were.
    if (!ui::guarded(this, [&] { card = checkout::lookUpCard(session_.venue(), memberCardNo()); }))
        return;
    // An unknown number is replaced by "0" in the number box, while the card amount and the name
    // keep their earlier values.
    if (!card.found) {
        ui::showMessage(this, QStringLiteral("没有这个卡号！！"));
        Edit8->setText(QStringLiteral("0"));
        return;
    }
    // The card's whole balance becomes the card amount, whatever is still owed.
    amount_[MemberCard]->setText(card.balance.toString());
    Edit10->setText(card.name);
    recompute();
}

// The derived window names the dialog and does the posting in Button1Click, which the panel's
// confirmed signal reaches.
SplitPaymentDialog::SplitPaymentDialog(Session& session, const QString& objectName, QWidget* parent)
    : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("联合结帐方式"));
    auto* layout = new QVBoxLayout(this);
    panel_ = new SplitPaymentPanel(session, this);
    layout->addWidget(panel_);
    connect(panel_, &SplitPaymentPanel::confirmed, this, &SplitPaymentDialog::Button1Click);
    connect(panel_, &SplitPaymentPanel::cancelled, this, &QDialog::reject);
}

} // namespace fd
