#pragma once
// "生日提醒": the members whose birthday is near, shown after login.
#include "biz/members/followups.h"
#include "reminderlistdialog.h"

namespace fd {

class Session;

// A read-only grid of members, filled on every show with the day count of the
// settings.
class Tshengri_tixing : public ReminderListDialog {
    Q_OBJECT
public:
    explicit Tshengri_tixing(Session& session, QWidget* parent = nullptr);

protected:
    members::Grid rows() override;
};

} // namespace fd
