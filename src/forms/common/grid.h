#pragma once
// Small helpers the list windows share (base data, inventory, reports,
// finance): a read-only grid filled from rows of texts, the selected row, and
// money typed into an edit.
#include "common/money.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QLineEdit;
class QAbstractItemModel;
class QTableView;
class QTableWidget;
class QWidget;

namespace fd::ui::gridutil {

QTableWidget* makeGrid(QWidget* parent, const char* name, const QStringList& header);
// The same grid over a model, for lists too long for an item per cell.
QTableView* makeView(QWidget* parent, const char* name, QAbstractItemModel* model);
// Replaces the rows; the first cell of each row keeps `keys[i]` as its user data.
void fill(QTableWidget* grid, const std::vector<QStringList>& rows, const QList<qlonglong>& keys = {});
// The row selected in a grid or view, or -1.
int currentRow(const QTableView* view);
qlonglong currentKey(QTableWidget* grid);
QString currentText(QTableWidget* grid, int column);
// Selects the row whose first cell reads `text`, when there is one.
void selectText(QTableWidget* grid, const QString& text);

// The money in an edit; an empty edit gives nothing. Throws MoneyError with the
// conversion message for text that is no number.
std::optional<Money> optionalMoney(const QLineEdit* edit);
Money money(const QLineEdit* edit); // empty is 0

} // namespace fd::ui::gridutil
