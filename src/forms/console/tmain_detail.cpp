// The console's detail panel: the selected table's facts ("餐台信息") and its
// open lines ("详细消费项目"), whose taste is edited in place.
#include "tmain.h"
#include "biz/console/board.h"
#include "biz/dinein/ordering.h"
#include "biz/dinein/timecharge.h"
#include "biz/kitchen/tickets.h"
#include "biz/session.h"
#include "common/dberror.h"
#include "forms/common/ui.h"

#include <QDateEdit>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace fd {

namespace {

// "餐台：A3  总消费金额：50元"; a table of a bill shared with other tables also
// names the bill and its one total, the amount its checkout settles.
QString consumptionCaption(Db& db, const QString& tableNo)
{
    // The table's own total is always shown; the bill group only decides whether the bill's main
    // tag, its tables and the bill's single total are added after it.
    const QString own = board::tableTotal(db, tableNo).toString();
    const board::BillGroup bill = board::billGroup(db, tableNo);
    // Example: if A3 is alone on its bill, the caption is one line. If bill.tables holds A3 and
    // A5, a second line gives the main tag, then "A3、A5" in full-width brackets, then the bill
    // total.
    if (!bill.shared())
        return QStringLiteral("餐台：") + tableNo + QStringLiteral("  总消费金额：") + own + QStringLiteral("元");
    return QStringLiteral("餐台：") + tableNo + QStringLiteral("  本台消费：") + own + QStringLiteral("元\n主牌：") +
           bill.mainTag + QStringLiteral("（") + bill.tables.join(QStringLiteral("、")) +
           QStringLiteral("）  总消费金额：") + bill.total.toString() + QStringLiteral("元");
}

// Gives the label an object name so that findChild can find it by that name, like the console's
// other widgets.
QLabel* namedLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

// Builds the two right-hand panels in order: first the facts group with its memo, then the lines
// group. Only the lines group gets stretch, so it takes the spare height. Label13 doubles as the
// selection, because refreshSelected reads the selected table number back from its text. GroupBox5
// gets a vertical layout here, and buildShell later appends its note button to that layout.
void Tmain::buildDetails(QWidget* parent, QBoxLayout* right)
{
    GroupBox5 = new QGroupBox(QStringLiteral("餐台信息"), parent);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    auto* detail = new QVBoxLayout(GroupBox5);
    detail->setContentsMargins(6, 2, 6, 4);
    detail->setSpacing(4);
    Label1 = namedLabel(GroupBox5, "Label1", QStringLiteral("餐台名称："));
    Label13 = namedLabel(GroupBox5, "Label13", QString());
    Label2 = namedLabel(GroupBox5, "Label2", QStringLiteral("所属区域："));
    Label3 = namedLabel(GroupBox5, "Label3", QStringLiteral("当前状态："));
    Label14 = namedLabel(GroupBox5, "Label14", QString());
    Label15 = namedLabel(GroupBox5, "Label15", QString());
    // Label15 receives the table's main tag in listviewdj but stays hidden inside the name row.
    Label15->setVisible(false);
    Label18 = namedLabel(GroupBox5, "Label18", QString());
    Label17 = namedLabel(GroupBox5, "Label17", QStringLiteral("已用时间："));
    Label6 = namedLabel(GroupBox5, "Label6", QStringLiteral("人数："));
    Label4 = namedLabel(GroupBox5, "Label4", QStringLiteral("姓名："));
    Label5 = namedLabel(GroupBox5, "Label5", QStringLiteral("电话："));
    Label7 = namedLabel(GroupBox5, "Label7", QStringLiteral("预抵时间："));
    Label8 = namedLabel(GroupBox5, "Label8", QStringLiteral("保留时间："));
    // Two facts a line, so the panel leaves the height to the table's lines on
    // a small screen.
    auto* facts = new QGridLayout;
    facts->setVerticalSpacing(2);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(Label1);
    nameRow->addWidget(Label13, 1);
    nameRow->addWidget(Label15);
    facts->addLayout(nameRow, 0, 0);
    auto* stateRow = new QHBoxLayout;
    stateRow->addWidget(Label3);
    stateRow->addWidget(Label14, 1);
    facts->addLayout(stateRow, 0, 1);
    // Fills grid rows 1 to 4 under the name and state row, with each pair taking columns 0 and 1.
    // For example, Label18 (arrival) and Label17 (elapsed time) land in row 2.
    QLabel* const pairs[][2] = {{Label2, Label6}, {Label18, Label17}, {Label4, Label5}, {Label7, Label8}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c)
            facts->addWidget(pairs[r][c], r + 1, c);
    // Equal stretch keeps each column at half the width, whatever the length of the text.
    facts->setColumnStretch(0, 1);
    facts->setColumnStretch(1, 1);
    detail->addLayout(facts);
    Memo1 = new QPlainTextEdit(GroupBox5);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaximumHeight(44);
    detail->addWidget(Memo1);
    right->addWidget(GroupBox5);

    GroupBox2 = new QGroupBox(QStringLiteral("详细消费项目"), parent);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* lines = new QVBoxLayout(GroupBox2);
    lines->setContentsMargins(6, 2, 6, 4);
    lines->setSpacing(4);
    Label12 = namedLabel(GroupBox2, "Label12", QString());
    Label12->setWordWrap(true); // a shared bill's tables can be many
    lines->addWidget(Label12);
    DBGrid1 = new QTableView(GroupBox2);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Six columns match the six values loadGrid writes for each line. Column 1 is the taste, the
    // only column that can ever be made editable.
    gridModel_ = new QStandardItemModel(0, 6, DBGrid1);
    gridModel_->setHorizontalHeaderLabels({QStringLiteral("消费项目"), QStringLiteral("口味"), QStringLiteral("单价"),
                                           QStringLiteral("消费数量"), QStringLiteral("金额"), QStringLiteral("技师")});
    DBGrid1->setModel(gridModel_);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    // The delegate holds a pointer to gridTastes_, so it offers the taste list that FormShow
    // reloads without being replaced.
    DBGrid1->setItemDelegateForColumn(1, new ui::ChoiceDelegate(&gridTastes_, DBGrid1));
    // Every cell change reaches gridItemChanged, which relies on fillingGrid_ to skip the changes
    // made while loadGrid refills the model.
    connect(gridModel_, &QStandardItemModel::itemChanged, this, &Tmain::gridItemChanged);
    // Five lines show on the smallest screen, beside a scroll bar for the
    // columns; the call panel gives way first.
    DBGrid1->ensurePolished();
    DBGrid1->horizontalHeader()->ensurePolished();
    // Example: a 25 px header, 30 px rows, a 17 px scroll bar and a 1 px frame on each side give
    // 25 + 150 + 17 + 2 = 194 px.
    DBGrid1->setMinimumHeight(DBGrid1->horizontalHeader()->sizeHint().height()
                              + 5 * DBGrid1->verticalHeader()->defaultSectionSize()
                              + DBGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, DBGrid1)
                              + 2 * DBGrid1->frameWidth());
    lines->addWidget(DBGrid1, 1);
    right->addWidget(GroupBox2, 1);
}

// Re-reads the table whose number Label13 holds, as long as findItem still finds it on the board.
// Otherwise it resets the whole panel to its bare captions and an empty grid.
void Tmain::refreshSelected()
{
    const QString tableNo = Label13->text();
    if (!tableNo.isEmpty() && findItem(tableNo)) {
        listviewdj(nullptr, tableNo);
        return;
    }
    // The table is gone from the board: nothing is shown for it.
    Label13->clear();
    Label14->clear();
    Label15->clear();
    Label18->clear();
    Label12->clear();
    Label2->setText(QStringLiteral("所属区域："));
    Label17->setText(QStringLiteral("已用时间："));
    clearDetails();
    loadGrid(QString(), false);
}

// Resets only the guest and reservation facts to their bare captions and empties the memo. The
// table number, area, state, arrival and caption labels are left to the caller.
void Tmain::clearDetails()
{
    Label3->setText(QStringLiteral("当前状态："));
    Label4->setText(QStringLiteral("姓名："));
    Label5->setText(QStringLiteral("电话："));
    Label6->setText(QStringLiteral("人数："));
    Label7->setText(QStringLiteral("预抵时间："));
    Label8->setText(QStringLiteral("保留时间："));
    Memo1->clear();
}

// Looks the reservation up for the board's chosen date (dp1) and slot text (ComboBox1), not for
// today. When nothing matches, the labels keep whatever they already held.
void Tmain::showReservation(const QString& tableNo)
{
    const auto r = board::findReservation(session_.venue(), tableNo, dp1->date(), ComboBox1->currentText());
    if (!r)
        return;
    Label4->setText(QStringLiteral("姓名：") + r->guestName);
    Label5->setText(QStringLiteral("电话：") + r->guestPhone);
    Label6->setText(QStringLiteral("人数：") + r->guests);
    Label7->setText(QStringLiteral("预抵时间：") + r->arrival);
    Label8->setText(QStringLiteral("保留时间：") + r->holdUntil);
    Memo1->setPlainText(r->note);
}

// Rebuilds the grid from scratch: all rows are removed first, and with show false the grid stays
// empty. fillingGrid_ brackets the refill so that gridItemChanged ignores it.
void Tmain::loadGrid(const QString& tableNo, bool show, bool editable)
{
    fillingGrid_ = true;
    gridModel_->removeRows(0, gridModel_->rowCount());
    if (show) {
        // Dishes a kitchen screen marked done are shown as served.
        const QSet<qlonglong> served = kitchen::servedRows(session_.venue(), tableNo);
        // Each line becomes one row of six cells in header order. Every cell carries the line's id
        // under Qt::UserRole, so an edit in any cell can name its line.
        for (const dinein::OrderRow& r : dinein::tableRows(session_.venue(), tableNo)) {
            QList<QStandardItem*> row;
            const QString values[] = {r.item,
                                      r.taste,
                                      r.price.toString(),
                                      r.quantity.toString(),
                                      r.amount.toString(),
                                      r.technician};
            for (int c = 0; c < 6; ++c) {
                auto* cell = new QStandardItem(values[c]);
                // Only the taste of an occupied table's line is edited here; prices,
                // quantities and amounts go through the ordering window with its
                // rights and stock.
                cell->setEditable(c == 1 && editable);
                cell->setData(r.id, Qt::UserRole);
                if (served.contains(r.id)) {
                    // The tinted background and the tooltip go on every cell of a served line's
                    // row.
                    cell->setBackground(QColor(0xd8, 0xf0, 0xd8));
                    cell->setToolTip(QStringLiteral("已上菜"));
                }
                row << cell;
            }
            gridModel_->appendRow(row);
        }
    }
    fillingGrid_ = false;
}

// Writes an edited taste back, taking the line id from the cell's UserRole and the new text from
// the cell. A refused change shows the Result's text, and a database error goes to boardError.
void Tmain::gridItemChanged(QStandardItem* item)
{
    if (fillingGrid_ || item->column() != 1)
        return;
    try {
        if (const auto r = dinein::setTaste(session_, {item->data(Qt::UserRole).toLongLong(), item->text()}); !r)
            ui::showMessage(this, r.text());
    } catch (const DbError& e) {
        boardError(e);
    }
}

void Tmain::listviewdj(QListWidget*, const QString& tableNo)
{
    // Without a connection the panel is left exactly as it was.
    Db* db = session_.connected() ? &session_.venue() : nullptr;
    if (!db)
        return;
    try {
        // Clearing first keeps the previous table's guest facts and memo from lingering when this
        // table has neither a reservation nor a note.
        clearDetails();
        const auto t = board::readTable(*db, tableNo);
        if (!t)
            return;
        Label13->setText(t->tableNo);
        Label2->setText(QStringLiteral("所属区域：") + t->area);
        Label15->setText(t->mainTag);
        Label18->setText(t->arrival.isValid() ? t->arrival.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString());
        Label14->setText(t->state);
        Label6->setText(QStringLiteral("人数：") + t->guests);
        // A free table shows no guests' note: only its reservation's, if any.
        if (t->state != u"空闲")
            Memo1->setPlainText(t->note);
        // The area's time rate is read up front. A non-empty rate later decides whether an
        // occupied table's room charges are recomputed.
        const QString rate = board::areaTimeRate(*db, t->area);
        // Elapsed time runs from the table's arrival to the session clock.
        Label17->setText(board::elapsedText(t->arrival, session_.now()));

        // When reservationView is true, the board shows a chosen date or slot. The live state is
        // then replaced by the reservation's, and the grid stays read-only.
        const bool reserved = reservationView();
        // This first fill shows the lines without taste editing. The state branches below may
        // empty the grid again or reload it as editable.
        loadGrid(tableNo, true);
        Label12->setText(QStringLiteral("餐台：") + tableNo + QStringLiteral("  总消费金额：") +
                         board::tableTotal(*db, tableNo).toString() + QStringLiteral("元"));
        if (reserved) {
            // The board shows another date or slot: the table as reserved or free then.
            const bool found =
                board::findReservation(*db, tableNo, dp1->date(), ComboBox1->currentText()).has_value();
            Label14->setText(found ? QStringLiteral("预定") : QStringLiteral("空闲"));
            showReservation(tableNo);
            return;
        }
        // Outside the reservation view the caption starts as the bare table number, and only an
        // occupied table gets totals.
        Label12->setText(QStringLiteral("餐台：") + tableNo);
        if (t->state == u"空闲") {
            loadGrid(tableNo, false);
            showReservation(tableNo);
        } else if (t->state == u"预定") {
            showReservation(tableNo);
        } else if (t->state == u"占用") {
            // Charges are brought up to the session time before the lines are reloaded, so the
            // grid and the caption both include them. A table in an area without a time rate skips
            // this step.
            if (!rate.isEmpty())
                dinein::recomputeTableRoomCharges(*db, tableNo, session_.now());
            loadGrid(tableNo, true, true);
            Label12->setText(consumptionCaption(*db, tableNo));
        }
    } catch (const DbError& e) {
        boardError(e);
    }
}

} // namespace fd
