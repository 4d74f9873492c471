// Entering and correcting takeout orders: the order written whole with its
// customer and stock, the numbers two workstations take, corrections.
#include "biz/audit/audit.h"
#include "biz/takeout/order.h"
#include "biz/takeout/payment.h"
#include "support/statementcut.h"
#include "support.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace totest;
using fd::Money;
using fd::takeout::Correction;
using fd::takeout::NewOrder;
using fd::takeout::Saved;

namespace {

// Fixture helpers save orders, format today's number prefix and open a second workstation
// connection.
class TakeoutOrder : public MenuVenue {
protected:
    Saved save(const NewOrder& o)
    {
        auto r = fd::takeout::newOrder(session(), o);
        EXPECT_TRUE(r.ok()) << r.text().toStdString();
        // A refusal is recorded as a failure and yields an empty Saved.
        return r.ok() ? r.value() : Saved{};
    }
    // Order numbers begin with the delivery clock's date as yyyyMMdd.
    QString today() const { return v->clock.today().toString(QStringLiteral("yyyyMMdd")); }
    // This opens another connection to the same database: by file path for SQLite, and for the
    // server by admin parameters whose database name is the connection's location.
    std::unique_ptr<fd::Db> station() const
    {
        if (engine() == fd::Engine::SQLite)
            return fd::Db::openSqlite(v->db().location());
        fd::PgParams p = fdtest::pgAdminParams();
        p.database = v->db().location();
        return fd::Db::openPostgres(p);
    }

};

} // namespace

TEST(TakeoutAmounts, RateAndWriteOffApplyToTheWholeSum)
{
    struct Case {
        const char16_t *sum, *rate, *writeOff, *after, *discount;
    };
    // The rate is in tenths: 9 means 90 %. For example, 100 × 0.9 − 2 = 88, so the discount is 12.
    // Likewise 33.3 × 0.85 − 0.3 = 28.005, with discount 5.295. Rate 10 leaves the sum as it is,
    // and rate 0 discounts all of it.
    const Case cases[] = {
        {u"100", u"9", u"2", u"88", u"12"},
        {u"70", u"10", u"0", u"70", u"0"},
        {u"33.3", u"8.5", u"0.3", u"28.005", u"5.295"},
        {u"10", u"0", u"0", u"0", u"10"},
    };
    for (const Case& c : cases) {
        // One line at quantity 1, so the line sum equals the case's sum.
        const auto a = fd::takeout::amountsOf({line(u"x", c.sum, u"1")}, m(c.rate), m(c.writeOff));
        EXPECT_EQ(a.afterDiscount(), m(c.after)) << q(c.sum).toStdString() << " at " << q(c.rate).toStdString();
        EXPECT_EQ(a.discount(), m(c.discount));
    }
}

TEST_P(TakeoutOrder, NewOrderWritesHeaderLinesCustomerAndStock)
{
    NewOrder o = threeLines();
    o.rate = m(u"9");
    o.writeOff = m(u"2");
    const Saved s = save(o);
    // The day's first order gets 0001 after the date.
    EXPECT_EQ(s.orderNo, today() + q(u"0001"));
    EXPECT_EQ(s.due, m(u"61")); // 70 × 0.9 − 2

    fd::Sql h(db(), q(u"select * from 消费主表 where 流水号=:n"));
    h.bind(q(u"n"), s.orderNo).exec();
    ASSERT_TRUE(h.next());
    // An unpaid takeout bill has type 外卖未收, with no hand tag and no cash.
    EXPECT_EQ(h.text(q(u"类型")), q(u"外卖未收"));
    EXPECT_FALSE(h.boolean(q(u"交款完毕")));
    EXPECT_TRUE(h.isNull(q(u"手牌号")));
    EXPECT_TRUE(h.isNull(q(u"现金收取")));
    EXPECT_EQ(h.money(q(u"应收")), m(u"61"));
    EXPECT_EQ(h.money(q(u"消费金额")), m(u"70"));
    EXPECT_EQ(h.money(q(u"优惠")), m(u"9"));
    EXPECT_EQ(h.money(q(u"抹零")), m(u"2"));
    EXPECT_EQ(h.money(q(u"打折比率")), m(u"9"));
    EXPECT_EQ(h.date(q(u"结帐日期")), v->clock.today());
    EXPECT_EQ(h.dateTime(q(u"时间")), v->clock.now());
    EXPECT_EQ(h.date(q(u"送餐日期")), o.deliveryAt.date());
    EXPECT_EQ(h.dateTime(q(u"送餐时间")).time(), o.deliveryAt.time());
    EXPECT_EQ(h.text(q(u"客户自动编号")), QString::number(s.customerId));
    EXPECT_EQ(h.text(q(u"会员姓名")), q(u"张三"));

    // The new customer is the one the insert made, even with others after it.
    EXPECT_EQ(db().scalar(q(u"select 姓名 from 会员卡表 where id=:id"), {{q(u"id"), s.customerId}}).toString(), q(u"张三"));
    EXPECT_EQ(count(db(), q(u"select count(*) from 消费详细 where 流水号='%1'").arg(s.orderNo)), 3);
    EXPECT_EQ(db().scalar(q(u"select 口味 from 消费详细 where 消费项目='水煮鱼'")).toString(), q(u"微辣"));
    // The beer line records its stock value as 5, that is 2 × 2.5.
    EXPECT_EQ(Money::fromVariant(db().scalar(q(u"select 库存金额 from 消费详细 where 消费项目='啤酒'"))), m(u"5"));

    // Two beers leave 98 of 100, and the stock value is 98 × 2.5 = 245.
    EXPECT_EQ(stockOf(db(), u"啤酒"), m(u"98"));
    EXPECT_EQ(stockOf(db(), u"啤酒", u"库存总额"), m(u"245"));
    EXPECT_EQ(stockOf(db(), u"鱼"), m(u"48"));

    // The same customer again: the panel's changes go to the stored customer.
    o.customer.id = s.customerId;
    o.customer.address = q(u"幸福路2号");
    o.paidInCash = true;
    const Saved paid = save(o);
    EXPECT_EQ(paid.orderNo, today() + q(u"0002"));
    EXPECT_EQ(paid.runningNo, s.runningNo + 1);
    EXPECT_EQ(paid.customerId, s.customerId);
    EXPECT_EQ(count(db(), q(u"select count(*) from 会员卡表")), 1);
    EXPECT_EQ(db().scalar(q(u"select 联系地址 from 会员卡表")).toString(), q(u"幸福路2号"));
    fd::Sql p(db(), q(u"select * from 消费主表 where 流水号=:n"));
    p.bind(q(u"n"), paid.orderNo).exec();
    ASSERT_TRUE(p.next());
    // An order paid in cash is saved straight as 外卖结账, with the full 61 due as cash.
    EXPECT_EQ(p.text(q(u"类型")), q(u"外卖结账"));
    EXPECT_TRUE(p.boolean(q(u"交款完毕")));
    EXPECT_EQ(p.money(q(u"现金收取")), m(u"61"));
}

TEST_P(TakeoutOrder, FirstOrderOfTheDayStartsAtOneWhateverEarlierDaysHold)
{
    // Yesterday's bill has number 9999 and running number 41. Today's number restarts at 0001
    // while the running number goes on to 42.
    db().exec(q(u"insert into 消费主表 (流水号, 总流水号, 类型, 手牌号, 结帐日期) values (:n, 41, '结帐', 'A1', :d)"),
              {{q(u"n"), v->clock.today().addDays(-1).toString(QStringLiteral("yyyyMMdd")) + q(u"9999")},
               {q(u"d"), v->clock.today().addDays(-1)}});
    const Saved s = save(threeLines());
    EXPECT_EQ(s.orderNo, today() + q(u"0001"));
    EXPECT_EQ(s.runningNo, 42);
}

TEST_P(TakeoutOrder, RefusedTicketsWriteNothing)
{
    struct Case {
        const char16_t* what;
        bool emptyCart;
        const char16_t* phone;
        const char16_t* message;
    };
    // A phone made only of spaces counts as empty.
    const Case cases[] = {
        {u"no line", true, u"13800001111", u"购物车不能空！！"},
        {u"no phone", false, u"  ", u"客户电话不能空！！"},
    };
    // One snapshot covers both refusals, so neither may write anything.
    const QStringList before = dumpAll(db());
    for (const Case& c : cases) {
        NewOrder o = threeLines();
        if (c.emptyCart)
            o.lines.clear();
        o.customer.phone = q(c.phone);
        const auto r = fd::takeout::newOrder(session(), o);
        ASSERT_FALSE(r.ok()) << q(c.what).toStdString();
        EXPECT_EQ(r.text(), q(c.message));
    }
    EXPECT_EQ(dumpAll(db()), before);
}

TEST_P(TakeoutOrder, AnOrderIsWrittenWholeOrNotAtAll)
{
    // Count the statements of a save, then fail the last one before the commit
    // (the third line) on the next save. The day's first order also sets up the
    // day's bill counter, so the count is taken on the second.
    NewOrder o = threeLines();
    // Reusing the first save's customer keeps later saves from adding customers.
    o.customer.id = save(o).customerId;
    int last = 0;
    {
        fdtest::FailAtStatement count(db(), 0);
        save(o);
        last = count.statements() - 1; // the commit is the last one counted
    }
    // The failing statement must come late in the save, after several writes.
    ASSERT_GT(last, 3);

    const QStringList before = dumpAll(db());
    {
        // The injected failure surfaces as a thrown fd::DbError, not as a refusal.
        fdtest::FailAtStatement cut(db(), last, q(u"断电"));
        EXPECT_THROW((void)fd::takeout::newOrder(session(), o), fd::DbError);
    }
    EXPECT_EQ(dumpAll(db()), before);
    // 0001 and 0002 are taken, so the next is 0003; the failed save used up no number.
    EXPECT_EQ(save(o).orderNo, today() + q(u"0003")); // the number was not used up
}

TEST_P(TakeoutOrder, TwoWorkstationsSavingAtOnceGetDistinctNumbers)
{
    // Two stations save 6 orders each, 12 in all.
    const int each = 6;
    std::vector<Saved> saved(2 * each);
    std::vector<QString> errors(2);
    const auto run = [&](int station) {
        // Each thread has its own connection and session on the same database.
        auto conn = this->station();
        fdtest::DbSession s(*conn);
        try {
            for (int k = 0; k < each; ++k) {
                auto r = fd::takeout::newOrder(s, threeLines());
                if (r.ok())
                    saved[size_t(station * each + k)] = r.value();
                else
                    errors[size_t(station)] = r.text();
            }
        } catch (const fd::DbError& e) {
            // A database error ends that station's remaining saves and is reported as its error.
            errors[size_t(station)] = e.text;
        }
    };
    std::thread a(run, 0);
    std::thread b(run, 1);
    a.join();
    b.join();
    EXPECT_EQ(errors[0], QString());
    EXPECT_EQ(errors[1], QString());
    std::set<QString> numbers;
    std::set<qlonglong> running;
    for (const Saved& s : saved) {
        numbers.insert(s.orderNo);
        running.insert(s.runningNo);
    }
    EXPECT_EQ(numbers.size(), size_t(2 * each));
    EXPECT_EQ(running.size(), size_t(2 * each));
    // Twelve distinct numbers, the highest being today's 0012, means 0001 to 0012 with none
    // skipped.
    EXPECT_EQ(*numbers.rbegin(), today() + QStringLiteral("%1").arg(2 * each, 4, 10, QLatin1Char('0')));
    EXPECT_EQ(count(db(), q(u"select count(*) from 消费详细")), 3 * 2 * each);
    // Two beers per order: 100 − 2 × 12 = 76.
    EXPECT_EQ(stockOf(db(), u"啤酒"), m(u"100") - m(u"2") * (2 * each));
}

TEST_P(TakeoutOrder, CorrectionReplacesLinesAndTakesStockOnce)
{
    const Saved s = save(threeLines());
    const QDateTime entered = v->clock.now();
    v->clock.advance(24 * 3600); // corrected the next day

    Correction c;
    c.orderNo = s.orderNo;
    c.customer = threeLines().customer;
    c.customer.id = s.customerId;
    c.customer.name = q(u"张三丰");
    c.lines = {line(u"啤酒", u"8", u"5"), line(u"米饭", u"2", u"1")}; // no more fish
    c.rate = m(u"10");
    c.writeOff = m(u"0");
    c.deliveryDate = v->clock.today();
    c.deliveryTime = QTime(12, 15);
    for (int twice = 0; twice < 2; ++twice) { // the same correction saved twice
        const auto r = fd::takeout::correctOrder(session(), c);
        ASSERT_TRUE(r.ok()) << r.text().toStdString();
        EXPECT_EQ(r->orderNo, s.orderNo);
        EXPECT_EQ(r->runningNo, s.runningNo);
        // At rate 10 with no write-off, 5 × 8 + 1 × 2 = 42.
        EXPECT_EQ(r->due, m(u"42"));
    }
    // The old 2 beers are given back and the new 5 taken once, even though the correction was
    // saved twice: 100 − 5 = 95, valued at 95 × 2.5 = 237.5.
    EXPECT_EQ(stockOf(db(), u"啤酒"), m(u"95"));
    EXPECT_EQ(stockOf(db(), u"啤酒", u"库存总额"), m(u"237.5"));
    EXPECT_EQ(stockOf(db(), u"鱼"), m(u"50")); // the fish given back
    // The fish returns to 50, valued at 50 × 3 = 150.
    EXPECT_EQ(stockOf(db(), u"鱼", u"库存总额"), m(u"150"));
    EXPECT_EQ(count(db(), q(u"select count(*) from 消费详细")), 2);
    EXPECT_EQ(count(db(), q(u"select count(*) from 消费主表")), 1);

    const auto o = fd::takeout::loadOrder(db(), s.orderNo);
    ASSERT_TRUE(o);
    // The entry time stays from the first save, while 结帐日期 moves to the correction's day.
    EXPECT_EQ(o->enteredAt, entered);
    EXPECT_EQ(o->type, q(u"外卖未收"));
    EXPECT_EQ(db().scalar(q(u"select 结帐日期 from 消费主表")).toDate(), v->clock.today());
    EXPECT_EQ(o->deliveryTime, QTime(12, 15));
    EXPECT_EQ(o->customer.name, q(u"张三丰"));
    EXPECT_EQ(db().scalar(q(u"select 姓名 from 会员卡表")).toString(), q(u"张三丰"));
    ASSERT_EQ(o->lines.size(), 2u);

    // "结账F5" stores it again but leaves the customer as stored.
    c.forPayment = true;
    c.customer.name = q(u"李四");
    ASSERT_TRUE(fd::takeout::correctOrder(session(), c).ok());
    // The stored name is still the one from the earlier correction.
    EXPECT_EQ(db().scalar(q(u"select 姓名 from 会员卡表")).toString(), q(u"张三丰"));
}

TEST_P(TakeoutOrder, APaidOrVanishedOrderIsNotCorrected)
{
    NewOrder o = threeLines();
    // A paid order is refused with the "already delivered" message.
    o.paidInCash = true;
    const Saved s = save(o);
    Correction c;
    c.orderNo = s.orderNo;
    c.customer = o.customer;
    c.customer.id = s.customerId;
    c.lines = {line(u"米饭", u"2", u"1")};
    c.deliveryDate = v->clock.today();
    const QStringList before = dumpAll(db());
    auto r = fd::takeout::correctOrder(session(), c);
    EXPECT_EQ(r.text(), q(u"该定单已经发货完毕，无法修改该定单内容，如果想修改内容，请另外开单！！"));
    // A number that no order has is refused as NotFound, and nothing is written in either case.
    c.orderNo = q(u"209901010001");
    r = fd::takeout::correctOrder(session(), c);
    EXPECT_EQ(r.code(), fd::Refusal::Code::NotFound);
    EXPECT_EQ(dumpAll(db()), before);
}

// Every takeout bill is chained when it is saved, corrected and paid; a rate or
// write-off typed on the ticket is journaled from the lines' sum to what is due.
TEST_P(TakeoutOrder, TheAuditTrailChainsEachBillAndJournalsATypedDiscount)
{
    const auto journal = [this] {
        // Each journal row reads as operation|order number|content, in entry order.
        return db().texts(q(u"select 操作 || '|' || 单号 || '|' || 内容 from 操作日志 order by 序号"));
    };
    const Saved plain = save(threeLines());
    // An order with no typed rate or write-off writes no journal row.
    EXPECT_TRUE(journal().isEmpty());

    NewOrder o = threeLines();
    o.rate = m(u"9");
    o.writeOff = m(u"2");
    const Saved given = save(o);
    // The typed rate 9 and write-off 2 are journaled as one row, taking the bill from 70 to 61.
    EXPECT_EQ(journal(), QStringList{q(u"抹零优惠超限|") + given.orderNo + q(u"|折扣率9，抹零2")});
    EXPECT_EQ(db().scalarMoney(q(u"select 原金额 from 操作日志")), m(u"70"));
    EXPECT_EQ(db().scalarMoney(q(u"select 新金额 from 操作日志")), m(u"61"));

    Correction c;
    c.orderNo = plain.orderNo;
    c.customer = threeLines().customer;
    c.customer.id = plain.customerId;
    c.lines = {line(u"米饭", u"2", u"1")};
    c.deliveryDate = v->clock.today();
    ASSERT_TRUE(fd::takeout::correctOrder(session(), c).ok());
    fd::takeout::Payment p;
    p.orderNo = given.orderNo;
    p.cash = m(u"61");
    ASSERT_TRUE(fd::takeout::payOrder(session(), p).ok());
    // The correction and the payment are chained but add no journal rows.
    EXPECT_EQ(journal().size(), 1);
    fd::audit::CheckResult r = fd::audit::check(db());
    EXPECT_TRUE(r.intact) << r.message.toStdString();

    // A paid takeout bill edited behind the program's back is found.
    db().exec(q(u"update 消费主表 set 现金收取=:a where 流水号=:n"), {{q(u"a"), m(u"1")}, {q(u"n"), given.orderNo}});
    r = fd::audit::check(db());
    EXPECT_FALSE(r.intact);
}

FD_INSTANTIATE_BOTH_ENGINES(TakeoutOrder);
