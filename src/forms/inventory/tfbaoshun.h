#pragma once
// "库存报损": loss and surplus reports (a negative quantity is a surplus) and
// their queries.
#include "pickedform.h"

namespace fd {

class TFbaoshun : public PickedForm {
    Q_OBJECT
public:
    explicit TFbaoshun(Session& session, QWidget* parent = nullptr);
};

} // namespace fd
