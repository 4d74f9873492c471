// The sales queries against sums worked out from the stored rows, the periods
// at midnight, the chart's scratch table, and the commission period's last day.
#include "biz/reports/sales.h"
#include "reports_support.h"

#include <gtest/gtest.h>
#include <map>

using namespace reportstest;
using fd::Money;
using fd::reports::Period;

namespace {

// Checks the sales queries against four bills spread over three days, with bills C and D one
// second either side of midnight. Each bill stores the same figure as 实收, 应收 and 现金收取, and its
// lines carry the bill's time. expectedTotals works out the per-item sums straight from the stored
// rows. The item totals, the day totals and the chart are compared with those sums or with each
// other. The chart writes its rows into a scratch table in the Venue's local database, which the
// tests read back.
const QDate Today(2026, 12, 12);

class Sales : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        if (HasFatalFailure())
            return;
        v = std::make_unique<fdtest::Venue>(engine());
        db().exec(q(u"insert into 服务项目 (项目名称,项目类别) values ('红烧肉','热菜'),('鱼香肉丝','热菜'),('啤酒','酒水')"));
        // Three days of bills; one just before midnight, one just after.
        const struct {
            const char16_t* no;
            QDateTime at;
            const char16_t* received;
            std::initializer_list<Line> lines;
        } bills[] = {
            {u"A", QDateTime(Today.addDays(-1), QTime(12, 0)), u"100.5", {{u"红烧肉", u"1", u"38"}, {u"啤酒", u"2", u"8.25"}}},
            {u"B", QDateTime(Today, QTime(9, 0)), u"60", {{u"红烧肉", u"1.5", u"38"}}},
            {u"C", QDateTime(Today, QTime(23, 59, 59)), u"20", {{u"鱼香肉丝", u"1", u"22"}, {u"啤酒", u"1", u"8.25"}}},
            {u"D", QDateTime(Today.addDays(1), QTime(0, 0, 1)), u"7", {{u"啤酒", u"3", u"8.25"}}},
        };
        for (const auto& b : bills) {
            addBill(db(), {b.no, u"堂食结账", {{q(u"实收"), b.received}, {q(u"应收"), b.received},
                                              {q(u"现金收取"), b.received}}, u"否", b.at});
            addLines(db(), b.no, b.lines, b.at);
        }
    }
    fd::Db& db() { return v->db(); }
    std::unique_ptr<fdtest::Venue> v;
};

// Per item, summed here from the stored lines of the bills in the period.
std::map<QString, std::pair<Money, Money>> expectedTotals(fd::Db& db, const Period& p)
{
    // Maps each 流水号 to its header time, so a line's period is judged by the time of its bill.
    std::map<QString, QDateTime> times;
    fd::Sql b(db, q(u"select 流水号,时间 from 消费主表"));
    b.exec();
    while (b.next())
        times[b.text(q(u"流水号"))] = b.dateTime(q(u"时间"));
    std::map<QString, std::pair<Money, Money>> out;
    fd::Sql l(db, q(u"select 流水号,消费项目,消费数量,金额 from 消费详细"));
    l.exec();
    while (l.next()) {
        const QDateTime at = times[l.text(q(u"流水号"))];
        // Both ends count, so a bill stamped exactly at p.to is inside the period.
        if (at < p.from || at > p.to)
            continue;
        // The first line of an item creates a pair of default-constructed Money, and the later
        // lines of that item add to it.
        auto& [quantity, amount] = out[l.text(q(u"消费项目"))];
        quantity += l.money(q(u"消费数量"));
        amount += l.money(q(u"金额"));
    }
    return out;
}

} // namespace

TEST_P(Sales, ItemTotalsEqualTheStoredLines)
{
    // Three periods: today alone, yesterday with today, and today with tomorrow, so the bills on
    // each side of midnight land in some periods and not in others.
    for (const Period& p : {Period::today(Today), Period::days(Today.addDays(-1), Today), Period::days(Today, Today.addDays(1))}) {
        std::map<QString, std::pair<Money, Money>> got;
        for (const auto& t : fd::reports::itemTotals(db(), p, {}, {}))
            got[t.item] = {t.quantity, t.amount};
        EXPECT_EQ(got, expectedTotals(db(), p)) << p.from.toString().toStdString();
    }
    // "当日": the bill just before midnight is today's, the one just after is not.
    QStringList today;
    // Today has B with one line and C with two, giving "B,C,C"; D, one second after midnight, is
    // not included. The list is sorted because only its membership is checked.
    for (const auto& l : fd::reports::soldLines(db(), Period::today(Today), {}))
        today << l.dailyNo;
    today.sort();
    EXPECT_EQ(today.join(u','), q(u"B,C,C"));
}

TEST_P(Sales, ItemFilters)
{
    const auto items = [&](const fd::reports::ItemFilter& f, const QString& like = {}) {
        QStringList out;
        for (const auto& t : fd::reports::itemTotals(db(), Period::days(Today.addDays(-1), Today.addDays(1)), f, like))
            out << t.item + u'=' + t.quantity.toString();
        return out.join(u',');
    };
    // Over all three days 红烧肉 sums to 1 (A) + 1.5 (B) = 2.5, and 鱼香肉丝 to 1 (C); 啤酒 is 酒水 and drops
    // out.
    EXPECT_EQ(items({q(u"热菜"), q(u"全部")}), q(u"红烧肉=2.5,鱼香肉丝=1"));
    EXPECT_EQ(items({q(u"热菜"), q(u"鱼香肉丝")}), q(u"鱼香肉丝=1"));
    EXPECT_EQ(items({}, q(u"肉")), q(u"红烧肉=2.5,鱼香肉丝=1"));
    // Both filters apply at once: no 酒水 item has 肉 in its name, so the result is empty.
    EXPECT_EQ(items({q(u"酒水"), QString()}, q(u"肉")), QString());
}

TEST_P(Sales, DayTotalsAndTheChartNumberTheDaysInOrder)
{
    // Yesterday has A alone at 100.5; today's cash is B plus C, 60 + 20 = 80.
    const auto totals = fd::reports::dayTotals(db(), Today.addDays(-1), Today);
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(totals[0].date, Today.addDays(-1));
    EXPECT_EQ(totals[0].amountDue, m(u"100.5"));
    EXPECT_EQ(totals[1].cash, m(u"80"));
    const auto bars = fd::reports::dayChart(db(), v->local(), Today.addDays(-1), Today.addDays(1));
    ASSERT_EQ(bars.size(), 3u);
    // 编号2 numbers the days from 1, so '2' is today with 80.
    EXPECT_EQ(row(v->local(), q(u"select * from 收入统计临时表 where 编号2='2'"), {q(u"日期"), q(u"金额")}),
              q(u"2026-12-12 00:00:00,80"));
    // An empty range empties the scratch table too.
    EXPECT_TRUE(fd::reports::dayChart(db(), v->local(), Today.addDays(5), Today.addDays(6)).empty());
    EXPECT_EQ(v->local().scalar(q(u"select count(*) from 收入统计临时表")).toInt(), 0);
}

// A day of every kind of bill: the summary and the chart give the same 应收,
// credit, free and unpaid takeout bills included, register entries (no 应收) not.
TEST_P(Sales, TheSummaryAndTheChartGiveTheSameAmountDue)
{
    // Two days after Today has no other bills, so this day holds only the six below.
    const QDateTime at(Today.addDays(2), QTime(13, 0));
    const Bill bills[] = {
        {u"E1", u"堂食结账", {{q(u"应收"), u"120"}, {q(u"实收"), u"120"}, {q(u"现金收取"), u"100"}, {q(u"押金"), u"20"}}},
        {u"E2", u"堂食挂单", {{q(u"应收"), u"80"}, {q(u"实收"), u"0"}}},
        {u"E3", u"通用免单", {{q(u"应收"), u"0"}, {q(u"实收"), u"0"}, {q(u"消费金额"), u"66"}}},
        {u"E4", u"外卖未收", {{q(u"应收"), u"45.5"}}},
        {u"E5", u"外卖结账", {{q(u"应收"), u"30"}, {q(u"实收"), u"30"}, {q(u"现金收取"), u"30"}}},
        {u"E6", u"会员卡充值", {{q(u"现金收取"), u"200"}}},
    };
    // Each Bill is copied so its time can be moved to that day.
    for (Bill b : bills) {
        b.time = at;
        addBill(db(), b);
    }
    const auto totals = fd::reports::dayTotals(db(), at.date(), at.date());
    const auto bars = fd::reports::dayChart(db(), v->local(), at.date(), at.date());
    ASSERT_EQ(totals.size(), 1u);
    ASSERT_EQ(bars.size(), 1u);
    // 120 + 80 + 0 + 45.5 + 30 = 275.5; E6 has no 应收 and adds nothing.
    EXPECT_EQ(totals[0].amountDue, m(u"275.5"));
    EXPECT_EQ(bars[0].amount, totals[0].amountDue);
    EXPECT_EQ(bars[0].date, totals[0].date);
    // Over several days, day by day.
    const auto allTotals = fd::reports::dayTotals(db(), Today.addDays(-1), at.date());
    const auto allBars = fd::reports::dayChart(db(), v->local(), Today.addDays(-1), at.date());
    ASSERT_EQ(allBars.size(), allTotals.size());
    for (std::size_t i = 0; i < allBars.size(); ++i)
        EXPECT_EQ(allBars[i].amount, allTotals[i].amountDue) << allTotals[i].date.toString().toStdString();
}

TEST_P(Sales, ReturnsAndCommissions)
{
    // Only B's single line is marked returned, so it alone should come back for today.
    db().exec(q(u"update 消费详细 set 退菜='退菜', 退菜原因='上错菜' where 流水号='B'"));
    // C has two lines and D one, each paying 1.5 to 小张, so there are three commission lines in
    // all.
    db().exec(q(u"update 消费详细 set 技师='小张', 提成=:p where 流水号 in ('C','D')"), {{q(u"p"), m(u"1.5")}});
    const auto returned = fd::reports::returnedLines(db(), Period::today(Today));
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0].returnReason, q(u"上错菜"));
    // The last day counts whole: C at 23:59:59 is in, D the next day is not.
    const auto totals = fd::reports::commissionTotals(db(), std::pair(Today, Today));
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_EQ(totals[0].commission, m(u"3"));
    // With no period, all three lines come back, D's included.
    EXPECT_EQ(fd::reports::commissionLines(db(), std::nullopt).size(), 3u);
}

FD_INSTANTIATE_BOTH_ENGINES(Sales);
