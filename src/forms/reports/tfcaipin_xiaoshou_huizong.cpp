/*
 * 销售菜品汇总查询: totals the quantity and amount sold per item over a period, with an optional
 * category/item filter and name text, showing the rows in DBGrid1 and the amounts as bars in
 * DBChart1. ReportDialog calls openOn at each show to reset the period and reload the categories.
 * Button1Click queries and redraws both views, Button2 keeps the base grid export, and Button3
 * saves the chart as a picture.
 */
#include "tfcaipin_xiaoshou_huizong.h"

#include "biz/reports/sales.h"
#include "biz/session.h"
#include "forms/common/grid.h"
#include "forms/common/ui.h"
#include "forms/reports/barchart.h"
#include "forms/reports/itemfilter.h"
#include "forms/reports/periodchoice.h"
#include "forms/reports/queryparts.h"

#include <QChartView>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace grid = ui::gridutil;

TFcaipin_xiaoshou_huizong::TFcaipin_xiaoshou_huizong(Session& session, QWidget* parent)
    : ReportDialog(session, "TFcaipin_xiaoshou_huizong", QStringLiteral("销售菜品汇总查询"),
                   QStringLiteral("销售菜品汇总"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    // The period and item filter are composite widgets whose state is read only when the query
    // runs.
    period_ = new PeriodChoice(this);
    items_ = new ItemFilterBox(session, this);
    CheckBox2 = new QCheckBox(QStringLiteral("菜品名称"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    Edit1 = ui::edit(this, "Edit1");
    // findButton is called inside the list, so Button1 is created and wired at this point in the
    // row.
    for (QWidget* w : std::initializer_list<QWidget*>{period_, items_, CheckBox2, Edit1, findButton()})
        top->addWidget(w);
    layout->addLayout(top);
    auto* body = new QHBoxLayout;
    DBGrid1 = grid::makeGrid(this, "DBGrid1",
                             {QStringLiteral("消费项目"), QStringLiteral("总数量"), QStringLiteral("总金额")});
    DBChart1 = reportsui::makeBarChart(this, "DBChart1");
    body->addWidget(DBGrid1, 2);
    body->addWidget(DBChart1, 3);
    layout->addLayout(body, 1);
    // Button2 keeps the base export job of DBGrid1.
    auto* exportGrid = exportButton();
    auto* save = ui::button(this, "Button3", QStringLiteral("保存图片"));
    layout->addLayout(closingRow({exportGrid, save}, "Button4"));
    connect(save, &QPushButton::clicked, this, &TFcaipin_xiaoshou_huizong::Button3Click);
    resize(1000, 600);
}

void TFcaipin_xiaoshou_huizong::openOn(const QDate& today)
{
    period_->reset(today);
    // The categories are reloaded on every show so that new ones appear; this also refills
    // ComboBox2 with "全部" plus the items of the now-current category.
    items_->load();
}

void TFcaipin_xiaoshou_huizong::Button1Click()
{
    std::vector<reports::ItemTotal> rows;
    // The name text counts only while 菜品名称 is ticked; otherwise an empty text is passed.
    const QString like = CheckBox2->isChecked() ? Edit1->text() : QString();
    // When the query fails, neither the grid nor the chart is redrawn.
    if (!ui::guarded(this, [&] {
            rows = reports::itemTotals(session_.venue(), period_->period(session_.now().date()), items_->filter(),
                                       like);
        }))
        return;
    std::vector<QStringList> cells;
    QStringList labels;
    std::vector<Money> values;
    for (const auto& t : rows) {
        cells.push_back({t.item, t.quantity.toString(), t.amount.toString()});
        // Labels and values are filled in the same loop, so each bar lines up with its grid row;
        // an empty result gives showBars no labels, which empties the chart.
        labels << t.item;
        values.push_back(t.amount);
    }
    grid::fill(DBGrid1, cells);
    reportsui::showBars(DBChart1, QStringLiteral("销售菜品汇总"), labels, values);
}

void TFcaipin_xiaoshou_huizong::Button3Click()
{
    // The chart title doubles as the suggested file name; the result is not used, since saveChart
    // reports a failed write itself.
    reportsui::saveChart(this, DBChart1, QStringLiteral("销售菜品汇总"));
}

} // namespace fd
