/*
 * Shared helpers for the member card windows. fillModel turns a Grid's titles and QVariant rows
 * into read-only items. checkBox and readOnlyGrid build named controls. amountOf parses money and
 * names the field when the text is not a number. sayReceipt wraps one print job in a
 * print::Outcome and shows its message only when there is one.
 */
#include "cardforms.h"
#include "forms/common/datepicker.h"

#include "forms/common/ui.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QStandardItemModel>
#include <QTableView>

namespace fd::members {

void fillModel(QStandardItemModel* model, const Grid& grid)
{
    // clear() drops the header titles as well as the rows, so a refill never keeps columns from an
    // earlier, wider grid.
    model->clear();
    model->setHorizontalHeaderLabels(grid.columns);
    for (const QVariantList& row : grid.rows) {
        QList<QStandardItem*> items;
        for (const QVariant& v : row) {
            QString text;
            // Money is recognised by its registered meta type id. A date-time at exactly 00:00
            // shows as yyyy-MM-dd only; any other time also shows HH:mm:ss.
            if (v.typeId() == qMetaTypeId<Money>())
                text = v.value<Money>().toString();
            else if (v.typeId() == QMetaType::QDateTime)
                text = v.toDateTime().time() == QTime(0, 0)
                           ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd"))
                           : v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else
                text = v.toString();
            auto* item = new QStandardItem(text);
            item->setEditable(false);
            // The raw variant stays under Qt::UserRole, so a caller can read the typed value
            // instead of the formatted text.
            item->setData(v, Qt::UserRole);
            items << item;
        }
        model->appendRow(items);
    }
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QTableView* readOnlyGrid(QWidget* parent, const char* name, QStandardItemModel* model)
{
    auto* g = new QTableView(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setModel(model);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole-row, single selection means currentIndex always points into one record.
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

std::optional<Money> amountOf(QWidget* parent, const QString& text, const QString& label)
{
    if (const auto m = Money::tryParse(text))
        return m;
    // The label names the field in the message, e.g. 等价积分必须是数字！！ for the points field.
    ui::showMessage(parent, QStringLiteral("%1必须是数字！！").arg(label));
    return std::nullopt;
}

void sayReceipt(QWidget* parent, const print::JobOutcome& receipt)
{
    print::Outcome outcome;
    // An empty message means the receipt printed or was not asked for, so nothing is shown.
    outcome.add(receipt);
    if (const QString text = outcome.message(); !text.isEmpty())
        ui::showMessage(parent, text);
}

} // namespace fd::members
