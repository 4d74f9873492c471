/*
 * Builds and fills the bar charts of the report windows and writes them out as PNG pictures.
 * makeBarChart makes an empty chart once, and showBars clears and rebuilds its series and axes on
 * every call, so the chart only holds the latest result. barLabels and barValues read back what
 * showBars drew, and saveChart grabs the view's pixels as they appear on screen.
 */
#include "barchart.h"

#include "forms/common/ui.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QPixmap>
#include <QValueAxis>

namespace fd::reportsui {

QChartView* makeBarChart(QWidget* parent, const char* name)
{
    auto* view = new QChartView(new QChart, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->chart()->legend()->hide();
    view->setMinimumHeight(240);
    return view;
}

void showBars(QChartView* view, const QString& title, const QStringList& labels, const std::vector<Money>& values)
{
    QChart* chart = view->chart();
    // Series and axes are removed before the empty check, so a call with no labels still clears
    // the previous bars and leaves only the new title.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
    chart->setTitle(title);
    if (labels.isEmpty())
        return;
    auto* set = new QBarSet(title);
    for (const Money& v : values)
        // Drawing only: the bar's height needs a floating value; nothing is computed from it.
        *set << double(v.raw()) / double(Money::Scale);
    auto* series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    chart->addAxis(x, Qt::AlignBottom);
    // Each axis is added to the chart before the series is attached to it; this is what lines the
    // bars up under their category labels and scales them against the value axis.
    series->attachAxis(x);
    auto* y = new QValueAxis;
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
}

QStringList barLabels(const QChartView* view)
{
    // Only the first horizontal category axis counts; a chart that showBars never filled has none,
    // so the result is an empty list.
    for (QAbstractAxis* axis : view->chart()->axes(Qt::Horizontal))
        if (auto* x = qobject_cast<QBarCategoryAxis*>(axis))
            return x->categories();
    return {};
}

std::vector<double> barValues(const QChartView* view)
{
    std::vector<double> out;
    // Values from every bar set of every bar series are flattened in order; showBars adds a single
    // set, so this is that set's heights.
    for (QAbstractSeries* s : view->chart()->series())
        if (auto* bars = qobject_cast<QBarSeries*>(s))
            for (QBarSet* set : bars->barSets())
                for (int i = 0; i < set->count(); ++i)
                    out.push_back(set->at(i));
    return out;
}

bool saveChart(QWidget* owner, QChartView* chart, const QString& caption)
{
    const QString path = QFileDialog::getSaveFileName(owner, caption, caption + QStringLiteral(".png"),
                                                      QStringLiteral("PNG 图片 (*.png)"));
    if (path.isEmpty())
        return false;
    // grab() renders the view at its current size, so the picture matches the screen; a failed
    // save is reported here and returns false.
    if (!chart->grab().save(path, "PNG")) {
        ui::showMessage(owner, QStringLiteral("图片保存失败：") + path);
        return false;
    }
    return true;
}

} // namespace fd::reportsui
