// Sold-out estimates of takeout orders: entered at the counter or on the phone
// they use up their dishes' estimates, corrections and deletions give them back.
#include "biz/reports/dailybills.h"
#include "biz/takeout/deletion.h"
#include "biz/takeout/order.h"
#include "support.h"

#include <gtest/gtest.h>

using namespace totest;
using fd::Money;
using fd::takeout::Correction;
using fd::takeout::NewOrder;

namespace {

// Fixture helpers set a dish's estimate and enter orders made only of rice lines plus one fish
// line, which has no estimate.
class TakeoutEstimate : public MenuVenue {
protected:
    void setEstimate(const char16_t* item, const char16_t* count)
    {
        // The estimate lives in 当前库存 of 服务项目, and the count is passed as money.
        db().exec(q(u"update 服务项目 set 当前库存=:n where 项目名称=:i"), {{q(u"n"), m(count)}, {q(u"i"), q(item)}});
    }
    static NewOrder rice(std::initializer_list<const char16_t*> quantities, bool byPhone = false)
    {
        // threeLines() supplies the customer and delivery; only its lines are replaced.
        NewOrder o = threeLines();
        o.lines.clear();
        for (const char16_t* n : quantities)
            o.lines.push_back(line(u"米饭", u"2", n));
        o.lines.push_back(line(u"水煮鱼", u"48", u"1")); // unlimited
        o.byPhone = byPhone;
        return o;
    }
    QString order(std::initializer_list<const char16_t*> quantities)
    {
        auto r = fd::takeout::newOrder(session(), rice(quantities));
        EXPECT_TRUE(r.ok()) << r.text().toStdString();
        // On a refusal the failure is already recorded, and an empty number is returned.
        return r.ok() ? r->orderNo : QString();
    }

};

} // namespace

TEST_P(TakeoutEstimate, AnOrderUsesUpTheEstimateOrIsRefusedWhole)
{
    struct Case {
        const char* what;
        std::initializer_list<const char16_t*> quantities;
        bool byPhone;
        const char16_t* refusal; // nullptr: saved
        const char16_t* left;
    };
    // Each case starts from an estimate of 5. At the counter 3 leaves 2, and by phone 2+3 leaves
    // 0. Six is refused. So is 4 plus 2: each line fits alone, but together the 6 exceed the 5.
    const Case cases[] = {
        {"counter", {u"3"}, false, nullptr, u"2"},
        {"phone", {u"2", u"3"}, true, nullptr, u"0"},
        {"all that is left", {u"5"}, false, nullptr, u"0"},
        {"one beyond", {u"6"}, false, u"米饭估清数量不足（剩余5），请在 库存管理→菜品估清 中设置", u"5"},
        {"two lines beyond together", {u"4", u"2"}, true,
         u"米饭估清数量不足（剩余5），请在 库存管理→菜品估清 中设置", u"5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing all bills first keeps each case from seeing the orders of earlier ones.
        db().exec(q(u"delete from 消费详细"));
        db().exec(q(u"delete from 消费主表"));
        setEstimate(u"米饭", u"5");
        const QStringList before = dumpAll(db());
        const auto r = fd::takeout::newOrder(session(), rice(c.quantities, c.byPhone));
        if (c.refusal) {
            EXPECT_EQ(r.text(), q(c.refusal));
            EXPECT_EQ(r.code(), fd::Refusal::Code::Conflict);
            EXPECT_EQ(dumpAll(db()), before); // nothing written
        } else {
            EXPECT_TRUE(r.ok()) << r.text().toStdString();
            EXPECT_EQ(count(db(), q(u"select count(*) from 消费主表")), 1);
        }
        EXPECT_EQ(stockOf(db(), u"米饭"), m(c.left));
        // The fish line never changes its dish from the unlimited marker.
        EXPECT_EQ(stockOf(db(), u"水煮鱼"), fd::basedata::unlimitedSoldOutCount());
    }
}

TEST_P(TakeoutEstimate, ACorrectionGivesTheOldLinesBackAndTakesTheNew)
{
    setEstimate(u"米饭", u"5");
    const QString no = order({u"3"});
    ASSERT_EQ(stockOf(db(), u"米饭"), m(u"2"));

    Correction c;
    c.orderNo = no;
    c.customer = threeLines().customer;
    c.deliveryDate = v->clock.today();
    c.deliveryTime = QTime(12, 0);
    c.lines = {line(u"米饭", u"2", u"4"), line(u"水煮鱼", u"48", u"2")};
    ASSERT_TRUE(fd::takeout::correctOrder(session(), c).ok());
    EXPECT_EQ(stockOf(db(), u"米饭"), m(u"1")); // 5 − 4, the 3 given back

    // Beyond the 5 the order could have: refused, the stored order as it was.
    const QStringList before = dumpAll(db());
    // With the order at 4 and 1 left, 1 + 4 = 5 can be had, so 6 is refused and the message
    // reports 5.
    c.lines = {line(u"米饭", u"2", u"6")};
    EXPECT_EQ(fd::takeout::correctOrder(session(), c).text(),
              q(u"米饭估清数量不足（剩余5），请在 库存管理→菜品估清 中设置"));
    EXPECT_EQ(dumpAll(db()), before);
    EXPECT_EQ(stockOf(db(), u"水煮鱼"), fd::basedata::unlimitedSoldOutCount());
}

TEST_P(TakeoutEstimate, EachDeletionGivesTheEstimateBackOnce)
{
    struct Case {
        const char* what;
        const char16_t* stockMode; // the estimate is counted whatever it says
        bool fromBusinessQuery;
    };
    // Every pairing of stock mode and deletion path is tried.
    for (const Case& c : {Case{"takeout desk", u"点单", false}, Case{"takeout desk, stock at checkout", u"结帐", false},
                          Case{"business query", u"点单", true}, Case{"business query, stock at checkout", u"结帐", true}}) {
        SCOPED_TRACE(c.what);
        db().exec(q(u"update 库存减少模式 set 模式=:m"), {{q(u"m"), q(c.stockMode)}});
        setEstimate(u"米饭", u"5");
        // 2 + 1 taken from 5 leaves 2.
        const QString no = order({u"2", u"1"});
        ASSERT_EQ(stockOf(db(), u"米饭"), m(u"2"));
        if (c.fromBusinessQuery)
            ASSERT_TRUE(fd::reports::deleteBill(session(), no).ok());
        else
            ASSERT_TRUE(fd::takeout::deleteOrder(session(), {no, {}}).ok());
        EXPECT_EQ(stockOf(db(), u"米饭"), m(u"5"));
        EXPECT_EQ(stockOf(db(), u"水煮鱼"), fd::basedata::unlimitedSoldOutCount());
        // Deleted again from the other place: gone, nothing given back twice.
        EXPECT_FALSE(fd::reports::deleteBill(session(), no).ok());
        EXPECT_FALSE(fd::takeout::deleteOrder(session(), {no, {}}).ok());
        // The failed second deletions leave the estimate at 5, not 8.
        EXPECT_EQ(stockOf(db(), u"米饭"), m(u"5"));
    }
}

FD_INSTANTIATE_BOTH_ENGINES(TakeoutEstimate);
