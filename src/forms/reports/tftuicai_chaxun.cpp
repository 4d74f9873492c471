/*
 * Lists the dine-in items returned during a chosen period. ReportDialog supplies the find button,
 * the export button and the closing row. openOn resets the period to today. Button1Click queries
 * reports::returnedLines for the venue and period and writes one grid row per returned line.
 */
#include "tftuicai_chaxun.h"

#include "biz/reports/sales.h"
#include "biz/session.h"
#include "forms/common/grid.h"
#include "forms/common/ui.h"
#include "forms/reports/periodchoice.h"
#include "forms/reports/queryparts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace grid = ui::gridutil;

TFtuicai_chaxun::TFtuicai_chaxun(Session& session, QWidget* parent)
    : ReportDialog(session, "TFtuicai_chaxun", QStringLiteral("堂食退菜明细查询"), QStringLiteral("客户资料"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    period_ = new PeriodChoice(this);
    top->addWidget(period_);
    top->addWidget(findButton());
    layout->addLayout(top);
    DBGrid1 = grid::makeGrid(this, "DBGrid1",
                             {QStringLiteral("流水号"), QStringLiteral("手牌号"), QStringLiteral("消费项目"),
                              QStringLiteral("单价"), QStringLiteral("消费数量"), QStringLiteral("金额"),
                              QStringLiteral("退菜原因"), QStringLiteral("消费日期")});
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(closingRow({exportButton()}, "Button3"));
    resize(900, 520);
}

// Each opening starts again from today's period.
void TFtuicai_chaxun::openOn(const QDate& today)
{
    period_->reset(today);
}

// The period choice gets today's date from the session, so that the query uses the current date.
// If the query fails inside ui::guarded, the grid keeps its old rows.
void TFtuicai_chaxun::Button1Click()
{
    std::vector<reports::SoldLine> rows;
    if (!ui::guarded(this, [&] {
            rows = reports::returnedLines(session_.venue(), period_->period(session_.now().date()));
        }))
        return;
    std::vector<QStringList> cells;
    // The cell order matches the eight grid columns, from 流水号 to 消费日期.
    for (const auto& l : rows)
        cells.push_back({l.dailyNo, l.tableNo, l.item, l.price.toString(), l.quantity.toString(), l.amount.toString(),
                         l.returnReason, l.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    grid::fill(DBGrid1, cells);
}

} // namespace fd
