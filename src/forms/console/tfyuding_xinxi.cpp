/*
 * Lists reservations, filtered by table number and/or a date range, in a read-only grid, shows the
 * selected row's note below it and cancels the selected reservation. prepare sets the filter boxes
 * and runs the query. Button1Click rebuilds the grid from reservation::list and stores each row's
 * id and note as data on its first cell. Moving the current cell shows that note; Button2Click
 * reads the id from the same cell, cancels and queries again.
 */
#include "tfyuding_xinxi.h"
#include "biz/console/reservation.h"
#include "biz/session.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace {
// Extra data on column 0 of each row: the reservation id for cancelling and the note for Memo1.
constexpr int IdRole = Qt::UserRole + 1;
constexpr int NoteRole = Qt::UserRole + 2;

QDateEdit* dateEdit(QWidget* parent, const char* name, const QDate& date)
{
    auto* d = new QDateEdit(date, parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}
} // namespace

TFyuding_xinxi::TFyuding_xinxi(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    // Both date boxes start at the session clock's date, so a plain date query shows today's
    // reservations.
    const QDate today = session_.now().date();
    setObjectName(QStringLiteral("TFyuding_xinxi"));
    setWindowTitle(QStringLiteral("预定信息查看"));
    resize(760, 420);
    auto* layout = new QVBoxLayout(this);
    auto* filter = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("餐台号"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Edit1 = ui::edit(this, "Edit1");
    CheckBox2 = new QCheckBox(QStringLiteral("预定日期"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    dp1 = dateEdit(this, "dp1", today);
    dp2 = dateEdit(this, "dp2", today);
    auto* query = ui::button(this, "Button1", QStringLiteral("查询"));
    auto* cancel = ui::button(this, "Button2", QStringLiteral("取消预定"));
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1, Edit1, CheckBox2, dp1, dp2, query, cancel})
        filter->addWidget(w);
    layout->addLayout(filter);

    DBGrid1 = new QTableWidget(0, 8, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("餐台号"), QStringLiteral("预定日期"), QStringLiteral("时间段"),
                                        QStringLiteral("宾客姓名"), QStringLiteral("宾客电话"), QStringLiteral("人数"),
                                        QStringLiteral("预抵时间"), QStringLiteral("保留时间")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(DBGrid1, 1);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(60);
    layout->addWidget(Memo1);

    connect(query, &QPushButton::clicked, this, &TFyuding_xinxi::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &TFyuding_xinxi::Button2Click);
    // currentCellChanged passes row and column arguments; showNote ignores them and reads the
    // current row itself.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, &TFyuding_xinxi::showNote);
}

void TFyuding_xinxi::prepare(const QString& tableNo)
{
    // Exactly one box is ticked here, so this query never runs with both filters or with neither.
    CheckBox1->setChecked(!tableNo.isEmpty());
    CheckBox2->setChecked(tableNo.isEmpty());
    Edit1->setText(tableNo);
    Button1Click();
}

void TFyuding_xinxi::Button1Click()
{
    reservation::Filter f;
    f.byTable = CheckBox1->isChecked();
    f.tableNo = Edit1->text();
    f.byDate = CheckBox2->isChecked();
    f.from = dp1->date();
    f.to = dp2->date();
    std::vector<reservation::Row> rows;
    // When guarded returns false, the previous rows stay on screen.
    if (!ui::guarded(this, [&] { rows = reservation::list(session_.venue(), f); }))
        return;
    // Signals stay blocked during the rebuild, so showNote never runs against half-filled rows; it
    // is called once at the end.
    const QSignalBlocker block(DBGrid1);
    // Setting zero rows first drops every old item before the new count is set.
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(int(rows.size()));
    const QString stamp = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    for (int i = 0; i < int(rows.size()); ++i) {
        const reservation::Row& r = rows[size_t(i)];
        const QStringList cells{r.tableNo, r.date.toString(QStringLiteral("yyyy-MM-dd")), r.slotText, r.guestName,
                                r.guestPhone, r.guests, r.arrival.toString(stamp), r.holdUntil.toString(stamp)};
        for (int c = 0; c < cells.size(); ++c)
            DBGrid1->setItem(i, c, new QTableWidgetItem(cells[c]));
        DBGrid1->item(i, 0)->setData(IdRole, r.id);
        DBGrid1->item(i, 0)->setData(NoteRole, r.note);
    }
    // Selecting the first row puts its note in Memo1; with no rows, the showNote call below clears
    // it.
    if (!rows.empty())
        DBGrid1->setCurrentCell(0, 0);
    showNote();
}

void TFyuding_xinxi::showNote()
{
    const int row = DBGrid1->currentRow();
    // The note is empty when no row is current or the row has no first cell.
    Memo1->setPlainText(row >= 0 && DBGrid1->item(row, 0) ? DBGrid1->item(row, 0)->data(NoteRole).toString() : QString());
}

void TFyuding_xinxi::Button2Click()
{
    if (!ui::confirm(this, QStringLiteral("确实要取消预定信息吗？"), true))
        return;
    const int row = DBGrid1->currentRow();
    // With no current row or no first cell there is nothing to cancel, and nothing is said.
    if (row < 0 || !DBGrid1->item(row, 0))
        return;
    const qlonglong id = DBGrid1->item(row, 0)->data(IdRole).toLongLong();
    Result<void> done;
    if (!ui::guarded(this, [&] { done = reservation::cancel(session_, id); }))
        return;
    // A refusal is shown, yet the grid is still queried again and reservationCancelled is still
    // emitted.
    if (!done)
        ui::showMessage(this, done.text());
    Button1Click();
    emit reservationCancelled();
}

} // namespace fd
