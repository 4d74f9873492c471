/*
 * Lists the item lines of the bills settled in a period, narrowed by an item filter. The period
 * choice and the item filter box sit in the top row next to the find button from ReportDialog.
 * openOn resets the period and reloads the filter. Button1Click passes the period and filter to
 * reports::soldLines and fills the grid.
 */
#include "tfxiaoshou_caipin_chaxun.h"

#include "biz/reports/sales.h"
#include "biz/session.h"
#include "forms/common/grid.h"
#include "forms/common/ui.h"
#include "forms/reports/itemfilter.h"
#include "forms/reports/periodchoice.h"
#include "forms/reports/queryparts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace grid = ui::gridutil;

namespace {

// Format of the 消费日期 column.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace

TFxiaoshou_caipin_chaxun::TFxiaoshou_caipin_chaxun(Session& session, QWidget* parent)
    : ReportDialog(session, "TFxiaoshou_caipin_chaxun", QStringLiteral("销售菜品流水查询"),
                   QStringLiteral("销售菜品流水"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    period_ = new PeriodChoice(this);
    items_ = new ItemFilterBox(session, this);
    top->addWidget(period_);
    top->addWidget(items_);
    top->addWidget(findButton());
    layout->addLayout(top);
    DBGrid1 = grid::makeGrid(this, "DBGrid1",
                             {QStringLiteral("流水号"), QStringLiteral("手牌号"), QStringLiteral("消费项目"),
                              QStringLiteral("单价"), QStringLiteral("消费数量"), QStringLiteral("金额"),
                              QStringLiteral("技师"), QStringLiteral("消费日期")});
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(closingRow({exportButton()}, "Button3"));
    resize(900, 560);
}

// The filter's choices are loaded again on every opening, so items added since the last opening
// can be chosen.
void TFxiaoshou_caipin_chaxun::openOn(const QDate& today)
{
    period_->reset(today);
    items_->load();
}

// The filter is read when 查询 is pressed, so the rows always match the current settings. A failed
// query leaves the grid as it was.
void TFxiaoshou_caipin_chaxun::Button1Click()
{
    std::vector<reports::SoldLine> rows;
    if (!ui::guarded(this, [&] {
            rows = reports::soldLines(session_.venue(), period_->period(session_.now().date()), items_->filter());
        }))
        return;
    std::vector<QStringList> cells;
    // Eight cells per line in column order; the technician takes the column before the date.
    for (const auto& l : rows)
        cells.push_back({l.dailyNo, l.tableNo, l.item, l.price.toString(), l.quantity.toString(), l.amount.toString(),
                         l.technician, l.time.toString(TimeFormat)});
    grid::fill(DBGrid1, cells);
}

} // namespace fd
