/*
 * Shows the takings of each settlement day between two dates: the amount due, cash, vouchers,
 * credit card and member card. The two date edits and the find button form one row. openOn sets
 * both dates to today and runs the query at once. Button1Click fetches reports::dayTotals and
 * writes one grid row per day.
 */
#include "tfyewu_huizong.h"

#include "biz/reports/sales.h"
#include "biz/session.h"
#include "forms/common/grid.h"
#include "forms/common/ui.h"
#include "forms/reports/queryparts.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace grid = ui::gridutil;

TFyewu_huizong::TFyewu_huizong(Session& session, QWidget* parent)
    : ReportDialog(session, "TFyewu_huizong", QStringLiteral("日销售汇总查询"), QStringLiteral("日销售汇总"), parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(reportsui::dateRangeRow(this, DateTimePicker1, DateTimePicker2, findButton()));
    DBGrid1 = grid::makeGrid(this, "DBGrid1",
                             {QStringLiteral("结帐日期"), QStringLiteral("应收金额"), QStringLiteral("总现金"),
                              QStringLiteral("总代金卷"), QStringLiteral("信用卡总额"), QStringLiteral("会员卡总额")});
    layout->addWidget(DBGrid1, 1);
    auto* note = new QLabel(reportsui::amountDueNote(), this);
    note->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(note);
    layout->addLayout(closingRow({exportButton()}, "Button3"));
    resize(760, 480);
}

// Unlike the period-based reports, this one queries as soon as it opens, so today's totals appear
// without pressing 查询.
void TFyewu_huizong::openOn(const QDate& today)
{
    reportsui::setToday(DateTimePicker1, DateTimePicker2, today);
    Button1Click();
}

// If the query fails inside ui::guarded, the grid keeps the rows it had.
void TFyewu_huizong::Button1Click()
{
    std::vector<reports::DayTotal> rows;
    if (!ui::guarded(this, [&] {
            rows = reports::dayTotals(session_.venue(), DateTimePicker1->date(), DateTimePicker2->date());
        }))
        return;
    std::vector<QStringList> cells;
    for (const auto& r : rows)
        cells.push_back({r.date.toString(session_.dateFormat()), r.amountDue.toString(), r.cash.toString(),
                         r.voucher.toString(), r.creditCard.toString(), r.storedValue.toString()});
    grid::fill(DBGrid1, cells);
}

} // namespace fd
