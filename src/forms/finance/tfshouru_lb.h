#pragma once
// The income categories and their sub-categories.
#include "forms/finance/categorylist.h"

namespace fd {

class TFshouru_lb : public CategoryListWindow {
    Q_OBJECT
public:
    explicit TFshouru_lb(Session& session, QWidget* parent = nullptr);
};

} // namespace fd
