/*
 * Tests changing, merging and splitting table groups, leaving unpaid, and deposits. Every test
 * works on the same seeded floor, run once per database engine. Floor builds a fresh schema with
 * one hourly-charged room area and six tables: three in group A1, B4 alone, and two free. It then
 * gives each open table a 10 tea line and A1 a 0 room line. Results are checked as text through
 * dump(), which flattens tables and consumption rows. This lets refusals be checked by comparing
 * whole dumps before and after: a refused call must write nothing.
 */
#include "biz/dinein/regroup.h"
#include "biz/dinein/timecharge.h"
#include "common/money.h"
#include "data/database.h"
#include "data/schema.h"
#include "support/venue.h"

#include <gtest/gtest.h>

using fd::Money;
using fdtest::BothEngines;
using fdtest::TestDb;

namespace {

// Short UTF-8 conversion used for every SQL text, parameter name and expected string in this file.
QString q8(const char* text) { return QString::fromUtf8(text); }

// Group A1 (main) with A2 and A3, group B4 alone, A5 and A6 free. Every open
// table has one dish line; A1 sits in a room charged by the hour and has its
// "房间费" line, opened 2 h 10 min before the session's now.
struct Floor {
    // The schema is created in the test database before any insert, and the clock comes from the
    // DbSession built over the same database.
    explicit Floor(fd::Engine engine) : t(engine), session(t.db())
    {
        fd::ensureSchema(db(), fd::Store::Venue);
        fd::Db& d = db();
        // Only 包间 has the charge standard R1, so only A1's room line is priced by time.
        d.exec(q8("insert into 包房区域 (包房区域,计时标准) values ('包间','R1'),('大厅','')"));
        d.exec(q8("insert into 计时设置 (名称,计费时间片,不足计费单位的计算方法,多少分钟内特殊价格) values ('R1',:n,:m,:z)"),
               {{q8("m"), QString::fromUtf16(fd::dinein::MethodWholeUnit)},
                {q8("n"), Money::fromInt(15)},
                {q8("z"), Money()}});
        d.exec(q8("insert into 计费时间段 (名称,开始时间,结束时间,单价) values ('R1',:s,:e,:p)"),
               {{q8("s"), q8("00:00:00")}, {q8("e"), q8("24:00:00")}, {q8("p"), Money::fromInt(20)}});
        // Every open table arrives 130 minutes (2 h 10 min) before the session's now;
        // LeaveUnpaidFromTheMainTable turns that into three started hours.
        arrival = session.clock.now().addSecs(-130 * 60);
        const struct {
            const char* table;
            const char* area;
            const char* main;
            const char* deposit;
        } tables[] = {{"A1", "包间", "A1", "100"}, {"A2", "大厅", "A1", "20"}, {"A3", "大厅", "A1", "0"},
                      {"B4", "大厅", "B4", "0"},   {"A5", "大厅", "", "0"},    {"A6", "大厅", "", "0"}};
        for (const auto& r : tables) {
            // A table is open when its main tag is non-empty. Open tables get 占用, an arrival, 3
            // guests and a tea line; free ones get 空闲, a null arrival and 0 guests.
            const bool open = *r.main != 0;
            d.exec(q8("insert into 手牌表 (手牌号,包房区域,使用状态,主牌,进店时间,人数,押金) "
                      "values (:t,:a,:s,:m,:d,:n,:y)"),
                   {{q8("t"), q8(r.table)},
                    {q8("a"), q8(r.area)},
                    {q8("s"), open ? q8("占用") : q8("空闲")},
                    {q8("m"), q8(r.main)},
                    {q8("d"), open ? fd::SqlValue(arrival) : fd::SqlValue()},
                    {q8("n"), Money::fromInt(open ? 3 : 0)},
                    {q8("y"), Money::parse(q8(r.deposit))}});
            if (open)
                addLine(r.table, r.main, "茶", "10");
        }
        // Added after the loop, so the room line has the highest ID and sorts last in dump().
        room = addLine("A1", "A1", "房间费", "0");
    }

    fd::Db& db() { return t.db(); }
    fd::Session& s() { return session.session; }

    // Inserts one line with quantity 1 and amount equal to price, marked not returned, and returns
    // the largest ID in the table as the new line's ID.
    qlonglong addLine(const char* table, const char* main, const char* item, const char* amount)
    {
        db().exec(q8("insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,退菜) "
                     "values (:t,:m,:i,:p,:n,:p,'否')"),
                  {{q8("t"), q8(table)},
                   {q8("m"), q8(main)},
                   {q8("i"), q8(item)},
                   {q8("p"), Money::parse(q8(amount))},
                   {q8("n"), Money::fromInt(1)}});
        return db().scalar(q8("select max(ID) from 店内消费记录")).toLongLong();
    }

    // "table:state:main:guests:deposit:arrival" per table, then "item@table/main" per row.
    QStringList dump()
    {
        QStringList out;
        fd::Sql q(db(), q8("select * from 手牌表 order by 手牌号"));
        q.exec();
        while (q.next())
            out << QStringList{q.text(q8("手牌号")), q.text(q8("使用状态")), q.text(q8("主牌")),
                               q.money(q8("人数")).toString(), q.money(q8("押金")).toString(),
                               q.isNull(q8("进店时间")) ? q8("-") : q.dateTime(q8("进店时间")).toString(Qt::ISODate)}
                       .join(u':');
        fd::Sql r(db(), q8("select * from 店内消费记录 order by ID"));
        r.exec();
        while (r.next())
            out << r.text(q8("消费项目")) + u'@' + r.text(q8("手牌号")) + u'/' + r.text(q8("主牌")) + u'='
                       + r.money(q8("金额")).toString();
        return out;
    }

    // Finds the dump line of one table by its "name:" prefix; the colon keeps, for example, "A1"
    // from matching a longer name. Returns an empty string when no table matches.
    QString table(const char* t)
    {
        for (const QString& line : dump())
            if (line.startsWith(q8(t) + u':'))
                return line;
        return {};
    }
    // The main tag is the third colon-separated field, the deposit the fifth.
    QString mainOf(const char* t) { return table(t).section(u':', 2, 2); }
    QString depositOf(const char* t) { return table(t).section(u':', 4, 4); }
    // Consumption lines are the dump entries containing '@'; table entries never do.
    QStringList rows()
    {
        QStringList out;
        for (const QString& line : dump())
            if (line.contains(u'@'))
                out << line;
        return out;
    }

    TestDb t;
    fdtest::DbSession session;
    QDateTime arrival;
    qlonglong room = 0;
};

// Expected dump line for a freed table: 空闲, empty main, 0 guests, 0 deposit, no arrival.
QString freeLine(const char* table) { return q8(table) + q8(":空闲::0:0:-"); }

class Regroup : public BothEngines {};

TEST_P(Regroup, ChangeTableOfAPartnerAndOfTheMain)
{
    {
        Floor f(engine());
        const QString a2 = f.table("A2");
        ASSERT_TRUE(fd::dinein::changeTable(f.s(), {q8("A2"), q8("A5")}).ok());
        // A5 takes A2's place in the group: same main, arrival, guests and deposit.
        EXPECT_EQ(f.table("A5"), QString(a2).replace(0, 2, q8("A5")));
        EXPECT_EQ(f.table("A2"), freeLine("A2"));
        EXPECT_EQ(f.mainOf("A1"), q8("A1"));
        EXPECT_TRUE(f.rows().contains(q8("茶@A5/A1=10")));
        EXPECT_FALSE(f.rows().join(u' ').contains(q8("@A2")));
    }
    {
        Floor f(engine());
        // Moving the main table carries the group with it: partners A2 and A3 follow the new main
        // A6, which receives A1's deposit of 100 and all of A1's lines, the room line included.
        ASSERT_TRUE(fd::dinein::changeTable(f.s(), {q8("A1"), q8("A6")}).ok());
        for (const char* t : {"A2", "A3", "A6"})
            EXPECT_EQ(f.mainOf(t), q8("A6")) << t;
        EXPECT_EQ(f.depositOf("A6"), q8("100"));
        EXPECT_EQ(f.table("A1"), freeLine("A1"));
        EXPECT_EQ(f.rows(), (QStringList{q8("茶@A6/A6=10"), q8("茶@A2/A6=10"), q8("茶@A3/A6=10"),
                                         q8("茶@B4/B4=10"), q8("房间费@A6/A6=0")}));
    }
}

TEST_P(Regroup, ChangeTableRefusalsWriteNothing)
{
    Floor f(engine());
    const QStringList before = f.dump();
    // Three refusals: no target, a free source table, and a target that is already occupied. Each
    // is checked against the full dump.
    const struct {
        const char* table;
        const char* target;
        const char* message;
    } cases[] = {
        {"A2", "", "请选择更换后的手牌"},
        {"A5", "A6", "该餐台目前状态为：空闲，无法更换餐台"},
        {"A2", "B4", "餐台B4目前状态为：占用，请重新选择"},
    };
    for (const auto& c : cases) {
        const auto r = fd::dinein::changeTable(f.s(), {q8(c.table), q8(c.target)});
        EXPECT_EQ(r.text(), q8(c.message)) << c.table << c.target;
        EXPECT_EQ(f.dump(), before);
    }
}

TEST_P(Regroup, MergeTwoGroupsIntoOne)
{
    Floor f(engine());
    // Open groups are listed by main tag: A1 and B4.
    EXPECT_EQ(fd::dinein::openGroups(f.db()), (QStringList{q8("A1"), q8("B4")}));
    // B4's group joins A1's, so B4's tea line now points at main A1.
    ASSERT_TRUE(fd::dinein::mergeBills(f.s(), {{q8("B4"), q8("A1")}, q8("A1")}).ok());
    for (const char* t : {"A1", "A2", "A3", "B4"})
        EXPECT_EQ(f.mainOf(t), q8("A1")) << t;
    EXPECT_TRUE(f.rows().contains(q8("茶@B4/A1=10")));
    EXPECT_EQ(fd::dinein::openGroups(f.db()), QStringList{q8("A1")});
}

TEST_P(Regroup, MergeRefusalsWriteNothing)
{
    Floor f(engine());
    const QStringList before = f.dump();
    // Each refusal is checked for both its message and an unchanged dump. The last case names B9,
    // a group that does not exist in the data.
    const struct {
        QStringList groups;
        const char* target;
        const char* message;
    } cases[] = {
        {{q8("A1"), q8("B4")}, "", "合并后的主牌不能为空"},
        {{q8("A1")}, "A1", "只有2个以上的帐单才可以合并！！"},
        {{q8("A1"), q8("B4")}, "Z9", "合并后的主牌必须是合并区中的帐单"},
        // B9 was settled at another workstation after the list was shown.
        {{q8("A1"), q8("B9")}, "A1", "当前手牌状态没有刷新，该手牌已经在其他地点更换了状态"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fd::dinein::mergeBills(f.s(), {c.groups, q8(c.target)}).text(), q8(c.message)) << c.target;
        EXPECT_EQ(f.dump(), before);
    }
}

TEST_P(Regroup, SplitASecondaryTableOff)
{
    Floor f(engine());
    // Only A1's group has partners, so it is the only splittable group, listed main first.
    const auto groups = fd::dinein::splittableGroups(f.db());
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].mainTag, q8("A1"));
    EXPECT_EQ(groups[0].tables, (QStringList{q8("A1"), q8("A2"), q8("A3")}));
    EXPECT_TRUE(fd::dinein::isMainTable(f.db(), q8("A1")));
    EXPECT_FALSE(fd::dinein::isMainTable(f.db(), q8("A2")));

    // A list that ends in the main table is refused whole.
    const QStringList before = f.dump();
    // A2 is valid but A1 is the main table; the whole list is refused and A2 is not split either.
    EXPECT_EQ(fd::dinein::splitBills(f.s(), {q8("A2"), q8("A1")}).text(), q8("该餐台为主单，不能拆分，请选择副单拆分"));
    EXPECT_EQ(f.dump(), before);

    // Splitting A2 makes it its own main and moves its line with it. A3 and the room line stay
    // with A1, and an empty list succeeds without change.
    ASSERT_TRUE(fd::dinein::splitBills(f.s(), {q8("A2")}).ok());
    EXPECT_EQ(f.mainOf("A2"), q8("A2"));
    EXPECT_EQ(f.mainOf("A3"), q8("A1"));
    EXPECT_TRUE(f.rows().contains(q8("茶@A2/A2=10")));
    EXPECT_TRUE(f.rows().contains(q8("茶@A3/A1=10")));
    EXPECT_TRUE(f.rows().contains(q8("房间费@A1/A1=0")));
    EXPECT_TRUE(fd::dinein::splitBills(f.s(), {}).ok());
}

TEST_P(Regroup, LeaveUnpaidFromTheMainTable)
{
    Floor f(engine());
    // For main A1, the partners are the other two tables of its group.
    const auto party = fd::dinein::leaveParty(f.db(), q8("A1"));
    EXPECT_EQ(party.mainTag, q8("A1"));
    EXPECT_EQ(party.partners, (QStringList{q8("A2"), q8("A3")}));

    // A1 leaves unpaid and A2 takes over. A1 is freed, its deposit is added to A2's (100 + 20 =
    // 120), A3 follows the new main, and A1's tea and room lines move to A2. The room line is
    // priced at 3 x 20 = 60.
    ASSERT_TRUE(fd::dinein::leaveUnpaid(f.s(), {q8("A1"), q8("A2")}).ok());
    EXPECT_EQ(f.table("A1"), freeLine("A1"));
    EXPECT_EQ(f.depositOf("A2"), q8("120"));
    EXPECT_EQ(f.mainOf("A2"), q8("A2"));
    EXPECT_EQ(f.mainOf("A3"), q8("A2"));
    // A1's room was charged for its 2 h 10 min (three started hours at 20) and
    // stays so when the partner's lines are recomputed later.
    EXPECT_EQ(f.rows(), (QStringList{q8("茶@A2/A2=10"), q8("茶@A2/A2=10"), q8("茶@A3/A2=10"), q8("茶@B4/B4=10"),
                                     q8("房间费@A2/A2=60")}));
    fd::Db& db = f.db();
    // Puts A2 in the timed area and recomputes five hours later. The moved room line keeps 60, so
    // the charge fixed when A1 left is not redone.
    db.exec(q8("update 手牌表 set 包房区域='包间' where 手牌号='A2'"));
    fd::dinein::recomputeGroupRoomCharges(db, q8("A2"), f.session.clock.now().addSecs(5 * 3600));
    EXPECT_TRUE(f.rows().contains(q8("房间费@A2/A2=60")));
}

TEST_P(Regroup, LeaveUnpaidFromASecondaryTable)
{
    Floor f(engine());
    // A secondary table leaving unpaid hands its deposit of 20 to the named table A3. The group
    // stays under main A1 and A1's room line is untouched.
    ASSERT_TRUE(fd::dinein::leaveUnpaid(f.s(), {q8("A2"), q8("A3")}).ok());
    EXPECT_EQ(f.table("A2"), freeLine("A2"));
    EXPECT_EQ(f.depositOf("A3"), q8("20"));
    EXPECT_EQ(f.mainOf("A1"), q8("A1"));
    EXPECT_EQ(f.mainOf("A3"), q8("A1"));
    EXPECT_TRUE(f.rows().contains(q8("茶@A3/A1=10")));
    EXPECT_TRUE(f.rows().contains(q8("房间费@A1/A1=0")));
}

TEST_P(Regroup, LeaveUnpaidRefusalsWriteNothing)
{
    Floor f(engine());
    const QStringList before = f.dump();
    // B4 is asked to hand over to nobody and is refused.
    EXPECT_EQ(fd::dinein::leaveUnpaid(f.s(), {q8("B4"), q8("")}).text(), q8("没有可寄托的主单"));
    // A partner of another bill, and a table settled elsewhere meanwhile.
    for (const char* t : {"B4", "A5"})
        EXPECT_EQ(fd::dinein::leaveUnpaid(f.s(), {q8(t), q8(t[0] == 'B' ? "A2" : "A6")}).code(),
                  fd::Refusal::Code::Stale)
            << t;
    // Limited rights make an otherwise valid request (A1 to A2) refused. The dump shows none of
    // the refusals wrote anything.
    f.s().op.rights[1] = q8("110000000");
    EXPECT_EQ(fd::dinein::leaveUnpaid(f.s(), {q8("A1"), q8("A2")}).text(), q8("该操作员没有该权限"));
    EXPECT_EQ(f.dump(), before);
}

TEST_P(Regroup, DepositTopUpAndPayBack)
{
    Floor f(engine());
    // Deposits accept top-ups and negative amounts, bringing A3 from 0 to 50 and back to 0. A free
    // table is refused and nothing is written.
    ASSERT_TRUE(fd::dinein::addDeposit(f.s(), q8("A3"), Money::fromInt(50)).ok());
    EXPECT_EQ(f.depositOf("A3"), q8("50"));
    ASSERT_TRUE(fd::dinein::addDeposit(f.s(), q8("A3"), Money::fromInt(-50)).ok());
    EXPECT_EQ(f.depositOf("A3"), q8("0"));
    const QStringList before = f.dump();
    EXPECT_EQ(fd::dinein::addDeposit(f.s(), q8("A5"), Money::fromInt(50)).text(), q8("该餐台目前状态为：空闲，无法续交押金"));
    EXPECT_EQ(f.dump(), before);
}

// Runs every Regroup case once per engine supplied by BothEngines.
FD_INSTANTIATE_BOTH_ENGINES(Regroup);

} // namespace
