/*
 * The expense category list: CategoryListWindow set to expense, titled 支出类别.
 */
#include "tfzhichu_lb.h"

namespace fd {

TFzhichu_lb::TFzhichu_lb(Session& session, QWidget* parent)
    : CategoryListWindow(session, finance::Direction::Expense, QStringLiteral("支出类别"), parent)
{
    setObjectName(QStringLiteral("TFzhichu_lb"));
}

} // namespace fd
