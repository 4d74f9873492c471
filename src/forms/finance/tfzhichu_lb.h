#pragma once
// The expense categories and their sub-categories.
#include "forms/finance/categorylist.h"

namespace fd {

class TFzhichu_lb : public CategoryListWindow {
    Q_OBJECT
public:
    explicit TFzhichu_lb(Session& session, QWidget* parent = nullptr);
};

} // namespace fd
