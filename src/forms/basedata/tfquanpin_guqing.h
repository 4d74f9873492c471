#pragma once
// "菜品估清表": every item that keeps no stock, its count typed in the grid.
#include "soldoutlist.h"

namespace fd {

class TFquanpin_guqing : public SoldOutList {
    Q_OBJECT
public:
    explicit TFquanpin_guqing(Session& session, QWidget* parent = nullptr);

protected:
    void reload() override;
    void uniform(Money count) override;
};

} // namespace fd
