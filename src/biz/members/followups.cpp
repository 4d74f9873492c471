/*
 * Records batches of follow-up calls, queries the follow-up log, and stores the reminder settings.
 * It also builds the two reminder lists: birthdays that fall soon and members who have not visited
 * for a given number of days. The filter functions build their statement by appending one "and"
 * condition per set field onto "where 1=1" and binding its value by name. The writes check their
 * input before opening a transaction, so a refusal leaves the database untouched.
 */
#include "followups.h"
#include "querygrid.h"

#include "biz/session.h"
#include "data/database.h"

#include <algorithm>

namespace fd::members {

namespace {

QString q(const char16_t* s) { return QString::fromUtf16(s); }

// Upper bound of both reminder day counts, checked in saveReminderSettings.
constexpr int MaxReminderDays = 366;

// The day a birthday given as "MM-dd" falls on in `year`.
QDate birthdayIn(int year, int month, int day)
{
    // A 29 February birthday falls on 28 February in other years. For example, year 2023 with 2-29
    // gives 2023-02-28.
    if (month == 2 && day == 29 && !QDate::isLeapYear(year))
        return QDate(year, 2, 28);
    return QDate(year, month, day);
}

// Month and day of a member's birthday: 生日2 when set, else the birth date.
std::optional<std::pair<int, int>> monthDay(const QVariant& md, const QVariant& born)
{
    const QString t = md.toString().trimmed();
    // Only the exact form "MM-dd" is read, so "05-17" gives (5, 17) while "5-17" falls back to the
    // birth date.
    if (t.size() == 5 && t[2] == u'-') {
        bool okM = false, okD = false;
        const int m = t.left(2).toInt(&okM), d = t.mid(3).toInt(&okD);
        // The check uses the leap year 2000, so "02-29" is accepted.
        if (okM && okD && QDate(2000, m, d).isValid())
            return std::pair{m, d};
    }
    const QDate b = born.toDateTime().date();
    if (b.isValid())
        return std::pair{b.month(), b.day()};
    return std::nullopt;
}

} // namespace

// Each set filter narrows the list. The name is wrapped in % so it matches anywhere in 姓名, and
// results come in id order.
std::vector<Callee> callees(Db& db, const CalleeFilter& f)
{
    QString text = q(u"select id,卡号,姓名,会员卡类型 from 会员卡表 where 1=1");
    Params p;
    if (f.cardType) {
        text += q(u" and 会员卡类型=:会员卡类型");
        p.emplace_back(q(u"会员卡类型"), *f.cardType);
    }
    if (f.name) {
        text += q(u" and 姓名 like :姓名");
        p.emplace_back(q(u"姓名"), u'%' + *f.name + u'%');
    }
    if (f.cardNo) {
        text += q(u" and 卡号=:卡号");
        p.emplace_back(q(u"卡号"), *f.cardNo);
    }
    Sql s(db, text + q(u" order by id"));
    for (const auto& [k, v] : p)
        s.bind(k, v);
    s.exec();
    std::vector<Callee> out;
    while (s.next())
        out.push_back({s.integer(q(u"id")), s.text(q(u"卡号")), s.text(q(u"姓名")), s.text(q(u"会员卡类型"))});
    return out;
}

// Checks run in this order: the right, a non-empty list, then a caller name. An invalid date or
// time in the call is replaced by the session's current day or time. All customers share the same
// call details, and each gets one row inside a single transaction.
Result<void> recordFollowUps(Session& s, const FollowUp& call, const std::vector<Callee>& customers)
{
    if (!s.hasRight(6, 1))
        return refuse(Refusal::Code::NoRight, QStringLiteral("该操作员没有该权限"));
    if (customers.empty())
        return refuse(Refusal::Code::Invalid, q(NoCallees));
    if (call.caller.trimmed().isEmpty())
        return refuse(Refusal::Code::Invalid, q(CallerMissing));
    Db& db = s.venue();
    const QDate date = call.date.isValid() ? call.date : s.clock().today();
    const QTime time = call.time.isValid() ? call.time : s.now().time();
    Transaction tx(db);
    for (const Callee& c : customers)
        db.exec(q(u"insert into 回访记录 (回访日期,回访时间,回访人员,成功失败,客户满意度,回访备注,失败原因,客户编号,"
                  u"客户姓名) values (:回访日期,:回访时间,:回访人员,:成功失败,:客户满意度,:回访备注,:失败原因,"
                  u":客户编号,:客户姓名)"),
                {{q(u"回访日期"), date}, {q(u"回访时间"), time.toString(QStringLiteral("HH:mm:ss"))},
                 {q(u"回访人员"), call.caller.trimmed()}, {q(u"成功失败"), q(call.success ? Success : Failure)},
                 {q(u"客户满意度"), call.satisfaction}, {q(u"回访备注"), call.remark},
                 {q(u"失败原因"), call.failReason}, {q(u"客户编号"), QString::number(c.id)},
                 {q(u"客户姓名"), c.name}});
    tx.commit();
    return {};
}

// SQL between includes both ends, so a range from a day to the same day returns that day's calls.
Grid followUpLog(Db& db, const FollowUpFilter& f)
{
    QString text = q(u"select * from 回访记录 where 1=1");
    Params p;
    if (f.days) {
        text += q(u" and 回访日期 between :sj1 and :sj2");
        p.emplace_back(q(u"sj1"), f.days->first);
        p.emplace_back(q(u"sj2"), f.days->second);
    }
    if (f.caller) {
        text += q(u" and 回访人员=:回访人员");
        p.emplace_back(q(u"回访人员"), *f.caller);
    }
    if (f.customer) {
        text += q(u" and 客户姓名=:客户姓名");
        p.emplace_back(q(u"客户姓名"), *f.customer);
    }
    return queryGrid(db, q(u"回访记录"), text + q(u" order by 回访日期,回访时间"), p);
}

// With no settings row, every field keeps its default of false or 0. The day counts are stored as
// Money, and dividing the raw value by Scale drops any fraction.
ReminderSettings reminderSettings(Db& db)
{
    ReminderSettings out;
    Sql s(db, q(u"select * from 提醒设置"));
    s.exec();
    if (!s.next())
        return out;
    out.birthdays = s.text(q(u"生日提醒")) == q(Yes);
    out.birthdayDays = int(s.money(q(u"生日提醒天数")).raw() / Money::Scale);
    out.noVisit = s.text(q(u"未消费提醒")) == q(Yes);
    out.noVisitDays = int(s.money(q(u"未消费提醒天数")).raw() / Money::Scale);
    return out;
}

Result<void> saveReminderSettings(Session& s, const ReminderSettings& r)
{
    // Both day counts must lie in 0..366 before anything is written.
    for (int d : {r.birthdayDays, r.noVisitDays})
        if (d < 0 || d > MaxReminderDays)
            return refuse(Refusal::Code::Invalid, q(DaysOutOfRange));
    Db& db = s.venue();
    Transaction tx(db, Transaction::Immediate);
    const Params p{{q(u"生日提醒"), q(r.birthdays ? Yes : No)},
                   {q(u"生日提醒天数"), Money::fromInt(r.birthdayDays)},
                   {q(u"未消费提醒"), q(r.noVisit ? Yes : No)},
                   {q(u"未消费提醒天数"), Money::fromInt(r.noVisitDays)}};
    // The update has no where clause, so it rewrites every settings row. The insert runs only when
    // no row exists, inside the same transaction, so a first save creates the row.
    Sql up(db, q(u"update 提醒设置 set 生日提醒=:生日提醒,生日提醒天数=:生日提醒天数,未消费提醒=:未消费提醒,"
                 u"未消费提醒天数=:未消费提醒天数"));
    for (const auto& [k, v] : p)
        up.bind(k, v);
    up.exec();
    if (up.rowsAffected() == 0) {
        Sql ins(db, q(u"insert into 提醒设置 (生日提醒,生日提醒天数,未消费提醒,未消费提醒天数) values "
                      u"(:生日提醒,:生日提醒天数,:未消费提醒,:未消费提醒天数)"));
        for (const auto& [k, v] : p)
            ins.bind(k, v);
        ins.exec();
    }
    tx.commit();
    return {};
}

// Reads all members, then filters in memory. A negative day count is treated as 0, which lists
// today only.
Grid birthdayList(Session& s, int days)
{
    Grid all = queryGrid(s.venue(), q(u"会员卡表"), q(u"select * from 会员卡表 order by id"));
    // If a column is absent, indexOf gives -1, and value(-1) gives an empty QVariant, so monthDay
    // relies on the other source.
    const int mdCol = int(all.columns.indexOf(q(u"生日2")));
    const int bornCol = int(all.columns.indexOf(q(u"出生日期")));
    const QDate today = s.clock().today();
    const QDate last = today.addDays(std::max(days, 0));
    std::vector<std::pair<QDate, QVariantList>> due;
    for (QVariantList& row : all.rows) {
        const auto md = monthDay(row.value(mdCol), row.value(bornCol));
        if (!md)
            continue;
        // Every year from today's year to the last day's year is tried, and the first date in
        // range wins. For example, on 30 December with 5 days, a 2 January birthday in this year
        // is past, so next year's 2 January is used.
        for (int year = today.year(); year <= last.year(); ++year) {
            const QDate d = birthdayIn(year, md->first, md->second);
            if (d >= today && d <= last) {
                due.emplace_back(d, row);
                break;
            }
        }
    }
    // A stable sort keeps members with the same birthday in id order.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Grid out;
    out.columns = all.columns;
    out.columns << q(u"生日");
    for (auto& [d, row] : due) {
        row << d;
        out.rows.push_back(std::move(row));
    }
    return out;
}

Grid noVisitList(Session& s, int days)
{
    // The cut-off is midnight at the start of the day that lies `days` days back. A last visit at
    // any time before that instant, or no visit at all, lists the member.
    const QDate since = s.clock().today().addDays(-std::max(days, 0));
    return queryGrid(s.venue(), q(u"会员卡表"),
                     q(u"select * from 会员卡表 where 最后消费时间<:sj or 最后消费时间 is null order by id"),
                     {{q(u"sj"), QDateTime(since, QTime(0, 0))}});
}

QString noVisitCaption(int days) { return QString::number(days) + q(u"天未消费客户列表"); }

} // namespace fd::members
