/*
 * Shows one document's account and records a payment against it. The constructor loads the account
 * by number; if that fails it shows the message and disables the pay button. The captions switch
 * between payable and receivable by document type. Both the open amount and the payment field
 * start at account->open(). Paying parses Edit2 and calls payDocument, and the dialog is accepted
 * only on success.
 */
#include "tfdanjv_fukuan.h"
#include "biz/inventory/documents.h"
#include "forms/common/ui.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

namespace inv = inventory;

using ui::s;

namespace {
}

TFdanjv_fukuan::TFdanjv_fukuan(Session& session, const QString& number, QWidget* parent)
    : QDialog(parent), session_(session), number_(number)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFdanjv_fukuan"));
    setWindowTitle(s(u"单据付款"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(number, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Edit1 = ui::edit(this, "Edit1");
    // The open amount is only displayed; only Edit2 is sent when paying.
    Edit1->setReadOnly(true);
    Edit2 = ui::edit(this, "Edit2");
    Button1 = ui::button(this, "Button1", s(u"付款"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(s(u"供货商"), Label1);
    form->addRow(s(u"单据编号"), Label2);
    form->addRow(Label3, Edit1);
    form->addRow(Label4, Edit2);
    layout->addLayout(form);
    layout->addWidget(Button1);
    connect(Button1, &QPushButton::clicked, this, &TFdanjv_fukuan::Button1Click);
    ui::guarded(this, [&] {
        const auto account = inv::documentAccount(session_, number_);
        if (!account.ok()) {
            ui::showMessage(this, account.text());
            Button1->setEnabled(false);
            return;
        }
        // Any type other than PurchaseType gets the receivable captions.
        const bool purchase = account->type == inv::PurchaseType;
        Label1->setText(account->supplier);
        Label3->setText(purchase ? s(u"应付金额") : s(u"应 收 金额："));
        Label4->setText(purchase ? s(u"实付金额") : s(u"实收金额："));
        Edit1->setText(account->open().toString());
        // The payment defaults to the full open amount; for example, 120.00 open pre-fills 120.00,
        // and the operator lowers it for a partial payment.
        Edit2->setText(account->open().toString());
    });
}

void TFdanjv_fukuan::Button1Click()
{
    ui::guarded(this, [&] {
        const Money amount = Money::parse(Edit2->text());
        const auto paid = inv::payDocument(session_, number_, amount);
        // On failure the dialog stays open so the amount can be corrected.
        if (!paid.ok()) {
            ui::showMessage(this, paid.text());
            return;
        }
        accept();
    });
}

} // namespace fd
