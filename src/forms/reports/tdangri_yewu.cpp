/*
 * The 业务查询 window: choose today or a date-and-time range plus an optional bill kind, list the
 * matching bills in DBGrid1, and show the selected bill's lines in DBGrid2 with their sum in
 * Label1. Button1Click runs the query and clears the selection, and a change of selection drives
 * DBGrid1CellClick. Reprint, edit and delete all act on the 流水号 that selectedBill reads from
 * column 0, and a delete attempt that ran reruns the query. Each show puts both dates on the
 * session's today and enables 修改账单 by the session's right.
 */
#include "tdangri_yewu.h"

#include "biz/session.h"
#include "forms/common/grid.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace fd {

namespace grid = ui::gridutil;

using ui::s;

namespace {

// Used for both the bill times and the line times in the grids.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The kinds in the order ComboBox1 lists them.
constexpr std::pair<const char16_t*, reports::BillKind> Kinds[] = {
    {u"全部帐单", reports::BillKind::All},
    {u"结帐帐单", reports::BillKind::Settled},
    {u"免费帐单", reports::BillKind::Free},
    {u"挂帐帐单", reports::BillKind::Credit},
    {u"外卖未收", reports::BillKind::TakeoutUnpaid},
};

} // namespace

Tdangri_yewu::Tdangri_yewu(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tdangri_yewu"));
    setWindowTitle(QStringLiteral("业务查询"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    RadioButton1 = new QRadioButton(QStringLiteral("当日"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("任意时间段"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // 当日 starts checked, so the period widgets are hidden once FormShow runs RadioButtonClick.
    RadioButton1->setChecked(true);
    top->addWidget(RadioButton1);
    top->addWidget(RadioButton2);
    // The four pickers and "到" share one container, so a single setVisible shows or hides the
    // whole range.
    period_ = new QWidget(this);
    auto* periodLayout = new QHBoxLayout(period_);
    periodLayout->setContentsMargins(0, 0, 0, 0);
    const auto date = [this](const char* name) {
        auto* d = new QDateEdit(period_);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return d;
    };
    const auto time = [this](const char* name, QTime t) {
        auto* e = new QTimeEdit(t, period_);
        e->setObjectName(QString::fromLatin1(name));
        e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return e;
    };
    DateTimePicker1 = date("DateTimePicker1");
    // The times default to the whole day, 00:00:00 to 23:59:59, so a range whose times are left
    // alone covers both end dates completely.
    DateTimePicker3 = time("DateTimePicker3", QTime(0, 0));
    DateTimePicker2 = date("DateTimePicker2");
    DateTimePicker4 = time("DateTimePicker4", QTime(23, 59, 59));
    periodLayout->addWidget(DateTimePicker1);
    periodLayout->addWidget(DateTimePicker3);
    periodLayout->addWidget(new QLabel(QStringLiteral("到"), period_));
    periodLayout->addWidget(DateTimePicker2);
    periodLayout->addWidget(DateTimePicker4);
    top->addWidget(period_);
    CheckBox1 = new QCheckBox(QStringLiteral("消费类型"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Entries are added in Kinds order, so ComboBox1's index picks the matching BillKind in
    // query().
    for (const auto& [word, kind] : Kinds)
        ComboBox1->addItem(s(word));
    auto* find = ui::button(this, "Button1", QStringLiteral("查询"));
    top->addWidget(CheckBox1);
    top->addWidget(ComboBox1);
    top->addWidget(find);
    top->addStretch(1);
    layout->addLayout(top);

    DBGrid1 = grid::makeGrid(this, "DBGrid1",
                             {s(u"流水号"), s(u"总流水号"), s(u"类型"), s(u"手牌号"), s(u"时间"), s(u"消费金额"),
                              s(u"优惠"), s(u"抹零"), s(u"应收"), s(u"实收"), s(u"押金"), s(u"现金收取"),
                              s(u"会员卡收取"), s(u"信用卡收取"), s(u"代金卷收取"), s(u"会员卡号"), s(u"会员姓名")});
    // Stretch 3 against 2 gives the bill list more height than the line list.
    layout->addWidget(DBGrid1, 3);
    DBGrid2 = grid::makeGrid(this, "DBGrid2",
                             {s(u"消费项目"), s(u"单价"), s(u"消费数量"), s(u"金额"), s(u"技师"), s(u"消费时间")});
    layout->addWidget(DBGrid2, 2);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);

    auto* buttons = new QHBoxLayout;
    auto* reprint = ui::button(this, "Button2", QStringLiteral("补偿打印"));
    auto* edit = ui::button(this, "Button3", QStringLiteral("修改账单"));
    auto* remove = ui::button(this, "Button4", QStringLiteral("删除"));
    auto* quit = ui::button(this, "Button5", QStringLiteral("退出"));
    buttons->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{reprint, edit, remove, quit})
        buttons->addWidget(w);
    layout->addLayout(buttons);

    // As in PeriodChoice, the two radio buttons are auto-exclusive siblings, so RadioButton1's
    // toggled fires for a change either way.
    connect(RadioButton1, &QRadioButton::toggled, this, &Tdangri_yewu::RadioButtonClick);
    connect(find, &QPushButton::clicked, this, &Tdangri_yewu::Button1Click);
    // The detail follows the selection rather than clicks, so keyboard moves and a cleared
    // selection also refresh the lines.
    connect(DBGrid1, &QTableWidget::itemSelectionChanged, this, &Tdangri_yewu::DBGrid1CellClick);
    connect(reprint, &QPushButton::clicked, this, &Tdangri_yewu::Button2Click);
    connect(edit, &QPushButton::clicked, this, &Tdangri_yewu::Button3Click);
    connect(remove, &QPushButton::clicked, this, &Tdangri_yewu::Button4Click);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 620);
}

void Tdangri_yewu::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void Tdangri_yewu::FormShow()
{
    const QDate today = session_.now().date();
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    // Button3 is looked up by objectName because it is not kept as a member; the right is checked
    // again on every show.
    findChild<QPushButton*>(QStringLiteral("Button3"))->setEnabled(session_.hasRight(2, 10));
    // The dates are reset but the radio choice is kept, so visibility is refreshed to match it.
    RadioButtonClick();
}

void Tdangri_yewu::RadioButtonClick()
{
    period_->setVisible(RadioButton2->isChecked());
}

reports::BillQuery Tdangri_yewu::query() const
{
    // The kind applies only while the box is ticked; currentIndex is -1 on an empty combo, and the
    // clamp to 0 keeps Kinds from being read out of range.
    const reports::BillKind kind =
        CheckBox1->isChecked() ? Kinds[std::max(0, ComboBox1->currentIndex())].second : reports::BillKind::All;
    // 当日 takes the session's date at query time and ignores the pickers.
    if (RadioButton1->isChecked())
        return reports::todaysBills(session_.now().date(), kind);
    // A range joins each date with its own time picker; it is returned as entered, with no check
    // that the start comes before the end.
    return {QDateTime(DateTimePicker1->date(), DateTimePicker3->time()),
            QDateTime(DateTimePicker2->date(), DateTimePicker4->time()), kind};
}

void Tdangri_yewu::Button1Click()
{
    std::vector<reports::BillRow> rows;
    // When the query fails, guarded returns false and both grids keep their previous contents.
    if (!ui::guarded(this, [&] { rows = reports::findBills(session_.venue(), query()); }))
        return;
    std::vector<QStringList> cells;
    // The cell order must match the headers given to makeGrid; 流水号 must stay first because
    // selectedBill reads column 0.
    for (const auto& b : rows)
        cells.push_back({b.dailyNo, QString::number(b.runningNo), b.type, b.tableNo, b.time.toString(TimeFormat),
                         b.consumption.toString(), b.discount.toString(), b.writeOff.toString(),
                         b.amountDue.toString(), b.received.toString(), b.deposit.toString(), b.cash.toString(),
                         b.storedValue.toString(), b.creditCard.toString(), b.voucher.toString(), b.cardNo,
                         b.memberName});
    grid::fill(DBGrid1, cells);
    // A fresh list has no bill picked: "补偿打印" and "删除" wait for the
    // operator's choice rather than act on whichever bill came first.
    {
        // Blocking signals keeps DBGrid1CellClick from firing during the clear; DBGrid2 and Label1
        // are emptied directly below instead.
        const QSignalBlocker block(DBGrid1);
        DBGrid1->clearSelection();
        DBGrid1->setCurrentItem(nullptr);
    }
    DBGrid2->setRowCount(0);
    Label1->clear();
}

QString Tdangri_yewu::selectedBill() const
{
    // The highlighted row only: the cursor stays on a row the operator unselected.
    const QModelIndexList rows = DBGrid1->selectionModel()->selectedRows();
    // Only the first selected row counts; a row with no item in column 0 gives an empty string,
    // which callers treat as no bill.
    const QTableWidgetItem* cell = rows.isEmpty() ? nullptr : DBGrid1->item(rows.first().row(), 0);
    return cell ? cell->text() : QString();
}

void Tdangri_yewu::DBGrid1CellClick()
{
    const QString dailyNo = selectedBill();
    std::vector<reports::BillLineRow> lines;
    // With no bill selected the lookup is skipped and the loop runs over no lines, so DBGrid2 is
    // emptied and Label1 shows the default-constructed sum; a failed lookup returns early and
    // leaves the old lines in place.
    if (!dailyNo.isEmpty() && !ui::guarded(this, [&] { lines = reports::billDetail(session_.venue(), dailyNo); }))
        return;
    std::vector<QStringList> cells;
    Money sum;
    for (const auto& l : lines) {
        cells.push_back({l.item, l.price.toString(), l.quantity.toString(), l.amount.toString(), l.technician,
                         l.time.toString(TimeFormat)});
        // The total is summed from the lines shown, not read from the bill row.
        sum += l.amount;
    }
    grid::fill(DBGrid2, cells);
    Label1->setText(QStringLiteral("金额合计：") + sum.toString());
}

void Tdangri_yewu::Button2Click()
{
    const QString dailyNo = selectedBill();
    if (dailyNo.isEmpty()) {
        ui::showMessage(this, QStringLiteral("请选择帐单"));
        return;
    }
    // The optional is set inside the guarded call, and the dereferences below rely on guarded
    // returning true only after that call has finished.
    std::optional<Result<print::Outcome>> out;
    if (!ui::guarded(this, [&] { out = reports::reprintBill(session_, dailyNo); }))
        return;
    // Success shows the outcome's message and failure shows the error text; an empty text shows
    // nothing.
    const QString text = out->ok() ? out->value().message() : out->text();
    if (!text.isEmpty())
        ui::showMessage(this, text);
}

void Tdangri_yewu::Button3Click()
{
    const QString dailyNo = selectedBill();
    if (dailyNo.isEmpty()) {
        ui::showMessage(this, QStringLiteral("请选择帐单"));
        return;
    }
    // The editing happens elsewhere; per the signal's contract, the receiver reruns Button1Click
    // after the editor closes.
    emit editBillRequested(dailyNo);
}

void Tdangri_yewu::Button4Click()
{
    const QString dailyNo = selectedBill();
    if (dailyNo.isEmpty()) {
        ui::showMessage(this, QStringLiteral("请选择帐单"));
        return;
    }
    // The checks run in order: a selection, then the right, then a warning, then a confirmation;
    // any refusal stops before deleteBill.
    if (!session_.hasRight(2, 5)) {
        ui::showMessage(this, QStringLiteral("该用户没有删除订单的权利"));
        return;
    }
    ui::showMessage(this, QStringLiteral("请谨慎使用该权限，一般操作员请不要设置该权限"));
    if (!ui::confirm(this, QStringLiteral("确实要删除该结账订单吗？"), true))
        return;
    std::optional<Result<reports::DeletedBill>> done;
    if (!ui::guarded(this, [&] { done = reports::deleteBill(session_, dailyNo); }))
        return;
    // A failed delete is reported; either way the query then runs again, which refreshes the list
    // and clears the selection.
    if (!done->ok())
        ui::showMessage(this, done->text());
    Button1Click();
}

} // namespace fd
