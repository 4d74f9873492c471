/*
 * Shows a bar chart of the amount due per day between two dates, with a grid that holds the same
 * figures. Button1Click builds the chart labels, the bar values and the grid rows in one pass, so
 * they stay aligned. Button2Click prints the grid's rows as an A4 list to preview. Button3Click
 * saves the chart as an image.
 */
#include "tfxiaoshou_tongjitu.h"

#include "biz/reports/sales.h"
#include "biz/session.h"
#include "forms/common/grid.h"
#include "forms/common/ui.h"
#include "forms/reports/barchart.h"
#include "forms/reports/queryparts.h"
#include "print/printer.h"

#include <QChartView>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace grid = ui::gridutil;

// Its grid holds the bars' figures, which are printed rather than exported.
TFxiaoshou_tongjitu::TFxiaoshou_tongjitu(Session& session, QWidget* parent)
    : ReportDialog(session, "TFxiaoshou_tongjitu", QStringLiteral("日销售统计图"), QString(), parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(reportsui::dateRangeRow(this, DateTimePicker1, DateTimePicker2, findButton()));
    DBChart1 = reportsui::makeBarChart(this, "DBChart1");
    // The stretch factors 3 and 1 give the chart three quarters of the spare height and the grid
    // one quarter.
    layout->addWidget(DBChart1, 3);
    DBGrid1 = grid::makeGrid(this, "DBGrid1", {QStringLiteral("序号"), QStringLiteral("日期"), QStringLiteral("应收金额")});
    layout->addWidget(DBGrid1, 1);
    auto* note = new QLabel(reportsui::amountDueNote(), this);
    note->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(note);
    auto* print = ui::button(this, "Button2", QStringLiteral("打印"));
    auto* save = ui::button(this, "Button3", QStringLiteral("保存图片"));
    layout->addLayout(closingRow({print, save}, "Button4"));
    connect(print, &QPushButton::clicked, this, &TFxiaoshou_tongjitu::Button2Click);
    connect(save, &QPushButton::clicked, this, &TFxiaoshou_tongjitu::Button3Click);
    resize(900, 620);
}

void TFxiaoshou_tongjitu::openOn(const QDate& today)
{
    reportsui::setToday(DateTimePicker1, DateTimePicker2, today);
}

// If reports::dayChart fails inside ui::guarded, both the chart and the grid keep the previous
// query's result.
void TFxiaoshou_tongjitu::Button1Click()
{
    std::vector<reports::ChartBar> bars;
    if (!ui::guarded(this, [&] {
            bars = reports::dayChart(session_.venue(), session_.local(), DateTimePicker1->date(),
                                     DateTimePicker2->date());
        }))
        return;
    QStringList labels;
    std::vector<Money> values;
    std::vector<QStringList> cells;
    // The date label made for a bar is used again for the grid's 日期 cell, so the chart and the
    // grid always show the same text.
    for (const auto& b : bars) {
        labels << b.date.toString(session_.dateFormat());
        values.push_back(b.amount);
        cells.push_back({QString::number(b.number), labels.back(), b.amount.toString()});
    }
    reportsui::showBars(DBChart1, QStringLiteral("日销售统计图（应收金额）"), labels, values);
    grid::fill(DBGrid1, cells);
}

// Prints whatever the grid holds from the last query; an empty grid prints only the title.
void TFxiaoshou_tongjitu::Button2Click()
{
    // The chart's figures go through the printers like every other list.
    print::Document doc;
    // An A4 page with 10 mm margins on all four sides.
    doc.page.widthMm = 210;
    doc.page.heightMm = 297;
    doc.page.topMm = doc.page.leftMm = doc.page.rightMm = doc.page.bottomMm = 10;
    doc.add(print::Row::line(QStringLiteral("日销售统计图"), print::Align::Center, 14, true));
    for (int r = 0; r < DBGrid1->rowCount(); ++r)
        doc.add(print::Row::columns({{DBGrid1->item(r, 0)->text()}, {DBGrid1->item(r, 1)->text()},
                                     {DBGrid1->item(r, 2)->text(), 1, print::Align::Right}}));
    print::Job job;
    job.name = QStringLiteral("日销售统计图");
    // Output goes to a preview, not straight to a printer.
    job.output = print::Output::Preview;
    const print::JobOutcome out = print::print(session_.printers(), doc, job);
    // A non-empty reason from the print call is shown to the user.
    if (!out.reason.isEmpty())
        ui::showMessage(this, out.reason);
}

void TFxiaoshou_tongjitu::Button3Click()
{
    reportsui::saveChart(this, DBChart1, QStringLiteral("日销售统计图"));
}

} // namespace fd
