// The kitchen screens' tickets: written with the order commit, marked done and
// recalled by the stations' screens, and the served dishes of a table.
#include "biz/dinein/ordercommit.h"
#include "biz/kitchen/tickets.h"
#include "dinein/support.h"
#include "support/capture.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace octest;
using fd::dinein::CommitMode;
using fd::dinein::orderCommit;
using fd::kitchen::openTickets;

namespace {

// A ticket as a line: "type table | dish×qty(taste)[赠] ...".
QString describe(const fd::kitchen::Ticket& t)
{
    QStringList dishes;
    for (const auto& d : t.dishes)
        dishes << d.item + u'×' + d.quantity.toString() + (d.taste.isEmpty() ? QString() : u'(' + d.taste + u')')
                      + (d.gift ? q(u"[赠]") : QString());
    return t.type + u' ' + t.table + q(u" | ") + dishes.join(u' ');
}

QStringList describeAll(const std::vector<fd::kitchen::Ticket>& tickets)
{
    QStringList out;
    for (const auto& t : tickets)
        out << describe(t);
    return out;
}

class KitchenTickets : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        fdtest::BothEngines::SetUp();
        v = std::make_unique<fdtest::Venue>(engine());
        setUpMenu(v->db());
        v->session().sz.printBillAfterOrdering = false;
        v->session().sz.kitchenSingleItemLayout = fd::SingleDishLayout::BuiltIn;
    }
    fd::Db& db() { return v->db(); }
    fd::Session& session() { return v->session(); }
    void commit(const char16_t* table = u"A1")
    {
        fdtest::Capture cap(session(), {q(u"前台"), q(u"厨房"), q(u"冷菜间")});
        (void)orderCommit(session(), {q(table), q(table), CommitMode::CloseWindow, Now});
    }
    std::unique_ptr<fdtest::Venue> v;
};

} // namespace

// The screens get the tickets the printers get: per station and type, or one
// per dish; returns apart from orders, tastes and gifts kept, nothing for rows
// without a printer, and each station only its own.
TEST_P(KitchenTickets, CommitWritesTheTicketsAsPrinted)
{
    struct Case {
        const char16_t* mode;
        QStringList kitchen;
        QStringList cold;
    };
    const Case cases[] = {
        {u"多菜一单",
         {q(u"点菜 A1 | 水煮鱼×1(微辣) 宫保鸡丁×2[赠]"), q(u"退菜 A1 | 回锅肉×-1(上错了)")},
         {q(u"点菜 A1 | 拍黄瓜×1")}},
        {u"一菜一单",
         {q(u"点菜 A1 | 水煮鱼×1(微辣)"), q(u"点菜 A1 | 宫保鸡丁×2[赠]"), q(u"退菜 A1 | 回锅肉×-1(上错了)")},
         {q(u"点菜 A1 | 拍黄瓜×1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.mode).toStdString());
        db().exec(q(u"delete from 店内消费记录"));
        db().exec(q(u"delete from 厨显明细"));
        db().exec(q(u"delete from 厨显单"));
        session().sz.setWord(u"后厨打印类型", q(c.mode));
        addRow(db(), {u"水煮鱼", u"1", u"厨房", u"微辣"});
        addRow(db(), {u"可乐", u"2", u""});
        addRow(db(), {u"拍黄瓜", u"1", u"冷菜间"});
        const qlonglong chicken = addRow(db(), {u"宫保鸡丁", u"2", u"厨房"});
        db().exec(q(u"update 店内消费记录 set 赠单='是' where ID=:ID"), {{q(u"ID"), chicken}});
        addRow(db(), {u"回锅肉", u"-1", u"厨房", u"上错了", true});
        // Another table's order is not on A1's tickets.
        addRow(db(), {u"水煮鱼", u"3", u"厨房"}, u"A2");
        commit();

        const auto kitchen = openTickets(db(), q(u"厨房"));
        EXPECT_EQ(describeAll(kitchen), c.kitchen);
        EXPECT_EQ(describeAll(openTickets(db(), q(u"冷菜间"))), c.cold);
        EXPECT_TRUE(openTickets(db(), q(u"吧台")).empty());
        for (const auto& t : kitchen) {
            EXPECT_EQ(t.orderedAt, Now);
            EXPECT_FALSE(t.doneAt.isValid());
        }
        // Committing again finds nothing new and writes nothing twice.
        commit();
        EXPECT_EQ(openTickets(db(), q(u"厨房")).size(), kitchen.size());
    }
}

// A database failure in the commit leaves neither the rows committed nor a
// ticket on a screen.
TEST_P(KitchenTickets, FailedCommitLeavesNoTicket)
{
    addRow(db(), {u"水煮鱼", u"1", u"厨房"});
    db().execRaw(q(u"drop table 厨显明细"));
    fdtest::Capture cap(session(), {q(u"前台"), q(u"厨房")});
    EXPECT_THROW((void)orderCommit(session(), {q(u"A1"), q(u"A1"), CommitMode::CloseWindow, Now}), fd::DbError);
    EXPECT_EQ(db().scalar(q(u"select count(*) from 店内消费记录 where 新老='新单'")).toInt(), 1);
    EXPECT_EQ(db().scalar(q(u"select count(*) from 厨显单")).toInt(), 0);
    EXPECT_TRUE(cap.documents.empty());
}

// Done on one screen is done on all of them, at the session's time, and the
// board sees the dishes as served; a second mark, another station's mark and
// a recall with nothing done are refused and change nothing.
TEST_P(KitchenTickets, DoneAndRecall)
{
    const qlonglong fish = addRow(db(), {u"水煮鱼", u"1", u"厨房"});
    const qlonglong chicken = addRow(db(), {u"宫保鸡丁", u"1", u"厨房"});
    addRow(db(), {u"回锅肉", u"-1", u"厨房", u"", true});
    commit();
    addRow(db(), {u"拍黄瓜", u"1", u"冷菜间"}, u"A2");
    commit(u"A2");
    auto open = openTickets(db(), q(u"厨房"));
    ASSERT_EQ(open.size(), 2u);
    const qlonglong order = open[0].id;
    const qlonglong ret = open[1].id;

    const auto none = fd::kitchen::recallLast(session(), q(u"厨房"));
    EXPECT_EQ(none.code(), fd::Refusal::Code::NotFound);
    EXPECT_EQ(none.text(), q(u"没有可以召回的单"));

    EXPECT_EQ(fd::kitchen::markDone(session(), q(u"冷菜间"), order).code(), fd::Refusal::Code::Stale);
    const QDateTime doneAt = Now.addSecs(300);
    v->clock.set(doneAt);
    ASSERT_TRUE(fd::kitchen::markDone(session(), q(u"厨房"), order).ok());
    EXPECT_EQ(fd::kitchen::markDone(session(), q(u"厨房"), order).text(), q(u"该单已完成或不属于本站点"));
    EXPECT_EQ(db().scalar(q(u"select 完成时间 from 厨显单 where id=:id"), {{q(u"id"), order}}).toDateTime(), doneAt);
    open = openTickets(db(), q(u"厨房"));
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].id, ret);
    EXPECT_EQ(fd::kitchen::servedRows(db(), q(u"A1")), (QSet<qlonglong>{fish, chicken}));
    EXPECT_TRUE(fd::kitchen::servedRows(db(), q(u"A2")).isEmpty());

    // The return done later is the one recalled first; the other stays done.
    v->clock.set(doneAt.addSecs(60));
    ASSERT_TRUE(fd::kitchen::markDone(session(), q(u"厨房"), ret).ok());
    const auto recalled = fd::kitchen::recallLast(session(), q(u"厨房"));
    ASSERT_TRUE(recalled.ok()) << recalled.text().toStdString();
    EXPECT_EQ(*recalled, ret);
    open = openTickets(db(), q(u"厨房"));
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].id, ret);
    EXPECT_EQ(fd::kitchen::recallLast(session(), q(u"厨房")).value(), order);
    EXPECT_EQ(openTickets(db(), q(u"厨房")).size(), 2u);
    EXPECT_TRUE(fd::kitchen::servedRows(db(), q(u"A1")).isEmpty());
    // The cold station's ticket was never touched.
    EXPECT_EQ(openTickets(db(), q(u"冷菜间")).size(), 1u);
}

// A hurry on a committed dish is a "催菜" card on the station of its category.
TEST_P(KitchenTickets, HurryIsACardOnTheCategoryStation)
{
    addItem(db(), u"水煮鱼", u"热菜");
    const qlonglong fish = addRow(db(), {u"水煮鱼", u"2", u"厨房", u"微辣"});
    commit();
    fdtest::Capture cap(session(), {q(u"前台"), q(u"厨房")});
    (void)fd::dinein::printHurryTicket(session(), {q(u"A1"), fish, Now.addSecs(600)});
    const auto open = openTickets(db(), q(u"厨房"));
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(describe(open[1]), q(u"催菜 A1 | 水煮鱼×2(微辣)"));
    EXPECT_EQ(open[1].orderedAt, Now.addSecs(600));
    EXPECT_EQ(open[1].dishes[0].rowId, fish);
    // The hurried dish done is served, as its order ticket done would make it.
    ASSERT_TRUE(fd::kitchen::markDone(session(), q(u"厨房"), open[1].id).ok());
    EXPECT_EQ(fd::kitchen::servedRows(db(), q(u"A1")), QSet<qlonglong>{fish});
}

// A station is a kitchen printer name of the categories, once however many share it.
TEST_P(KitchenTickets, StationsAreTheCategoriesKitchenPrinters)
{
    db().exec(q(u"insert into 美容类别 (类别, 后厨打印机) values ('汤', '厨房')"));
    QStringList got = fd::kitchen::stations(db());
    got.sort();
    QStringList want{q(u"冷菜间"), q(u"厨房")};
    want.sort();
    EXPECT_EQ(got, want);
}

FD_INSTANTIATE_BOTH_ENGINES(KitchenTickets);
