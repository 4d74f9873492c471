#pragma once
// "采购退货": purchase returns and their queries.
#include "pickedform.h"

namespace fd {

class TFcaigou_tuihuo : public PickedForm {
    Q_OBJECT
public:
    explicit TFcaigou_tuihuo(Session& session, QWidget* parent = nullptr);
};

} // namespace fd
