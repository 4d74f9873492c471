/*
 * Builds a one-column pick list of goods names from members::goodsForInitials for the search text
 * and preselects its first row. A double-click or activation on a valid row accepts the dialog.
 * The caller then reads chosen(), which gives the current row's name, or an empty string when no
 * row is current.
 */
#include "tfshangpin_xuanze.h"

#include "biz/members/points.h"
#include "biz/session.h"
#include "cardforms.h"
#include "forms/common/ui.h"

#include <QModelIndex>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace fd {

TFshangpin_xuanze::TFshangpin_xuanze(Session& session, const QString& search, QWidget* parent)
    : QDialog(parent), model_(new QStandardItemModel(this))
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFshangpin_xuanze"));
    setWindowTitle(QStringLiteral("商品选择"));
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = members::readOnlyGrid(this, "DBGrid1", model_);
    layout->addWidget(DBGrid1);
    model_->setHorizontalHeaderLabels({QStringLiteral("项目名称")});
    ui::guarded(this, [&] {
        for (const QString& name : members::goodsForInitials(session.venue(), search))
            model_->appendRow(new QStandardItem(name));
    });
    // Selecting row 0 gives an immediate Enter or activation a valid row to accept, without a
    // click first.
    if (model_->rowCount() > 0)
        DBGrid1->selectRow(0);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFshangpin_xuanze::DBGrid1DblClick);
    connect(DBGrid1, &QTableView::activated, this, &TFshangpin_xuanze::DBGrid1DblClick);
}

QString TFshangpin_xuanze::chosen() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    // Reads column 0 of the current row, so the name comes back whichever cell was clicked.
    return i.isValid() ? model_->item(i.row(), 0)->text() : QString();
}

void TFshangpin_xuanze::DBGrid1DblClick()
{
    if (DBGrid1->currentIndex().isValid())
        accept();
}

} // namespace fd
