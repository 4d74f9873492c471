// Stock of ordered items and their ingredients, at commit and as a plain step.
#include "biz/dinein/ordercommit.h"
#include "biz/stock/stock.h"
#include "biz/reports/dailybills.h"
#include "support/capture.h"
#include "support.h"

#include <gtest/gtest.h>

using namespace octest;
using fd::Money;
using fd::dinein::CommitMode;
using fd::dinein::orderCommit;
using fd::stock::stockDeduction;

namespace {

class Stock : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        v = std::make_unique<fdtest::Venue>(engine());
        cap = std::make_unique<fdtest::Capture>(v->session(), QStringList{q(u"厨房")});
        setUpMenu(db());
        v->session().sz.kitchenPrintType = fd::KitchenTicketKind::ManyPerTicket;
        v->session().sz.printBillAfterOrdering = false;
    }
    fd::Db& db() { return v->db(); }
    void commit() { ASSERT_TRUE(orderCommit(stepSession(*v), {q(u"A1"), q(u"A1"), CommitMode::CloseWindow, Now}).ok()); }
    void setMode(const char16_t* mode) { db().exec(q(u"update 库存减少模式 set 模式=:模式"), {{q(u"模式"), q(mode)}}); }

    std::unique_ptr<fdtest::Venue> v;
    std::unique_ptr<fdtest::Capture> cap;
};

} // namespace

TEST(StockProduct, ThreeFactorsRoundedOnce)
{
    struct Case {
        const char16_t *a, *b, *c, *want;
    };
    const Case cases[] = {
        {u"0.5", u"0.3333", u"3", u"0.5"},        // 0.49995: once, not 0.4998 by steps
        {u"0.5", u"0.3333", u"1", u"0.1666"},     // 0.16665: half to even
        {u"0.5", u"0.3335", u"1", u"0.1668"},     // 0.16675: half to even, upwards
        {u"-0.5", u"0.3333", u"1", u"-0.1666"},   // a return mirrors the order
        {u"12.5", u"0.125", u"-4", u"-6.25"},
        {u"9999.9999", u"1000", u"1000", u"9999999900"}, // large, still exact
    };
    for (const Case& c : cases)
        EXPECT_EQ(fd::stock::exactProduct(m(c.a), m(c.b), m(c.c)), m(c.want))
            << q(c.a).toStdString() << " x " << q(c.b).toStdString() << " x " << q(c.c).toStdString();
    EXPECT_THROW(fd::stock::exactProduct(m(u"900000000"), m(u"900000000"), m(u"900000000")), fd::MoneyError);
}

TEST_P(Stock, ItemsAndReturnsAtCommit)
{
    addItem(db(), u"啤酒", u"酒水", u"是", u"2.5", u"10", u"25");
    addItem(db(), u"水煮鱼", u"热菜", u"否", u"20", u"5", u"100");
    addRow(db(), {u"啤酒", u"3", u""});
    addRow(db(), {u"水煮鱼", u"2", u"厨房"});
    addRow(db(), {u"啤酒", u"1", u"", u"", false, u"老单"}); // committed before: not again
    addRow(db(), {u"啤酒", u"2", u""}, u"A2");               // another table
    commit();
    EXPECT_EQ(stockOf(db(), u"啤酒"), m(u"7"));
    EXPECT_EQ(stockOf(db(), u"啤酒", u"库存总额"), m(u"17.5"));
    EXPECT_EQ(stockOf(db(), u"水煮鱼"), m(u"3")); // counts no stock: its sold-out estimate is used up
    EXPECT_EQ(stockOf(db(), u"水煮鱼", u"库存总额"), m(u"100"));

    // A return row gives the stock back; a second commit changes nothing.
    addRow(db(), {u"啤酒", u"-1.5", u"", u"", true});
    commit();
    commit();
    EXPECT_EQ(stockOf(db(), u"啤酒"), m(u"8.5"));
    EXPECT_EQ(stockOf(db(), u"啤酒", u"库存总额"), m(u"21.25"));

    // With stock lowered at checkout the commit leaves it alone.
    setMode(u"结帐");
    addRow(db(), {u"啤酒", u"4", u""});
    commit();
    EXPECT_EQ(stockOf(db(), u"啤酒"), m(u"8.5"));
    EXPECT_EQ(db().scalar(q(u"select count(*) from 店内消费记录 where 新老='新单' and 手牌号='A1'")).toInt(), 0);
}

TEST_P(Stock, IngredientsByRecipe)
{
    v->session().sz.ingredientSoldOutMethod = fd::SoldOutMethod::ByRecipe;
    addItem(db(), u"宫保鸡丁", u"热菜", u"是", u"8", u"20", u"160");
    addItem(db(), u"鸡肉", u"配料", u"否", u"0.5", u"10", u"5");
    addItem(db(), u"花生", u"配料", u"是", u"3", u"2", u"6");
    for (const auto& [ing, use] : {std::pair{u"鸡肉", u"0.3333"}, std::pair{u"花生", u"0.1"}, std::pair{u"辣椒", u"0.05"}})
        db().exec(q(u"insert into 菜品配料表 (菜品名称, 配料名称, 使用量, 单位) values ('宫保鸡丁', :配料, :用量, '斤')"),
                  {{q(u"配料"), q(ing)}, {q(u"用量"), m(use)}});
    addRow(db(), {u"宫保鸡丁", u"0.5", u"厨房"});
    commit();
    EXPECT_EQ(stockOf(db(), u"宫保鸡丁"), m(u"19.5"));
    EXPECT_EQ(stockOf(db(), u"宫保鸡丁", u"库存总额"), m(u"156"));
    EXPECT_EQ(stockOf(db(), u"鸡肉"), m(u"9.8334")); // 0.3333 x 0.5 = 0.16665 -> 0.1666
    EXPECT_EQ(stockOf(db(), u"鸡肉", u"库存总额"), m(u"4.9167")); // 0.5 x 0.3333 x 0.5 = 0.083325 -> 0.0833
    EXPECT_EQ(stockOf(db(), u"花生"), m(u"1.95"));
    EXPECT_EQ(stockOf(db(), u"花生", u"库存总额"), m(u"5.85"));
    // A missing ingredient appears with what was used of it.
    EXPECT_EQ(stockOf(db(), u"辣椒"), m(u"-0.025"));
    EXPECT_EQ(stockOf(db(), u"辣椒", u"库存总额"), Money());

    addRow(db(), {u"宫保鸡丁", u"3", u"厨房"});
    commit();
    EXPECT_EQ(stockOf(db(), u"鸡肉", u"库存总额"), m(u"4.4167")); // 0.5 x 0.3333 x 3 = 0.49995 -> 0.5
    EXPECT_EQ(stockOf(db(), u"辣椒"), m(u"-0.175"));
    EXPECT_EQ(db().scalar(q(u"select count(*) from 服务项目 where 项目名称='辣椒'")).toInt(), 1);

    // Giving back row by row what was taken restores every value exactly.
    stockDeduction(db(), q(u"宫保鸡丁"), m(u"-0.5"), fd::SoldOutMethod::ByRecipe);
    stockDeduction(db(), q(u"宫保鸡丁"), m(u"-3"), fd::SoldOutMethod::ByRecipe);
    EXPECT_EQ(stockOf(db(), u"宫保鸡丁"), m(u"20"));
    EXPECT_EQ(stockOf(db(), u"宫保鸡丁", u"库存总额"), m(u"160"));
    EXPECT_EQ(stockOf(db(), u"鸡肉"), m(u"10"));
    EXPECT_EQ(stockOf(db(), u"鸡肉", u"库存总额"), m(u"5"));
    EXPECT_EQ(stockOf(db(), u"花生", u"库存总额"), m(u"6"));
    EXPECT_EQ(stockOf(db(), u"辣椒"), Money());
}

TEST_P(Stock, IngredientsByName)
{
    v->session().sz.ingredientSoldOutMethod = fd::SoldOutMethod::ByName;
    addItem(db(), u"番茄炒蛋", u"热菜");
    addItem(db(), u"番茄", u"配料", u"否", u"1.5", u"10", u"15");
    addItem(db(), u"蛋", u"配料", u"否", u"0.8", u"30", u"24");
    addItem(db(), u"牛肉", u"配料", u"否", u"40", u"5", u"200");
    addItem(db(), u"", u"配料", u"否", u"1", u"5", u"5");       // a blank name is part of nothing
    addItem(db(), u"炒", u"热菜", u"否", u"1", u"5", u"5");     // not an ingredient
    // The recipe is not used by this method.
    db().exec(q(u"insert into 菜品配料表 (菜品名称, 配料名称, 使用量) values ('番茄炒蛋', '牛肉', :用量)"),
              {{q(u"用量"), m(u"1")}});
    addRow(db(), {u"番茄炒蛋", u"2", u"厨房"});
    commit();
    EXPECT_EQ(stockOf(db(), u"番茄"), m(u"8"));
    EXPECT_EQ(stockOf(db(), u"番茄", u"库存总额"), m(u"12"));
    EXPECT_EQ(stockOf(db(), u"蛋"), m(u"28"));
    EXPECT_EQ(stockOf(db(), u"蛋", u"库存总额"), m(u"22.4"));
    EXPECT_EQ(stockOf(db(), u"牛肉"), m(u"5"));
    EXPECT_EQ(stockOf(db(), u""), m(u"5"));
    EXPECT_EQ(stockOf(db(), u"炒"), m(u"5"));
}

// Stock and stock value never entered count as 0.
TEST_P(Stock, EmptyStockCountsAsZero)
{
    addItem(db(), u"可乐", u"酒水", u"是", u"2");
    db().exec(q(u"update 服务项目 set 当前库存=null, 库存总额=null where 项目名称='可乐'"));
    stockDeduction(db(), q(u"可乐"), m(u"1.5"), fd::SoldOutMethod::ByName);
    EXPECT_EQ(stockOf(db(), u"可乐"), m(u"-1.5"));
    EXPECT_EQ(stockOf(db(), u"可乐", u"库存总额"), m(u"-3"));
}

namespace {

// What an order commit may change, to see that a refused one changed nothing.
QStringList committedState(fd::Db& db)
{
    QStringList out;
    for (const char16_t* sql : {u"select 项目名称, 当前库存, 库存总额 from 服务项目 order by id",
                                u"select ID, 新老, 消费数量 from 店内消费记录 order by ID",
                                u"select id, 站点, 类型 from 厨显单 order by id"}) {
        fd::Sql s(db, q(sql));
        s.exec();
        while (s.next())
            out << s.value(0).toString() + u'|' + s.value(1).toString() + u'|' + s.value(2).toString();
    }
    return out;
}

// A settled bill: dine-in lines carry their table, a takeout line none.
void addBill(fd::Db& db, const char16_t* no, const char16_t* type,
             std::initializer_list<std::pair<const char16_t*, const char16_t*>> lines, const char16_t* table)
{
    db.exec(q(u"insert into 消费主表 (流水号, 类型, 时间, 交款完毕) values (:流水号, :类型, :时间, :交款)"),
            {{q(u"流水号"), q(no)}, {q(u"类型"), q(type)}, {q(u"时间"), Ordered}, {q(u"交款"), true}});
    for (const auto& [item, quantity] : lines)
        db.exec(q(u"insert into 消费详细 (流水号, 消费项目, 单价, 消费数量, 金额, 手牌号) "
                  u"values (:流水号, :消费项目, :单价, :数量, :单价, :手牌号)"),
                {{q(u"流水号"), q(no)},
                 {q(u"消费项目"), q(item)},
                 {q(u"单价"), m(u"10")},
                 {q(u"数量"), m(quantity)},
                 {q(u"手牌号"), table ? fd::SqlValue(q(table)) : fd::SqlValue()}});
}

} // namespace

// A dish that counts no stock sells from its sold-out estimate: committed
// orders use it up, returns and deleted bills give it back, an
// unlimited one is never touched, and an order beyond what is left commits
// nothing at all.
TEST_P(Stock, SoldOutEstimateCountsDown)
{
    addItem(db(), u"凉菜", u"凉菜", u"否", u"0", u"3");
    addItem(db(), u"米饭", u"热菜"); // unlimited
    addBill(db(), u"B1", u"堂食结账", {{u"凉菜", u"2"}, {u"凉菜", u"-1"}}, u"A1");
    addBill(db(), u"T1", u"外卖结账", {{u"凉菜", u"4"}}, nullptr);

    enum class Act { Order, Return, DeleteBill };
    struct Case {
        const char16_t* what;
        Act act;
        const char16_t* table; // the bill's number for DeleteBill
        const char16_t* item;
        const char16_t* quantity;
        const char16_t* refusal;
        const char16_t* left; // 凉菜's estimate afterwards
    } cases[] = {
        {u"an order uses it up", Act::Order, u"A1", u"凉菜", u"2", u"", u"1"},
        {u"an unlimited dish", Act::Order, u"A1", u"米饭", u"5", u"", u"1"},
        {u"the last portion", Act::Order, u"A1", u"凉菜", u"1", u"", u"0"},
        {u"a return gives it back", Act::Return, u"A1", u"凉菜", u"-1", u"", u"1"},
        {u"a deleted dine-in bill gives back its net lines", Act::DeleteBill, u"B1", nullptr, nullptr, u"", u"2"},
        {u"a deleted takeout bill gives back what its order took", Act::DeleteBill, u"T1", nullptr, nullptr, u"",
         u"6"},
        {u"beyond what is left", Act::Order, u"A2", u"凉菜", u"7",
         u"凉菜估清数量不足（剩余6），请在 库存管理→菜品估清 中设置", u"6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(q(c.what).toStdString());
        QString refusal;
        if (c.act == Act::DeleteBill) {
            ASSERT_TRUE(fd::reports::deleteBill(v->session(), q(c.table)).ok());
        } else {
            addRow(db(), {c.item, c.quantity, u"厨房", u"", c.act == Act::Return}, c.table);
            const QStringList before = committedState(db());
            refusal = orderCommit(stepSession(*v), {q(c.table), q(c.table), CommitMode::CloseWindow, Now}).text();
            if (!refusal.isEmpty()) {
                EXPECT_EQ(committedState(db()), before);
            }
        }
        EXPECT_EQ(refusal, q(c.refusal));
        EXPECT_EQ(stockOf(db(), u"凉菜"), m(c.left));
        EXPECT_EQ(stockOf(db(), u"米饭"), m(u"99999999"));
    }
    // The refused line stays new on its table, for the operator to change.
    EXPECT_EQ(db().scalar(q(u"select count(*) from 店内消费记录 where 手牌号='A2' and 新老='新单'")).toInt(), 1);
}

FD_INSTANTIATE_BOTH_ENGINES(Stock);
