#pragma once
// "未消费提醒": the members who have not come for a while, shown after login.
#include "biz/members/followups.h"
#include "reminderlistdialog.h"

namespace fd {

class Session;

// A read-only grid of members, filled on every show with the day count of the
// settings.
class Tweixiaofei_tx : public ReminderListDialog {
    Q_OBJECT
public:
    explicit Tweixiaofei_tx(Session& session, QWidget* parent = nullptr);

protected:
    members::Grid rows() override;
};

} // namespace fd
