/*
 * Shows and edits the session's editing lines for one document kind as a four-column grid: item,
 * unit cost, quantity and amount. The session holds the lines; reload copies them into lines_ and
 * ids_, rebuilds the rows with signals blocked and reports the session's total. Edits to cost or
 * quantity go through cellEdited to the session and are then reloaded. add and removeCurrent do
 * the same for whole lines, so the grid never changes a line without first going through the
 * session.
 */
#include "linesgrid.h"
#include "biz/inventory/editing.h"
#include "forms/common/ui.h"

#include <QHeaderView>

namespace fd {

namespace inv = inventory;

using ui::s;

namespace {
// Gives the column order of the grid, matching the header labels set in the constructor.
enum Column { Name, Cost, Quantity, Amount };
} // namespace

LinesGrid::LinesGrid(Session& session, inv::DocKind kind, QWidget* parent, const char* name)
    : QTableWidget(0, 4, parent), session_(session), kind_(kind)
{
    ui::belongsTo(this, session);
    setObjectName(QString::fromLatin1(name));
    setHorizontalHeaderLabels({s(u"项目名称"), s(u"单位成本"), s(u"数量"), s(u"金额")});
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setStretchLastSection(true);
    // Both a user's edit and type() end in cellEdited, because setting an item's text emits
    // cellChanged unless signals are blocked.
    connect(this, &QTableWidget::cellChanged, this, &LinesGrid::cellEdited);
}

void LinesGrid::reload()
{
    // The selected row is remembered so that the same row stays selected when it still exists
    // after the rebuild.
    const int keep = currentRow();
    lines_.clear();
    ids_.clear();
    for (const inv::EditingLine& l : inv::editingLines(session_, kind_)) {
        lines_.push_back(l.line);
        ids_ << l.id;
    }
    {
        // Signals are blocked while the rows are filled, so creating items does not call
        // cellEdited again, including when reload runs from inside cellEdited.
        const QSignalBlocker block(this);
        setRowCount(int(lines_.size()));
        for (int r = 0; r < int(lines_.size()); ++r) {
            const inv::DocLine& l = lines_[size_t(r)];
            const QString texts[] = {l.item, l.unitCost.toString(), l.quantity.toString(), l.amount().toString()};
            for (int c = 0; c < 4; ++c) {
                auto* item = new QTableWidgetItem(texts[c]);
                // Name and amount are read-only; an amount changes only by editing cost or
                // quantity and then reloading.
                if (c == Name || c == Amount)
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                setItem(r, c, item);
            }
        }
        if (rowCount() > 0)
            selectRow(keep >= 0 && keep < rowCount() ? keep : rowCount() - 1);
    }
    // The total comes from the session rather than from summing the rows shown.
    emit totalChanged(inv::editingTotal(session_, kind_));
}

void LinesGrid::add(const inv::DocLine& line)
{
    ui::guarded(this, [&] {
        inv::addEditingLine(session_, kind_, line);
        {
            const QSignalBlocker block(this);
            // The rows are emptied with signals blocked, so reload then creates every row afresh.
            setRowCount(0);
        }
        reload();
        selectRow(rowCount() - 1);
    });
}

void LinesGrid::removeCurrent()
{
    const int r = currentRow();
    // Without a current row, or with one outside the ids loaded, nothing is removed.
    if (r < 0 || r >= ids_.size())
        return;
    ui::guarded(this, [&] {
        inv::removeEditingLine(session_, kind_, ids_[r]);
        reload();
    });
}

void LinesGrid::type(int row, int column, const QString& text)
{
    if (QTableWidgetItem* it = item(row, column))
        it->setText(text);
}

void LinesGrid::cellEdited(int row, int column)
{
    // Only cost and quantity edits are acted on; other columns and rows outside ids_ are ignored.
    if ((column != Cost && column != Quantity) || row < 0 || row >= ids_.size())
        return;
    const auto typed = Money::tryParse(item(row, column)->text());
    // Text that does not parse or is out of range shows a message, and the reload puts back the
    // stored value.
    if (!typed || !typed->inRange()) {
        ui::showMessage(this, (column == Cost ? s(u"单位成本") : s(u"数量")) + s(u"必须是数字"));
        reload();
        return;
    }
    // The edit is applied to a copy of the loaded line, so the session receives the new value with
    // the other field unchanged.
    inv::DocLine l = lines_[size_t(row)];
    (column == Cost ? l.unitCost : l.quantity) = *typed;
    ui::guarded(this, [&] {
        inv::updateEditingLine(session_, kind_, ids_[row], l.unitCost, l.quantity);
    });
    // The reload recomputes the amount and the total from the session after the update.
    reload();
}

} // namespace fd
