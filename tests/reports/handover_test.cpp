// The shift handover: its figures over every kind of bill, the row it stores,
// the bills it closes (and those it leaves), a bill posted by another
// workstation while it runs, all-or-nothing, and its printouts.
#include "biz/reports/handover.h"
#include "support/statementcut.h"
#include "reports_support.h"

#include <gtest/gtest.h>
#include <functional>
#include <thread>

using namespace reportstest;
using fd::Money;
using fd::reports::HandoverRequest;

namespace {

const QDateTime Now(QDate(2026, 12, 12), QTime(22, 15, 30));
const QDateTime LastEnd(QDate(2026, 12, 12), QTime(8, 0, 0));

const QStringList StoredColumns{q(u"前班结余"), q(u"现金收入"), q(u"挂帐金额"), q(u"储值卡收入"),
                                q(u"代金卷收入"), q(u"信用卡收入"), q(u"营业款总额"), q(u"上交营业款"),
                                q(u"下放营业款"), q(u"交接金额"), q(u"交接员工"), q(u"交班时间"), q(u"交班日期")};

class Handover : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        if (HasFatalFailure())
            return;
        v = std::make_unique<fdtest::Venue>(engine());
        v->clock.set(Now);
        v->session().op.name = q(u"小李");
    }
    fd::Db& db() { return v->db(); }
    void previousHandover(const char16_t* amount)
    {
        db().exec(q(u"insert into 交班管理 (交班时间,交班日期,交接员工,交接金额) values (:t,:d,'老王',:a)"),
                  {{q(u"t"), LastEnd}, {q(u"d"), LastEnd.date()}, {q(u"a"), m(amount)}});
    }
    QString flags()
    {
        QStringList out;
        fd::Sql s(db(), q(u"select 流水号,交班完毕 from 消费主表 order by 流水号"));
        s.exec();
        while (s.next())
            out << s.text(q(u"流水号")) + u'=' + (s.isNull(q(u"交班完毕")) ? q(u"NULL") : s.text(q(u"交班完毕")));
        return out.join(u' ');
    }
    // What the operator confirms: the figures as the window shows them now.
    HandoverRequest request(const char16_t* in, const char16_t* down)
    {
        return {m(in), m(down), fd::reports::currentFigures(db(), v->clock.now())};
    }
    std::unique_ptr<fdtest::Venue> v;
};

// One bill of each kind the shift sees, with the figures worked out by hand:
// 现金收入 120 + 0 + 30 + 50 + 0 + 65 + 200 + 300 - 120 = 645 (the credit
// bill's deposit and a bill without one both count), 挂帐金额 80 - 30 = 50,
// 储值卡收入 50, 代金卷收入 10, 信用卡收入 25, 营业款总额 645 + 10 + 25 = 680.
void addShift(fd::Db& db)
{
    const Bill bills[] = {
        {u"01", u"堂食结账", {{q(u"现金收取"), u"100"}, {q(u"押金"), u"20"}, {q(u"应收"), u"120"}}},
        {u"02", u"堂食结账", {{q(u"会员卡收取"), u"50"}, {q(u"应收"), u"50"}}},
        {u"03", u"堂食挂单", {{q(u"应收"), u"80"}, {q(u"押金"), u"30"}}},
        {u"04", u"堂食结账", {{q(u"现金收取"), u"50"}, {q(u"应收"), u"50"}}}, // a credit bill repaid in cash
        {u"05", u"通用免单", {{q(u"现金收取"), u"0"}, {q(u"应收"), u"0"}}},
        {u"06", u"外卖结账",
         {{q(u"现金收取"), u"65"}, {q(u"信用卡收取"), u"25"}, {q(u"代金卷收取"), u"10"}, {q(u"应收"), u"100"}}},
        {u"07", u"会员卡充值", {{q(u"现金收取"), u"200"}}},
        {u"08", u"房租收入", {{q(u"现金收取"), u"300"}}},
        {u"09", u"水电费", {{q(u"现金收取"), u"-120"}}},
        // Not this shift's: handed over already, and a bill whose flag is empty.
        {u"10", u"堂食结账", {{q(u"现金收取"), u"999"}}, u"是"},
        {u"11", u"堂食结账", {{q(u"现金收取"), u"777"}}, u""},
    };
    for (const Bill& b : bills)
        addBill(db, b);
}

} // namespace

TEST(HandoverAmount, TakingsPlusCarriedPlusDownLessIn)
{
    fd::reports::HandoverFigures f;
    f.cash = m(u"450");
    f.voucher = m(u"30");
    f.creditCard = m(u"20");
    f.credit = m(u"999");      // not money the shift holds
    f.storedValue = m(u"888"); // likewise
    f.carried = m(u"50");
    EXPECT_EQ(f.takings(), m(u"500"));
    EXPECT_EQ(fd::reports::handoverAmount(f, m(u"100"), m(u"20")), m(u"470"));
}

TEST_P(Handover, FiguresOverEveryKindOfBill)
{
    previousHandover(u"50");
    addShift(db());
    const auto shown = fd::reports::currentFigures(db(), Now);
    const auto done = fd::reports::handOver(v->session(), request(u"100", u"20"));
    ASSERT_TRUE(done.ok()) << done.text().toStdString();
    for (const auto* f : {&shown, &done->figures}) {
        EXPECT_EQ(f->cash, m(u"645"));
        EXPECT_EQ(f->credit, m(u"50"));
        EXPECT_EQ(f->storedValue, m(u"50"));
        EXPECT_EQ(f->voucher, m(u"10"));
        EXPECT_EQ(f->creditCard, m(u"25"));
        EXPECT_EQ(f->takings(), m(u"680"));
        EXPECT_EQ(f->carried, m(u"50"));
        EXPECT_EQ(f->bills, 9);
    }
    EXPECT_EQ(done->amount, m(u"650")); // 680 + 50 + 20 - 100
    EXPECT_EQ(row(db(), q(u"select * from 交班管理 where 交接员工='小李'"), StoredColumns),
              q(u"50,645,50,50,10,25,680,100,20,650,小李,2026-12-12 22:15:30,2026-12-12 00:00:00"));
    EXPECT_EQ(db().scalar(q(u"select 当班时间 from 交班管理 where 交接员工='小李'")).toString(),
              q(u"2026-12-12 08:00:00 至 2026-12-12 22:15:30"));
    EXPECT_EQ(flags(), q(u"01=是 02=是 03=是 04=是 05=是 06=是 07=是 08=是 09=是 10=是 11="));
}

TEST_P(Handover, FirstHandoverStartsAtTheFirstBusinessWithNothingCarried)
{
    // No business yet: the shift is the moment of the handover.
    auto f = fd::reports::currentFigures(db(), Now);
    EXPECT_EQ(f.shiftText(), q(u"2026-12-12 22:15:30 至 2026-12-12 22:15:30"));
    EXPECT_EQ(f.carried, Money());
    EXPECT_EQ(f.bills, 0);
    // The first bill opens it; a register entry carries a day only, and an earlier
    // bill handed over already (or not open) is not this shift's.
    const struct {
        Bill bill;
        const char16_t* start;
    } cases[] = {
        {{u"01", u"堂食结账", {{q(u"现金收取"), u"10"}}, u"否", QDateTime(QDate(2026, 12, 12), QTime(12, 5, 9))},
         u"2026-12-12 12:05:09"},
        {{u"02", u"堂食结账", {{q(u"现金收取"), u"10"}}, u"否", QDateTime(QDate(2026, 12, 12), QTime(9, 30))},
         u"2026-12-12 09:30:00"},
        {{u"03", u"堂食结账", {{q(u"现金收取"), u"10"}}, u"是", QDateTime(QDate(2026, 12, 1), QTime(9, 30))},
         u"2026-12-12 09:30:00"},
    };
    for (const auto& c : cases) {
        addBill(db(), c.bill);
        EXPECT_EQ(fd::reports::currentFigures(db(), Now).shiftStart.toString(q(u"yyyy-MM-dd HH:mm:ss")), q(c.start))
            << q(c.bill.dailyNo).toStdString();
    }
    db().exec(q(u"insert into 消费主表 (类型,现金收取,结帐日期,录入类型,交款完毕,交班完毕) "
                u"values ('房租收入',:a,:d,'手工录入',:p,'否')"),
              {{q(u"a"), m(u"300")}, {q(u"d"), QDate(2026, 12, 11)}, {q(u"p"), true}});
    f = fd::reports::currentFigures(db(), Now);
    EXPECT_EQ(f.shiftText(), q(u"2026-12-11 00:00:00 至 2026-12-12 22:15:30"));

    const auto done = fd::reports::handOver(v->session(), request(u"0", u"0"));
    ASSERT_TRUE(done.ok()) << done.text().toStdString();
    EXPECT_EQ(db().scalar(q(u"select 当班时间 from 交班管理")).toString(),
              q(u"2026-12-11 00:00:00 至 2026-12-12 22:15:30"));
    EXPECT_EQ(done->amount, m(u"320"));
    // The next shift starts where this one ended, with what it left.
    const auto next = fd::reports::currentFigures(db(), Now.addSecs(3600));
    EXPECT_EQ(next.shiftText(), q(u"2026-12-12 22:15:30 至 2026-12-12 23:15:30"));
    EXPECT_EQ(next.carried, m(u"320"));
}

// The operator confirmed figures; a bill settled elsewhere before the handover
// runs, or a handover made elsewhere, changes them: nothing is stored unseen.
TEST_P(Handover, FiguresThatChangedSinceTheyWereConfirmedAreRefused)
{
    previousHandover(u"50");
    addShift(db());
    const QStringList before = dump(db(), {u"消费主表", u"交班管理"});
    const HandoverRequest confirmed = request(u"100", u"0");
    auto other = station(db());
    const struct {
        const char16_t* what;
        std::function<void()> change;
    } cases[] = {
        {u"a bill", [&] { addBill(*other, {u"12", u"堂食结账", {{q(u"现金收取"), u"500"}}}); }},
        {u"a free bill", [&] { addBill(*other, {u"13", u"通用免单", {}}); }},
        {u"a handover", [&] {
             other->exec(q(u"insert into 交班管理 (交班时间,交班日期,交接员工,交接金额) values (:t,:d,'老王',:a)"),
                         {{q(u"t"), Now.addSecs(-60)}, {q(u"d"), Now.date()}, {q(u"a"), m(u"0")}});
         }},
    };
    for (const auto& c : cases) {
        c.change();
        const QStringList changed = dump(db(), {u"消费主表", u"交班管理"});
        ASSERT_NE(changed, before) << q(c.what).toStdString();
        const auto done = fd::reports::handOver(v->session(), confirmed);
        ASSERT_FALSE(done.ok()) << q(c.what).toStdString();
        EXPECT_EQ(done.refusal().code, fd::Refusal::Code::Stale);
        EXPECT_EQ(dump(db(), {u"消费主表", u"交班管理"}), changed) << q(c.what).toStdString();
    }
    // Confirmed again as they are now, they are stored.
    const HandoverRequest again = request(u"100", u"0");
    const auto done = fd::reports::handOver(v->session(), again);
    ASSERT_TRUE(done.ok()) << done.text().toStdString();
    EXPECT_EQ(done->figures, again.confirmed);
    EXPECT_EQ(done->figures.cash, m(u"1145")); // 645 + 500, after the handover made elsewhere
}

TEST_P(Handover, ABillPostedMeanwhileIsNeitherCountedNorClosed)
{
    addShift(db());
    auto other = station(db());
    std::thread posting;
    bool posted = false;
    bool looking = false;
    db().setStatementHook([&] {
        // Right after the handover took its bills, another workstation posts one.
        if (posted || looking || !db().inTransaction())
            return;
        looking = true;
        const bool taken = db().scalar(q(u"select count(*) from 消费主表 where 交班完毕<>'否'")).toInt() > 2;
        looking = false;
        if (!taken)
            return;
        posted = true;
        posting = std::thread([&] {
            addBill(*other, {u"12", u"堂食结账", {{q(u"现金收取"), u"500"}}});
        });
        // The server lets the insert through at once; SQLite holds it until the
        // handover commits.
        if (engine() == fd::Engine::PostgreSQL)
            posting.join();
    });
    const auto done = fd::reports::handOver(v->session(), request(u"0", u"0"));
    db().setStatementHook({});
    if (posting.joinable())
        posting.join();
    ASSERT_TRUE(posted);
    ASSERT_TRUE(done.ok()) << done.text().toStdString();
    EXPECT_EQ(done->figures.cash, m(u"645"));
    EXPECT_EQ(flags(), q(u"01=是 02=是 03=是 04=是 05=是 06=是 07=是 08=是 09=是 10=是 11= 12=否"));
    EXPECT_EQ(fd::reports::currentFigures(db(), Now).cash, m(u"500"));
}

TEST_P(Handover, AFailureAnywhereLeavesTheShiftOpen)
{
    previousHandover(u"50");
    addShift(db());
    const QStringList before = dump(db(), {u"消费主表", u"交班管理"});
    int failAt = 1;
    for (bool cut = true; cut; ++failAt) {
        ASSERT_LT(failAt, 30) << "the step never finished";
        fdtest::FailAtStatement failure(db(), failAt);
        try {
            EXPECT_TRUE(fd::reports::handOver(v->session(), request(u"0", u"0")).ok());
        } catch (const fd::DbError& e) {
            EXPECT_EQ(e.text, q(u"磁盘已满"));
        }
        cut = failure.cut();
        // Cut anywhere, nothing is written; cut after the commit's own
        // statement, everything is.
        if (cut && dump(db(), {u"消费主表", u"交班管理"}) != before)
            break;
    }
    EXPECT_GT(failAt, 4);
    EXPECT_EQ(flags(), q(u"01=是 02=是 03=是 04=是 05=是 06=是 07=是 08=是 09=是 10=是 11="));
    EXPECT_EQ(db().scalar(q(u"select count(*) from 交班管理")).toInt(), 2);
}

TEST_P(Handover, HistoryOfOneOperatorAndDate)
{
    addShift(db());
    ASSERT_TRUE(fd::reports::handOver(v->session(), request(u"100", u"0")).ok());
    const auto rows = fd::reports::handoverHistory(db(), q(u"小李"), Now.date());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].takings, m(u"680"));
    EXPECT_EQ(rows[0].amount, m(u"580"));
    EXPECT_TRUE(fd::reports::handoverHistory(db(), q(u"小李"), Now.date().addDays(-1)).empty());
    EXPECT_TRUE(fd::reports::handoverHistory(db(), q(u"老王"), Now.date()).empty());
}

TEST_P(Handover, PrintoutsListTheOpenBillsWithTheirSums)
{
    addShift(db());
    addLines(db(), u"01", {{u"红烧肉", u"2", u"38"}});
    const fd::reports::HandedOver h{fd::reports::currentFigures(db(), Now), m(u"100"), m(u"20"), m(u"630"), q(u"小李")};
    const auto out = fd::reports::printHandover(v->session(), h, {});
    ASSERT_EQ(v->capture.documents.size(), 3u);
    EXPECT_EQ(out.jobs.size(), 3u);
    const QString sheet = v->capture.documents[0].rows.join(u'\n');
    for (const char16_t* want : {u"当班营业款", u"现金收入：\t645", u"营业款总额：\t680", u"交接金额：\t630",
                                 u"交接员工：\t小李"})
        EXPECT_TRUE(sheet.contains(q(want))) << q(want).toStdString() << " in\n" << sheet.toStdString();
    const QString bills = v->capture.documents[1].rows.join(u'\n');
    EXPECT_TRUE(bills.contains(q(u"交班帐单明细")));
    // 消费金额, 现金收取, 应收 ... summed over the nine open bills only.
    EXPECT_TRUE(bills.contains(q(u"合计：\t\t\t0\t595\t400\t0\t0\t10\t50\t25"))) << bills.toStdString();
    const QString lines = v->capture.documents[2].rows.join(u'\n');
    EXPECT_TRUE(lines.contains(q(u"红烧肉\t38\t2\t76"))) << lines.toStdString();
    // Only the ones ticked.
    v->capture.documents.clear();
    (void)fd::reports::printHandover(v->session(), h, {false, true, false});
    ASSERT_EQ(v->capture.documents.size(), 1u);
    EXPECT_EQ(v->capture.documents[0].jobName, q(u"交班帐单明细"));
}

FD_INSTANTIATE_BOTH_ENGINES(Handover);
