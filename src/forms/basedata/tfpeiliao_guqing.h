#pragma once
// "配料估清表": every ingredient, its count typed in the grid.
#include "soldoutlist.h"

namespace fd {

class TFpeiliao_guqing : public SoldOutList {
    Q_OBJECT
public:
    explicit TFpeiliao_guqing(Session& session, QWidget* parent = nullptr);

protected:
    void reload() override;
    void uniform(Money count) override;
};

} // namespace fd
