#pragma once
// The expense entry window: a new entry, or the row of `id` edited.
#include "forms/finance/entrywindow.h"

namespace fd {

class Tzhichu_dengji : public EntryWindow {
    Q_OBJECT
public:
    explicit Tzhichu_dengji(Session& session, QWidget* parent = nullptr);

protected:
    void editCategories() override;
};

} // namespace fd
