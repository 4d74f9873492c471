#pragma once
// The income entry window: a new entry, or the row of `id` edited.
#include "forms/finance/entrywindow.h"

namespace fd {

class Tfeiyong_dengji : public EntryWindow {
    Q_OBJECT
public:
    explicit Tfeiyong_dengji(Session& session, QWidget* parent = nullptr);

protected:
    void editCategories() override;
};

} // namespace fd
