/*
 * The expense entry window: EntryWindow set to expense, titled 支出登记, whose 自定义 opens the expense
 * category list modally.
 */
#include "tzhichu_dengji.h"

#include "forms/finance/tfzhichu_lb.h"

namespace fd {

Tzhichu_dengji::Tzhichu_dengji(Session& session, QWidget* parent)
    : EntryWindow(session, finance::Direction::Expense, QStringLiteral("支出登记"), parent)
{
    setObjectName(QStringLiteral("Tzhichu_dengji"));
}

void Tzhichu_dengji::editCategories()
{
    TFzhichu_lb list(session_, this);
    list.exec();
}

} // namespace fd
