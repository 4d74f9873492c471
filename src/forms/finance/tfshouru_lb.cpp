/*
 * The income category list: CategoryListWindow set to income, titled 收入类别.
 */
#include "tfshouru_lb.h"

namespace fd {

TFshouru_lb::TFshouru_lb(Session& session, QWidget* parent)
    : CategoryListWindow(session, finance::Direction::Income, QStringLiteral("收入类别"), parent)
{
    setObjectName(QStringLiteral("TFshouru_lb"));
}

} // namespace fd
