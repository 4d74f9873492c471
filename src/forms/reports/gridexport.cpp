#include "gridexport.h"

#include "common/sheet.h"
#include "forms/common/ui.h"

#include <QFileDialog>
#include <QTableWidget>

namespace fd::reportsui {

QString askSheetPath(QWidget* owner, const QString& caption)
{
    return QFileDialog::getSaveFileName(owner, caption, caption + QStringLiteral(".xlsx"),
                                        QStringLiteral("EXCEL 文件 (*.xlsx);;CSV 文件 (*.csv)"));
}

bool exportGrid(QWidget* owner, const QTableWidget* grid, const QString& caption)
{
    if (grid->rowCount() == 0) {
        ui::showMessage(owner, QStringLiteral("没有查询结果"));
        return false;
    }
    const QString path = askSheetPath(owner, caption);
    if (path.isEmpty())
        return false;
    QStringList header;
    for (int c = 0; c < grid->columnCount(); ++c)
        header << grid->horizontalHeaderItem(c)->text();
    std::vector<QVariantList> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QVariantList cells;
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QTableWidgetItem* item = grid->item(r, c);
            cells << (item ? item->text() : QString());
        }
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
