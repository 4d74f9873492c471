/*
 * The 积分兑换查询 log query: each show empties the grid before the base show runs, and rows() builds an
 * exchange filter from the days setting and the ticked criteria.
 */
#include "tfjifen_duihuan_chaxun.h"

#include "biz/session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QShowEvent>
#include <QStandardItemModel>

namespace fd {

TFjifen_duihuan_chaxun::TFjifen_duihuan_chaxun(Session& session, QWidget* parent)
    : LogQueryDialog(session, "TFjifen_duihuan_chaxun", QStringLiteral("积分兑换查询"), 760,
                     QStringLiteral("客户姓名"), QStringLiteral("兑换商品"), parent)
{
}

void TFjifen_duihuan_chaxun::showEvent(QShowEvent* event)
{
    // QStandardItemModel::clear also drops the headers, so the grid is blank until a query fills
    // it.
    model_->clear();
    LogQueryDialog::showEvent(event);
}

members::Grid TFjifen_duihuan_chaxun::rows()
{
    members::ExchangeFilter f;
    f.days = days();
    if (CheckBox2->isChecked())
        f.name = ComboBox1->currentText();
    if (CheckBox3->isChecked())
        f.gift = Edit1->text();
    return members::exchangeLog(session_.venue(), f);
}

} // namespace fd
