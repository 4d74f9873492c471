/*
 * Checks the dine-in time-charge rules in three ways: computeTimeCharge over a table of cases,
 * bandSeconds on band texts, and the database recompute of room-charge lines on both engines. Each
 * case builds a TimeRate from one row, charges the stay from arrival to now, and compares units,
 * amount, quantity and unit price as Money texts. A whole-day band from 00:00:00 to 24:00:00
 * charges the whole stay, with quantity equal to units. Any other band charges only the time
 * inside it, as one line. The database test shows that only room-charge lines with both a rate and
 * a band are rewritten.
 */
#include "biz/dinein/timecharge.h"
#include "data/database.h"
#include "data/schema.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using fd::Money;
using fd::dinein::TimeRate;
using fdtest::BothEngines;
using fdtest::TestDb;

namespace {

// An empty text yields an invalid QDateTime, which the "no arrival" case relies on.
QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Short aliases for the three rounding methods keep each table row on one line.
const char16_t* const One = fd::dinein::MethodWholeUnit;
const char16_t* const Half = fd::dinein::MethodHalfHour;
const char16_t* const Slice = fd::dinein::MethodSlice;

// One charge scenario. amount, quantity and unitPrice stay empty for the "none" rows, and the
// hourly price defaults to 20.
struct Case {
    const char* what;
    const char16_t* method;
    int slice;
    // Free minutes give 0 under the half-hour and slice rules, and for band time under a partial
    // band. Under the whole-unit rule on the whole-day band, 8 minutes within 10 free minutes
    // still charge 1 unit.
    int free;
    // Bands may wrap past midnight, as 22:00:00 to 02:00:00 does, and 24:00:00 means end of day.
    // Any band other than 00:00:00–24:00:00 is charged as one line with quantity 1 and unit price
    // equal to the amount.
    const char* bandStart;
    const char* bandEnd;
    const char* arrival;
    const char* now;
    // Expected units, 金额, 消费数量, 单价; units "none" when the line is to stay as it is.
    const char* units;
    // Whole-unit rows count every started hour, an exact hour included: 18:00 to 20:00 is 120
    // minutes and gives 3 units, 3 × 20 = 60. A clock behind the arrival still gives 1 unit.
    const char* amount = "";
    // Under the half-hour rule, a remainder up to 30 minutes 59 seconds is dropped and anything
    // longer rounds up: 2 h 30 min 59 s gives 2 units, 2 h 31 min gives 3, and 20 minutes gives 0.
    const char* quantity = "";
    // With 15-minute slices, a remainder up to 15 minutes is dropped, up to 45 counts as half, and
    // above 45 counts as whole. So 1 h 20 min gives 1.5 units, and 1.5 × 12.5 = 18.75.
    const char* unitPrice = "";
    // Under a partial band, the time inside the band is summed over each day. From 19:30 on the
    // 1st to 20:00 on the 3rd with band 18:00–22:00, that is 2.5 + 4 + 2 = 8.5 hours, giving 9
    // units and 180.
    const char* price = "20";
};

// clang-format off
const Case cases[] = {
    // The whole-day band charges the whole stay; 消费数量 = units, 单价 = hourly price.
    {"any started hour counts", One, 15, 0, "00:00:00", "24:00:00", "2026-03-01 18:00:00", "2026-03-01 20:10:00", "3", "60", "3", "20"},
    {"exactly two hours is three units", One, 15, 0, "00:00:00", "24:00:00", "2026-03-01 18:00:00", "2026-03-01 20:00:00", "3", "60", "3", "20"},
    {"free minutes do not waive the first unit", One, 0, 10, "00:00:00", "24:00:00", "2026-03-01 18:00:00", "2026-03-01 18:08:00", "1", "20", "1", "20"},
    {"across midnight, whole day", One, 15, 0, "00:00:00", "24:00:00", "2026-03-01 23:30:00", "2026-03-02 01:45:00", "3", "60", "3", "20"},
    {"a clock behind the arrival charges no negative hours", One, 15, 0, "00:00:00", "24:00:00", "2026-03-01 20:00:00", "2026-03-01 17:50:00", "1", "20", "1", "20"},
    {"more than a day, whole day", One, 15, 0, "00:00:00", "24:00:00", "2026-03-01 18:00:00", "2026-03-02 19:00:00", "26", "520", "26", "20"},
    {"half hour rule, 2 h 20 min", Half, 15, 0, "00:00:00", "24:00:00", "2026-03-01 18:00:00", "2026-03-01 20:20:00", "2", "40", "2", "20"},
    {"half hour rule, 2 h 30 min 59 s", Half, 15, 0, "00:00:00", "24:00:00", "2026-03-01 18:00:00", "2026-03-01 20:30:59", "2", "40", "2", "20"},
    {"half hour rule, 2 h 31 min", Half, 15, 0, "00:00:00", "24:00:00", "2026-03-01 18:00:00", "2026-03-01 20:31:00", "3", "60", "3", "20"},
    {"half hour rule, 2 h 40 min", Half, 15, 0, "00:00:00", "24:00:00", "2026-03-01 18:00:00", "2026-03-01 20:40:00", "3", "60", "3", "20"},
    {"half hour rule, 20 min is free", Half, 15, 0, "00:00:00", "24:00:00", "2026-03-01 18:00:00", "2026-03-01 18:20:00", "0", "0", "0", "20"},
    {"half hour rule, within free minutes", Half, 15, 10, "00:00:00", "24:00:00", "2026-03-01 18:00:00", "2026-03-01 18:08:00", "0", "0", "0", "20"},
    {"slices, 40 min", Slice, 15, 0, "00:00:00", "24:00:00", "2026-03-01 18:00:00", "2026-03-01 18:40:00", "0.5", "10", "0.5", "20"},
    {"slices, 45 min", Slice, 15, 0, "00:00:00", "24:00:00", "2026-03-01 18:00:00", "2026-03-01 18:45:00", "0.5", "10", "0.5", "20"},
    {"slices, 46 min", Slice, 15, 0, "00:00:00", "24:00:00", "2026-03-01 18:00:00", "2026-03-01 18:46:00", "1", "20", "1", "20"},
    {"slices, 50 min", Slice, 15, 0, "00:00:00", "24:00:00", "2026-03-01 18:00:00", "2026-03-01 18:50:00", "1", "20", "1", "20"},
    {"slices, 1 h 15 min", Slice, 15, 0, "00:00:00", "24:00:00", "2026-03-01 18:00:00", "2026-03-01 19:15:00", "1", "20", "1", "20"},
    {"slices, 1 h 20 min", Slice, 15, 0, "00:00:00", "24:00:00", "2026-03-01 18:00:00", "2026-03-01 19:20:00", "1.5", "30", "1.5", "20"},
    {"slices, 1 h 45 min", Slice, 15, 0, "00:00:00", "24:00:00", "2026-03-01 18:00:00", "2026-03-01 19:45:00", "1.5", "30", "1.5", "20"},
    {"slices, 1 h 50 min", Slice, 15, 0, "00:00:00", "24:00:00", "2026-03-01 18:00:00", "2026-03-01 19:50:00", "2", "40", "2", "20"},
    {"slices, within free minutes", Slice, 15, 10, "00:00:00", "24:00:00", "2026-03-01 18:00:00", "2026-03-01 18:10:00", "0", "0", "0", "20"},
    {"fractional price", Slice, 15, 0, "00:00:00", "24:00:00", "2026-03-01 18:00:00", "2026-03-01 19:20:00", "1.5", "18.75", "1.5", "12.5", "12.5"},

    // A partial band charges the hours inside the band as one line: 消费数量 1, 单价 = 金额.
    {"band covered whole", One, 15, 0, "18:00:00", "22:00:00", "2026-03-01 17:00:00", "2026-03-01 23:00:00", "4", "80", "1", "80"},
    {"inside the band, started hour", One, 15, 0, "18:00:00", "22:00:00", "2026-03-01 19:30:00", "2026-03-01 21:00:00", "2", "40", "1", "40"},
    {"arrival after the band", One, 15, 0, "18:00:00", "22:00:00", "2026-03-01 22:30:00", "2026-03-01 23:30:00", "0", "0", "1", "0"},
    {"night band into the next day", One, 15, 0, "22:00:00", "02:00:00", "2026-03-01 21:00:00", "2026-03-02 01:30:00", "4", "80", "1", "80"},
    {"night band, arrival after midnight", One, 15, 0, "22:00:00", "02:00:00", "2026-03-02 00:30:00", "2026-03-02 03:00:00", "2", "40", "1", "40"},
    {"free minutes count band time", One, 15, 10, "18:00:00", "22:00:00", "2026-03-01 17:00:00", "2026-03-01 18:08:00", "0", "0", "1", "0"},
    {"half hour rule, 2.5 band hours", Half, 15, 0, "18:00:00", "22:00:00", "2026-03-01 19:30:00", "2026-03-01 23:00:00", "2", "40", "1", "40"},
    {"half hour rule, 3.5 band hours", Half, 15, 0, "18:00:00", "22:00:00", "2026-03-01 18:00:00", "2026-03-01 21:30:00", "3", "60", "1", "60"},
    {"half hour rule, band covered whole", Half, 15, 0, "18:00:00", "22:00:00", "2026-03-01 17:00:00", "2026-03-01 23:00:00", "4", "80", "1", "80"},
    {"half hour rule, 1.75 band hours", Half, 15, 0, "18:00:00", "22:00:00", "2026-03-01 19:00:00", "2026-03-01 20:45:00", "2", "40", "1", "40"},
    {"slices, 40 band minutes", Slice, 15, 0, "18:00:00", "22:00:00", "2026-03-01 17:00:00", "2026-03-01 18:40:00", "0.5", "10", "1", "10"},
    {"slices, 46 band minutes", Slice, 15, 0, "18:00:00", "22:00:00", "2026-03-01 17:00:00", "2026-03-01 18:46:00", "1", "20", "1", "20"},
    {"band ending 24:00:00, past midnight", One, 15, 0, "20:00:00", "24:00:00", "2026-03-01 21:00:00", "2026-03-02 00:30:00", "3", "60", "1", "60"},
    {"band ending 24:00:00, before midnight", One, 15, 0, "20:00:00", "24:00:00", "2026-03-01 21:00:00", "2026-03-01 23:30:00", "3", "60", "1", "60"},
    {"under a day across midnight, every day's band", One, 15, 0, "18:00:00", "22:00:00", "2026-03-01 19:30:00", "2026-03-02 19:00:00", "4", "80", "1", "80"},
    {"band after midnight", One, 15, 0, "02:00:00", "06:00:00", "2026-03-01 23:00:00", "2026-03-02 07:00:00", "4", "80", "1", "80"},
    {"two days and a half hour", One, 15, 0, "18:00:00", "22:00:00", "2026-03-01 19:30:00", "2026-03-03 20:00:00", "9", "180", "1", "180"},

    // Nothing to charge by: the line stays as it is.
    {"band missing", One, 15, 0, "", "", "2026-03-01 18:00:00", "2026-03-01 20:00:00", "none"},
    {"unknown method", u"", 15, 0, "00:00:00", "24:00:00", "2026-03-01 18:00:00", "2026-03-01 20:00:00", "none"},
    {"no arrival", One, 15, 0, "00:00:00", "24:00:00", "", "2026-03-01 20:00:00", "none"},
};
// clang-format on

TEST(TimeCharge, Cases)
{
    for (const Case& c : cases) {
        // Puts each row's what into any failure output from this iteration.
        SCOPED_TRACE(c.what);
        TimeRate rate;
        rate.method = QString::fromUtf16(c.method);
        rate.sliceMinutes = c.slice;
        rate.freeMinutes = c.free;
        rate.bandStart = QString::fromLatin1(c.bandStart);
        rate.bandEnd = QString::fromLatin1(c.bandEnd);
        rate.hourlyPrice = Money::parse(QString::fromLatin1(c.price));
        const auto r = fd::dinein::computeTimeCharge(rate, at(c.arrival), at(c.now));
        // The "none" rows, with a missing band, an empty method or an invalid arrival, must yield
        // no charge at all.
        if (QByteArray(c.units) == "none") {
            EXPECT_FALSE(r.has_value());
            continue;
        }
        ASSERT_TRUE(r.has_value());
        // The expectations are written as Money::toString prints them, such as 60 and 0.5.
        EXPECT_EQ(r->units.toString().toStdString(), c.units);
        EXPECT_EQ(r->amount.toString().toStdString(), c.amount);
        EXPECT_EQ(r->quantity.toString().toStdString(), c.quantity);
        EXPECT_EQ(r->unitPrice.toString().toStdString(), c.unitPrice);
    }
}

TEST(TimeCharge, BandTexts)
{
    // 24:00:00 is accepted as the end of day, 86400 seconds, and HH:mm is accepted too. Anything
    // past 24:00:00, an empty text or a non-time gives no value.
    EXPECT_EQ(fd::dinein::bandSeconds(QStringLiteral("24:00:00")), 86400);
    EXPECT_EQ(fd::dinein::bandSeconds(QStringLiteral("18:30")), 18 * 3600 + 30 * 60);
    EXPECT_FALSE(fd::dinein::bandSeconds(QStringLiteral("24:00:01")));
    EXPECT_FALSE(fd::dinein::bandSeconds(QStringLiteral("")));
    EXPECT_FALSE(fd::dinein::bandSeconds(QStringLiteral("1 day")));
}

class RoomCharge : public BothEngines {};

// The fields are kept as strings so that a failure prints the texts compared.
struct Line {
    std::string amount, quantity, unitPrice;
};

// Reads one line by ID. A missing row is recorded as a failure.
Line line(fd::Db& db, qlonglong id)
{
    fd::Sql q(db, QStringLiteral("select 金额, 消费数量, 单价 from 店内消费记录 where ID=:ID"));
    q.bind(QStringLiteral("ID"), id).exec();
    EXPECT_TRUE(q.next());
    return {q.money(QStringLiteral("金额")).toString().toStdString(),
            q.money(QStringLiteral("消费数量")).toString().toStdString(),
            q.money(QStringLiteral("单价")).toString().toStdString()};
}

// Inserts one line under 主牌 A1 with quantity 1 and 单价 equal to 金额. It returns max(ID) as the new
// line's id, which holds as long as IDs only grow.
qlonglong addLine(fd::Db& db, const QString& table, const QString& item, const fd::SqlValue& returned,
                  const QString& amount)
{
    db.exec(QStringLiteral("insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,退菜) "
                           "values (:手牌号,:主牌,:消费项目,:单价,:消费数量,:金额,:退菜)"),
            {{QStringLiteral("手牌号"), table},
             {QStringLiteral("主牌"), QStringLiteral("A1")},
             {QStringLiteral("消费项目"), item},
             {QStringLiteral("单价"), Money::parse(amount)},
             {QStringLiteral("消费数量"), Money::fromInt(1)},
             {QStringLiteral("金额"), Money::parse(amount)},
             {QStringLiteral("退菜"), returned}});
    return db.scalar(QStringLiteral("select max(ID) from 店内消费记录")).toLongLong();
}

TEST_P(RoomCharge, GroupAndTableRecompute)
{
    TestDb t(engine());
    fd::Db& db = t.db();
    fd::ensureSchema(db, fd::Store::Venue);
    // 大厅 has a rate with an evening band up to midnight; 散台 has no rate; 包间's
    // rate lost its band to the rate saved after it.
    db.exec(QStringLiteral("insert into 包房区域 (包房区域,计时标准) values ('大厅','R1'),('散台',''),('包间','R2')"));
    // Both rates use whole-unit rounding with 15-minute slices. Only R1 gets a band row, so R2 has
    // a rate but no band.
    db.exec(QStringLiteral("insert into 计时设置 (名称,计费时间片,不足计费单位的计算方法,多少分钟内特殊价格) "
                           "values ('R1',:n,:m,:z),('R2',:n,:m,:z)"),
            {{QStringLiteral("m"), QString::fromUtf16(fd::dinein::MethodWholeUnit)},
             {QStringLiteral("n"), Money::fromInt(15)}, {QStringLiteral("z"), Money()}});
    db.exec(QStringLiteral("insert into 计费时间段 (名称,开始时间,结束时间,单价) values ('R1',:s,:e,:p)"),
            {{QStringLiteral("s"), QStringLiteral("20:00:00")}, {QStringLiteral("e"), QStringLiteral("24:00:00")},
             {QStringLiteral("p"), Money::fromInt(30)}});
    // All three tables share main tag A1 and arrive at 21:00, so a group recompute sees each of
    // them.
    const QDateTime arrival = at("2026-03-01 21:00:00");
    for (const char* row : {"A1|大厅", "A2|散台", "A3|包间"}) {
        const QStringList f = QString::fromUtf8(row).split(u'|');
        db.exec(QStringLiteral("insert into 手牌表 (手牌号,包房区域,主牌,使用状态,进店时间) "
                               "values (:t,:a,'A1','占用',:d)"),
                {{QStringLiteral("t"), f[0]}, {QStringLiteral("a"), f[1]}, {QStringLiteral("d"), arrival}});
    }
    const QString room = QString::fromUtf16(fd::dinein::RoomChargeItem);
    // A null 退菜 is charged like a kept line. The line marked 退菜 and the beer line are left alone.
    const qlonglong charge = addLine(db, QStringLiteral("A1"), room, fd::SqlValue::null(), QStringLiteral("0"));
    const qlonglong returned = addLine(db, QStringLiteral("A1"), room, QStringLiteral("退菜"), QStringLiteral("-30"));
    const qlonglong dish = addLine(db, QStringLiteral("A1"), QStringLiteral("啤酒"), QStringLiteral("否"), QStringLiteral("8"));
    // 散台 has an empty rate, and 包间's rate R2 has no band, so neither line can be recomputed.
    const qlonglong noRate = addLine(db, QStringLiteral("A2"), room, QStringLiteral("否"), QStringLiteral("7"));
    const qlonglong noBand = addLine(db, QStringLiteral("A3"), room, QStringLiteral("否"), QStringLiteral("9"));

    // The band end 24:00:00 is read back from the database unchanged.
    const auto rate = fd::dinein::areaTimeRate(db, QStringLiteral("大厅"));
    ASSERT_TRUE(rate.has_value());
    EXPECT_EQ(rate->bandEnd.toStdString(), "24:00:00");

    // 21:00 to 00:30 inside 20:00-24:00 is three band hours at 30.
    EXPECT_EQ(fd::dinein::recomputeGroupRoomCharges(db, QStringLiteral("A1"), at("2026-03-02 00:30:00")), 1);
    EXPECT_EQ(line(db, charge).amount, "90");
    EXPECT_EQ(line(db, charge).quantity, "1");
    EXPECT_EQ(line(db, charge).unitPrice, "90");
    EXPECT_EQ(line(db, returned).amount, "-30");
    EXPECT_EQ(line(db, dish).amount, "8");
    EXPECT_EQ(line(db, noRate).amount, "7");
    EXPECT_EQ(line(db, noBand).amount, "9");
    // roomTimeCharge gives nothing for a line whose rate has no band.
    EXPECT_FALSE(fd::dinein::roomTimeCharge(db, noBand, QStringLiteral("A3"), at("2026-03-02 00:30:00")));

    // The whole-day band read back from the database charges the whole stay per hour.
    db.exec(QStringLiteral("update 计费时间段 set 开始时间=:s"), {{QStringLiteral("s"), QStringLiteral("00:00:00")}});
    // With the band now 00:00:00–24:00:00, the 3.5-hour stay counts as 4 started hours: 4 × 30 =
    // 120, with quantity 4 and unit price 30. recomputeTableRoomCharges touches table A1 alone.
    EXPECT_EQ(fd::dinein::recomputeTableRoomCharges(db, QStringLiteral("A1"), at("2026-03-02 00:30:00")), 1);
    EXPECT_EQ(line(db, charge).amount, "120");
    EXPECT_EQ(line(db, charge).quantity, "4");
    EXPECT_EQ(line(db, charge).unitPrice, "30");
    EXPECT_EQ(line(db, returned).amount, "-30");
}

// Runs each RoomCharge test on both database engines.
FD_INSTANTIATE_BOTH_ENGINES(RoomCharge);

} // namespace
