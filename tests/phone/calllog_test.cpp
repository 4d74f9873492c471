// The call log: a call logged with the caller found among the customers, the
// row completed when its window closes, the query and the deletions.
#include "biz/phone/calllog.h"
#include "data/database.h"
#include "support/printers.h"
#include "support/venue.h"

#include <gtest/gtest.h>

using namespace fd::phone;
using fdtest::q;

namespace {

// Runs each test once per engine through BothEngines, each on a fresh venue seeded with two
// customers.
class CallLog : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        // If the engine could not be set up, return before building a venue on it.
        if (HasFatalFailure())
            return;
        v = std::make_unique<fdtest::Venue>(engine());
        // Both phones contain 13800138000, 李四's behind a 05 prefix, so a call from that number
        // matches two customers and the tests can check which one is taken.
        for (const auto& [name, phone, address] :
             {std::tuple{u"张三", u"13800138000", u"幸福路1号"}, std::tuple{u"李四", u"0513800138000", u"光明街2号"}})
            db().exec(q(u"insert into 会员卡表 (姓名,联系电话,联系地址,客户地区,职位) values (:n,:p,:a,'城东','经理')"),
                      {{q(u"n"), q(name)}, {q(u"p"), q(phone)}, {q(u"a"), q(address)}});
    }
    fd::Db& db() { return v->db(); }
    fd::Session& session() { return v->session(); }
    // Returns a default LoggedCall on failure, so the test keeps running and reports the later
    // mismatches as well.
    LoggedCall log(const char16_t* number)
    {
        auto r = logCall(session(), q(number));
        EXPECT_TRUE(r.ok()) << r.text().toStdString();
        return r.ok() ? r.value() : LoggedCall{};
    }
    // Serialises the whole call table ordered by 编号, one row per line with its fields joined by
    // '|', so comparing two dumps shows whether anything was written.
    QString dump()
    {
        fd::Sql s(db(), q(u"select 编号,电话号码,处理结果,备注,录音文件 from 来电历史记录表 order by 编号"));
        s.exec();
        QStringList rows;
        while (s.next())
            rows << QStringList{s.text(q(u"编号")), s.text(q(u"电话号码")), s.text(q(u"处理结果")),
                                s.text(q(u"备注")), s.text(q(u"录音文件"))}
                        .join(u'|');
        return rows.join(u'\n');
    }
    std::unique_ptr<fdtest::Venue> v;
};

} // namespace

TEST_P(CallLog, ACallIsLoggedWithTheFirstCustomerWhosePhoneHoldsTheNumber)
{
    // The 678 ms show that the logged time keeps whole seconds: 18:30:05.678 is stored as
    // 18:30:05.
    v->clock.set(QDateTime(QDate(2026, 12, 12), QTime(18, 30, 5, 678)));
    const LoggedCall c = log(u"13800138000");
    EXPECT_EQ(c.caller.name, q(u"张三"));
    EXPECT_EQ(c.at, QDateTime(QDate(2026, 12, 12), QTime(18, 30, 5)));
    // findCallers returns both matching customers, and logCall took the first of them, 张三.
    EXPECT_EQ(findCallers(session(), q(u"13800138000")).size(), 2u);

    const std::vector<CallRow> today = todaysCalls(session());
    ASSERT_EQ(today.size(), 1u);
    EXPECT_EQ(today[0].number, q(u"13800138000"));
    EXPECT_EQ(today[0].date, QDate(2026, 12, 12));
    EXPECT_EQ(today[0].time, c.at);
    EXPECT_EQ(today[0].customerId, c.caller.id);
    EXPECT_EQ(today[0].address, q(u"幸福路1号"));
    // A call starts with the result 直接关闭 until its window completes it.
    EXPECT_EQ(today[0].result, q(u"直接关闭"));

    // A number that matches no customer gets the id 空 and an empty name.
    const LoggedCall stranger = log(u"18900000000");
    EXPECT_EQ(stranger.caller.id, q(u"空"));
    EXPECT_TRUE(stranger.caller.name.isEmpty());

    // Tomorrow's panel starts empty.
    v->clock.set(QDateTime(QDate(2026, 12, 13), QTime(0, 0, 1)));
    EXPECT_TRUE(todaysCalls(session()).empty());
    // A blank number is refused rather than logged.
    EXPECT_FALSE(logCall(session(), q(u"  ")).ok());
}

TEST_P(CallLog, ClosingTheWindowCompletesItsOwnRowOnly)
{
    const LoggedCall first = log(u"13800138000");
    // The second call of the same number is logged a minute later, so its time tells the two rows
    // apart.
    v->clock.set(fdtest::Venue::DefaultNow.addSecs(60));
    const LoggedCall second = log(u"13800138000");

    struct Case {
        const char* what;
        const char16_t *number, *result, *remark, *recording;
        int rows;
        const char16_t* stored;
    };
    // The cases run one after another on the same row, each overwriting the one before; an empty
    // result is stored as 直接关闭, and an edited number matches no row, so zero rows change and the
    // dump stays the same.
    const Case cases[] = {
        {"takeout", u"13800138000", u"订外卖", u"", u"", 1, u"订外卖"},
        {"reservation", u"13800138000", u"订包厢", u"时间段：晚市时段：16:00-23:59  预抵时间：2026-12-12 19:00", u"", 1,
         u"订包厢"},
        {"nothing done", u"13800138000", u"", u"", u"录音文件/1.wav", 1, u"直接关闭"},
        {"number edited", u"13800138001", u"订外卖", u"", u"", 0, nullptr},
    };
    for (const Case& c : cases) {
        const QString before = dump();
        // The row is found by number and by the time of the second call; the first call of the
        // number has a different time and keeps its result.
        auto r = completeCall(session(), {q(c.number), second.at, q(c.result), q(c.remark), q(c.recording)});
        ASSERT_TRUE(r.ok()) << c.what;
        EXPECT_EQ(r.value(), c.rows) << c.what;
        if (!c.stored) {
            EXPECT_EQ(dump(), before) << c.what;
            continue;
        }
        const std::vector<CallRow> rows = todaysCalls(session());
        ASSERT_EQ(rows.size(), 2u);
        // todaysCalls lists the later call first.
        EXPECT_EQ(rows[0].id, second.id);
        EXPECT_EQ(rows[0].result, q(c.stored)) << c.what;
        EXPECT_EQ(rows[0].remark, q(c.remark)) << c.what;
        EXPECT_EQ(rows[0].recording, q(c.recording)) << c.what;
        EXPECT_EQ(rows[1].result, q(u"直接关闭")) << "the earlier call of the same number";
    }
    EXPECT_NE(first.id, second.id);
}

TEST_P(CallLog, QueryByNumberAndDatesThenDeleteOneAndClearAll)
{
    const QDate today = fdtest::Venue::DefaultNow.date();
    log(u"13800138000");
    // Three calls: today at the default time, three days ago at noon, and today at 20:00.
    v->clock.set(QDateTime(today.addDays(-3), QTime(12, 0)));
    log(u"13900001111");
    v->clock.set(QDateTime(today, QTime(20, 0)));
    log(u"02566667777");

    const auto numbers = [](const fd::Result<std::vector<CallRow>>& r) {
        QStringList out;
        for (const CallRow& c : r.value())
            out << c.number;
        return out;
    };
    // The expected order is the reverse of the logging order, so the call from three days ago sits
    // between the two from today.
    EXPECT_EQ(numbers(allCalls(session())), (QStringList{q(u"02566667777"), q(u"13900001111"), q(u"13800138000")}));
    EXPECT_EQ(numbers(findCalls(session(), {q(u"138"), {}, {}})), QStringList{q(u"13800138000")});
    // Both ends of the date range are included: four days ago to yesterday picks up only the call
    // from three days ago.
    EXPECT_EQ(numbers(findCalls(session(), {q(u""), today.addDays(-4), today.addDays(-1)})),
              QStringList{q(u"13900001111")});
    EXPECT_EQ(numbers(findCalls(session(), {q(u""), today, today})),
              (QStringList{q(u"02566667777"), q(u"13800138000")}));

    // Index 1 in that order is 13900001111; deleting the same id a second time reports NotFound.
    const qlonglong id = allCalls(session()).value()[1].id;
    ASSERT_TRUE(deleteCall(session(), id).ok());
    EXPECT_EQ(deleteCall(session(), id).code(), fd::Refusal::Code::NotFound);
    EXPECT_EQ(numbers(allCalls(session())), (QStringList{q(u"02566667777"), q(u"13800138000")}));

    auto cleared = clearCalls(session());
    ASSERT_TRUE(cleared.ok());
    // clearCalls reports how many rows it removed, here the two left.
    EXPECT_EQ(cleared.value(), 2);
    EXPECT_TRUE(allCalls(session()).value().empty());
}

TEST_P(CallLog, WithoutTheRightTheLogIsNeitherListedNorTouched)
{
    log(u"13800138000");
    const QString before = dump();
    session().op.rights[6] = q(u"1111111101"); // without position 9
    // All four operations are refused with NoRight, and the dump comparison below shows that
    // nothing was deleted.
    EXPECT_EQ(allCalls(session()).code(), fd::Refusal::Code::NoRight);
    EXPECT_EQ(findCalls(session(), {}).code(), fd::Refusal::Code::NoRight);
    EXPECT_EQ(deleteCall(session(), 1).code(), fd::Refusal::Code::NoRight);
    EXPECT_EQ(clearCalls(session()).code(), fd::Refusal::Code::NoRight);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(allCalls(session()).text(), q(u"该操作员没有该权限"));
}

FD_INSTANTIATE_BOTH_ENGINES(CallLog);
