/*
 * Lets the operator add items to the working copy of a bill, delete its lines or toggle a line's
 * gift flag. prepare stores the table and bill number, fills the item list and calls loadGrid.
 * loadGrid rebuilds the grid from dinein::workingLines and keeps each line's id and gift flag on
 * its column-0 cell. Each button reads the selected line through currentLine, calls the matching
 * dinein function and reloads the grid. followLine keeps the gift button's caption in step with
 * the selected line. An item that needs a technician is added only after jishi_ returns one.
 */
#include "tfzengjia_zhangdan.h"
#include "biz/dinein/billedit.h"
#include "biz/dinein/ordering.h"
#include "biz/session.h"
#include "forms/common/ui.h"
#include "forms/dinein/txuanze_jishi.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace {
// Roles on the column-0 cell of each grid row: the working line id, and whether that line is a
// gift; currentLine, followLine and Button3Click read them back.
constexpr int LineIdRole = Qt::UserRole;
constexpr int GiftRole = Qt::UserRole + 1;
} // namespace

// jishi_ is parented to this dialog, so it lives as long as the dialog and is reused for every
// add.
TFzengjia_zhangdan::TFzengjia_zhangdan(Session& session, QWidget* parent)
    : QDialog(parent), session_(session), jishi_(new Txuanze_jishi(session, this))
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFzengjia_zhangdan"));
    setWindowTitle(QStringLiteral("增加账单"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    ListView1 = new QListWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setResizeMode(QListView::Adjust);
    left->addWidget(ListView1);
    auto* quantity = new QHBoxLayout;
    quantity->addWidget(new QLabel(QStringLiteral("数量"), this));
    Edit1 = ui::edit(this, "Edit1");
    Edit1->setText(QStringLiteral("1"));
    quantity->addWidget(Edit1);
    auto* add = ui::button(this, "Button1", QStringLiteral("添加>>"));
    quantity->addWidget(add);
    left->addLayout(quantity);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    DBGrid1 = new QTableWidget(0, 5, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("消费项目"), QStringLiteral("单价"), QStringLiteral("消费数量"), QStringLiteral("金额"), QStringLiteral("技师")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    right->addWidget(DBGrid1);
    auto* buttons = new QHBoxLayout;
    auto* remove = ui::button(this, "Button2", QStringLiteral("删菜"));
    Button3 = ui::button(this, "Button3", QStringLiteral("赠菜"));
    auto* done = ui::button(this, "Button4", QStringLiteral("结束"));
    buttons->addWidget(remove);
    buttons->addWidget(Button3);
    buttons->addWidget(done);
    right->addLayout(buttons);
    layout->addLayout(right, 1);

    connect(add, &QPushButton::clicked, this, &TFzengjia_zhangdan::Button1Click);
    connect(remove, &QPushButton::clicked, this, &TFzengjia_zhangdan::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFzengjia_zhangdan::Button3Click);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    // Each move of the current cell refreshes the gift button's caption through followLine.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, &TFzengjia_zhangdan::followLine);
}

void TFzengjia_zhangdan::prepare(const QString& tableNo, const QString& billNo)
{
    tableNo_ = tableNo;
    billNo_ = billNo;
    // Each prepare starts the quantity again at 1, whatever was typed for the previous bill.
    Edit1->setText(QStringLiteral("1"));
    ListView1->clear();
    ui::guarded(this, [&] {
        for (const dinein::ItemInfo& i : dinein::itemList(session_.venue(), dinein::ItemFilter::Initial))
            ListView1->addItem(i.name);
    });
    loadGrid();
}

void TFzengjia_zhangdan::loadGrid()
{
    // The grid is emptied before the read, so a read that fails inside ui::guarded leaves an empty
    // grid rather than stale rows.
    DBGrid1->setRowCount(0);
    ui::guarded(this, [&] {
        for (const dinein::WorkingLine& l : dinein::workingLines(session_, billNo_)) {
            const int row = DBGrid1->rowCount();
            DBGrid1->insertRow(row);
            const QString cells[] = {l.item, l.price.toString(), l.quantity.toString(), l.amount.toString(), l.technician};
            for (int c = 0; c < 5; ++c)
                DBGrid1->setItem(row, c, new QTableWidgetItem(cells[c]));
            DBGrid1->item(row, 0)->setData(LineIdRole, l.id);
            DBGrid1->item(row, 0)->setData(GiftRole, l.gift);
        }
    });
    // Run after the rebuild so the caption matches whatever row is current now; with no row it
    // reads 赠菜.
    followLine();
}

qlonglong TFzengjia_zhangdan::currentLine() const
{
    const int row = DBGrid1->currentRow();
    // 0 stands for no line, either no current row or no cell in column 0; every caller returns
    // early on 0.
    return row < 0 || !DBGrid1->item(row, 0) ? 0 : DBGrid1->item(row, 0)->data(LineIdRole).toLongLong();
}

void TFzengjia_zhangdan::followLine()
{
    const int row = DBGrid1->currentRow();
    const bool gift = row >= 0 && DBGrid1->item(row, 0) && DBGrid1->item(row, 0)->data(GiftRole).toBool();
    Button3->setText(gift ? QStringLiteral("不赠") : QStringLiteral("赠菜"));
}

void TFzengjia_zhangdan::Button1Click()
{
    QListWidgetItem* item = ListView1->currentItem();
    if (!item)
        return;
    // The request starts with an empty quantity and technician; both are filled by the steps below
    // before it is sent.
    dinein::AddLineRequest req{billNo_, tableNo_, item->text(), Money(), QString()};
    // Quantity text that does not parse stops here, and nothing is added.
    if (!ui::guarded(this, [&] { req.quantity = Money::parse(Edit1->text().trimmed()); }))
        return;
    bool needsStaff = false;
    if (!ui::guarded(this, [&] { needsStaff = dinein::needsTechnician(session_, req.item); }))
        return;
    if (needsStaff) {
        // Cancelling the technician chooser, or accepting it with no one chosen, abandons the add.
        if (jishi_->exec() != QDialog::Accepted || jishi_->chosen().isEmpty())
            return;
        req.technician = jishi_->chosen();
    }
    std::optional<Result<dinein::AddedLine>> r;
    // r is only dereferenced after ui::guarded returned true, which means the call ran and set it.
    if (!ui::guarded(this, [&] { r = dinein::addWorkingLine(session_, req); }))
        return;
    if (!r->ok()) {
        ui::showMessage(this, r->text());
        return;
    }
    // A missing commission does not undo the add: the line is kept and this is only a notice,
    // given only for items that needed a technician.
    if (!r->value().commissionFound && needsStaff)
        ui::showMessage(this, QStringLiteral("没有找到该服务和该技术级别对应的提成金额"));
    loadGrid();
}

void TFzengjia_zhangdan::Button2Click()
{
    const qlonglong id = currentLine();
    if (id == 0)
        return;
    ui::guarded(this, [&] { dinein::deleteWorkingLine(session_, id); });
    loadGrid();
}

void TFzengjia_zhangdan::Button3Click()
{
    const qlonglong id = currentLine();
    if (id == 0)
        return;
    const int row = DBGrid1->currentRow();
    // The new flag is the inverse of the stored one: a gift line (true) is sent false, and after
    // the reload followLine shows 赠菜 again.
    const bool gift = !DBGrid1->item(row, 0)->data(GiftRole).toBool();
    ui::guarded(this, [&] { dinein::setWorkingGift(session_, id, gift); });
    loadGrid();
    // The same row index is selected again, clamped to the last row: if row 4 was toggled and the
    // reloaded grid has 3 rows, row 2 becomes current.
    DBGrid1->setCurrentCell(std::min(row, DBGrid1->rowCount() - 1), 0);
}

} // namespace fd
