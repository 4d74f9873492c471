// Staff states, tastes, item commissions and the venue's own rows.
#include "biz/basedata/people.h"
#include "biz/basedata/venue.h"
#include "common/money.h"
#include "common/password.h"
#include "data/database.h"
#include "support/venue.h"

#include <gtest/gtest.h>

namespace bd = fd::basedata;
using fd::Money;
using fdtest::Venue;

namespace {

QString q(const char16_t* t) { return QString::fromUtf16(t); }

// A fixed time for the venue's clock, so the since field of a staff state can be compared exactly.
const QDateTime Now(QDate(2026, 12, 12), QTime(18, 30, 0));

class People : public fdtest::BothEngines {};

TEST_P(People, StaffStates)
{
    Venue v(engine());
    fd::Db& db = v.db();
    // Inserted without a state, to show how the list presents a row with none.
    db.exec(QStringLiteral("insert into 服务员列表 (姓名, 性别) values ('小王', '男')"));
    // Fields by position: id 0 for a new row, name, sex, role, then the birthday in sixth place.
    ASSERT_EQ(bd::saveStaff(v.session(), {0, q(u"小李"), q(u"女"), q(u"服务员"), {}, QDate(1990, 5, 6), {}, {}}).text(), QString());
    // A repeated name is refused even with the other fields empty.
    EXPECT_EQ(bd::saveStaff(v.session(), {0, q(u"小李"), q(u"女"), {}, {}, {}, {}, {}}).text(), q(u"该服务员已经存在"));
    auto list = bd::staff(v.session());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].state, q(u"闲")); // a row without a state is idle when the list opens
    EXPECT_EQ(list[1].birthday, QDate(1990, 5, 6));

    v.clock.set(Now);
    EXPECT_EQ(bd::setStaffState(v.session(), q(u"小王"), q(u"忙")).text(), QString());
    // Setting 忙 again ten minutes later moves since to the later time instead of keeping the
    // first.
    v.clock.set(Now.addSecs(600));
    EXPECT_EQ(bd::setStaffState(v.session(), q(u"小王"), q(u"忙")).text(), QString());
    // The filter 王 matches part of the name and finds only 小王.
    list = bd::staff(v.session(), q(u"王"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].state, q(u"忙"));
    EXPECT_EQ(list[0].since, Now.addSecs(600));

    // 睡 is not one of the accepted states, so it is refused and 忙 stays.
    EXPECT_EQ(bd::setStaffState(v.session(), q(u"小王"), q(u"睡")).text(), q(u"状态选择错误"));
    EXPECT_EQ(bd::staff(v.session(), q(u"王"))[0].state, q(u"忙"));
    EXPECT_EQ(bd::setStaffState(v.session(), q(u"小王"), q(u"闲")).text(), QString());
    // Going back to 闲 clears since.
    EXPECT_FALSE(bd::staff(v.session(), q(u"王"))[0].since.isValid());
}

TEST_P(People, TastesAndCommissions)
{
    Venue v(engine());
    EXPECT_EQ(bd::addTaste(v.session(), q(u" ")).text(), q(u"口味不能为空"));
    ASSERT_EQ(bd::addTaste(v.session(), q(u"微辣")).text(), QString());
    ASSERT_EQ(bd::addTaste(v.session(), q(u"少盐")).text(), QString());
    auto t = bd::tastes(v.session());
    ASSERT_EQ(t.size(), 2u);
    // Each added taste takes the next number, one above the previous.
    EXPECT_EQ(t[1].no, t[0].no + 1);
    bd::deleteTaste(v.session(), t[0].no);
    EXPECT_EQ(bd::tastes(v.session()).size(), 1u);

    // The grade, third field, is empty, which is what the first refusal is about; byRequest, the
    // last field, is 2.
    bd::Commission c{0, q(u"足浴"), QString(), Money::fromInt(1), Money::fromInt(2)};
    EXPECT_EQ(bd::addCommission(v.session(), c).text(), q(u"请选择即使类型"));
    c.grade = q(u"高级");
    ASSERT_EQ(bd::addCommission(v.session(), c).text(), QString());
    ASSERT_EQ(bd::addCommission(v.session(), c).text(), QString()); // duplicates are allowed
    auto list = bd::commissions(v.session(), q(u"足浴"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].byRequest, Money::fromInt(2));
    bd::deleteCommission(v.session(), list[0].id);
    EXPECT_EQ(bd::commissions(v.session(), q(u"足浴")).size(), 1u);
}

TEST_P(People, AdminPasswordIsStoredHashed)
{
    Venue v(engine());
    fd::Db& db = v.db();
    // The stored password is a hash of old, so changeAdminPassword starts from a hashed value.
    db.exec(QStringLiteral("update 酒店设置 set 高级管理密码=:p"), {{QStringLiteral("p"), fd::hashPassword(q(u"old"))}});
    const struct {
        bd::PasswordChange c;
        const char16_t* refusal;
    } cases[] = {
        {{q(u"old"), q(u""), q(u"")}, u"新密码不能为空！！"},
        {{q(u"old"), q(u"a"), q(u"b")}, u"两次输入的密码不相同！！"},
        {{q(u"bad"), q(u"new"), q(u"new")}, u"原密码错误！！"},
        {{q(u"old"), q(u"new"), q(u"new")}, u""},
        {{q(u"old"), q(u"x"), q(u"x")}, u"原密码错误！！"},
    };
    // Cases run in order on one row: the fourth changes the password to new, so old is wrong in
    // the fifth.
    for (const auto& c : cases)
        EXPECT_EQ(bd::changeAdminPassword(v.session(), c.c).text(), q(c.refusal));
    const QString stored = db.scalar(QStringLiteral("select 高级管理密码 from 酒店设置")).toString();
    EXPECT_TRUE(fd::isPasswordHash(stored));
    EXPECT_TRUE(fd::checkPassword(stored, q(u"new")).ok);
}

TEST_P(People, VenueRows)
{
    Venue v(engine());
    // A negative left margin of -3 is stored and read back as given.
    bd::saveVenueDetails(v.session(), {q(u"小馆"), q(u"123"), q(u"路1号"), q(u"谢谢"), -3});
    const auto d = bd::venueDetails(v.session());
    EXPECT_EQ(d.name, q(u"小馆"));
    EXPECT_EQ(d.leftMargin, -3);
    EXPECT_EQ(bd::setStockDecrease(v.session(), q(u"结帐")).text(), QString());
    // The stock decrease mode takes fixed words; 随便 is refused and 结帐 stays.
    EXPECT_EQ(bd::setStockDecrease(v.session(), q(u"随便")).text(), q(u"库存减少模式选择错误"));
    bd::setAllowNegative(v.session(), true);
    EXPECT_EQ(bd::stockMode(v.session()).mode, q(u"结帐"));
    EXPECT_TRUE(bd::stockMode(v.session()).allowNegative);

    ASSERT_EQ(bd::saveCardType(v.session(), {}, {q(u"金卡"), q(u"八折"), Money::parse(u"0.8"), Money::fromInt(5)}).text(), QString());
    // A second 金卡 is refused as a duplicate type, whatever its other fields.
    EXPECT_EQ(bd::saveCardType(v.session(), {}, {q(u"金卡"), {}, {}, {}}).text(), q(u"该会员卡类型已经存在"));
    ASSERT_EQ(bd::saveSlot(v.session(), {0, q(u"午市"), QTime(11, 0), QTime(14, 0)}).text(), QString());
    EXPECT_EQ(bd::reservationSlots(v.session())[0].end, QTime(14, 0));
}

} // namespace

FD_INSTANTIATE_BOTH_ENGINES(People);
