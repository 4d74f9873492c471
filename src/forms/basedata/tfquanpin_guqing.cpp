/*
 * Shows the items that keep no stock in the shared sold-out grid, filtered by the text in Edit2;
 * uniform sets one count on all of them.
 */
#include "tfquanpin_guqing.h"
#include "forms/common/ui.h"
#include "biz/basedata/items.h"
#include "biz/session.h"

#include <QLineEdit>

namespace fd {

namespace bd = basedata;

using ui::s;

TFquanpin_guqing::TFquanpin_guqing(Session& session, QWidget* parent)
    : SoldOutList(session, s(u"全部不参与库存计算的商品估清修改----您可以手工修改表格中的当前库存"), s(u"菜品估清表"), parent)
{
    setObjectName(QStringLiteral("TFquanpin_guqing"));
    // Each edit of the filter text reloads the grid, but only once post() has returned true.
    connect(Edit2, &QLineEdit::textChanged, this, [this] {
        if (post())
            reload();
    });
    reload();
}

void TFquanpin_guqing::reload() { showRows(bd::soldOutItems(session_, Edit2->text().trimmed())); }

void TFquanpin_guqing::uniform(Money count) { bd::uniformSoldOut(session_, count); }

} // namespace fd
