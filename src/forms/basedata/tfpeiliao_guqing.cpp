/*
 * Shows every ingredient in the shared sold-out grid of SoldOutList; reload fills it from the
 * ingredient list, and uniform applies one count to all ingredients.
 */
#include "tfpeiliao_guqing.h"
#include "forms/common/ui.h"
#include "biz/basedata/items.h"
#include "biz/session.h"

#include <QLineEdit>

namespace fd {

namespace bd = basedata;

using ui::s;

TFpeiliao_guqing::TFpeiliao_guqing(Session& session, QWidget* parent)
    : SoldOutList(session, s(u"配料估清----您可以手工修改表格中当前库存数量"), s(u"配料估清表"), parent)
{
    setObjectName(QStringLiteral("TFpeiliao_guqing"));
    // The filter box is hidden because the ingredient list is loaded without any filter text.
    Edit2->setVisible(false);
    reload();
}

void TFpeiliao_guqing::reload() { showRows(bd::ingredients(session_)); }

void TFpeiliao_guqing::uniform(Money count) { bd::uniformIngredientSoldOut(session_, count); }

} // namespace fd
