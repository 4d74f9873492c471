/*
 * Tests the member follow-up functions: choosing callees, recording calls and querying their log,
 * saving reminder settings, and building the birthday and no-visit lists. The fixture builds a
 * venue schema per engine and one DbSession. at() sets that session's clock before handing it out,
 * so each call sees the chosen day and time. addMember writes a card with an optional month-day
 * birthday in 生日2 and an optional last visit. List results come back as Grid values whose columns
 * are looked up by name, as names() does for 姓名.
 */
#include "biz/members/followups.h"
#include "data/database.h"
#include "data/schema.h"
#include "support/printers.h"
#include "support/testdb.h"
#include "support/venue.h"

#include <gtest/gtest.h>

using fd::Money;
using fdtest::m;
using fdtest::q;
namespace mb = fd::members;

namespace {

class FollowUps : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        tdb = std::make_unique<fdtest::TestDb>(engine());
        fd::ensureSchema(db(), fd::Store::Venue);
        ses = std::make_unique<fdtest::DbSession>(db());
    }
    fd::Db& db() { return tdb->db(); }
    // Moves the clock of the one shared session and returns that session; later direct uses of
    // *ses keep the last time set here.
    fd::Session& at(const QDate& day, QTime time = QTime(10, 0))
    {
        ses->clock.set(QDateTime(day, time));
        return *ses;
    }
    void addMember(const char16_t* card, const char16_t* name, const QString& monthDay = {},
                   const QDateTime& lastVisit = {}, const char16_t* type = u"金卡")
    {
        db().exec(q(u"insert into 会员卡表 (卡号,姓名,会员卡类型,生日2,最后消费时间) values (:卡号,:姓名,:类型,:生日2,:最后)"),
                  {{q(u"卡号"), q(card)},
                   {q(u"姓名"), q(name)},
                   {q(u"类型"), q(type)},
                   {q(u"生日2"), monthDay.isEmpty() ? fd::SqlValue() : fd::SqlValue(monthDay)},
                   {q(u"最后"), lastVisit.isValid() ? fd::SqlValue(lastVisit) : fd::SqlValue()}});
    }
    static QStringList names(const mb::Grid& g)
    {
        QStringList out;
        // Assumes the grid has a 姓名 column and collects that cell from each row in grid order.
        const auto col = g.columns.indexOf(q(u"姓名"));
        for (const auto& row : g.rows)
            out << row[col].toString();
        return out;
    }
    qlonglong count(const char16_t* sql) { return db().scalar(q(sql)).toLongLong(); }

    std::unique_ptr<fdtest::TestDb> tdb;
    std::unique_ptr<fdtest::DbSession> ses;
};

TEST_P(FollowUps, CalleesByLevelNameAndCard)
{
    // The apostrophe checks that the name filters cope with quotes.
    addMember(u"8001", u"O'Brien");
    addMember(u"8002", u"王芳", {}, {}, u"银卡");
    addMember(u"8003", u"王小芳");
    const auto names = [](const std::vector<mb::Callee>& cs) {
        QStringList out;
        for (const auto& c : cs)
            out << c.name;
        return out;
    };
    EXPECT_EQ(names(mb::callees(db())).size(), 3);
    // Filter fields are level, part of the name, and card; level 金卡 keeps 8001 and 8003.
    EXPECT_EQ(names(mb::callees(db(), {q(u"金卡"), {}, {}})), (QStringList{q(u"O'Brien"), q(u"王小芳")}));
    // The callee name filter matches part of a name: 芳 finds both 王芳 and 王小芳.
    EXPECT_EQ(names(mb::callees(db(), {{}, q(u"芳"), {}})), (QStringList{q(u"王芳"), q(u"王小芳")}));
    EXPECT_EQ(names(mb::callees(db(), {{}, q(u"O'B"), {}})), QStringList{q(u"O'Brien")});
    // Conditions combine: 8003 is not 银卡, so nothing matches.
    EXPECT_EQ(names(mb::callees(db(), {q(u"银卡"), {}, q(u"8003")})), QStringList{});
}

TEST_P(FollowUps, RecordedForEveryCalleeAndFoundByCustomerName)
{
    addMember(u"8001", u"O'Brien");
    addMember(u"8002", u"王芳");
    const auto all = mb::callees(db());
    const QDate day(2026, 12, 12);
    mb::FollowUp call{day, QTime(15, 5), q(u"小张"), false, q(u"不满意"), q(u"备注"), q(u"无人接听")};
    // One call is recorded for both callees on day. A second call, dated the next day with caller
    // 小李, is recorded for the first callee only, which gives three log rows.
    ASSERT_TRUE(mb::recordFollowUps(at(day), call, all).ok());
    call.date = day.addDays(1);
    call.caller = q(u"小李");
    ASSERT_TRUE(mb::recordFollowUps(at(day), call, {all[0]}).ok());

    // A day-to-day range keeps the two calls dated day. The false flag shows as 失败, the time as
    // hh:mm:ss text and the customer id as number text.
    const mb::Grid g = mb::followUpLog(db(), {std::pair{day, day}, {}, {}});
    ASSERT_EQ(g.rows.size(), 2u);
    const auto col = [&](const char16_t* n) { return g.columns.indexOf(q(n)); };
    EXPECT_EQ(g.rows[0][col(u"成功失败")].toString(), q(u"失败"));
    EXPECT_EQ(g.rows[0][col(u"回访时间")].toString(), q(u"15:05:00"));
    EXPECT_EQ(g.rows[0][col(u"客户编号")].toString(), QString::number(all[0].id));

    struct Case {
        mb::FollowUpFilter f;
        size_t rows;
    };
    // The customer-name filter of the log is exact, unlike the one for callees: O'Brie matches
    // nothing. O'Brien has two rows, and only one of them falls on day.
    const Case cases[] = {
        {{}, 3},
        {{{}, q(u"小李"), {}}, 1},
        {{{}, {}, q(u"O'Brien")}, 2},
        {{std::pair{day, day}, {}, q(u"O'Brien")}, 1},
        {{{}, {}, q(u"O'Brie")}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mb::followUpLog(db(), c.f).rows.size(), c.rows);
}

TEST_P(FollowUps, RefusalsWriteNothing)
{
    addMember(u"8001", u"O'Brien");
    const mb::FollowUp call{QDate(2026, 12, 12), QTime(9, 0), q(u"小张"), true, q(u"非常满意"), {}, {}};
    // An empty callee list is refused with NoCallees.
    EXPECT_EQ(mb::recordFollowUps(at(QDate(2026, 12, 12)), call, {}).text(), q(mb::NoCallees));
    mb::FollowUp nobody = call;
    // A caller made only of spaces counts as missing.
    nobody.caller = q(u" ");
    EXPECT_EQ(mb::recordFollowUps(at(QDate(2026, 12, 12)), nobody, mb::callees(db())).text(), q(mb::CallerMissing));
    EXPECT_EQ(count(u"select count(*) from 回访记录"), 0);
}

TEST_P(FollowUps, SettingsAreSavedAndTheRowMadeWhenMissing)
{
    const mb::ReminderSettings set{true, 7, false, 30};
    // The second pass deletes the settings row first, so saving must create it; either way exactly
    // one row remains.
    for (bool rowMissing : {false, true}) {
        if (rowMissing)
            db().exec(q(u"delete from 提醒设置"));
        ASSERT_TRUE(mb::saveReminderSettings(at(QDate(2026, 12, 12)), set).ok());
        EXPECT_EQ(count(u"select count(*) from 提醒设置"), 1);
        const auto back = mb::reminderSettings(db());
        EXPECT_TRUE(back.birthdays);
        EXPECT_EQ(back.birthdayDays, 7);
        EXPECT_FALSE(back.noVisit);
        EXPECT_EQ(back.noVisitDays, 30);
    }
    // A negative day count is refused, and the saved 7 stays.
    EXPECT_EQ(mb::saveReminderSettings(*ses, {true, -1, true, 3}).text(), q(mb::DaysOutOfRange));
    EXPECT_EQ(mb::reminderSettings(db()).birthdayDays, 7);
}

TEST_P(FollowUps, BirthdaysAheadOverYearEndsAnd29February)
{
    struct Case {
        QDate today;
        int days;
        const char16_t* monthDay;
        QDate remindedOn; // invalid: not listed
    };
    // The window runs from today to today+days inclusive and crosses the year end; 06-09 has
    // already passed. 02-29 is reminded on 28 Feb in a common year and is past by 1 Mar; in a leap
    // year it waits for 29 Feb.
    const Case cases[] = {
        {QDate(2026, 6, 10), 0, u"06-10", QDate(2026, 6, 10)},
        {QDate(2026, 6, 10), 5, u"06-09", {}},
        {QDate(2026, 6, 10), 5, u"06-15", QDate(2026, 6, 15)},
        {QDate(2026, 6, 10), 5, u"06-16", {}},
        {QDate(2026, 12, 28), 7, u"01-02", QDate(2027, 1, 2)},
        {QDate(2026, 12, 28), 4, u"01-02", {}},
        {QDate(2026, 12, 31), 0, u"12-31", QDate(2026, 12, 31)},
        {QDate(2027, 2, 28), 0, u"02-29", QDate(2027, 2, 28)},
        {QDate(2027, 2, 27), 3, u"02-29", QDate(2027, 2, 28)},
        {QDate(2027, 3, 1), 0, u"02-29", {}},
        {QDate(2028, 2, 28), 0, u"02-29", {}},
        {QDate(2028, 2, 29), 0, u"02-29", QDate(2028, 2, 29)},
        {QDate(2026, 12, 31), 60, u"02-29", QDate(2027, 2, 28)},
        {QDate(2027, 12, 31), 60, u"02-29", QDate(2028, 2, 29)},
    };
    for (const Case& c : cases) {
        db().exec(q(u"delete from 会员卡表"));
        addMember(u"8001", u"寿星", q(c.monthDay));
        // A member without a birthday must never be listed.
        addMember(u"8002", u"无生日");
        // The late clock time checks that the window counts calendar days. The last column holds
        // the date the birthday falls on.
        const mb::Grid g = mb::birthdayList(at(c.today, QTime(23, 59, 30)), c.days);
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString() + " +" + std::to_string(c.days) + " " +
                     q(c.monthDay).toStdString());
        if (!c.remindedOn.isValid()) {
            EXPECT_TRUE(g.rows.empty());
            continue;
        }
        ASSERT_EQ(g.rows.size(), 1u);
        EXPECT_EQ(g.rows[0].back().toDate(), c.remindedOn);
    }
}

TEST_P(FollowUps, BirthdayListNearestFirst)
{
    addMember(u"8001", u"甲", q(u"01-03"));
    addMember(u"8002", u"乙", q(u"12-30"));
    addMember(u"8003", u"丙", q(u"01-01"));
    // From 29 Dec with 10 days the order is 12-30, then 01-01 and 01-03 of the next year: by how
    // soon each comes, not by month-day text.
    EXPECT_EQ(names(mb::birthdayList(at(QDate(2026, 12, 29)), 10)), (QStringList{q(u"乙"), q(u"丙"), q(u"甲")}));
}

TEST_P(FollowUps, NoVisitListByLastVisit)
{
    const QDate today(2027, 1, 5);
    addMember(u"8001", u"从未消费");
    addMember(u"8002", u"界日来过", {}, QDateTime(today.addDays(-30), QTime(0, 0)));
    addMember(u"8003", u"界前一刻", {}, QDateTime(today.addDays(-31), QTime(23, 59, 59)));
    addMember(u"8004", u"今天来过", {}, QDateTime(today, QTime(8, 0)));
    addMember(u"8005", u"昨天来过", {}, QDateTime(today.addDays(-1), QTime(22, 0)));
    // With 30 days the limit is midnight of today-30: a visit on that day counts as recent, one a
    // second earlier is listed, and the member who never came is listed first. With 0 days every
    // visit before today is listed, but this morning's is not.
    EXPECT_EQ(names(mb::noVisitList(at(today), 30)), (QStringList{q(u"从未消费"), q(u"界前一刻")}));
    EXPECT_EQ(names(mb::noVisitList(at(today), 0)),
              (QStringList{q(u"从未消费"), q(u"界日来过"), q(u"界前一刻"), q(u"昨天来过")}));
    EXPECT_EQ(mb::noVisitCaption(30), q(u"30天未消费客户列表"));
}

} // namespace

// Runs each TEST_P once per engine.
FD_INSTANTIATE_BOTH_ENGINES(FollowUps);
