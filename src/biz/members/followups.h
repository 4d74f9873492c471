#pragma once
// Calling members back (回访记录) and the reminders shown after login: members
// whose birthday is near and members who have not come for a while.
#include "customers.h"

#include <QDate>
#include <QTime>
#include <optional>

namespace fd::members {

// A customer on the follow-up lists: id, card number, name, card type.
struct Callee {
    qlonglong id = 0;
    QString cardNo;
    QString name;
    QString cardType;
};

// The follow-up entry's left list; an unset condition is not applied.
struct CalleeFilter {
    std::optional<QString> cardType; // 会员卡类型, exact
    std::optional<QString> name;     // contained in 姓名
    std::optional<QString> cardNo;   // 卡号, exact
};
std::vector<Callee> callees(Db& db, const CalleeFilter& filter = {});

struct FollowUp {
    QDate date;           // 回访日期
    QTime time;           // 回访时间
    QString caller;       // 回访人员
    bool success = true;  // 成功失败
    QString satisfaction; // 客户满意度
    QString remark;       // 回访备注
    QString failReason;   // 失败原因
};

// "确定": one row per customer called, together.
Result<void> recordFollowUps(Session& s, const FollowUp& call, const std::vector<Callee>& customers);

// The follow-up query; an unset condition is not applied.
struct FollowUpFilter {
    std::optional<std::pair<QDate, QDate>> days;
    std::optional<QString> caller;   // 回访人员, exact
    std::optional<QString> customer; // 客户姓名, exact
};
Grid followUpLog(Db& db, const FollowUpFilter& filter);

struct ReminderSettings {
    bool birthdays = false;
    int birthdayDays = 0;
    bool noVisit = false;
    int noVisitDays = 0;
};
ReminderSettings reminderSettings(Db& db);
// "确定" of the settings; the settings row is made when the database has none.
Result<void> saveReminderSettings(Session& s, const ReminderSettings& settings);

// Members whose birthday falls on one of the next `days` days from today on
// (today included), the nearest first; the list runs on into next year. In a
// year without 29 February those born on it are reminded on 28 February.
// The grid is the members' columns and last "生日", the day of the reminder.
Grid birthdayList(Session& s, int days);
// Members whose last visit is earlier than `days` days before today, or who
// never settled with their card.
Grid noVisitList(Session& s, int days);
QString noVisitCaption(int days);

// Texts.
inline constexpr char16_t NoCallees[] = u"请选择要回访的客户！！";
inline constexpr char16_t CallerMissing[] = u"请填写回访人员！！";
inline constexpr char16_t FollowUpsDone[] = u"成批回访录入完毕";
inline constexpr char16_t DaysOutOfRange[] = u"提醒天数必须是0到366之间的整数！！";
inline constexpr char16_t SettingsDone[] = u"提醒设置完毕！！";
inline constexpr char16_t Success[] = u"成功";
inline constexpr char16_t Failure[] = u"失败";
inline constexpr char16_t Yes[] = u"是";
inline constexpr char16_t No[] = u"否";

} // namespace fd::members
