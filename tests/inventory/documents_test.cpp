// Purchase, return and loss documents: numbers, stock and cost, refusals,
// deletion, payments, failures part-way and two stations at once.
#include "biz/stock/stock.h"
#include "biz/inventory/printdoc.h"
#include "biz/inventory/queries.h"
#include "support/statementcut.h"
#include "support.h"

#include <QSqlRecord>
#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace invtest;
using fd::inventory::DocKind;
using fd::inventory::StockState;

namespace {

// Parameterised by engine and instantiated at the end of the file; SetUp builds a fresh venue with
// three items for each test.
class Documents : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        v = std::make_unique<fdtest::Venue>(engine());
        // The third argument marks stock counting. 啤酒 counts and 面粉 does not, which the deletion
        // test relies on.
        addItem(db(), u"啤酒", u"酒水", u"是");
        addItem(db(), u"面粉", u"配料", u"否");
        addItem(db(), u"水煮鱼", u"热菜", u"否", u"5", u"0", u"0");
    }
    fd::Db& db() { return v->db(); }
    fd::Session& session() { return v->session(); }
    // Records a test failure with the refusal text when a save is refused, and returns an empty
    // number then, so a step can carry on.
    QString save(const fd::inventory::DocumentRequest& r)
    {
        const auto saved = fd::inventory::saveDocument(session(), r);
        EXPECT_TRUE(saved.ok()) << saved.text().toStdString();
        return saved.ok() ? saved->number : QString();
    }
    // Opens a second connection to the same database as another station would. For SQLite that is
    // the same file; for Postgres it is the database of that name, using the admin parameters.
    std::unique_ptr<fd::Db> station() const
    {
        if (engine() == fd::Engine::SQLite)
            return fd::Db::openSqlite(v->db().location());
        fd::PgParams p = fdtest::pgAdminParams();
        p.database = v->db().location();
        return fd::Db::openPostgres(p);
    }
    // Everything a save or a deletion touches, as text.
    QString dump()
    {
        // Reads every table a save or a deletion writes, in a fixed order. Rows are joined with |
        // and tables are separated by --, so two dumps are equal only if no row changed.
        QStringList out;
        const char* queries[] = {
            "select 货单编号, 货单辅助编号, 单据类型, 应付货款, 实付货款, 应收帐款, 实收帐款 from 采购进货主表 order by 货单编号",
            "select 货单编号, 项目名称, 数量, 单位成本, 金额 from 采购进货明细表 order by 货单编号, 项目名称",
            "select 货单编号, 项目名称, 数量, 单位成本, 金额 from 采购退货明细表 order by 货单编号, 项目名称",
            "select 货单编号, 报损金额 from 报损主表 order by 货单编号",
            "select 货单编号, 项目名称, 数量 from 报损明细表 order by 货单编号, 项目名称",
            "select 类型, 现金收取, 单据编号, 类型2 from 消费主表 order by 单据编号",
            "select 项目名称, 当前库存, 库存总额, 单位成本 from 服务项目 order by id"};
        for (const char* sql : queries) {
            fd::Sql s(db(), QString::fromUtf8(sql));
            s.exec();
            // The column count comes from the query's record, so every selected column is printed.
            const int columns = s.query().record().count();
            while (s.next()) {
                QStringList row;
                for (int i = 0; i < columns; ++i)
                    row << s.value(i).toString();
                out << row.join(u'|');
            }
            out << QStringLiteral("--");
        }
        return out.join(u'\n');
    }

    std::unique_ptr<fdtest::Venue> v;
};

} // namespace

TEST_P(Documents, StockAndCostThroughEveryKindOfMovement)
{
    // The steps run in order on one database, so each after state builds on the ones before it.
    struct Step {
        const char* what;
        std::function<void()> run;
        StockState after;
    };
    QString purchase2, returned;
    // Traced: 10 worth 30 plus 5 worth 22.5 is 15 worth 52.5 at 3.5. The sale takes 1 at 3.5 from
    // 10 worth 35, leaving 9 worth 31.5. Deleting the return puts back 3 worth 10.5, giving 12
    // worth 42. Buying 7 at 5 onto 14 worth 49 gives 21 worth 84 at 4, and deleting it restores 49
    // / 14 = 3.5.
    const Step steps[] = {
        {"buy 10 at 3", [&] { save(doc(DocKind::Purchase, {{u"啤酒", u"10", u"3"}})); }, st(u"10", u"30", u"3")},
        {"buy 5 at 4.5", [&] { purchase2 = save(doc(DocKind::Purchase, {{u"啤酒", u"5", u"4.5"}})); },
         st(u"15", u"52.5", u"3.5")},
        {"return 3 at cost", [&] { returned = save(doc(DocKind::Return, {{u"啤酒", u"3", u"3.5"}})); },
         st(u"12", u"42", u"3.5")},
        {"loss of 2", [&] { save(doc(DocKind::Loss, {{u"啤酒", u"2", u"3.5"}})); }, st(u"10", u"35", u"3.5")},
        {"a sale at order commit",
         [&] {
             // stockDeduction runs inside a transaction that the step commits itself.
             fd::Transaction tx(db());
             fd::stock::stockDeduction(db(), q(u"啤酒"), m(u"1"), fd::SoldOutMethod::ByName);
             tx.commit();
         },
         st(u"9", u"31.5", u"3.5")},
        {"the return deleted comes back",
         [&] { EXPECT_TRUE(fd::inventory::deleteDocument(session(), returned).ok()); }, st(u"12", u"42", u"3.5")},
        {"a surplus of 2", [&] { save(doc(DocKind::Loss, {{u"啤酒", u"-2", u"3.5"}})); }, st(u"14", u"49", u"3.5")},
        {"buy 7 at 5 then delete it: as before",
         [&] {
             const QString n = save(doc(DocKind::Purchase, {{u"啤酒", u"7", u"5"}}));
             EXPECT_EQ(stockOf(db(), u"啤酒"), st(u"21", u"84", u"4"));
             EXPECT_TRUE(fd::inventory::deleteDocument(session(), n).ok());
         },
         st(u"14", u"49", u"3.5")},
    };
    for (const Step& s : steps) {
        s.run();
        EXPECT_EQ(stockOf(db(), u"啤酒"), s.after) << s.what;
    }
}

TEST_P(Documents, WhatASaveWrites)
{
    // The third argument is the amount paid. 10 × 3 + 2.5 × 4 = 40 is owed and 20 is paid.
    auto r = doc(DocKind::Purchase, {{u"啤酒", u"10", u"3"}, {u"面粉", u"2.5", u"4"}}, u"20");
    r.date = QDate(2026, 12, 10); // the date picked; the number follows today
    const auto saved = fd::inventory::saveDocument(session(), r);
    ASSERT_TRUE(saved.ok()) << saved.text().toStdString();
    // The number is JH, the test clock's day and a two-digit count from 01, even though the
    // document is dated the 10th.
    EXPECT_EQ(saved->number, q(u"JH2026121201"));
    EXPECT_EQ(saved->total, m(u"40"));

    fd::Sql h(db(), q(u"select * from 采购进货主表"));
    h.exec();
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.text(q(u"货单辅助编号")), q(u"2026121201"));
    EXPECT_EQ(h.text(q(u"单据类型")), q(u"进货"));
    EXPECT_EQ(h.date(q(u"填表日期")), QDate(2026, 12, 10));
    EXPECT_EQ(h.money(q(u"应付货款")), m(u"40"));
    EXPECT_EQ(h.money(q(u"实付货款")), m(u"20"));
    EXPECT_EQ(h.text(q(u"供货商")), q(u"好运食品"));
    EXPECT_EQ(h.text(q(u"采购备注")), q(u"备注"));

    fd::Sql c(db(), q(u"select * from 消费主表"));
    c.exec();
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.text(q(u"类型")), q(u"采购进货"));
    EXPECT_EQ(c.money(q(u"现金收取")), m(u"-20")); // money out, as a number
    // 类型2 lists the document's item names joined by commas.
    EXPECT_EQ(c.text(q(u"类型2")), q(u"啤酒,面粉"));
    EXPECT_EQ(c.text(q(u"单据编号")), q(u"JH2026121201"));
    EXPECT_TRUE(c.boolean(q(u"交款完毕")));
    EXPECT_EQ(c.date(q(u"结帐日期")), QDate(2026, 12, 10));

    EXPECT_EQ(db().scalarMoney(q(u"select 金额 from 采购进货明细表 where 项目名称='面粉'")), m(u"10"));
    // An ingredient is received even when it does not count stock otherwise.
    EXPECT_EQ(stockOf(db(), u"面粉"), st(u"2.5", u"10", u"4"));

    // A return of 1 at 3 with 3 paid writes +3 in 现金收取, the opposite sign of a purchase. Its 3
    // goes to 应收帐款 rather than 应付货款.
    const QString ret = save(doc(DocKind::Return, {{u"啤酒", u"1", u"3"}}, u"3"));
    EXPECT_EQ(db().scalarMoney(q(u"select 现金收取 from 消费主表 where 单据编号=:n"), {{q(u"n"), ret}}), m(u"3"));
    EXPECT_EQ(db().scalarMoney(q(u"select 应收帐款 from 采购进货主表 where 货单编号=:n"), {{q(u"n"), ret}}), m(u"3"));
    // Loss documents write no cash-flow row.
    save(doc(DocKind::Loss, {{u"啤酒", u"1", u"3"}}));
    // Two rows remain, one for the purchase and one for the return.
    EXPECT_EQ(count(db(), "select count(*) from 消费主表"), 2);
}

TEST_P(Documents, NumbersOfTheDay)
{
    // The day comes from the test clock, not from any document date.
    const QString day = q(u"20261212");
    // Allowing negative stock lets the later returns and losses go below zero without a refusal.
    db().exec(q(u"update 库存减少模式 set 允许负数='是'"));
    // Yesterday's documents do not count.
    db().exec(q(u"insert into 采购进货主表 (货单编号, 货单辅助编号, 单据类型) values ('JH2026121107', '2026121107', '进货')"));
    // The row dated the 11th does not raise today's count, so numbering starts at 01.
    EXPECT_EQ(save(doc(DocKind::Purchase, {{u"啤酒", u"1", u"1"}})), q(u"JH") + day + q(u"01"));
    EXPECT_EQ(save(doc(DocKind::Purchase, {{u"啤酒", u"1", u"1"}})), q(u"JH") + day + q(u"02"));
    EXPECT_EQ(save(doc(DocKind::Return, {{u"啤酒", u"1", u"1"}})), q(u"TH") + day + q(u"01"));
    EXPECT_EQ(save(doc(DocKind::Loss, {{u"啤酒", u"1", u"1"}})), q(u"BS") + day + q(u"01"));
    // Returns follow returns only; purchases follow both.
    db().exec(q(u"insert into 采购进货主表 (货单编号, 货单辅助编号, 单据类型) values ('TH2026121205', '2026121205', '退货')"));
    // The inserted TH…05 lifts the next purchase to 06, although today's purchases had only
    // reached 02.
    EXPECT_EQ(save(doc(DocKind::Purchase, {{u"啤酒", u"1", u"1"}})), q(u"JH") + day + q(u"06"));
    EXPECT_EQ(save(doc(DocKind::Return, {{u"啤酒", u"1", u"1"}})), q(u"TH") + day + q(u"06"));
    // The count is a number: after 99 comes 100.
    db().exec(q(u"insert into 报损主表 (货单编号, 货单辅助编号) values ('BS2026121299', '2026121299')"));
    // The count grows to three digits.
    EXPECT_EQ(save(doc(DocKind::Loss, {{u"啤酒", u"1", u"1"}})), q(u"BS") + day + q(u"100"));
    EXPECT_EQ(save(doc(DocKind::Loss, {{u"啤酒", u"1", u"1"}})), q(u"BS") + day + q(u"101"));
    // nextAuxNumber returns the number without the BS prefix.
    EXPECT_EQ(fd::inventory::nextAuxNumber(session(), DocKind::Loss), day + q(u"102"));
    // The next day starts again.
    v->clock.set(QDateTime(QDate(2026, 12, 13), QTime(0, 0, 1)));
    EXPECT_EQ(save(doc(DocKind::Loss, {{u"啤酒", u"1", u"1"}})), q(u"BS2026121301"));
}

TEST_P(Documents, RefusalsWriteNothing)
{
    // Leaves 4 in stock, so a return of 5 is above it.
    save(doc(DocKind::Purchase, {{u"啤酒", u"4", u"2"}}));
    struct Case {
        const char* what;
        fd::inventory::DocumentRequest request;
        const char16_t* text;
    };
    // Only the first unknown item is named. Lines of the same item are checked in turn: after the
    // first loss of 3, only 1 is left for the second line of 2.
    const Case cases[] = {
        {"purchase of an unknown item",
         doc(DocKind::Purchase, {{u"啤酒", u"1", u"1"}, {u"可乐", u"1", u"1"}, {u"雪碧", u"1", u"1"}}),
         u"可乐没有在商品资料里设置，不能入库,请打开基础资料设置进行菜品设置"},
        {"return above the stock", doc(DocKind::Return, {{u"啤酒", u"5", u"2"}}),
         u"啤酒库存不足，当前库存只有4，不能退货"},
        {"two lines together above the stock", doc(DocKind::Loss, {{u"啤酒", u"3", u"2"}, {u"啤酒", u"2", u"2"}}),
         u"啤酒库存不足，当前库存只有1，不能报损"},
    };
    for (const Case& c : cases) {
        // Comparing the dump before and after shows a refused save writes no row at all, the
        // header row included.
        const QString before = dump();
        const auto r = fd::inventory::saveDocument(session(), c.request);
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.text(), q(c.text)) << c.what;
        EXPECT_EQ(dump(), before) << c.what;
    }
    // Without the right, nothing either.
    session().op.rights[2] = QStringLiteral("0111");
    const QString before = dump();
    const auto r = fd::inventory::saveDocument(session(), doc(DocKind::Purchase, {{u"啤酒", u"1", u"1"}}));
    EXPECT_EQ(r.code(), fd::Refusal::Code::NoRight);
    EXPECT_EQ(dump(), before);
}

TEST_P(Documents, NegativeStockWhenTheVenueAllowsIt)
{
    // With 4 worth 8, a return of 5 at 2 leaves -1 worth -2 and the cost stays 2. A loss of 1 then
    // gives -2 worth -4.
    save(doc(DocKind::Purchase, {{u"啤酒", u"4", u"2"}}));
    db().exec(q(u"update 库存减少模式 set 允许负数='是'"));
    save(doc(DocKind::Return, {{u"啤酒", u"5", u"2"}}));
    EXPECT_EQ(stockOf(db(), u"啤酒"), st(u"-1", u"-2", u"2"));
    save(doc(DocKind::Loss, {{u"啤酒", u"1", u"2"}}));
    EXPECT_EQ(stockOf(db(), u"啤酒"), st(u"-2", u"-4", u"2"));
}

TEST_P(Documents, DeletionTouchesOnlyStockCountingItems)
{
    // The ingredient was received, but its stock is not taken back.
    const QString n = save(doc(DocKind::Purchase, {{u"面粉", u"3", u"2"}, {u"啤酒", u"2", u"1"}}));
    const QString other = save(doc(DocKind::Purchase, {{u"啤酒", u"1", u"1"}}));
    ASSERT_TRUE(fd::inventory::deleteDocument(session(), n).ok());
    // 面粉 keeps the 3 worth 6 it received, while 啤酒 falls back to the 1 of the other document.
    EXPECT_EQ(stockOf(db(), u"面粉"), st(u"3", u"6", u"2"));
    EXPECT_EQ(stockOf(db(), u"啤酒"), st(u"1", u"1", u"1"));
    // Only the other document's detail line and cash row remain.
    EXPECT_EQ(count(db(), "select count(*) from 采购进货明细表"), 1);
    EXPECT_EQ(count(db(), "select count(*) from 消费主表"), 1);
    EXPECT_EQ(db().scalar(q(u"select 货单编号 from 采购进货主表")).toString(), other);
    // A takeout order with the same number in 单据编号 keeps its row.
    db().exec(q(u"insert into 消费主表 (类型, 单据编号) values ('外卖结账', :n)"), {{q(u"n"), other}});
    ASSERT_TRUE(fd::inventory::deleteDocument(session(), other).ok());
    // The takeout row shares the deleted number in 单据编号 but survives, so deletion does not pick
    // cash rows by that number alone.
    EXPECT_EQ(db().scalar(q(u"select 类型 from 消费主表")).toString(), q(u"外卖结账"));
    // Deleted again (another station was first): refused, nothing changes.
    const QString before = dump();
    // Deleting a number that is no longer stored is refused with 该单据已被删除.
    const auto again = fd::inventory::deleteDocument(session(), other);
    EXPECT_EQ(again.text(), q(u"该单据已被删除"));
    EXPECT_EQ(dump(), before);
}

TEST_P(Documents, PaymentsReduceTheOpenAmountOnce)
{
    // 10 at 3 is 30 owed with 5 paid, leaving 25 open. Paying 10.5 leaves 14.5 open, and settled
    // becomes 5 + 10.5 = 15.5.
    const QString n = save(doc(DocKind::Purchase, {{u"啤酒", u"10", u"3"}}, u"5"));
    const QString r = save(doc(DocKind::Return, {{u"啤酒", u"2", u"3"}}));
    auto account = fd::inventory::documentAccount(session(), n);
    ASSERT_TRUE(account.ok());
    EXPECT_EQ(account->open(), m(u"25"));
    ASSERT_TRUE(fd::inventory::payDocument(session(), n, m(u"10.5")).ok());
    EXPECT_EQ(fd::inventory::documentAccount(session(), n)->open(), m(u"14.5"));
    EXPECT_EQ(fd::inventory::documentAccount(session(), n)->settled, m(u"15.5"));
    // A return's payment is money received, on its own columns.
    ASSERT_TRUE(fd::inventory::payDocument(session(), r, m(u"6")).ok());
    account = fd::inventory::documentAccount(session(), r);
    EXPECT_EQ(account->type, q(u"退货"));
    EXPECT_EQ(account->open(), m(u"0"));
    EXPECT_EQ(db().scalarMoney(q(u"select 实付货款 from 采购进货主表 where 货单编号=:n"), {{q(u"n"), r}}), m(u"0"));
    // An unknown number gets the same refusal text as a deleted one.
    EXPECT_EQ(fd::inventory::payDocument(session(), q(u"JH000"), m(u"1")).text(), q(u"该单据已被删除"));
}

TEST_P(Documents, AFailureAtAnyStatementLeavesAllOrNothing)
{
    save(doc(DocKind::Purchase, {{u"啤酒", u"10", u"3"}}));
    const auto request = doc(DocKind::Purchase, {{u"啤酒", u"5", u"4.5"}, {u"面粉", u"2", u"1"}}, u"4");
    // The first pass cuts a save. The second saves one more copy first, then cuts the deletion of
    // that copy.
    for (const bool deleting : {false, true}) {
        QString number;
        if (deleting)
            number = save(request);
        const QString before = dump();
        bool finished = false;
        // failAt walks the statements one at a time, up to a bound of 60. A run stops the walk
        // when the cut never fires, or when the dump changed because the commit had already gone
        // through.
        for (int failAt = 1; !finished; ++failAt) {
            ASSERT_LT(failAt, 60) << "the step never finished";
            // FailAtStatement makes statement number failAt throw; cut() reports whether it did.
            fdtest::FailAtStatement failure(db(), failAt);
            try {
                const bool ok = deleting ? fd::inventory::deleteDocument(session(), number).ok()
                                         : fd::inventory::saveDocument(session(), request).ok();
                EXPECT_TRUE(ok);
            } catch (const fd::DbError&) {
                // A DbError is expected only when the cut fired.
                EXPECT_TRUE(failure.cut());
            }
            if (!failure.cut()) {
                finished = true;
            } else if (dump() != before) {
                // Cut after the commit's own statement: all of it is there.
                finished = true;
            } else {
                // Unchanged after a cut means everything was rolled back, so the next statement is
                // tried.
                continue;
            }
        }
        EXPECT_NE(dump(), before) << (deleting ? "deletion" : "save");
        // The first pass saved once (10 + 5); the second saved and deleted again.
        EXPECT_EQ(stockOf(db(), u"啤酒"), st(u"15", u"52.5", u"3.5"));
    }
}

TEST_P(Documents, TwoStationsSavingAtOnce)
{
    const int perStation = 6;
    std::vector<QString> numbers(2 * perStation);
    // Each thread opens its own connection and session and saves six documents.
    const auto run = [&](int station) {
        auto conn = this->station();
        fdtest::DbSession s(*conn);
        for (int k = 0; k < perStation; ++k) {
            // k = 2 and k = 5 are returns, so each station saves 4 purchases of 3 and 2 returns of
            // 1.
            const auto kind = k % 3 == 2 ? DocKind::Return : DocKind::Purchase;
            const auto r = fd::inventory::saveDocument(s, doc(kind, {{u"啤酒", kind == DocKind::Return ? u"1" : u"3",
                                                                      u"2"}}));
            // A refusal stores its text in place of a number, which then fails the prefix check
            // below.
            numbers[size_t(station * perStation + k)] = r.ok() ? r->number : r.text();
        }
    };
    std::thread a(run, 0);
    std::thread b(run, 1);
    a.join();
    b.join();
    const std::set<QString> distinct(numbers.begin(), numbers.end());
    // All 12 entries being distinct means the two stations never took the same number.
    EXPECT_EQ(distinct.size(), numbers.size());
    for (const QString& n : numbers)
        EXPECT_TRUE(n.startsWith(u"JH20261212") || n.startsWith(u"TH20261212")) << n.toStdString();
    EXPECT_EQ(count(db(), "select count(*) from 采购进货主表"), 2 * perStation);
    // 8 purchases of 3, 4 returns of 1, all at 2: every one landed on the stock.
    EXPECT_EQ(stockOf(db(), u"啤酒"), st(u"20", u"40", u"2"));
}

TEST_P(Documents, PrintedAsStored)
{
    session().venueInfo.name = q(u"好再来");
    // 10 × 3.25 = 32.50 and 1.5 × 2 = 3.00 give 35.50 owed with 12 paid. The loss of 2 at 3.25
    // prints as 6.50.
    const QString n = save(doc(DocKind::Purchase, {{u"啤酒", u"10", u"3.25"}, {u"面粉", u"1.5", u"2"}}, u"12"));
    const QString loss = save(doc(DocKind::Loss, {{u"啤酒", u"2", u"3.25"}}));
    for (const QString& number : {n, loss})
        ASSERT_TRUE(fd::inventory::printDocument(session(), number).ok());
    ASSERT_EQ(v->capture.documents.size(), 2u);
    EXPECT_TRUE(v->capture.documents[0].preview);
    EXPECT_EQ(v->capture.documents[0].rows,
              (QStringList{q(u"好再来采购进货单"), q(u"单据编号：JH2026121201\t日期：2026-12-12"),
                           q(u"供货商：好运食品\t经手员工：admin"), q(u"---"), q(u"商品名称\t数量\t单位成本\t金额"),
                           q(u"啤酒\t10\t3.25\t32.50"), q(u"面粉\t1.5\t2\t3.00"), q(u"---"),
                           q(u"应付货款：35.50\t实付货款：12.00"), q(u"备注：备注")}));
    EXPECT_EQ(v->capture.documents[1].rows.first(), q(u"好再来库存报损单"));
    EXPECT_TRUE(v->capture.documents[1].rows.contains(q(u"报损金额：6.50")));
    // Printing an unknown number gets the same refusal as the other calls.
    EXPECT_EQ(fd::inventory::printDocument(session(), q(u"JH1")).text(), q(u"该单据已被删除"));
}

FD_INSTANTIATE_BOTH_ENGINES(Documents);
