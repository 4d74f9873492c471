// Areas, rates and tables: a rate saved keeps the other rates' bands, an area
// renamed takes its tables along, batch adding is all or nothing, and a table in
// use can be neither changed nor deleted.
#include "biz/basedata/places.h"
#include "biz/dinein/timecharge.h"
#include "common/money.h"
#include "data/database.h"
#include "support/venue.h"

#include <gtest/gtest.h>

namespace bd = fd::basedata;
using fd::Money;
using fdtest::Venue;

namespace {

QString q(const char16_t* t) { return QString::fromUtf16(t); }
Money m(const char16_t* t) { return Money::parse(QString::fromUtf16(t)); }

// One line per table, joined with '|' and ordered by table number; the deposit prints through
// Money, so zero shows as 0.
QStringList dumpTables(fd::Db& db)
{
    fd::Sql s(db, QStringLiteral("select 手牌号,名称,包房区域,使用状态,押金 from 手牌表 order by 手牌号"));
    s.exec();
    QStringList out;
    while (s.next())
        out << QStringList{s.text(QStringLiteral("手牌号")), s.text(QStringLiteral("名称")),
                           s.text(QStringLiteral("包房区域")), s.text(QStringLiteral("使用状态")),
                           s.money(QStringLiteral("押金")).toString()}
                   .join(u'|');
    return out;
}

// A rate with a name and price; the default band 0 to 24 covers the whole day.
bd::Rate rate(const char16_t* name, const char16_t* price, int from = 0, int to = 24)
{
    bd::Rate r;
    r.name = q(name);
    r.price = m(price);
    r.startHour = from;
    r.endHour = to;
    return r;
}

class Places : public fdtest::BothEngines {};

TEST_P(Places, SavingARateKeepsTheOtherRatesBandsAndCharges)
{
    Venue v(engine());
    fd::Db& db = v.db();
    // R1 charges 30 an hour all day and is given to area 包间; R2 is a RoundSlices rate of 10-minute
    // slices, half hours as half, charging 40 from 8 to 20 for 大厅.
    ASSERT_EQ(bd::saveRate(v.session(), {}, rate(u"R1", u"30")).text(), QString());
    ASSERT_EQ(bd::saveArea(v.session(), {}, {q(u"包间"), q(u"R1"), Money()}).text(), QString());
    auto r2 = rate(u"R2", u"40", 8, 20);
    r2.method = q(bd::RoundSlices);
    r2.sliceMinutes = 10;
    r2.halfHourAsHalf = true;
    ASSERT_EQ(bd::saveRate(v.session(), {}, r2).text(), QString());
    ASSERT_EQ(bd::saveArea(v.session(), {}, {q(u"大厅"), q(u"R2"), Money()}).text(), QString());

    // R1's band and the charge of its area survive saving R2.
    const auto charged = fd::dinein::areaTimeRate(db, q(u"包间"));
    ASSERT_TRUE(charged);
    EXPECT_EQ(charged->hourlyPrice, m(u"30"));
    // A band ending at hour 24 is stored as 24:00:00.
    EXPECT_EQ(charged->bandEnd, q(u"24:00:00"));

    const auto back = bd::rate(v.session(), q(u"R2"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->method, q(bd::RoundSlices));
    EXPECT_EQ(back->sliceMinutes, 10);
    EXPECT_TRUE(back->halfHourAsHalf);
    EXPECT_EQ(back->startHour, 8);
    EXPECT_EQ(back->endHour, 20);
    EXPECT_EQ(back->price, m(u"40"));
    // The first-unit-in-full column, which the request never sets, is stored as 否.
    EXPECT_EQ(db.scalar(QStringLiteral("select 第一个计费单位按全额收取 from 计时设置 where 名称='R2'")).toString(), q(u"否"));

    // Saving R1 again replaces its one band only.
    ASSERT_EQ(bd::saveRate(v.session(), q(u"R1"), rate(u"R1", u"35")).text(), QString());
    // Still two bands, one per rate, so saving R1 replaced its band rather than adding one.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from 计费时间段")).toLongLong(), 2);
    EXPECT_EQ(fd::dinein::areaTimeRate(db, q(u"包间"))->hourlyPrice, m(u"35"));
    EXPECT_EQ(fd::dinein::areaTimeRate(db, q(u"大厅"))->hourlyPrice, m(u"40"));

    // A renamed rate keeps its areas.
    ASSERT_EQ(bd::saveRate(v.session(), q(u"R1"), rate(u"包间计时", u"35")).text(), QString());
    EXPECT_EQ(fd::dinein::areaTimeRate(db, q(u"包间"))->hourlyPrice, m(u"35"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from 计费时间段")).toLongLong(), 2);
}

TEST_P(Places, RateRefusals)
{
    Venue v(engine());
    auto noPrice = rate(u"R1", u"1");
    noPrice.price.reset();
    // A missing price is refused.
    EXPECT_EQ(bd::saveRate(v.session(), {}, noPrice).text(), q(u"请填写单价"));
    // A band starting at 20 and ending at 8 is refused.
    EXPECT_EQ(bd::saveRate(v.session(), {}, rate(u"R1", u"1", 20, 8)).text(), q(u"计费时间段填写错误"));
    ASSERT_EQ(bd::saveRate(v.session(), {}, rate(u"R1", u"1")).text(), QString());
    EXPECT_EQ(bd::saveRate(v.session(), {}, rate(u"R1", u"2")).text(), q(u"该费率已经存在"));
    // The refused duplicate left only the first R1 in the table.
    EXPECT_EQ(v.db().scalar(QStringLiteral("select count(*) from 计时设置")).toLongLong(), 1);
    // A rate without a band shows the whole day and no price.
    v.db().exec(QStringLiteral("delete from 计费时间段"));
    const auto r = bd::rate(v.session(), q(u"R1"));
    EXPECT_EQ(r->startHour, 0);
    EXPECT_EQ(r->endHour, 24);
    // The price is empty rather than zero.
    EXPECT_FALSE(r->price);
}

TEST_P(Places, RenamingAnAreaMovesItsTables)
{
    Venue v(engine());
    fd::Db& db = v.db();
    ASSERT_EQ(bd::saveArea(v.session(), {}, {q(u"A"), {}, Money()}).text(), QString());
    ASSERT_EQ(bd::saveArea(v.session(), {}, {q(u"X"), {}, Money()}).text(), QString());
    // T1 and T2 go into area A, X1 into X.
    ASSERT_TRUE(bd::addTables(v.session(), {q(u"T"), q(u"1"), q(u"2"), q(u"A")}).text().isEmpty());
    ASSERT_TRUE(bd::addTable(v.session(), {0, q(u"X1"), q(u"X"), {}, {}}).text().isEmpty());

    // Renaming A to B with a fee of 20 moves T1 and T2 to B while X1 stays in X.
    ASSERT_EQ(bd::saveArea(v.session(), q(u"A"), {q(u"B"), {}, m(u"20")}).text(), QString());
    ASSERT_EQ(bd::saveArea(v.session(), {}, {q(u"C"), {}, Money()}).text(), QString());
    EXPECT_EQ(dumpTables(db), (QStringList{q(u"T1|T1|B|空闲|0"), q(u"T2|T2|B|空闲|0"), q(u"X1|X1|X|空闲|0")}));
    // Areas keep their creation order: B, renamed from A, first and the new C last.
    EXPECT_EQ(bd::areaNames(v.session()), (QStringList{q(u"B"), q(u"X"), q(u"C")}));
    EXPECT_EQ(bd::areas(v.session())[0].bathFee, m(u"20"));
    // Renaming B onto the existing X is refused and the tables stay in B.
    EXPECT_EQ(bd::saveArea(v.session(), q(u"B"), {q(u"X"), {}, Money()}).text(), q(u"该包房类型已经存在"));
    EXPECT_EQ(dumpTables(db)[0], q(u"T1|T1|B|空闲|0"));
}

TEST_P(Places, BatchAddIsAllOrNothing)
{
    Venue v(engine());
    fd::Db& db = v.db();
    // Prefix A with range 1 to 3 gives A1, A2, A3 in area X, each named as its number; X was never
    // saved as an area.
    const auto added = bd::addTables(v.session(), {q(u"A"), q(u"1"), q(u"3"), q(u"X")});
    ASSERT_EQ(added.text(), QString());
    EXPECT_EQ(*added, (QStringList{q(u"A1"), q(u"A2"), q(u"A3")}));
    EXPECT_EQ(dumpTables(db), (QStringList{q(u"A1|A1|X|空闲|0"), q(u"A2|A2|X|空闲|0"), q(u"A3|A3|X|空闲|0")}));

    const QStringList before = dumpTables(db);
    // Overlapping 2 to 5 refuses the whole range and lists the tables already there; an empty or
    // non-digit bound and an empty area are refused too.
    const struct {
        bd::BatchRequest r;
        const char16_t* refusal;
    } cases[] = {
        {{q(u"A"), q(u"2"), q(u"5"), q(u"X")}, u"以下餐台已经存在，没有增加任何餐台：A2,A3"},
        {{q(u"A"), q(u""), q(u"5"), q(u"X")}, u"餐台范围填写错误！！"},
        {{q(u"A"), q(u"4"), q(u"五"), q(u"X")}, u"餐台范围填写错误！！"},
        {{q(u"A"), q(u"4"), q(u"5"), q(u"")}, u"包房区域填写错误！！"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bd::addTables(v.session(), c.r).text(), q(c.refusal));
        EXPECT_EQ(dumpTables(db), before);
    }
    // An end below the start adds nothing and is no error.
    EXPECT_EQ(bd::addTables(v.session(), {q(u"B"), q(u"5"), q(u"4"), q(u"X")}).text(), QString());
    EXPECT_EQ(dumpTables(db), before);
}

TEST_P(Places, TablesInUseAreRefused)
{
    Venue v(engine());
    fd::Db& db = v.db();
    ASSERT_EQ(bd::addTables(v.session(), {q(u"A"), q(u"1"), q(u"2"), q(u"X")}).text(), QString());
    // An open consumption row for A1 is what marks it as in use.
    db.exec(QStringLiteral("insert into 店内消费记录 (手牌号, 消费项目, 单价, 消费数量, 金额) values ('A1', '茶', 0, 1, 0)"));
    const auto id = [&](const char16_t* no) {
        return db.scalar(QStringLiteral("select id from 手牌表 where 手牌号=:n"), {{QStringLiteral("n"), q(no)}}).toLongLong();
    };
    const QStringList before = dumpTables(db);
    EXPECT_EQ(bd::updateTable(v.session(), id(u"A1"), {0, q(u"A9"), q(u"X"), q(u"A9"), {}}).text(), q(u"此餐台正在消费，不能修改名称"));
    EXPECT_EQ(bd::deleteTable(v.session(), id(u"A1")).text(), q(u"此餐位正在消费，不能删除"));
    // A2 takes the name A1, which exists, so it is refused as a duplicate rather than as in use.
    EXPECT_EQ(bd::updateTable(v.session(), id(u"A2"), {0, q(u"A1"), q(u"X"), q(u"A1"), {}}).text(), q(u"该餐台已经存在"));
    EXPECT_EQ(bd::addTable(v.session(), {0, q(u"A2"), q(u"X"), {}, {}}).text(), q(u"该餐台已经存在"));
    EXPECT_EQ(dumpTables(db), before);

    // A2 becomes A9 named 九号 and is then deleted, leaving only A1, which is still in use.
    EXPECT_EQ(bd::updateTable(v.session(), id(u"A2"), {0, q(u"A9"), q(u"X"), q(u"九号"), {}}).text(), QString());
    EXPECT_EQ(bd::deleteTable(v.session(), id(u"A9")).text(), QString());
    EXPECT_EQ(dumpTables(db), QStringList{before[0]});
}

} // namespace

FD_INSTANTIATE_BOTH_ENGINES(Places);
