#pragma once
// A bar chart of amounts under labels (days, items), and the chart saved as a
// PNG picture.
#include "common/money.h"
#include "forms/reports/gridexport.h"

#include <QStringList>
#include <vector>

class QChartView;
class QWidget;

namespace fd::reportsui {

QChartView* makeBarChart(QWidget* parent, const char* name);
// Replaces the bars; no labels empties the chart.
void showBars(QChartView* chart, const QString& title, const QStringList& labels, const std::vector<Money>& values);
// The bars' labels and values as drawn, for the tests.
QStringList barLabels(const QChartView* chart);
std::vector<double> barValues(const QChartView* chart);
// "保存图片": the chart as shown, to the chosen file. True when written.
bool saveChart(QWidget* owner, QChartView* chart, const QString& caption);

} // namespace fd::reportsui
