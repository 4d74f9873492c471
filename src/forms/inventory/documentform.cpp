/*
 * Provides the shared base of the purchase, return and loss windows. The constructor builds two
 * tabs: an entry tab around a LinesGrid bound to the session's editing lines for kind_, and a
 * query tab with a header grid and a line grid that share one date range. Every show calls
 * startDocument, which resets the fields, clears the editing lines, reloads the grid and shows the
 * next number; the picker a subclass adds goes in pickerArea and is reset through resetPicker. 保存
 * builds a DocumentRequest from the fields and grid lines, saves it, then clears the editing lines
 * and emits documentSaved. The query tab fills whichever grid the radio buttons select, and 打印单据
 * prints the number in its current row.
 */
#include "documentform.h"
#include "docprint.h"
#include "forms/common/datepicker.h"
#include "biz/inventory/printdoc.h"
#include "biz/inventory/queries.h"
#include "biz/inventory/editing.h"
#include "biz/session.h"
#include "forms/common/grid.h"
#include "forms/common/ui.h"
#include "linesgrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace inv = inventory;
namespace g = ui::gridutil;

using ui::datePicker;
using ui::s;

namespace {

QComboBox* combo(QWidget* parent, const char* name, bool editable = false)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    return c;
}

// Query rows show only the date part of a timestamp, for example "2024-03-05" for 2024-03-05
// 14:20.
QString day(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace

DocumentForm::DocumentForm(Session& session, inv::DocKind kind, const Texts& texts, QWidget* parent)
    : QDialog(parent), session_(session), kind_(kind), texts_(texts)
{
    ui::belongsTo(this, session);
    setWindowTitle(s(texts.caption));
    resize(860, 600);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);

    // The entry tab.
    auto* entry = new QWidget(PageControl1);
    entry->setObjectName(QStringLiteral("TabSheet1"));
    auto* el = new QVBoxLayout(entry);
    Label1 = new QLabel(entry);
    Label1->setObjectName(QStringLiteral("Label1"));
    el->addWidget(Label1);
    pickerArea_ = new QVBoxLayout;
    el->addLayout(pickerArea_);
    DBGridEh1 = new LinesGrid(session_, kind_, entry, "DBGridEh1");
    el->addWidget(new QLabel(s(u"已选商品"), entry));
    el->addWidget(DBGridEh1);
    Edit2 = ui::edit(entry, "Edit2");
    Edit2->setReadOnly(true);
    Edit3 = ui::edit(entry, "Edit3");
    ComboBox1 = combo(entry, "ComboBox1", true);
    ComboBox2 = combo(entry, "ComboBox2");
    DateTimePicker1 = datePicker(entry, "DateTimePicker1");
    Memo1 = new QPlainTextEdit(entry);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaximumHeight(60);
    auto* form = new QFormLayout;
    form->addRow(s(texts.totalLabel), Edit2);
    // A window whose Texts has no settledLabel (a loss) hides the settled amount; Button1Click
    // then leaves r.settled unset.
    if (texts.settledLabel)
        form->addRow(s(texts.settledLabel), Edit3);
    else
        Edit3->hide();
    // Loss documents have no supplier, so the supplier combo is hidden rather than left out, which
    // keeps ComboBox1 valid for the code that reads it.
    if (kind_ != inv::DocKind::Loss)
        form->addRow(s(u"供货商信息"), ComboBox1);
    else
        ComboBox1->hide();
    form->addRow(s(u"经手员工"), ComboBox2);
    form->addRow(s(u"填表日期"), DateTimePicker1);
    form->addRow(kind_ == inv::DocKind::Loss ? s(u"报损备注") : s(u"货单备注"), Memo1);
    el->addLayout(form);
    Button1 = ui::button(entry, "Button1", s(u"保存"));
    Button2 = ui::button(entry, "Button2", s(u"删除产品"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button2);
    buttons->addStretch();
    buttons->addWidget(Button1);
    el->addLayout(buttons);
    PageControl1->addTab(entry, s(texts.entryTab));

    // The query tab.
    auto* query = new QWidget(PageControl1);
    query->setObjectName(QStringLiteral("TabSheet2"));
    auto* ql = new QVBoxLayout(query);
    DateTimePicker2 = datePicker(query, "DateTimePicker2");
    DateTimePicker3 = datePicker(query, "DateTimePicker3");
    RadioButton1 = new QRadioButton(s(u"单据表"), query);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(s(u"明细表"), query);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    ComboBox3 = combo(query, "ComboBox3");
    Button3 = ui::button(query, "Button3", s(u"查询"));
    Button4 = ui::button(query, "Button4", s(u"打印单据"));
    auto* top = new QHBoxLayout;
    top->addWidget(DateTimePicker2);
    top->addWidget(new QLabel(s(u"至"), query));
    top->addWidget(DateTimePicker3);
    top->addWidget(RadioButton1);
    top->addWidget(RadioButton2);
    top->addWidget(ComboBox3);
    top->addWidget(Button3);
    top->addStretch();
    top->addWidget(Button4);
    ql->addLayout(top);
    // A loss header has five columns and the others have ten; Button3Click must build rows in the
    // same order for each kind.
    const QStringList headerColumns =
        kind_ == inv::DocKind::Loss
            ? QStringList{s(u"货单编号"), s(u"填表日期"), s(u"报损金额"), s(u"经手员工"), s(u"报损备注")}
            : QStringList{s(u"货单编号"), s(u"单据类型"), s(u"填表日期"), s(u"供货商"), s(u"应付货款"),
                          s(u"实付货款"), s(u"应收帐款"), s(u"实收帐款"), s(u"经手员工"), s(u"采购备注")};
    DBGridEh3 = g::makeGrid(query, "DBGridEh3", headerColumns);
    DBGridEh4 = g::makeGrid(query, "DBGridEh4",
                            {s(u"货单编号"), s(u"填表日期"), s(u"项目名称"), s(u"单位成本"), s(u"数量"), s(u"金额")});
    DBGridEh4->hide();
    ql->addWidget(DBGridEh3);
    ql->addWidget(DBGridEh4);
    PageControl1->addTab(query, s(texts.queryTab));
    // The item filter applies only to the line query of purchases, so other kinds never show it.
    ComboBox3->setVisible(kind_ == inv::DocKind::Purchase);

    connect(Button1, &QPushButton::clicked, this, &DocumentForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &DocumentForm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &DocumentForm::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &DocumentForm::Button4Click);
    // Edit2 is read-only and changes only through this signal, which the grid emits after every
    // reload with the session's total.
    connect(DBGridEh1, &LinesGrid::totalChanged, this, [this](Money total) { Edit2->setText(total.toString()); });
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool headers) {
        DBGridEh3->setVisible(headers);
        DBGridEh4->setVisible(!headers);
    });
    // The item filter is refilled each time the query tab (index 1) becomes current, so items
    // added since the last visit appear, but the user's earlier choice is cleared.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 1 && kind_ == inv::DocKind::Purchase)
            ui::guarded(this, [&] {
                ComboBox3->clear();
                ComboBox3->addItems(inv::itemFilterNames(session_));
            });
    });
}

void DocumentForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Every show starts a fresh document, so a window shown again drops any lines left from a
    // document that was never saved.
    startDocument();
}

void DocumentForm::startDocument()
{
    const QDate today = session_.now().date();
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    DateTimePicker3->setDate(today);
    Memo1->clear();
    // The settled amount is reset to "0" even when it is hidden, so it never keeps a value from an
    // earlier document.
    Edit3->setText(QStringLiteral("0"));
    PageControl1->setCurrentIndex(0);
    resetPicker();
    ui::guarded(this, [&] {
        ComboBox2->clear();
        ComboBox2->addItems(inv::operatorNames(session_));
        // The handler defaults to the logged-in operator; if that name is not in the list the
        // combo keeps its first entry.
        ComboBox2->setCurrentText(session_.op.name);
        if (kind_ != inv::DocKind::Loss) {
            ComboBox1->clear();
            ComboBox1->addItems(inv::supplierNames(session_));
        }
        // The editing lines are cleared in the session before the grid reloads, so the grid opens
        // empty; the number shown is the kind's prefix followed by the next number.
        inv::clearEditing(session_, kind_);
        DBGridEh1->reload();
        Label1->setText(s(u"单据编号：") + inv::prefix(kind_) + inv::nextAuxNumber(session_, kind_));
    });
}

void DocumentForm::Button1Click()
{
    inv::DocumentRequest r;
    r.kind = kind_;
    r.date = DateTimePicker1->date();
    r.handler = ComboBox2->currentText();
    r.supplier = ComboBox1->currentText();
    r.note = Memo1->toPlainText();
    r.lines = DBGridEh1->lines();
    try {
        // An empty settled field counts as 0. Parsing happens inside the try so that bad input
        // such as "12x" ends in the MoneyError branch and nothing is saved.
        if (texts_.settledLabel)
            r.settled = Money::parse(Edit3->text().trimmed().isEmpty() ? QStringLiteral("0") : Edit3->text());
        const auto saved = inv::saveDocument(session_, r);
        if (!saved.ok()) {
            ui::showMessage(this, saved.text());
            return;
        }
        ui::showMessage(this, s(texts_.done));
        const QString number = saved->number;
        // The editing lines are cleared only after a successful save, and the dialog is accepted
        // before documentSaved is emitted with the saved number.
        ui::guarded(this, [&] { inv::clearEditing(session_, kind_); });
        accept();
        emit documentSaved(number);
    } catch (const MoneyError& e) {
        ui::showMessage(this, e.text);
    } catch (const DbError&) {
        ui::showError(this, s(texts_.failed));
    }
}

void DocumentForm::Button2Click()
{
    DBGridEh1->removeCurrent();
}

void DocumentForm::Button3Click()
{
    const QDate from = DateTimePicker2->date();
    const QDate to = DateTimePicker3->date();
    ui::guarded(this, [&] {
        if (RadioButton1->isChecked()) {
            std::vector<QStringList> rows;
            for (const inv::DocumentRow& d : inv::documents(session_, kind_, from, to)) {
                if (kind_ == inv::DocKind::Loss)
                    rows.push_back({d.number, day(d.date), d.due.toString(), d.handler, d.note});
                else
                    rows.push_back({d.number, d.type, day(d.date), d.supplier, d.due.toString(), d.paid.toString(),
                                    d.receivable.toString(), d.received.toString(), d.handler, d.note});
            }
            g::fill(DBGridEh3, rows);
        } else {
            std::vector<QStringList> rows;
            // Only purchases filter lines by item; other kinds pass an empty item.
            const QString item = kind_ == inv::DocKind::Purchase ? ComboBox3->currentText() : QString();
            for (const inv::LineRow& l : inv::lines(session_, kind_, from, to, item))
                rows.push_back({l.number, day(l.date), l.item, l.unitCost.toString(), l.quantity.toString(),
                                l.amount.toString()});
            g::fill(DBGridEh4, rows);
        }
    });
}

void DocumentForm::Button4Click()
{
    // The number is read from column 0 of the current row of whichever grid is shown; with no
    // current row it is empty and nothing is printed.
    const QString number =
        RadioButton1->isChecked() ? g::currentText(DBGridEh3, 0) : g::currentText(DBGridEh4, 0);
    if (number.isEmpty())
        return;
    printDocumentFrom(this, session_, number);
}

} // namespace fd
