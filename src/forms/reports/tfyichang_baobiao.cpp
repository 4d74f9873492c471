/*
 * Reports abnormal operator actions over a period. Button1Click loads totals per day, operator and
 * action into totals_. It fills the upper grid in the same order, so that a row index is also an
 * index into totals_. The rows of operators picked by audit::operatorsAbove for the spin-box
 * threshold are tinted. The chart shows each operator's summed count. Double-clicking a total
 * loads its journal lines into the lower grid. Button2Click exports the upper grid.
 */
#include "tfyichang_baobiao.h"

#include "biz/session.h"
#include "forms/common/grid.h"
#include "forms/common/ui.h"
#include "forms/reports/barchart.h"
#include "forms/reports/gridexport.h"
#include "forms/reports/periodchoice.h"
#include "forms/reports/queryparts.h"

#include <QBrush>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <map>

namespace fd {

namespace grid = ui::gridutil;

namespace {
// Format of the day column in the totals grid.
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
// The marked operators' rows.
const QColor Marked(255, 200, 200);
} // namespace

TFyichang_baobiao::TFyichang_baobiao(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFyichang_baobiao"));
    setWindowTitle(QStringLiteral("异常操作报表"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    period_ = new PeriodChoice(this);
    top->addWidget(period_);
    top->addWidget(new QLabel(QStringLiteral("次数超过"), this));
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // The threshold runs from 0 to 100000 and starts at 5; it is read only when 查询 is pressed.
    SpinEdit1->setRange(0, 100000);
    SpinEdit1->setValue(5);
    top->addWidget(SpinEdit1);
    auto* find = ui::button(this, "Button1", QStringLiteral("查询"));
    top->addWidget(find);
    layout->addLayout(top);
    auto* middle = new QHBoxLayout;
    DBGrid1 = grid::makeGrid(this, "DBGrid1",
                             {QStringLiteral("日期"), QStringLiteral("操作员"), QStringLiteral("操作"),
                              QStringLiteral("次数"), QStringLiteral("金额")});
    DBChart1 = reportsui::makeBarChart(this, "DBChart1");
    middle->addWidget(DBGrid1, 1);
    middle->addWidget(DBChart1, 1);
    layout->addLayout(middle, 1);
    DBGrid2 = grid::makeGrid(this, "DBGrid2",
                             {QStringLiteral("序号"), QStringLiteral("时间"), QStringLiteral("操作员"),
                              QStringLiteral("工作站"), QStringLiteral("操作"), QStringLiteral("餐台"),
                              QStringLiteral("单号"), QStringLiteral("原金额"), QStringLiteral("新金额"),
                              QStringLiteral("内容"), QStringLiteral("原因")});
    layout->addWidget(DBGrid2, 1);
    auto* exportButton = ui::button(this, "Button2", QStringLiteral("导出到EXCEL"));
    auto* quit = ui::button(this, "Button3", QStringLiteral("退出"));
    layout->addLayout(reportsui::buttonRow({exportButton, quit}));
    connect(find, &QPushButton::clicked, this, &TFyichang_baobiao::Button1Click);
    connect(exportButton, &QPushButton::clicked, this, &TFyichang_baobiao::Button2Click);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &TFyichang_baobiao::DBGrid1DblClick);
    resize(1000, 640);
}

// The period is reset to today on every show.
void TFyichang_baobiao::showEvent(QShowEvent* event)
{
    period_->reset(session_.now().date());
    QDialog::showEvent(event);
}

void TFyichang_baobiao::Button1Click()
{
    // r starts as a refusal so that it holds a value before the call; a failed guarded call
    // returns at once, and a refusal is shown as a message.
    Result<std::vector<audit::ActionTotal>> r = refuse(Refusal::Code::Invalid, QString());
    if (!ui::guarded(this, [&] { r = audit::actionTotals(session_, period_->first(), period_->last()); }))
        return;
    if (!r) {
        ui::showMessage(this, r.text());
        return;
    }
    totals_ = *r;
    std::vector<QStringList> cells;
    // A std::map keeps the operators sorted by name with one entry each. For example, totals (A,
    // 3), (B, 2) and (A, 4) give A 7 and B 2, so the bars come in that order.
    std::map<QString, int> perOperator;
    for (const audit::ActionTotal& t : totals_) {
        cells.push_back({t.day.toString(DateFormat), t.op, t.action, QString::number(t.count), t.amount.toString()});
        perOperator[t.op] += t.count;
    }
    grid::fill(DBGrid1, cells);
    const QStringList marked = audit::operatorsAbove(totals_, SpinEdit1->value());
    // Tinting depends on grid row r coming from totals_[r], which holds because cells were built
    // in the order of totals_.
    for (int row = 0; row < DBGrid1->rowCount(); ++row)
        if (marked.contains(totals_[size_t(row)].op))
            for (int c = 0; c < DBGrid1->columnCount(); ++c)
                DBGrid1->item(row, c)->setBackground(Marked);
    QStringList labels;
    std::vector<Money> values;
    for (const auto& [op, n] : perOperator) {
        labels << op;
        // The counts become Money because showBars takes Money values.
        values.push_back(Money::fromInt(n));
    }
    reportsui::showBars(DBChart1, QStringLiteral("异常操作次数"), labels, values);
    // The details below belonged to the previous totals, so they are cleared.
    grid::fill(DBGrid2, {});
}

// Uses the grid's current row and checks it against totals_. No row selected, or an empty result,
// returns without a query.
void TFyichang_baobiao::DBGrid1DblClick()
{
    const int row = DBGrid1->currentRow();
    if (row < 0 || size_t(row) >= totals_.size())
        return;
    const audit::ActionTotal& t = totals_[size_t(row)];
    Result<std::vector<audit::JournalLine>> r = refuse(Refusal::Code::Invalid, QString());
    if (!ui::guarded(this, [&] { r = audit::journalLines(session_, t.day, t.op, t.action); }))
        return;
    if (!r) {
        ui::showMessage(this, r.text());
        return;
    }
    std::vector<QStringList> cells;
    for (const audit::JournalLine& l : *r)
        cells.push_back({QString::number(l.place), l.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), l.op,
                         l.station, l.action, l.table, l.bill, l.before.toString(), l.after.toString(), l.detail,
                         l.reason});
    grid::fill(DBGrid2, cells);
}

// Only the totals grid is exported; the journal lines are not.
void TFyichang_baobiao::Button2Click()
{
    reportsui::exportGrid(this, DBGrid1, QStringLiteral("异常操作报表"));
}

} // namespace fd
