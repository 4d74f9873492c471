/*
 * Builds the commission query on top of ReportDialog: a date range that CheckBox1 can switch off,
 * the sold lines in DBGrid1 on the left and the totals per technician in DBGrid2 on the right,
 * each grid with its own query and export button. Both queries take the range from days(), run the
 * report call inside ui::guarded and refill their grid only when that call ran without an error.
 * openOn sets both pickers to today, ticks the box and runs both queries, so the window opens on
 * the current day's figures.
 */
#include "tticheng_chaxun.h"

#include "biz/reports/sales.h"
#include "biz/session.h"
#include "forms/common/grid.h"
#include "forms/common/ui.h"
#include "forms/reports/gridexport.h"
#include "forms/reports/queryparts.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace grid = ui::gridutil;

namespace {

// Turns each sold line into the seven cells of DBGrid1, in the same order as its headers; the sale
// time is shown to the second.
void fillLines(QTableWidget* grid, const std::vector<reports::SoldLine>& rows)
{
    std::vector<QStringList> cells;
    for (const auto& l : rows)
        cells.push_back({l.dailyNo, l.item, l.quantity.toString(), l.amount.toString(), l.technician,
                         l.commission.toString(), l.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    grid::fill(grid, cells);
}

// One row per technician with the summed quantity and commission, in the order the report returns
// them.
void fillTotals(QTableWidget* grid, const std::vector<reports::CommissionTotal>& rows)
{
    std::vector<QStringList> cells;
    for (const auto& t : rows)
        cells.push_back({t.technician, t.quantity.toString(), t.commission.toString()});
    grid::fill(grid, cells);
}

} // namespace

// Two grids with an export each; the base's DBGrid1 holds the lines.
Tticheng_chaxun::Tticheng_chaxun(Session& session, QWidget* parent)
    : ReportDialog(session, "Tticheng_chaxun", QStringLiteral("提成查询"), QStringLiteral("提成明细"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("日期从"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    DateTimePicker1 = reportsui::datePicker(this, "DateTimePicker1");
    DateTimePicker2 = reportsui::datePicker(this, "DateTimePicker2");
    // The base supplies the lines' 查询 button; this constructor connects only Button2 and the two
    // exports.
    auto* findLines = findButton();
    auto* findTotals = ui::button(this, "Button2", QStringLiteral("查询"));
    top->addWidget(CheckBox1);
    top->addWidget(DateTimePicker1);
    top->addWidget(new QLabel(QStringLiteral("到"), this));
    top->addWidget(DateTimePicker2);
    top->addStretch(1);
    layout->addLayout(top);
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    // The header order here must match the cell order built in fillLines.
    DBGrid1 = grid::makeGrid(this, "DBGrid1",
                             {QStringLiteral("流水号"), QStringLiteral("消费项目"), QStringLiteral("消费数量"),
                              QStringLiteral("金额"), QStringLiteral("技师"), QStringLiteral("提成"),
                              QStringLiteral("消费日期")});
    auto* exportLines = ui::button(this, "Button3", QStringLiteral("导出到EXCEL"));
    left->addLayout(reportsui::buttonRow({findLines, exportLines}));
    left->addWidget(DBGrid1, 1);
    auto* right = new QVBoxLayout;
    // The header order here must match the cell order built in fillTotals.
    DBGrid2 = grid::makeGrid(this, "DBGrid2",
                             {QStringLiteral("技师"), QStringLiteral("总数量"), QStringLiteral("总提成")});
    auto* exportTotals = ui::button(this, "Button4", QStringLiteral("导出到EXCEL"));
    right->addLayout(reportsui::buttonRow({findTotals, exportTotals}));
    right->addWidget(DBGrid2, 1);
    // The stretch factors 3 and 2 give the lines three fifths of the width and the totals two
    // fifths.
    body->addLayout(left, 3);
    body->addLayout(right, 2);
    layout->addLayout(body, 1);
    layout->addLayout(closingRow({}, "Button5"));
    connect(findTotals, &QPushButton::clicked, this, &Tticheng_chaxun::Button2Click);
    connect(exportLines, &QPushButton::clicked, this, &Tticheng_chaxun::exportResult);
    // Button4 exports DBGrid2 under its own title, while Button3 goes through the base's
    // exportResult.
    connect(exportTotals, &QPushButton::clicked, this,
            [this] { reportsui::exportGrid(this, DBGrid2, QStringLiteral("提成汇总")); });
    resize(1000, 560);
}

void Tticheng_chaxun::openOn(const QDate& today)
{
    // Opens on today's commissions: listing every line ever sold would keep the
    // operator waiting on a venue with years of bills.
    reportsui::setToday(DateTimePicker1, DateTimePicker2, today);
    // Ticking the box makes days() return the picked range, so the two queries below cover only
    // today.
    CheckBox1->setChecked(true);
    Button1Click();
    Button2Click();
}

std::optional<std::pair<QDate, QDate>> Tticheng_chaxun::days() const
{
    // Unticked, no range goes to the report, which the header describes as every day.
    if (!CheckBox1->isChecked())
        return std::nullopt;
    // The dates go out as picked; nothing here checks that the first is not after the second.
    return std::pair(DateTimePicker1->date(), DateTimePicker2->date());
}

void Tticheng_chaxun::Button1Click()
{
    std::vector<reports::SoldLine> lines;
    // When guarded reports a failure, the grid keeps the rows it had.
    if (ui::guarded(this, [&] { lines = reports::commissionLines(session_.venue(), days()); }))
        fillLines(DBGrid1, lines);
}

void Tticheng_chaxun::Button2Click()
{
    std::vector<reports::CommissionTotal> totals;
    if (ui::guarded(this, [&] { totals = reports::commissionTotals(session_.venue(), days()); }))
        fillTotals(DBGrid2, totals);
}

} // namespace fd
