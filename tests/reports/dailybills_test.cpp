// The bill query: the period and the kinds of bill, a receipt printed again,
// and deleting a bill with its stock and stored value given back.
#include "biz/reports/dailybills.h"
#include "reports_support.h"

#include <gtest/gtest.h>

using namespace reportstest;
using fd::reports::BillKind;

namespace {

// Tests the daily bill query, a bill's lines, the reprint and bill deletion, each run once per
// database engine through the BothEngines parameter. DailyBills gives every test a Venue on that
// engine, with its clock fixed at 23:00 on Today and empty operator rights. numbers() turns a
// query into the daily numbers it returns, in that order, so the tests check order as well as
// membership. BillDeletion adds stock items, a recipe, a member card and two bills, and its tests
// compare stock, card balance and whole-table dumps before and after deleteBill.
const QDate Today(2026, 12, 12);

class DailyBills : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        // A fatal failure in the base setup returns before the Venue is built, so v stays null and
        // the test body is not run against a half-made fixture.
        if (HasFatalFailure())
            return;
        v = std::make_unique<fdtest::Venue>(engine());
        v->clock.set(QDateTime(Today, QTime(23, 0)));
        // Every rights slot starts empty; RefusalsChangeNothing overwrites slot 1 and clears it
        // back to this state.
        v->session().op.rights.fill(QString());
    }
    fd::Db& db() { return v->db(); }
    QStringList numbers(const fd::reports::BillQuery& query)
    {
        QStringList out;
        for (const auto& b : fd::reports::findBills(db(), query))
            out << b.dailyNo;
        return out;
    }
    std::unique_ptr<fdtest::Venue> v;
};

} // namespace

TEST_P(DailyBills, KindsAndPeriod)
{
    const QDateTime noon(Today, QTime(12, 0));
    // The last field is the 总流水号, A=5 down to E=1, so ordering by it turns A..E into "E,D,C,B,A".
    // E at 23:59:59 sits at the very end of the day, F one second before it and G one second after
    // midnight.
    const Bill bills[] = {
        {u"A", u"堂食结账", {}, u"否", noon, nullptr, 5},
        {u"B", u"通用免单", {}, u"否", noon, nullptr, 4},
        {u"C", u"外卖挂单", {}, u"否", noon, nullptr, 3},
        {u"D", u"外卖未收", {}, u"否", noon, nullptr, 2},
        {u"E", u"外卖结账", {}, u"否", QDateTime(Today, QTime(23, 59, 59)), nullptr, 1},
        // Yesterday, and tomorrow just after midnight.
        {u"F", u"堂食结账", {}, u"否", QDateTime(Today.addDays(-1), QTime(23, 59, 59)), nullptr, 6},
        {u"G", u"堂食结账", {}, u"否", QDateTime(Today.addDays(1), QTime(0, 0, 1)), nullptr, 7},
    };
    for (const Bill& b : bills)
        addBill(db(), b);
    const struct {
        BillKind kind;
        const char16_t* want;
    } cases[] = {
        {BillKind::All, u"E,D,C,B,A"}, // by 总流水号
        {BillKind::Free, u"B"},
        {BillKind::Credit, u"C"},
        {BillKind::TakeoutUnpaid, u"D"},
        {BillKind::Settled, u"E,A"},
    };
    // todaysBills takes only Today, so F and G drop out of every kind; only 通用免单, 外卖挂单 and 外卖未收
    // fall into their own kinds, and Settled keeps the two 结账 bills.
    for (const auto& c : cases)
        EXPECT_EQ(numbers(fd::reports::todaysBills(Today, c.kind)).join(u','), q(c.want)) << q(c.want).toStdString();
    // From 20:00 yesterday to 01:00 tomorrow, Settled takes F and G as well, ordered by running
    // number: E(1), A(5), F(6), G(7).
    const fd::reports::BillQuery period{QDateTime(Today.addDays(-1), QTime(20, 0)),
                                        QDateTime(Today.addDays(1), QTime(1, 0)), BillKind::Settled};
    EXPECT_EQ(numbers(period).join(u','), q(u"E,A,F,G"));
}

TEST_P(DailyBills, LinesOfABill)
{
    addBill(db(), {u"A", u"堂食结账", {}});
    addLines(db(), u"A", {{u"红烧肉", u"2", u"38"}, {u"啤酒", u"3", u"8.5"}});
    // B has lines but no header; billDetail for A must still return only A's two lines.
    addLines(db(), u"B", {{u"茶", u"1", u"10"}});
    const auto lines = fd::reports::billDetail(db(), q(u"A"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].item, q(u"啤酒"));
    // addLines stores price times quantity, 8.5 x 3 = 25.5.
    EXPECT_EQ(lines[1].amount, m(u"25.5"));
}

TEST_P(DailyBills, ReprintShowsTheStoredBillOnce)
{
    // Three copies and direct printing are set, yet exactly one previewed document is expected, so
    // the reprint does not follow these settings.
    v->session().sz.receiptCopies = 3;
    v->session().sz.printAfterOpening = fd::PrintOutput::Direct;
    addBill(db(), {u"A", u"堂食结账", {{q(u"消费金额"), u"101.5"}, {q(u"应收"), u"100"}, {q(u"抹零"), u"1.5"},
                                     {q(u"收现金"), u"100"}}, u"否", QDateTime(Today, QTime(19, 5)), nullptr, 42});
    addLines(db(), u"A", {{u"红烧肉", u"2", u"38"}, {u"啤酒", u"3", u"8.5"}});
    const auto out = fd::reports::reprintBill(v->session(), q(u"A"));
    ASSERT_TRUE(out.ok());
    ASSERT_EQ(v->capture.documents.size(), 1u);
    EXPECT_TRUE(v->capture.documents[0].preview);
    const QString text = v->capture.documents[0].rows.join(u'\n');
    // 42 is the bill's 总流水号, and 19:05 is its stored time rather than the clock's 23:00.
    for (const char16_t* want : {u"红烧肉", u"啤酒", u"应收：100", u"抹零：1.5", u"42", u"2026-12-12 19:05"})
        EXPECT_TRUE(text.contains(q(want))) << q(want).toStdString() << " in\n" << text.toStdString();
    EXPECT_EQ(fd::reports::reprintBill(v->session(), q(u"Z")).text(), q(u"没有找到流水号Z"));
}

class BillDeletion : public DailyBills {
protected:
    void SetUp() override
    {
        DailyBills::SetUp();
        if (HasFatalFailure())
            return;
        // Ingredients sell out by recipe here, which is what makes deleting 宫保鸡丁 give 鸡肉 back.
        v->session().sz.ingredientSoldOutMethod = fd::SoldOutMethod::ByRecipe;
        // 红烧肉 counts in stock at 12.5 each (10 held, worth 125), 宫保鸡丁 does not, and 鸡肉 is an
        // ingredient at 30 each (5 held, worth 150).
        db().exec(q(u"insert into 服务项目 (项目名称,项目类别,参与库存计算,单位成本,当前库存,库存总额) values "
                    u"('红烧肉','热菜','是',:c1,:n1,:v1),('宫保鸡丁','热菜','否',:zero,:zero,:zero),"
                    u"('鸡肉','配料','是',:c2,:n2,:v2)"),
                  {{q(u"c1"), m(u"12.5")}, {q(u"n1"), m(u"10")}, {q(u"v1"), m(u"125")}, {q(u"zero"), m(u"0")},
                   {q(u"c2"), m(u"30")}, {q(u"n2"), m(u"5")}, {q(u"v2"), m(u"150")}});
        db().exec(q(u"insert into 菜品配料表 (菜品名称,配料名称,使用量) values ('宫保鸡丁','鸡肉',:u)"),
                  {{q(u"u"), m(u"0.25")}});
        db().exec(q(u"insert into 会员卡表 (卡号,姓名,储值金额) values ('8001','王芳',:b)"), {{q(u"b"), m(u"70")}});
        // Bill A took 30 from card 8001 and 84 in cash; B shares 红烧肉 with A, so deleting A must
        // not touch B's line.
        addBill(db(), {u"A", u"堂食结账", {{q(u"会员卡收取"), u"30"}, {q(u"现金收取"), u"84"}}, u"否",
                       QDateTime(Today, QTime(12, 0)), u"8001"});
        addLines(db(), u"A", {{u"红烧肉", u"2", u"38"}, {u"宫保鸡丁", u"3", u"18"}});
        addBill(db(), {u"B", u"堂食结账", {{q(u"现金收取"), u"10"}}});
        addLines(db(), u"B", {{u"红烧肉", u"1", u"38"}});
    }
    QString stock(const char16_t* item)
    {
        // Returns the 当前库存 and 库存总额 values joined by a comma, as in "12,150".
        return row(db(), q(u"select * from 服务项目 where 项目名称='") + q(item) + u'\'', {q(u"当前库存"), q(u"库存总额")});
    }
    // Dumps all four tables that a deletion touches, so a refusal can be checked to have changed
    // nothing.
    QStringList snapshot() { return dump(db(), {u"消费主表", u"消费详细", u"服务项目", u"会员卡表"}); }
};

TEST_P(BillDeletion, GivesBackStockAndStoredValue)
{
    const auto done = fd::reports::deleteBill(v->session(), q(u"A"));
    ASSERT_TRUE(done.ok()) << done.text().toStdString();
    EXPECT_EQ(done->refunded, m(u"30"));
    EXPECT_EQ(stock(u"红烧肉"), q(u"12,150"));   // 10 + 2, 125 + 2 x 12.5
    EXPECT_EQ(stock(u"鸡肉"), q(u"5.75,172.5")); // 5 + 3 x 0.25, 150 + 0.75 x 30
    EXPECT_EQ(stock(u"宫保鸡丁"), q(u"0,0"));    // counts no stock of its own
    // The card goes from 70 back to 100, its balance plus the 30 refunded.
    EXPECT_EQ(row(db(), q(u"select * from 会员卡表"), {q(u"储值金额")}), q(u"100"));
    EXPECT_EQ(db().scalar(q(u"select count(*) from 消费主表 where 流水号='A'")).toInt(), 0);
    EXPECT_EQ(db().scalar(q(u"select count(*) from 消费详细 where 流水号='A'")).toInt(), 0);
    // The other bill stays whole.
    EXPECT_EQ(fd::reports::billDetail(db(), q(u"B")).size(), 1u);
}

TEST_P(BillDeletion, RefusalsChangeNothing)
{
    const QStringList before = snapshot();
    // With this string in slot 1 the delete is refused for rights before the bill is looked up.
    v->session().op.rights[1] = q(u"1111011111");
    EXPECT_EQ(fd::reports::deleteBill(v->session(), q(u"A")).text(), q(u"该用户没有删除订单的权利"));
    // Cleared again, so the next refusal comes from the unknown number and not from rights.
    v->session().op.rights[1].clear();
    EXPECT_EQ(fd::reports::deleteBill(v->session(), q(u"Z")).text(), q(u"没有找到流水号Z"));
    EXPECT_EQ(snapshot(), before);
}

TEST_P(BillDeletion, DeletedOnceFromTwoStations)
{
    auto other = station(db());
    fdtest::DbSession second(*other);
    // The second station's session needs the same sold-out method, so it follows the same path as
    // the first.
    second.session.sz.ingredientSoldOutMethod = fd::SoldOutMethod::ByRecipe;
    ASSERT_TRUE(fd::reports::deleteBill(v->session(), q(u"A")).ok());
    EXPECT_EQ(fd::reports::deleteBill(second, q(u"A")).code(), fd::Refusal::Code::NotFound);
    // Still 100 and 12,150 after both attempts: the card and the stock were given back once, not
    // twice (which would show 130 and 14).
    EXPECT_EQ(row(db(), q(u"select * from 会员卡表"), {q(u"储值金额")}), q(u"100"));
    EXPECT_EQ(stock(u"红烧肉"), q(u"12,150"));
}

// Each fixture runs once per engine.
FD_INSTANTIATE_BOTH_ENGINES(DailyBills);
FD_INSTANTIATE_BOTH_ENGINES(BillDeletion);
