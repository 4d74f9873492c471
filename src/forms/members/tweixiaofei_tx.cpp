/*
 * No-visit reminder list: rows() reads the day count from the reminder settings, retitles the
 * window with it and fetches the matching members.
 */
#include "tweixiaofei_tx.h"

#include "biz/session.h"

namespace fd {

Tweixiaofei_tx::Tweixiaofei_tx(Session& session, QWidget* parent)
    : ReminderListDialog(session, "Tweixiaofei_tx", QStringLiteral("未消费提醒"), parent)
{
}

members::Grid Tweixiaofei_tx::rows()
{
    const int days = members::reminderSettings(session_.venue()).noVisitDays;
    setWindowTitle(members::noVisitCaption(days));
    return members::noVisitList(session_, days);
}

} // namespace fd
