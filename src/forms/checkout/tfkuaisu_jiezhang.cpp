/*
 * Picks a table to check out quickly. Each time the dialog is shown, it lists the tables in state
 * "占用" with their main tag and makes boardTable_ current if it is listed. A table is chosen by
 * typing its number (Enter or 确定), or by Enter or a double-click on a selected row. choose() reads
 * that table again and only accepts it if it is still occupied. It then closes the dialog and
 * emits checkoutChosen with the number and main tag.
 */
#include "tfkuaisu_jiezhang.h"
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

TFkuaisu_jiezhang::TFkuaisu_jiezhang(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFkuaisu_jiezhang"));
    setWindowTitle(QStringLiteral("快速结账"));
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget(0, 2, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("手牌号"), QStringLiteral("主牌")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->setVisible(false);
    layout->addWidget(DBGrid1, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("选台"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    row->addWidget(Edit1, 1);
    auto* ok = button(this, "Button1", QStringLiteral("确定"));
    row->addWidget(ok);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &TFkuaisu_jiezhang::Button1Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFkuaisu_jiezhang::Button1Click);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &TFkuaisu_jiezhang::gridChosen);
    // The filter below turns Enter in the list into a choice of the selected row.
    DBGrid1->installEventFilter(this);
    resize(300, 400);
}

void TFkuaisu_jiezhang::showEvent(QShowEvent* event)
{
    // Reloading here keeps the list current on every opening, not just the first.
    reload();
    QDialog::showEvent(event);
}

void TFkuaisu_jiezhang::reload()
{
    // A database error is shown, and the list keeps whatever rows were inserted before it.
    DBGrid1->setRowCount(0);
    try {
        for (const board::TableChoice& t : board::tablesInStates(session_.venue(), {QStringLiteral("占用")})) {
            const int r = DBGrid1->rowCount();
            DBGrid1->insertRow(r);
            DBGrid1->setItem(r, 0, new QTableWidgetItem(t.tableNo));
            DBGrid1->setItem(r, 1, new QTableWidgetItem(t.mainTag));
        }
    } catch (const DbError& e) {
        ui::showDbError(this, e);
    }
    // There is no current cell unless a row's number equals a non-empty boardTable_.
    DBGrid1->setCurrentItem(nullptr);
    for (int r = 0; r < DBGrid1->rowCount(); ++r)
        if (!boardTable_.isEmpty() && DBGrid1->item(r, 0)->text() == boardTable_)
            DBGrid1->setCurrentCell(r, 0);
    Edit1->clear();
    // Nothing picked: the number is typed (a list given the focus makes its
    // first row current, unselected, and Enter there settles nothing).
    if (DBGrid1->currentRow() >= 0)
        DBGrid1->setFocus();
    else
        Edit1->setFocus();
}

bool TFkuaisu_jiezhang::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            gridChosen();
            // Returning true consumes the key so the list does not act on it too.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFkuaisu_jiezhang::Button1Click()
{
    // The text goes as typed; readTable decides whether it names a table.
    choose(Edit1->text());
}

void TFkuaisu_jiezhang::gridChosen()
{
    // The selected row counts, not the current cell, so a row that is current but unselected
    // chooses nothing.
    const QModelIndexList rows = DBGrid1->selectionModel()->selectedRows();
    QTableWidgetItem* cell = rows.isEmpty() ? nullptr : DBGrid1->item(rows.first().row(), 0);
    if (cell)
        choose(cell->text());
}

void TFkuaisu_jiezhang::choose(const QString& tableNo)
{
    // Read again: the list may be older than another station's checkout.
    std::optional<board::TableRow> table;
    if (!ui::guarded(this, [&] { table = board::readTable(session_.venue(), tableNo); }))
        return;
    if (!table) {
        ui::showMessage(this, QStringLiteral("没有找到该手牌号"));
        return;
    }
    const QString state = table->state;
    const QString mainTag = table->mainTag;
    // Any other state is refused with the text board::notSettleable gives for that state.
    if (state != u"占用") {
        ui::showMessage(this, board::notSettleable(state));
        return;
    }
    // The dialog is accepted before the signal, so it is already closed when receivers start the
    // checkout.
    accept();
    emit checkoutChosen(tableNo, mainTag);
}

} // namespace fd
