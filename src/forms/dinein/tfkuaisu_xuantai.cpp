/*
 * Lets the user pick a table either by typing its number or by choosing a row from a one-column
 * grid of tables in the states 空闲 and 占用. Each show refills the grid and stores each table's main
 * tag and state in its cell, so choosing from the grid needs no second read. A typed number is
 * looked up through board::readTable instead. The key filter lets Down move from the box into the
 * grid and Enter in the grid choose the current row.
 */
#include "tfkuaisu_xuantai.h"
#include "biz/session.h"
#include "biz/console/board.h"
#include "biz/console/tablestate.h"
#include "common/dberror.h"
#include "forms/common/ui.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

using ui::button;
using ui::edit;

TFkuaisu_xuantai::TFkuaisu_xuantai(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFkuaisu_xuantai"));
    setWindowTitle(QStringLiteral("快速查看其他房间"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    Edit1 = edit(this, "Edit1");
    row->addWidget(new QLabel(QStringLiteral("手牌号："), this));
    row->addWidget(Edit1, 1);
    auto* ok = button(this, "Button1", QStringLiteral("确定"));
    row->addWidget(ok);
    layout->addLayout(row);
    DBGrid1 = new QTableWidget(0, 1, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("手牌号")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->setVisible(false);
    layout->addWidget(DBGrid1, 1);
    connect(ok, &QPushButton::clicked, this, &TFkuaisu_xuantai::Button1Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFkuaisu_xuantai::Button1Click);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &TFkuaisu_xuantai::gridChosen);
    Edit1->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    resize(300, 400);
}

void TFkuaisu_xuantai::showEvent(QShowEvent* event)
{
    // The grid is rebuilt on every show. If the read throws, the rows inserted before the error
    // stay, and the box is still cleared and focused.
    DBGrid1->setRowCount(0);
    try {
        const QStringList states{QStringLiteral("空闲"), QStringLiteral("占用")};
        for (const board::TableChoice& t : board::tablesInStates(session_.venue(), states)) {
            const int r = DBGrid1->rowCount();
            DBGrid1->insertRow(r);
            auto* cell = new QTableWidgetItem(t.tableNo);
            // Qt::UserRole holds the main tag and UserRole + 1 holds the state; gridChosen reads
            // them back under the same roles.
            cell->setData(Qt::UserRole, t.mainTag);
            cell->setData(Qt::UserRole + 1, t.state);
            DBGrid1->setItem(r, 0, cell);
        }
    } catch (const DbError& e) {
        ui::showDbError(this, e);
    }
    Edit1->clear();
    Edit1->setFocus();
    QDialog::showEvent(event);
}

bool TFkuaisu_xuantai::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == Edit1 && key->key() == Qt::Key_Down) {
            DBGrid1->setFocus();
            // The first row is selected only when no row is current, so returning to the grid
            // keeps an earlier selection.
            if (DBGrid1->rowCount() > 0 && DBGrid1->currentRow() < 0)
                DBGrid1->setCurrentCell(0, 0);
            // Returning true consumes the key, so the line edit never handles this Down itself.
            return true;
        }
        if (watched == DBGrid1 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            gridChosen();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFkuaisu_xuantai::Button1Click()
{
    const QString typed = Edit1->text();
    // Empty text does nothing and shows no message.
    if (typed.isEmpty())
        return;
    std::optional<board::TableRow> table;
    // guarded has already reported a failed read, so the dialog simply stays open.
    if (!ui::guarded(this, [&] { table = board::readTable(session_.venue(), typed); }))
        return;
    if (!table) {
        ui::showMessage(this, QStringLiteral("没有找到该手牌号"));
        return;
    }
    accept();
    emit tableChosen(typed, table->mainTag, table->state);
}

void TFkuaisu_xuantai::gridChosen()
{
    // With no current row, currentRow() is -1 and item() returns null; this also covers an empty
    // grid.
    QTableWidgetItem* cell = DBGrid1->item(DBGrid1->currentRow(), 0);
    if (!cell)
        return;
    const QString table = cell->text();
    const QString mainTag = cell->data(Qt::UserRole).toString();
    const QString state = cell->data(Qt::UserRole + 1).toString();
    accept();
    emit tableChosen(table, mainTag, state);
}

} // namespace fd
