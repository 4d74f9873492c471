/*
 * Loads the venue's technicians into a read-only grid with columns for name, sex, title and state,
 * and lets the user pick one with OK or a double-click. Every showing clears the last choice,
 * reloads the list and selects the first row. chooseTechnician runs the dialog modally and returns
 * the picked name only when it was accepted.
 */
#include "txuanze_jishi.h"
#include "biz/session.h"
#include "biz/dinein/staff.h"
#include "common/dberror.h"
#include "forms/common/ui.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace {
using ui::button;
} // namespace

Txuanze_jishi::Txuanze_jishi(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Txuanze_jishi"));
    setWindowTitle(QStringLiteral("选择技师"));
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget(0, 4, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("职称"),
                                        QStringLiteral("状态")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->setVisible(false);
    layout->addWidget(DBGrid1, 1);
    auto* ok = ui::okCancelRow(this, layout, ui::RowSide::Right);
    connect(ok, &QPushButton::clicked, this, &Txuanze_jishi::Button1Click);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &Txuanze_jishi::Button1Click);
    resize(420, 360);
}

void Txuanze_jishi::showEvent(QShowEvent* event)
{
    // Cleared on every showing so that chosen() never reports a technician from an earlier run of
    // the dialog.
    chosen_.clear();
    DBGrid1->setRowCount(0);
    try {
        for (const dinein::Technician& t : dinein::technicians(session_.venue())) {
            const int r = DBGrid1->rowCount();
            DBGrid1->insertRow(r);
            const QString cells[] = {t.name, t.sex, t.title, t.state};
            for (int c = 0; c < 4; ++c)
                DBGrid1->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
    } catch (const DbError& e) {
        // On a database error the message is shown, and the grid keeps any rows added before the
        // failure.
        ui::showDbError(this, e);
    }
    // Preselecting the first row lets OK take it without a click. With an empty list there is no
    // current row, so Button1Click finds no cell and the dialog stays open.
    if (DBGrid1->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
    QDialog::showEvent(event);
}

QString Txuanze_jishi::chooseTechnician()
{
    return exec() == QDialog::Accepted ? chosen_ : QString();
}

void Txuanze_jishi::Button1Click()
{
    // Column 0 holds the name. With no current row, currentRow() is -1, item() returns null, and
    // nothing is chosen.
    QTableWidgetItem* cell = DBGrid1->item(DBGrid1->currentRow(), 0);
    if (!cell)
        return;
    chosen_ = cell->text();
    accept();
}

} // namespace fd
