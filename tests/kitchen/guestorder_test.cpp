// Guests ordering from their phones, as the steps see it: the table codes, an
// order straight to the kitchen or through the counter, once only, and the
// refusals that leave the database as it was.
#include "biz/dinein/ordering.h"
#include "biz/guest/guestorder.h"
#include "biz/guest/tablecodes.h"
#include "biz/kitchen/tickets.h"
#include "dinein/support.h"
#include "support/capture.h"
#include "support/dump.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace octest;
using fd::GuestOrdering;
using fd::Refusal;
using fd::guest::GuestLine;
using fd::guest::GuestOrderRequest;

namespace {

const QString ClientId = QStringLiteral("0123456789abcdef0123456789abcdef");

class GuestOrder : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        fdtest::BothEngines::SetUp();
        v = std::make_unique<fdtest::Venue>(engine());
        fd::Db& db = v->db();
        setUpMenu(db);
        addItem(db, u"水煮鱼", u"热菜");
        addItem(db, u"拍黄瓜", u"凉菜");
        addItem(db, u"可乐", u"酒水");
        addItem(db, u"鲍鱼", u"热菜", u"否", u"0", u"0"); // its estimate used up
        addItem(db, u"葱花", u"配料");
        db.exec(q(u"insert into 口味 (口味编号, 口味) values (1, '微辣'), (2, '不要香菜')"));
        db.exec(q(u"insert into 手牌表 (手牌号, 使用状态, 主牌) values ('A3', '空闲', '')"));
        v->session().sz.guestOrdering = GuestOrdering::Direct;
        v->session().sz.printBillAfterOrdering = false;
        guest = v->session().asOperator(fd::guest::guestOperator());
    }

    fd::Result<fd::guest::GuestOrderAnswer> submit(std::vector<GuestLine> lines, const QString& table = q(u"A1"),
                                                   const QString& id = ClientId)
    {
        return fd::guest::submitGuestOrder(*guest, GuestOrderRequest{table, id, std::move(lines)});
    }

    QStringList dump()
    {
        return fdtest::dumpTables(v->db(), {u"店内消费记录", u"扫码订单", u"扫码订单明细", u"服务项目", u"厨显单", u"厨显明细", u"手牌表"});
    }

    // (item, quantity, taste, new/old) of the table's rows.
    QStringList rows(const char16_t* table = u"A1")
    {
        QStringList out;
        for (const auto& r : fd::dinein::tableRows(v->db(), q(table)))
            out << r.item + u' ' + r.quantity.toString() + u' ' + r.taste + u' ' + r.newOld;
        return out;
    }

    std::unique_ptr<fdtest::Venue> v;
    std::optional<fd::Session> guest;
};

} // namespace

// "直接下单": the lines are the table's, committed, with their tastes, and their
// kitchen ticket prints once and reaches the kitchen's screen.
TEST_P(GuestOrder, DirectOrderGoesThroughOrderingAndCommit)
{
    fdtest::Capture cap(*guest, {q(u"前台"), q(u"厨房"), q(u"冷菜间")});
    const auto r = submit({{q(u"水煮鱼"), m(u"2"), q(u"微辣"), {}}, {q(u"拍黄瓜"), m(u"1"), {}, {}}});
    ASSERT_TRUE(r.ok()) << r.text().toStdString();
    EXPECT_EQ(r->state, q(u"已下单"));
    EXPECT_FALSE(r->repeated);
    EXPECT_EQ(rows(), (QStringList{q(u"水煮鱼 2 微辣 老单"), q(u"拍黄瓜 1  老单")}));
    EXPECT_EQ(v->db().scalar(q(u"select 处理人 from 扫码订单")).toString(), q(u"扫码点餐"));
    ASSERT_EQ(cap.documents.size(), 2u); // one ticket per kitchen printer
    EXPECT_EQ(cap.documents[0].printer, q(u"厨房"));
    EXPECT_TRUE(cap.documents[0].rows.join(u'\n').contains(q(u"微辣")));
    EXPECT_EQ(fd::kitchen::openTickets(v->db(), q(u"厨房")).size(), 1u);

    // The same submit again (a double tap, a retry): the first answer, nothing more.
    const QStringList before = dump();
    const auto again = submit({{q(u"水煮鱼"), m(u"2"), q(u"微辣"), {}}, {q(u"拍黄瓜"), m(u"1"), {}, {}}});
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again->repeated);
    EXPECT_EQ(again->id, r->id);
    EXPECT_EQ(again->state, q(u"已下单"));
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(cap.documents.size(), 2u);
}

// A direct order takes its portions off the dishes' estimates and its stock
// off the stocked items and their ingredients, across lines and once.
TEST_P(GuestOrder, DirectOrderLowersEstimatesAndStock)
{
    fd::Db& db = v->db();
    db.exec(q(u"delete from 库存减少模式"));
    db.exec(q(u"insert into 库存减少模式 (模式, 允许负数) values ('点单', '否')"));
    db.exec(q(u"update 服务项目 set 当前库存=:n where 项目名称='鲍鱼'"), {{q(u"n"), m(u"3")}});
    db.exec(q(u"update 服务项目 set 参与库存计算='是', 当前库存=:n where 项目名称='可乐'"), {{q(u"n"), m(u"10")}});
    db.exec(q(u"insert into 菜品配料表 (菜品名称, 配料名称, 使用量) values ('水煮鱼', '葱花', :u)"), {{q(u"u"), m(u"0.5")}});
    guest->sz.ingredientSoldOutMethod = fd::SoldOutMethod::ByRecipe;
    const auto stockOf = [&](const char16_t* item) {
        return db.scalarMoney(q(u"select 当前库存 from 服务项目 where 项目名称=:n"), {{q(u"n"), q(item)}}).toString();
    };
    const QString onions = stockOf(u"葱花");
    const auto r = submit({{q(u"鲍鱼"), m(u"2"), {}, {}}, {q(u"可乐"), m(u"3"), {}, {}}, {q(u"水煮鱼"), m(u"2"), {}, {}},
                           {q(u"鲍鱼"), m(u"1"), {}, {}}});
    ASSERT_TRUE(r.ok()) << r.text().toStdString();
    EXPECT_EQ(stockOf(u"鲍鱼"), q(u"0"));
    EXPECT_EQ(stockOf(u"可乐"), q(u"7"));
    EXPECT_EQ(fd::Money::parse(stockOf(u"葱花")), fd::Money::parse(onions) - m(u"1"));
    const auto more = submit({{q(u"鲍鱼"), m(u"1"), {}, {}}}, q(u"A1"), q(u"fedcba9876543210fedcba9876543210"));
    EXPECT_EQ(more.text(), q(u"鲍鱼已估清"));
    const auto cola = submit({{q(u"可乐"), m(u"8"), {}, {}}}, q(u"A1"), q(u"fedcba9876543210fedcba9876543210"));
    EXPECT_EQ(cola.text(), q(u"可乐库存不足"));
    EXPECT_EQ(stockOf(u"可乐"), q(u"7"));
}

// Each statement is a round trip to the server, and the display server answers
// one guest at a time. Counted from the step's call, the begin and the commit
// included, a three-line order on two kitchen printers is sixteen: the order
// taken (its client id), the table, the stock locked, the dishes with their
// estimates, the tastes, the rows, the items and recipes for the stock, two
// statements for each of the two screen tickets and one notice, the order's
// lines. Before, every line went through the ordering step on its own: 69.
TEST_P(GuestOrder, OnTheServerAThreeLineOrderIsSixteenStatements)
{
    if (engine() == fd::Engine::SQLite)
        GTEST_SKIP() << "no round trips on SQLite";
    fdtest::Capture cap(*guest, {q(u"前台"), q(u"厨房"), q(u"冷菜间")});
    int statements = 0;
    v->db().setStatementHook([&statements] { ++statements; });
    const auto r = submit({{q(u"水煮鱼"), m(u"2"), q(u"微辣"), {}}, {q(u"拍黄瓜"), m(u"1"), {}, {}}, {q(u"可乐"), m(u"3"), {}, {}}});
    v->db().setStatementHook({});
    ASSERT_TRUE(r.ok()) << r.text().toStdString();
    EXPECT_EQ(rows(), (QStringList{q(u"水煮鱼 2 微辣 老单"), q(u"拍黄瓜 1  老单"), q(u"可乐 3  老单")}));
    EXPECT_EQ(fd::kitchen::openTickets(v->db(), q(u"厨房")).size(), 1u);
    EXPECT_EQ(fd::kitchen::openTickets(v->db(), q(u"冷菜间")).size(), 1u);
    EXPECT_LE(statements, 16);
}

// Every refusal says why in the system's words and writes nothing.
TEST_P(GuestOrder, RefusalsWriteNothing)
{
    std::vector<GuestLine> many(51, GuestLine{q(u"可乐"), m(u"1"), {}, {}});
    struct Case {
        const char* what;
        std::vector<GuestLine> lines;
        const char16_t* table;
        QString id;
        Refusal::Code code;
        const char16_t* text;
    };
    const Case cases[] = {
        {"sold out", {{q(u"水煮鱼"), m(u"1"), {}, {}}, {q(u"鲍鱼"), m(u"1"), {}, {}}}, u"A1", ClientId,
         Refusal::Code::Conflict, u"鲍鱼已估清"},
        {"free table", {{q(u"水煮鱼"), m(u"1"), {}, {}}}, u"A3", ClientId, Refusal::Code::Conflict, u"请联系服务员开台"},
        {"no such table", {{q(u"水煮鱼"), m(u"1"), {}, {}}}, u"Z9", ClientId, Refusal::Code::NotFound, u"没有这个餐台"},
        {"nothing", {}, u"A1", ClientId, Refusal::Code::Invalid, u"请先选择菜品"},
        {"too many lines", many, u"A1", ClientId, Refusal::Code::Invalid, u"一次最多点50项"},
        {"zero", {{q(u"水煮鱼"), m(u"0"), {}, {}}}, u"A1", ClientId, Refusal::Code::Invalid, u"每项数量应为1到99"},
        {"a hundred", {{q(u"水煮鱼"), m(u"100"), {}, {}}}, u"A1", ClientId, Refusal::Code::Invalid, u"每项数量应为1到99"},
        {"a half", {{q(u"水煮鱼"), m(u"1.5"), {}, {}}}, u"A1", ClientId, Refusal::Code::Invalid, u"每项数量应为1到99"},
        {"a return", {{q(u"水煮鱼"), m(u"-1"), {}, {}}}, u"A1", ClientId, Refusal::Code::NoRight,
         u"扫码点餐只能点菜，退菜、赠送、打折和改价请联系服务员"},
        {"a price", {{q(u"水煮鱼"), m(u"1"), {}, {q(u"price")}}}, u"A1", ClientId, Refusal::Code::NoRight,
         u"扫码点餐只能点菜，退菜、赠送、打折和改价请联系服务员"},
        {"an ingredient", {{q(u"葱花"), m(u"1"), {}, {}}}, u"A1", ClientId, Refusal::Code::NotFound, u"没有这个菜品：葱花"},
        {"no such dish", {{q(u"龙虾"), m(u"1"), {}, {}}}, u"A1", ClientId, Refusal::Code::NotFound, u"没有这个菜品：龙虾"},
        {"no such taste", {{q(u"水煮鱼"), m(u"1"), q(u"<b>"), {}}}, u"A1", ClientId, Refusal::Code::Invalid,
         u"没有这个口味：<b>"},
        {"bad id", {{q(u"水煮鱼"), m(u"1"), {}, {}}}, u"A1", q(u"1; drop table"), Refusal::Code::Invalid,
         u"下单编号无效，请刷新页面"},
    };
    const QStringList before = dump();
    for (const Case& c : cases) {
        const auto r = submit(c.lines, q(c.table), c.id);
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.code(), c.code) << c.what;
        EXPECT_EQ(r.text(), q(c.text)) << c.what;
        EXPECT_EQ(dump(), before) << c.what;
    }
    // An estimate of 2 takes two portions across lines and no more.
    v->db().exec(q(u"update 服务项目 set 当前库存=:n where 项目名称='鲍鱼'"), {{q(u"n"), m(u"2")}});
    const QStringList withTwo = dump();
    const auto three = submit({{q(u"鲍鱼"), m(u"2"), {}, {}}, {q(u"鲍鱼"), m(u"1"), q(u"微辣"), {}}});
    EXPECT_EQ(three.text(), q(u"鲍鱼只剩2份"));
    EXPECT_EQ(dump(), withTwo);
    // Guest ordering switched off: nothing either.
    guest->sz.guestOrdering = GuestOrdering::Off;
    EXPECT_EQ(submit({{q(u"水煮鱼"), m(u"1"), {}, {}}}).text(), q(u"本店未开启扫码点餐"));
    EXPECT_EQ(dump(), withTwo);
}

// The guest's operator may add lines and do nothing else.
TEST(GuestOperator, HoldsOnlyTheRightToAddLines)
{
    const fd::Operator op = fd::guest::guestOperator();
    EXPECT_EQ(op.name, q(u"扫码点餐"));
    EXPECT_TRUE(op.hasRight(fd::dinein::OrderGroup, fd::dinein::AddRight));
    for (const auto& [group, n] : {std::pair{2, 6}, {2, 7}, {1, 1}, {2, 1}, {3, 1}, {9, 1}})
        EXPECT_FALSE(op.hasRight(group, n)) << group << '/' << n;
}

// "服务员确认": the order waits at the counter; the cashier accepts it (the
// lines ordered and committed as the cashier, the ticket printed once) or
// refuses it with a reason the guest's page reads.
TEST_P(GuestOrder, WaitingOrderIsAcceptedOrRefusedAtTheCounter)
{
    guest->sz.guestOrdering = GuestOrdering::WaiterConfirms;
    const auto r = submit({{q(u"水煮鱼"), m(u"2"), q(u"微辣"), {}}, {q(u"可乐"), m(u"3"), {}, {}}});
    ASSERT_TRUE(r.ok()) << r.text().toStdString();
    EXPECT_EQ(r->state, q(u"待确认"));
    EXPECT_TRUE(rows().isEmpty());
    const auto pending = fd::guest::pendingOrders(v->db());
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(fd::guest::pendingNotice(pending[0]), q(u"A1 扫码下单 2 项"));

    fdtest::Capture cap(v->session(), {q(u"前台"), q(u"厨房"), q(u"冷菜间")});
    const auto accepted = fd::guest::acceptGuestOrder(v->session(), pending[0].id);
    ASSERT_TRUE(accepted.ok()) << accepted.text().toStdString();
    EXPECT_EQ(accepted->newRows, 2);
    EXPECT_EQ(rows(), (QStringList{q(u"水煮鱼 2 微辣 老单"), q(u"可乐 3  老单")}));
    EXPECT_EQ(cap.documents.size(), 1u); // 可乐 has no kitchen printer
    EXPECT_EQ(fd::kitchen::openTickets(v->db(), q(u"厨房")).size(), 1u);
    EXPECT_EQ(fd::guest::guestOrderState(v->db(), q(u"A1"), ClientId)->state, q(u"已下单"));
    EXPECT_TRUE(fd::guest::pendingOrders(v->db()).empty());
    // Another workstation's second accept orders nothing more.
    EXPECT_EQ(fd::guest::acceptGuestOrder(v->session(), pending[0].id).code(), Refusal::Code::Conflict);
    EXPECT_EQ(rows().size(), 2);
    EXPECT_EQ(cap.documents.size(), 1u);

    const QString second = q(u"fedcba9876543210fedcba9876543210");
    ASSERT_TRUE(submit({{q(u"拍黄瓜"), m(u"1"), {}, {}}}, q(u"A1"), second).ok());
    const qlonglong id = fd::guest::pendingOrders(v->db()).at(0).id;
    EXPECT_EQ(fd::guest::refuseGuestOrder(v->session(), id, q(u" ")).text(), q(u"请填写拒绝原因"));
    ASSERT_TRUE(fd::guest::refuseGuestOrder(v->session(), id, q(u"拍黄瓜卖完了")).ok());
    const auto state = fd::guest::guestOrderState(v->db(), q(u"A1"), second);
    EXPECT_EQ(state->state, q(u"已拒绝"));
    EXPECT_EQ(state->note, q(u"拍黄瓜卖完了"));
    EXPECT_EQ(rows().size(), 2);
    // Another table's page does not learn of it.
    EXPECT_FALSE(fd::guest::guestOrderState(v->db(), q(u"A2"), second));
}

// A table's code: 128 random bits, renewed alone or all at once; the old one
// stops opening the page.
TEST_P(GuestOrder, TableCodesAreRenewed)
{
    fd::Db& db = v->db();
    EXPECT_FALSE(fd::guest::tableCodeMatches(db, q(u"A1"), QString()));
    const QString first = fd::guest::renewTableCode(v->session(), q(u"A1")).value();
    EXPECT_EQ(first.size(), 32);
    EXPECT_TRUE(fd::guest::tableCodeMatches(db, q(u"A1"), first));
    EXPECT_FALSE(fd::guest::tableCodeMatches(db, q(u"A2"), first));
    EXPECT_EQ(fd::guest::renewTableCode(v->session(), q(u"Z9")).code(), Refusal::Code::NotFound);
    EXPECT_EQ(fd::guest::renewAllTableCodes(v->session()).value(), 3);
    EXPECT_FALSE(fd::guest::tableCodeMatches(db, q(u"A1"), first));
    const auto codes = fd::guest::tableCodes(db);
    ASSERT_EQ(codes.size(), 3u);
    EXPECT_TRUE(fd::guest::tableCodeMatches(db, q(u"A1"), codes[0].code));
    EXPECT_NE(codes[0].code, codes[1].code);
    EXPECT_EQ(fd::guest::tablePageUrl(q(u"192.168.1.5"), 8090, q(u"A1"), codes[0].code),
              q(u"http://192.168.1.5:8090/t/A1?k=") + codes[0].code);
    // Renewing is a settings change: the guest's operator may not.
    EXPECT_EQ(fd::guest::renewAllTableCodes(*guest).code(), Refusal::Code::NoRight);
}

FD_INSTANTIATE_BOTH_ENGINES(GuestOrder);
