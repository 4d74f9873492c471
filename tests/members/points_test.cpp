/*
 * Tests the points functions: card lookup by part of the number, exchanging points for gifts
 * together with the exchange log and its filters, stored tea lots, and goods lookup by initials.
 * Each test runs on both engines. SetUp adds member 1203 (O'Brien, 100 points), whose id the
 * exchange helper uses, and 5512 (李四, 20 points). exchange() builds a request for that member,
 * dated 12 Dec 2026, with the given points and gift.
 */
#include "biz/members/points.h"
#include "data/database.h"
#include "data/schema.h"
#include "support/printers.h"
#include "support/testdb.h"
#include "support/venue.h"

#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using fd::Money;
using fdtest::m;
using fdtest::q;
namespace mb = fd::members;

namespace {

class Points : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        tdb = std::make_unique<fdtest::TestDb>(engine());
        fd::ensureSchema(db(), fd::Store::Venue);
        ses = std::make_unique<fdtest::DbSession>(db());
        member = addMember(u"1203", u"O'Brien", u"100");
        addMember(u"5512", u"李四", u"20");
    }
    fd::Db& db() { return tdb->db(); }
    fd::Session& ctx() { return *ses; }
    qlonglong addMember(const char16_t* card, const char16_t* name, const char16_t* points)
    {
        db().exec(q(u"insert into 会员卡表 (卡号,姓名,当前积分) values (:卡号,:姓名,:积分)"),
                  {{q(u"卡号"), q(card)}, {q(u"姓名"), q(name)}, {q(u"积分"), m(points)}});
        // Returns the new row's id by reading it back through the card number.
        return db().scalar(q(u"select id from 会员卡表 where 卡号=:卡号"), {{q(u"卡号"), q(card)}}).toLongLong();
    }
    Money points(qlonglong id)
    {
        return Money::fromVariant(db().scalar(q(u"select 当前积分 from 会员卡表 where id=:id"), {{q(u"id"), id}}));
    }
    qlonglong records() { return db().scalar(q(u"select count(*) from 积分兑换记录")).toLongLong(); }
    mb::ExchangeRequest exchange(const char16_t* pts, const char16_t* gift = u"茶杯")
    {
        // Field order: customer id, name, date, gift, points, remark.
        return {member, q(u"O'Brien"), QDate(2026, 12, 12), q(gift), m(pts), q(u"备注")};
    }

    std::unique_ptr<fdtest::TestDb> tdb;
    std::unique_ptr<fdtest::DbSession> ses;
    qlonglong member = 0;
};

TEST_P(Points, CardLookupMatchesPartOfTheNumber)
{
    // 12 occurs in both 1203 and 5512; 120 only in 1203.
    EXPECT_EQ(mb::cardsContaining(db(), q(u"12")).size(), 2u);
    const auto one = mb::cardsContaining(db(), q(u"120"));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].name, q(u"O'Brien"));
    EXPECT_TRUE(mb::cardsContaining(db(), q(u"999")).empty());
}

TEST_P(Points, ExchangeRecordsAndTakesThePointsEvenBelowZero)
{
    // The result holds the balance after the exchange: 100 - 30 = 70.
    auto r = mb::exchangePoints(ctx(), exchange(u"30"));
    ASSERT_TRUE(r.ok()) << r.text().toStdString();
    EXPECT_EQ(r.value(), m(u"70"));
    // Another 90 takes the balance to -20; the exchange is not refused for going below zero.
    r = mb::exchangePoints(ctx(), exchange(u"90", u"茶壶"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(points(member), m(u"-20"));

    // An empty filter lists every exchange; the checks expect them in the order made.
    const mb::Grid log = mb::exchangeLog(db(), {});
    ASSERT_EQ(log.rows.size(), 2u);
    const auto col = [&](const char16_t* n) { return log.columns.indexOf(q(n)); };
    EXPECT_EQ(log.rows[0][col(u"客户编号")].toString(), QString::number(member));
    EXPECT_EQ(log.rows[0][col(u"客户姓名")].toString(), q(u"O'Brien"));
    EXPECT_EQ(log.rows[0][col(u"兑换日期")].toDateTime().date(), QDate(2026, 12, 12));
    EXPECT_EQ(log.rows[1][col(u"兑换积分")].value<Money>(), m(u"90"));
}

TEST_P(Points, RefusedExchangesWriteNothing)
{
    struct Case {
        qlonglong id;
        const char16_t* pts;
        const char16_t* text;
    };
    // Each case breaks one rule: no member chosen (id 0), points of zero or below, or an id that
    // matches no row.
    const Case cases[] = {
        {0, u"10", mb::NoMember},
        {member, u"0", mb::PointsNotPositive},
        {member, u"-5", mb::PointsNotPositive},
        {member + 1000, u"10", mb::MemberGone},
    };
    for (const Case& c : cases) {
        auto req = exchange(c.pts);
        req.customerId = c.id;
        const auto r = mb::exchangePoints(ctx(), req);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.text(), q(c.text));
    }
    // With the operator's rights string filled with 0 characters, the refusal carries
    // Code::NoRight.
    ses->session.op.rights.fill(q(u"0000000000000000000000000000000"));
    EXPECT_EQ(mb::exchangePoints(ctx(), exchange(u"10")).code(), fd::Refusal::Code::NoRight);
    // None of the refusals wrote a record or changed the 100 points.
    EXPECT_EQ(records(), 0);
    EXPECT_EQ(points(member), m(u"100"));
}

TEST_P(Points, TwoStationsExchangingAtOnceLoseNothing)
{
    // Each thread opens its own connection and session and makes five exchanges of 10; the mutex
    // guards the gtest checks and the shared counter.
    std::mutex lock;
    int ok = 0;
    const auto station = [&] {
        std::unique_ptr<fd::Db> conn = tdb->reopen();
        fdtest::DbSession session(*conn);
        for (int i = 0; i < 5; ++i) {
            const auto r = mb::exchangePoints(session, exchange(u"10"));
            const std::lock_guard<std::mutex> g(lock);
            EXPECT_TRUE(r.ok()) << r.text().toStdString();
            ok += r.ok();
        }
    };
    std::thread a(station);
    std::thread b(station);
    a.join();
    b.join();
    // All ten exchanges succeed and 100 falls exactly to 0, so no concurrent update was lost.
    EXPECT_EQ(ok, 10);
    EXPECT_EQ(records(), 10);
    EXPECT_EQ(points(member), m(u"0"));
}

TEST_P(Points, ExchangeQueryConditions)
{
    auto req = exchange(u"10");
    ASSERT_TRUE(mb::exchangePoints(ctx(), req).ok());
    req.date = QDate(2026, 12, 13);
    req.gift = q(u"茶壶");
    ASSERT_TRUE(mb::exchangePoints(ctx(), req).ok());

    struct Case {
        mb::ExchangeFilter filter;
        size_t rows;
    };
    const QDate d12(2026, 12, 12), d13(2026, 12, 13);
    // The date range is inclusive at both ends, the name must match exactly, and date and gift
    // conditions combine.
    const Case cases[] = {
        {{}, 2},
        {{std::pair{d12, d12}, {}, {}}, 1},
        {{std::pair{d12, d13}, {}, {}}, 2},
        {{{}, q(u"O'Brien"), {}}, 2},
        {{{}, q(u"O'Bri"), {}}, 0}, // exact match
        {{{}, {}, q(u"茶壶")}, 1},
        {{std::pair{d12, d12}, {}, q(u"茶壶")}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mb::exchangeLog(db(), c.filter).rows.size(), c.rows);
}

TEST_P(Points, StoredTeaInAndOut)
{
    // Fields: id 0 for a new lot, place, goods, customer id as text, name, phone.
    mb::StoredTea lot{0, q(u"A-3"), q(u"铁观音"), QString::number(member), q(u"O'Brien"), q(u"139")};
    auto saved = mb::saveStoredTea(ctx(), lot);
    ASSERT_TRUE(saved.ok()) << saved.text().toStdString();
    // Saving a new lot returns its id; saving again with that id updates the place instead of
    // adding a lot.
    lot.id = saved.value();
    lot.place = q(u"B-1");
    ASSERT_TRUE(mb::saveStoredTea(ctx(), lot).ok());
    const auto back = mb::storedTeaById(db(), lot.id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->place, q(u"B-1"));
    EXPECT_EQ(back->customerName, q(u"O'Brien"));
    // The list filter matches part of the customer name.
    EXPECT_EQ(mb::storedTeaList(db(), q(u"Bri")).rows.size(), 1u);
    EXPECT_TRUE(mb::storedTeaList(db(), q(u"李")).rows.empty());

    // A lot without goods is refused; a lot taken out on another station is gone.
    mb::StoredTea empty = lot;
    empty.goods = q(u"  ");
    EXPECT_EQ(mb::saveStoredTea(ctx(), empty).text(), q(mb::GoodsMissing));
    ASSERT_TRUE(mb::deleteStoredTea(ctx(), lot.id).ok());
    // Deleting twice, or saving a lot that was deleted, both report LotGone.
    EXPECT_EQ(mb::deleteStoredTea(ctx(), lot.id).text(), q(mb::LotGone));
    EXPECT_EQ(mb::saveStoredTea(ctx(), lot).text(), q(mb::LotGone));
    EXPECT_TRUE(mb::storedTeaList(db()).rows.empty());
}

TEST_P(Points, GoodsByInitialsPreferAnExactMatch)
{
    for (const auto& [name, initials] : {std::pair{u"铁观音", u"tgy"}, std::pair{u"铁观音王", u"tgyw"},
                                         std::pair{u"普洱", u"pe"}, std::pair{u"普洱熟茶", u"pesc"}})
        db().exec(q(u"insert into 服务项目 (项目名称,项目拼音) values (:n,:p)"), {{q(u"n"), q(name)}, {q(u"p"), q(initials)}});
    // tgy matches 铁观音 exactly, so the longer tgyw is left out. es has no exact match and is found
    // inside pesc. g occurs in both tgy and tgyw.
    EXPECT_EQ(mb::goodsForInitials(db(), q(u"tgy")), QStringList{q(u"铁观音")});
    EXPECT_EQ(mb::goodsForInitials(db(), q(u"es")), QStringList{q(u"普洱熟茶")});
    EXPECT_EQ(mb::goodsForInitials(db(), q(u"g")).size(), 2);
    EXPECT_TRUE(mb::goodsForInitials(db(), q(u"zz")).empty());
}

} // namespace

FD_INSTANTIATE_BOTH_ENGINES(Points);
