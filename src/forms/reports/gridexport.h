#pragma once
// What the query and register windows share: a result grid written to a
// spreadsheet, and the file it goes to.
#include <QString>

class QAbstractItemView;
class QWidget;

namespace fd::reportsui {

// Asks where the sheet goes; an empty text cancels.
QString askSheetPath(QWidget* owner, const QString& caption);

// "导出到EXCEL": the grid's titles and rows as shown, as text, to the
// chosen .xlsx (or .csv). An empty grid is refused with "没有查询结果"; a file
// that cannot be written is said. True when written.
bool exportGrid(QWidget* owner, const QAbstractItemView* grid, const QString& caption);

} // namespace fd::reportsui
