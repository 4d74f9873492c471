/*
 * Writes a result grid's header and cells to a spreadsheet file the operator picks, using
 * sheet::write, and reports a refusal or failure in a message box.
 */
#include "gridexport.h"

#include "common/sheet.h"
#include "forms/common/ui.h"

#include <QFileDialog>
#include <QAbstractItemView>

namespace fd::reportsui {

QString askSheetPath(QWidget* owner, const QString& caption)
{
    // The suggested file name is the caption plus ".xlsx"; the filter list also offers CSV.
    return QFileDialog::getSaveFileName(owner, caption, caption + QStringLiteral(".xlsx"),
                                        QStringLiteral("EXCEL 文件 (*.xlsx);;CSV 文件 (*.csv)"));
}

bool exportGrid(QWidget* owner, const QAbstractItemView* grid, const QString& caption)
{
    const QAbstractItemModel* m = grid->model();
    // A grid with no model or no rows is refused before the file dialog opens.
    if (!m || m->rowCount() == 0) {
        ui::showMessage(owner, QStringLiteral("没有查询结果"));
        return false;
    }
    const QString path = askSheetPath(owner, caption);
    if (path.isEmpty())
        return false;
    QStringList header;
    for (int c = 0; c < m->columnCount(); ++c)
        header << m->headerData(c, Qt::Horizontal).toString();
    std::vector<QVariantList> rows;
    rows.reserve(std::size_t(m->rowCount()));
    for (int r = 0; r < m->rowCount(); ++r) {
        QVariantList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        rows.push_back(cells);
    }
    try {
        sheet::write(path, caption, header, rows);
    } catch (const sheet::SheetError& e) {
        ui::showMessage(owner, e.text);
        return false;
    }
    return true;
}

} // namespace fd::reportsui
