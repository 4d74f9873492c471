/*
 * Birthday reminder list: rows() takes the birthday day count from the venue's reminder settings
 * and fetches the members within it.
 */
#include "tshengri_tixing.h"

#include "biz/session.h"

namespace fd {

Tshengri_tixing::Tshengri_tixing(Session& session, QWidget* parent)
    : ReminderListDialog(session, "Tshengri_tixing", QStringLiteral("生日提醒"), parent)
{
}

members::Grid Tshengri_tixing::rows()
{
    const int days = members::reminderSettings(session_.venue()).birthdayDays;
    return members::birthdayList(session_, days);
}

} // namespace fd
