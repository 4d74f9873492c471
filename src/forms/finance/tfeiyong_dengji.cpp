/*
 * The income entry window: EntryWindow set to income, titled 收入登记, whose 自定义 opens the income
 * category list modally.
 */
#include "tfeiyong_dengji.h"

#include "forms/finance/tfshouru_lb.h"

namespace fd {

Tfeiyong_dengji::Tfeiyong_dengji(Session& session, QWidget* parent)
    : EntryWindow(session, finance::Direction::Income, QStringLiteral("收入登记"), parent)
{
    setObjectName(QStringLiteral("Tfeiyong_dengji"));
}

void Tfeiyong_dengji::editCategories()
{
    TFshouru_lb list(session_, this);
    list.exec();
}

} // namespace fd
