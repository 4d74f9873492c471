/*
 * Lists supplier documents with optional date and supplier filters, and pays, deletes or prints
 * the selected one. Each action reads the document number from column 0 of the current row and
 * does nothing when it is empty. Payment and deletion rerun the query afterwards so the rows and
 * amounts on screen follow the change. A successful delete also emits documentDeleted. On every
 * show the dates reset to today and the supplier list is refilled.
 */
#include "tfwanglai_zhangwu.h"
#include "docprint.h"
#include "forms/common/datepicker.h"
#include "biz/inventory/documents.h"
#include "biz/inventory/printdoc.h"
#include "biz/inventory/queries.h"
#include "biz/session.h"
#include "forms/common/grid.h"
#include "forms/common/ui.h"
#include "tfdanjv_fukuan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace inv = inventory;
namespace g = ui::gridutil;

using ui::datePicker;
using ui::s;

TFwanglai_zhangwu::TFwanglai_zhangwu(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFwanglai_zhangwu"));
    setWindowTitle(s(u"往来帐务"));
    resize(900, 560);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget(tabs);
    page->setObjectName(QStringLiteral("TabSheet1"));
    CheckBox1 = new QCheckBox(s(u"时间条件"), page);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    DateTimePicker1 = datePicker(page, "DateTimePicker1");
    DateTimePicker2 = datePicker(page, "DateTimePicker2");
    CheckBox2 = new QCheckBox(s(u"供货商"), page);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    ComboBox1 = new QComboBox(page);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Button1 = ui::button(page, "Button1", s(u"查询"));
    Button2 = ui::button(page, "Button2", s(u"单据付款"));
    Button3 = ui::button(page, "Button3", s(u"删除单据"));
    Button4 = ui::button(page, "Button4", s(u"打印单据"));
    DBGridEh1 = g::makeGrid(page, "DBGridEh1",
                            {s(u"货单编号"), s(u"单据类型"), s(u"填表日期"), s(u"供货商"), s(u"应付货款"), s(u"实付货款"),
                             s(u"应收帐款"), s(u"实收帐款"), s(u"经手员工"), s(u"采购备注")});
    auto* pl = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(CheckBox1);
    top->addWidget(DateTimePicker1);
    top->addWidget(new QLabel(s(u"至"), page));
    top->addWidget(DateTimePicker2);
    top->addWidget(CheckBox2);
    top->addWidget(ComboBox1);
    top->addWidget(Button1);
    top->addStretch();
    pl->addLayout(top);
    pl->addWidget(DBGridEh1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {Button2, Button3, Button4})
        buttons->addWidget(b);
    pl->addLayout(buttons);
    tabs->addTab(page, s(u"供货商所有单据"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);

    connect(Button1, &QPushButton::clicked, this, &TFwanglai_zhangwu::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFwanglai_zhangwu::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFwanglai_zhangwu::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFwanglai_zhangwu::Button4Click);
}

void TFwanglai_zhangwu::openPayment(const QString& number)
{
    // The dialog lives on the stack and exec blocks until it closes; its result is not checked
    // because Button2Click requeries either way.
    TFdanjv_fukuan w(session_, number, this);
    w.exec();
}

void TFwanglai_zhangwu::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Both pickers reset to the session's current date on every show, so a period chosen before
    // the dialog was hidden is lost.
    const QDate today = session_.now().date();
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    ui::guarded(this, [&] {
        ComboBox1->clear();
        // The combo is refilled on each show; after addItems on the emptied combo, QComboBox makes
        // the first name current.
        ComboBox1->addItems(inv::supplierNames(session_));
    });
}

void TFwanglai_zhangwu::Button1Click()
{
    inv::AccountFilter f;
    // An unticked filter leaves its AccountFilter field unset; for example, with only 供货商 ticked,
    // documents of that supplier from all dates are listed.
    if (CheckBox1->isChecked())
        f.period = std::pair{DateTimePicker1->date(), DateTimePicker2->date()};
    if (CheckBox2->isChecked())
        f.supplier = ComboBox1->currentText();
    ui::guarded(this, [&] {
        std::vector<QStringList> rows;
        for (const inv::DocumentRow& d : inv::supplierDocuments(session_, f))
            rows.push_back({d.number, d.type, d.date.toString(QStringLiteral("yyyy-MM-dd")), d.supplier,
                            d.due.toString(), d.paid.toString(), d.receivable.toString(), d.received.toString(),
                            d.handler, d.note});
        g::fill(DBGridEh1, rows);
    });
}

QString TFwanglai_zhangwu::currentNumber() const
{
    return g::currentText(DBGridEh1, 0);
}

void TFwanglai_zhangwu::Button2Click()
{
    const QString number = currentNumber();
    if (number.isEmpty())
        return;
    openPayment(number);
    // Requery, then reselect by number, so the paid document stays selected after the grid is
    // refilled with its new amounts.
    Button1Click();
    g::selectText(DBGridEh1, number);
}

void TFwanglai_zhangwu::Button3Click()
{
    const QString number = currentNumber();
    // Deletion needs a selected number and a confirmation; declining leaves everything unchanged.
    if (number.isEmpty() || !ui::confirm(this, s(u"确实要删除该单据吗？"), true))
        return;
    ui::guarded(this, [&] {
        const auto done = inv::deleteDocument(session_, number);
        if (!done.ok())
            ui::showMessage(this, done.text());
        else
            emit documentDeleted(number);
    });
    // The query reruns even after a failed delete.
    Button1Click();
}

void TFwanglai_zhangwu::Button4Click()
{
    const QString number = currentNumber();
    if (number.isEmpty())
        return;
    // Printing is handed to printDocumentFrom with this dialog as its parent.
    printDocumentFrom(this, session_, number);
}

} // namespace fd
