// Collecting takeout orders one at a time and in a batch, deleting them into
// the log, and what the desk lists.
#include "biz/takeout/deletion.h"
#include "biz/takeout/desk.h"
#include "biz/takeout/payment.h"
#include "support.h"

#include <gtest/gtest.h>

using namespace totest;
using fd::Money;
using fd::takeout::Payment;
using fd::takeout::PaymentMode;

namespace {

// Fixture helpers enter standard orders and read single columns of a bill by its number.
class TakeoutMoney : public MenuVenue {
protected:
    // An unpaid order of 70 (or paid in cash).
    QString order(bool paid = false, const char16_t* address = u"幸福路1号")
    {
        fd::takeout::NewOrder o = threeLines();
        o.paidInCash = paid;
        o.customer.address = q(address);
        auto r = fd::takeout::newOrder(session(), o);
        EXPECT_TRUE(r.ok());
        return r.ok() ? r->orderNo : QString();
    }
    QString column(const QString& no, const char16_t* col)
    {
        // The column name is spliced into the SQL text, and only the order number is bound.
        return db().scalar(q(u"select ") + q(col) + q(u" from 消费主表 where 流水号=:n"), {{q(u"n"), no}}).toString();
    }
    Money money(const QString& no, const char16_t* col)
    {
        return Money::fromVariant(db().scalar(q(u"select ") + q(col) + q(u" from 消费主表 where 流水号=:n"), {{q(u"n"), no}}));
    }

};

} // namespace

TEST_P(TakeoutMoney, OnePaymentCollectsOnceOnly)
{
    // 50 in cash plus 20 in vouchers make up the 70 due.
    const QString no = order();
    Payment p;
    p.orderNo = no;
    p.cash = m(u"50");
    p.voucher = m(u"20");
    ASSERT_TRUE(fd::takeout::payOrder(session(), p).ok());
    EXPECT_EQ(column(no, u"类型"), q(u"外卖结账"));
    EXPECT_EQ(money(no, u"实收"), m(u"70"));
    EXPECT_EQ(money(no, u"现金收取"), m(u"50"));
    EXPECT_EQ(money(no, u"代金卷收取"), m(u"20"));

    // Once collected, the bill can be neither paid nor signed for again, and its header row stays
    // unchanged.
    const QStringList before = dump(db(), u"消费主表");
    EXPECT_EQ(fd::takeout::payOrder(session(), p).text(), q(u"已经收款完毕，不能再收款了"));
    p.mode = PaymentMode::SignedFor;
    EXPECT_EQ(fd::takeout::payOrder(session(), p).text(), q(u"已经收款完毕，不能再收款了"));
    EXPECT_EQ(dump(db(), u"消费主表"), before);
}

TEST_P(TakeoutMoney, PartsMustAddUpAndSigningMakesACreditBill)
{
    const QString no = order();
    Payment p;
    p.orderNo = no;
    // 69.9 against 70 due is refused and writes nothing.
    p.cash = m(u"69.9");
    const QStringList before = dump(db(), u"消费主表");
    EXPECT_EQ(fd::takeout::payOrder(session(), p).text(), q(u"联合结账金额与应付金额不等"));
    EXPECT_EQ(dump(db(), u"消费主表"), before);

    p.mode = PaymentMode::SignedFor; // the amounts do not matter when signing
    ASSERT_TRUE(fd::takeout::payOrder(session(), p).ok());
    // Signing sets type 外卖挂单 and marks the bill settled, with nothing received or taken in cash.
    EXPECT_EQ(column(no, u"类型"), q(u"外卖挂单"));
    // Only one bill exists, so the unfiltered select reads this order.
    EXPECT_EQ(column(no, u"交款完毕"), db().scalar(q(u"select 交款完毕 from 消费主表")).toString());
    EXPECT_TRUE(db().scalar(q(u"select 交款完毕 from 消费主表")).toBool());
    EXPECT_EQ(money(no, u"实收"), Money());
    EXPECT_EQ(money(no, u"现金收取"), Money());
}

TEST_P(TakeoutMoney, StoredValueNeedsACardThatCoversIt)
{
    const QString no = order();
    // The card holds 50 in stored value.
    db().exec(q(u"insert into 会员卡表 (卡号, 姓名, 储值金额) values ('8001', '张三', :v)"), {{q(u"v"), m(u"50")}});
    Payment p;
    p.orderNo = no;
    p.cash = m(u"10");
    p.card = m(u"60");
    const QStringList before = dumpAll(db());
    // Without a card number on the bill, stored value is refused outright.
    EXPECT_EQ(fd::takeout::payOrder(session(), p).text(), q(u"该订单没有会员卡号，不能用储值支付"));
    EXPECT_EQ(dumpAll(db()), before);

    // Giving every bill (there is one) the card number makes the balance check next.
    db().exec(q(u"update 消费主表 set 会员卡号='8001'"));
    const QStringList withCard = dumpAll(db());
    // 60 on the card exceeds its 50 balance.
    EXPECT_EQ(fd::takeout::payOrder(session(), p).text(), q(u"会员卡支付金额大于会员卡余额"));
    EXPECT_EQ(dumpAll(db()), withCard);

    p.cash = m(u"20");
    // 20 + 50 = 70 is accepted and empties the card.
    p.card = m(u"50"); // exactly the balance
    ASSERT_TRUE(fd::takeout::payOrder(session(), p).ok());
    EXPECT_EQ(Money::fromVariant(db().scalar(q(u"select 储值金额 from 会员卡表 where 卡号='8001'"))), Money());
    EXPECT_EQ(money(no, u"会员卡收取"), m(u"50"));
}

TEST_P(TakeoutMoney, BatchCountsOnlyWhatItCollected)
{
    QStringList five;
    // Orders 0 and 1 are paid in cash, and order 4 goes to another address, so three are unpaid.
    for (int i = 0; i < 5; ++i)
        five << order(i < 2, i == 4 ? u"光明街9号" : u"幸福路1号");
    // A dine-in bill left unpaid is not a takeout order.
    db().exec(q(u"insert into 消费主表 (流水号, 类型, 手牌号, 交款完毕, 应收, 送餐日期) values ('X1', '结帐', 'A1', :f, :a, :d)"),
              {{q(u"f"), false}, {q(u"a"), m(u"9")}, {q(u"d"), v->clock.today()}});

    fd::takeout::BatchFilter f;
    // The unpaid dine-in bill X1 is not counted, which leaves the three unpaid takeout orders.
    EXPECT_EQ(fd::takeout::unpaidOrders(session(), f).size(), 3u);
    // The address filter matches part of 光明街9号.
    f.address = q(u"光明");
    ASSERT_EQ(fd::takeout::unpaidOrders(session(), f).size(), 1u);
    EXPECT_EQ(fd::takeout::unpaidOrders(session(), f).front().orderNo, five[4]);
    f.address.reset();
    // None of the orders fall on these delivery dates.
    f.deliveryDates = {v->clock.today().addDays(1), v->clock.today().addDays(2)};
    EXPECT_TRUE(fd::takeout::unpaidOrders(session(), f).empty());

    // Two orders were already paid and X1 is no takeout order, so 3 of the 6 are collected.
    EXPECT_EQ(fd::takeout::batchPay(session(), five + QStringList{q(u"X1")}).collected, 3);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(column(five[i], u"类型"), q(u"外卖结账"));
        if (i >= 2) {
            EXPECT_EQ(money(five[i], u"实收"), m(u"70"));
        }
    }
    // A batch collection records the full 70 as cash.
    EXPECT_EQ(money(five[4], u"现金收取"), m(u"70"));
    EXPECT_EQ(column(q(u"X1"), u"类型"), q(u"结帐"));
    // Run again, the batch finds nothing left to collect.
    EXPECT_EQ(fd::takeout::batchPay(session(), five).collected, 0);
}

TEST_P(TakeoutMoney, DeletionLogsTheOrderUnderOneKeyAndGivesStockBack)
{
    const QString kept = order();
    const QString gone = order();
    // Two orders of 2 beers each leave 96.
    EXPECT_EQ(stockOf(db(), u"啤酒"), m(u"96"));
    // The deletion is stamped with the clock's time, which deletedAt is compared with below.
    v->clock.set(QDateTime(v->clock.today(), QTime(23, 59, 10)));
    const auto d = fd::takeout::deleteOrder(session(), {gone, {}});
    ASSERT_TRUE(d.ok()) << d.text().toStdString();
    // The deleted order's beers and fish come back, and the kept order's fish stays taken (48).
    EXPECT_EQ(stockOf(db(), u"啤酒"), m(u"98"));
    EXPECT_EQ(stockOf(db(), u"鱼"), m(u"48"));
    EXPECT_EQ(count(db(), q(u"select count(*) from 消费主表")), 1);
    EXPECT_EQ(count(db(), q(u"select count(*) from 消费详细 where 流水号='%1'").arg(kept)), 3);

    const auto orders = fd::takeout::deletedOrders(session(), v->clock.today(), v->clock.today());
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].orderNo, gone);
    EXPECT_EQ(orders[0].deletionNo, d->deletionNo);
    EXPECT_EQ(orders[0].deletedAt, v->clock.now());
    EXPECT_EQ(orders[0].due, m(u"70"));
    EXPECT_EQ(fd::takeout::deletedLinesOf(session(), d->deletionNo).size(), 3u);
    EXPECT_EQ(fd::takeout::deletedLines(session(), v->clock.today(), v->clock.today()).size(), 3u);
    EXPECT_TRUE(fd::takeout::deletedOrders(session(), v->clock.today().addDays(1), v->clock.today().addDays(1)).empty());

    // A log row left without a number is not stamped with the next deletion.
    db().exec(q(u"insert into 订单删除主表 (流水号) values ('stray')"));
    // The next deletion gets its own number, and the stray row keeps a null 删除编号.
    const auto d2 = fd::takeout::deleteOrder(session(), {kept, {}});
    ASSERT_TRUE(d2.ok());
    EXPECT_NE(d2->deletionNo, d->deletionNo);
    EXPECT_EQ(count(db(), q(u"select count(*) from 订单删除主表 where 删除编号 is null")), 1);
    EXPECT_EQ(count(db(), q(u"select count(*) from 订单删除明细表 where 删除编号=%1").arg(d2->deletionNo)), 3);
    // A second deletion of the same order finds nothing.
    EXPECT_EQ(fd::takeout::deleteOrder(session(), {kept, {}}).code(), fd::Refusal::Code::NotFound);
}

TEST_P(TakeoutMoney, APaidOrderIsDeletedOnlyWithTheRightOrAGrant)
{
    const QString paid = order(true);
    const QString unpaid = order();
    // Deleting an unpaid order succeeds with this rights string as well.
    session().op.rights[1] = q(u"1111011111"); // without "帐单删除"
    EXPECT_TRUE(fd::takeout::deleteOrder(session(), {unpaid, {}}).ok());
    const QStringList before = dumpAll(db());
    EXPECT_EQ(fd::takeout::deleteOrder(session(), {paid, {}}).code(), fd::Refusal::Code::NoRight);
    EXPECT_EQ(dumpAll(db()), before);
    // With 高级管理密码 set, a wrong password is refused and writes nothing, while the right one grants
    // the deletion.
    db().exec(q(u"update 酒店设置 set 高级管理密码='管理'"));
    EXPECT_EQ(fd::takeout::deleteOrder(session(), {paid, q(u"不对")}).text(), q(u"密码错误！！"));
    EXPECT_EQ(dumpAll(db()), before);
    EXPECT_TRUE(fd::takeout::deleteOrder(session(), {paid, q(u"管理")}).ok());
    EXPECT_EQ(count(db(), q(u"select count(*) from 消费主表")), 0);
}

TEST_P(TakeoutMoney, TheDeskListsTakeoutOrdersOfItsDays)
{
    const QString today = order();
    // The clock is moved back a day to enter yesterday's paid order, then returned.
    v->clock.advance(-24 * 3600);
    const QString yesterday = order(true);
    v->clock.advance(24 * 3600);
    // A dine-in bill and a card recharge of the same day are no takeout orders.
    db().exec(q(u"insert into 消费主表 (流水号, 类型, 手牌号, 结帐日期) values ('D1', '外卖结账', 'A1', :d)"),
              {{q(u"d"), v->clock.today()}});
    db().exec(q(u"insert into 消费主表 (流水号, 类型, 结帐日期) values ('C1', '会员卡充值', :d)"), {{q(u"d"), v->clock.today()}});

    const QDate d = v->clock.today();
    // Only today's takeout order is listed: D1 has a hand tag and C1 is a recharge, so both are
    // left out.
    auto list = fd::takeout::deskOrders(session(), d, d);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].orderNo, today);
    EXPECT_FALSE(list[0].paid);
    list = fd::takeout::deskOrders(session(), d.addDays(-1), d.addDays(-1));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].orderNo, yesterday);
    EXPECT_TRUE(list[0].paid);
    // A two-day range lists both orders.
    EXPECT_EQ(fd::takeout::deskOrders(session(), d.addDays(-1), d).size(), 2u);
    EXPECT_EQ(fd::takeout::orderLines(session(), today).size(), 3u);
}

TEST_P(TakeoutMoney, MenuCustomersAndCouriers)
{
    db().exec(q(u"insert into 美容类别 (类别) values ('热菜'), ('配料')"));
    // 全部 comes first, and 配料 is not offered.
    EXPECT_EQ(fd::takeout::menuCategories(session()), (QStringList{q(u"全部"), q(u"热菜")}));
    QStringList names;
    for (const auto& i : fd::takeout::menuItems(session(), q(u"全部")))
        names << i.name;
    // The ingredient 鱼 is no menu item, so three items remain.
    EXPECT_FALSE(names.contains(q(u"鱼")));
    EXPECT_EQ(names.size(), 3);
    const auto fish = fd::takeout::searchItems(session(), q(u"水煮"));
    ASSERT_EQ(fish.size(), 1u);
    EXPECT_EQ(fish[0].caption(), q(u"水煮鱼-48元"));

    db().exec(q(u"insert into 会员卡表 (姓名, 联系电话, 联系地址) values ('王五', '02088886666', '北京路'), ('赵六', '13988886666', '')"));
    // Both customers' phones contain 8888; the first one is returned.
    const auto c = fd::takeout::customerByPhone(session(), q(u"8888"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, q(u"王五")); // the first match
    EXPECT_FALSE(fd::takeout::customerByPhone(session(), q(u"777")));
    // The customer with an empty address adds no address.
    EXPECT_EQ(fd::takeout::knownAddresses(session()), QStringList{q(u"北京路")});

    db().exec(q(u"delete from 送餐员列表"));
    const auto id = fd::takeout::saveCourier(session(), {0, q(u" 小李 "), q(u"139")});
    ASSERT_TRUE(id.ok());
    // A name made only of spaces is refused.
    EXPECT_EQ(fd::takeout::saveCourier(session(), {0, q(u"  "), q(u"1")}).text(), q(u"员工姓名不能为空"));
    ASSERT_TRUE(fd::takeout::saveCourier(session(), {*id, q(u"小王"), q(u"138")}).ok());
    auto list = fd::takeout::couriers(session());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, q(u"小王"));
    fd::takeout::deleteCourier(session(), *id);
    EXPECT_TRUE(fd::takeout::couriers(session()).empty());
    // Saving under a deleted courier's id is NotFound rather than creating the courier again.
    EXPECT_EQ(fd::takeout::saveCourier(session(), {*id, q(u"小王"), q(u"138")}).code(), fd::Refusal::Code::NotFound);
}

FD_INSTANTIATE_BOTH_ENGINES(TakeoutMoney);
