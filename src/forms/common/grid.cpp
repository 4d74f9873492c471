/*
 * Builds read-only grids with single whole-row selection, either item-based or over a model, and
 * reads back the selected row, its hidden key or a cell's text. fill writes texts and keys into a
 * QTableWidget. currentKey, currentText and selectText then work through currentRow and the first
 * cell of a row. Money edits go through Money::parse, and an empty edit counts as no value.
 */
#include "grid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>

namespace fd::ui::gridutil {

namespace {

// Read-only, whole rows, one at a time.
void setUp(QTableView* g, const char* name)
{
    g->setObjectName(QString::fromLatin1(name));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    // Captions are never cut: a column starts as wide as its caption.
    QHeaderView* header = g->horizontalHeader();
    // This runs after the labels or model are set, so the header already has its sections. A
    // section already wider than its hint keeps its width.
    for (int c = 0; c < header->count(); ++c)
        header->resizeSection(c, std::max(header->sectionSize(c), header->sectionSizeHint(c)));
}

} // namespace

QTableWidget* makeGrid(QWidget* parent, const char* name, const QStringList& header)
{
    auto* g = new QTableWidget(0, int(header.size()), parent);
    g->setHorizontalHeaderLabels(header);
    setUp(g, name);
    return g;
}

QTableView* makeView(QWidget* parent, const char* name, QAbstractItemModel* model)
{
    auto* g = new QTableView(parent);
    g->setModel(model);
    setUp(g, name);
    return g;
}

int currentRow(const QTableView* view)
{
    const QItemSelectionModel* s = view->selectionModel();
    // The selected row is preferred. With nothing selected, or no selection model, the current
    // index is used instead, and -1 is returned when that is invalid too.
    const auto rows = s ? s->selectedRows() : QModelIndexList();
    if (!rows.isEmpty())
        return rows.first().row();
    return view->currentIndex().isValid() ? view->currentIndex().row() : -1;
}

void fill(QTableWidget* grid, const std::vector<QStringList>& rows, const QList<qlonglong>& keys)
{
    // Signals are blocked and sorting is turned off so each row stays where it is written. Sorting
    // is not turned back on here.
    const QSignalBlocker block(grid);
    grid->setSortingEnabled(false);
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < grid->columnCount(); ++c) {
            // A row shorter than the column count gets empty cells and extra texts are dropped.
            // Rows past the end of keys get no user data, so currentKey reads 0 for them.
            auto* item = new QTableWidgetItem(c < rows[r].size() ? rows[r][c] : QString());
            if (c == 0 && r < keys.size())
                item->setData(Qt::UserRole, keys[r]);
            grid->setItem(r, c, item);
        }
    }
    // An empty list leaves nothing selected.
    if (!rows.empty())
        grid->selectRow(0);
}

qlonglong currentKey(QTableWidget* grid)
{
    const int r = currentRow(grid);
    // 0 stands for no row as well as no key, because an item without user data also converts to 0.
    if (r < 0 || !grid->item(r, 0))
        return 0;
    return grid->item(r, 0)->data(Qt::UserRole).toLongLong();
}

QString currentText(QTableWidget* grid, int column)
{
    const int r = currentRow(grid);
    if (r < 0 || !grid->item(r, column))
        return {};
    return grid->item(r, column)->text();
}

void selectText(QTableWidget* grid, const QString& text)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0) && grid->item(r, 0)->text() == text) {
            grid->selectRow(r);
            return;
        }
}

// Whitespace-only text counts as empty. Any other text is passed to Money::parse untrimmed.
std::optional<Money> optionalMoney(const QLineEdit* edit)
{
    if (edit->text().trimmed().isEmpty())
        return std::nullopt;
    return Money::parse(edit->text());
}

Money money(const QLineEdit* edit) { return optionalMoney(edit).value_or(Money()); }

} // namespace fd::ui::gridutil
