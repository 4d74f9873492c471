/*
 * A dialog for pending scan-code guest orders, one row per order showing the table, the order time
 * and the dishes. The order id and the bare table number are kept as data on each row's first
 * cell, apart from the shown text. 接单 and 拒单 act on the selected order through
 * guest::acceptGuestOrder and guest::refuseGuestOrder, then refresh the list. A successful accept
 * emits ordered() with that table number. A refresh keeps the same order selected while it is
 * still pending.
 */
#include "tsaoma_dingdan.h"

#include "biz/guest/guestorder.h"
#include "biz/session.h"
#include "forms/common/ui.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace {
// Both roles live on the column-0 item: the order id, and the table number without the table name
// the cell shows.
constexpr int IdRole = Qt::UserRole + 1;
constexpr int TableRole = Qt::UserRole + 2;

// Each line becomes the item name, ×, the quantity's text, and the taste in full-width brackets
// when there is one. Lines are joined with 、. Example: item A with quantity text 2 and taste B,
// followed by item C with quantity text 1 and no taste, gives A×2（B）、C×1.
QString linesText(const std::vector<guest::GuestLine>& lines)
{
    QStringList parts;
    for (const guest::GuestLine& l : lines)
        parts << l.item + u'×' + l.quantity.toString() + (l.taste.isEmpty() ? QString() : u'（' + l.taste + u'）');
    return parts.join(QStringLiteral("、"));
}
} // namespace

Tsaoma_dingdan::Tsaoma_dingdan(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("saoma_dingdan"));
    setWindowTitle(QStringLiteral("扫码订单"));
    auto* layout = new QVBoxLayout(this);
    ListView1 = new QTableWidget(0, 3, this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHorizontalHeaderLabels({QStringLiteral("餐台"), QStringLiteral("下单时间"), QStringLiteral("菜品")});
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(ListView1, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("拒绝原因："), this));
    Edit1 = ui::edit(this, "Edit1");
    row->addWidget(Edit1, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    Button1 = ui::button(this, "Button1", QStringLiteral("接单"));
    Button2 = ui::button(this, "Button2", QStringLiteral("拒单"));
    auto* again = ui::button(this, "Button3", QStringLiteral("刷新"));
    auto* close = ui::button(this, "Button4", QStringLiteral("关闭"));
    for (QPushButton* b : {Button1, Button2, again, close})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &Tsaoma_dingdan::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tsaoma_dingdan::Button2Click);
    connect(again, &QPushButton::clicked, this, &Tsaoma_dingdan::refresh);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The list is read only here and on 刷新, not on a timer.
    refresh();
}

void Tsaoma_dingdan::refresh()
{
    // The selected id is saved first, because clearing the rows drops the selection.
    const qlonglong selected = selectedOrder();
    ListView1->setRowCount(0);
    ui::guarded(this, [&] {
        const std::vector<guest::PendingOrder> orders = guest::pendingOrders(session_.venue());
        ListView1->setRowCount(int(orders.size()));
        for (int i = 0; i < int(orders.size()); ++i) {
            const guest::PendingOrder& o = orders[size_t(i)];
            // Table 08 named 窗边 shows as "08 窗边"; with no name, just "08".
            auto* table = new QTableWidgetItem(o.tableName.isEmpty() ? o.tableNo : o.tableNo + u' ' + o.tableName);
            table->setData(IdRole, o.id);
            table->setData(TableRole, o.tableNo);
            ListView1->setItem(i, 0, table);
            ListView1->setItem(i, 1, new QTableWidgetItem(o.at.toString(QStringLiteral("HH:mm:ss"))));
            ListView1->setItem(i, 2, new QTableWidgetItem(linesText(o.lines)));
            // Reselects the order that was selected before, if it is still pending.
            if (o.id == selected)
                ListView1->selectRow(i);
        }
    });
    // Otherwise the first row is selected. With no orders nothing is selected, and 接单 and 拒单 ask
    // the user to choose one.
    if (ListView1->rowCount() > 0 && ListView1->selectedItems().isEmpty())
        ListView1->selectRow(0);
}

// Any selected cell maps to its row's first column, where the id is stored. Returns 0 when nothing
// is selected or that cell is missing.
qlonglong Tsaoma_dingdan::selectedOrder() const
{
    const QList<QTableWidgetItem*> items = ListView1->selectedItems();
    if (items.isEmpty())
        return 0;
    const QTableWidgetItem* first = ListView1->item(items.front()->row(), 0);
    return first ? first->data(IdRole).toLongLong() : 0;
}

void Tsaoma_dingdan::Button1Click()
{
    const qlonglong id = selectedOrder();
    if (id == 0) {
        ui::showMessage(this, QStringLiteral("请先选择扫码订单"));
        return;
    }
    // A non-zero id means a row is selected, so this lookup has an item. The number is read before
    // accepting, so it can be emitted afterwards.
    const QString tableNo = ListView1->item(ListView1->selectedItems().front()->row(), 0)->data(TableRole).toString();
    ui::guarded(this, [&] {
        const auto r = guest::acceptGuestOrder(session_, id);
        if (!r) {
            ui::showMessage(this, r.text());
            return;
        }
        // Each message from the accept is shown in turn, and only then is ordered() emitted.
        for (const QString& m : r->messages)
            ui::showMessage(this, m);
        emit ordered(tableNo);
    });
    // The list refreshes whether or not the accept went through, so it shows what is still
    // pending.
    refresh();
}

void Tsaoma_dingdan::Button2Click()
{
    const qlonglong id = selectedOrder();
    if (id == 0) {
        ui::showMessage(this, QStringLiteral("请先选择扫码订单"));
        return;
    }
    ui::guarded(this, [&] {
        // The typed reason goes with the refusal. It is cleared only on success, so after a
        // failure it is kept for another try.
        const auto r = guest::refuseGuestOrder(session_, id, Edit1->text());
        if (!r) {
            ui::showMessage(this, r.text());
            return;
        }
        Edit1->clear();
    });
    refresh();
}

} // namespace fd
