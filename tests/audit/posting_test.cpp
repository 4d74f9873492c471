// A checkout chains its bill header before its commit, and journals a free bill,
// a rate other than the member card's and a write-off beyond the venue's rounding;
// a repayment journals a free bill and a write-off beyond the bill's own; two
// stations posting at once leave one unbroken chain.
#include "biz/audit/audit.h"
#include "biz/checkout/repayment.h"
#include "checkout/support.h"

#include <gtest/gtest.h>
#include <latch>
#include <thread>

using namespace posttest;
namespace audit = fd::audit;

namespace {

class AuditPosting : public PostingVenue {
protected:
    // Each journal row as "操作 原金额→新金额 内容".
    QStringList journaled()
    {
        fd::Sql row(db(), q(u"select 操作, 原金额, 新金额, 内容 from 操作日志 order by 序号"));
        row.exec();
        QStringList out;
        while (row.next())
            out << row.text(0) + u' ' + row.money(1).toString() + u'→' + row.money(2).toString() + u' ' + row.text(3);
        return out;
    }
};

// Group A1 in cash with `writeOff` typed, its tea costing `tea` (two cups), the
// figures as the window computes them under the venue's rounding.
fd::checkout::CheckoutRequest writtenOff(fd::Db& db, fd::Session& session, const char16_t* tea, const char16_t* writeOff)
{
    db.exec(q(u"update 店内消费记录 set 单价=:p, 金额=:a where 消费项目='茶'"), {{q(u"p"), m(tea)}, {q(u"a"), m(tea) * m(u"2")}});
    auto r = cashRequest(db);
    fd::checkout::DueInput in;
    in.discountable = r.group.discountable;
    in.fixed = r.group.fixed;
    in.writeOff = q(writeOff);
    in.roundingMode = session.sz.roundingMode;
    in.deposit = r.group.deposit;
    const fd::checkout::Due due = fd::checkout::amountDue(in);
    r.consumption = due.consumption;
    r.writeOff = due.writeOff;
    r.amountDue = r.payment = due.amountDue;
    r.netDue = due.netDue;
    r.change = r.payment - r.netDue;
    return r;
}

TEST_P(AuditPosting, TheHeaderIsChainedAndWaiversJournaled)
{
    using Request = std::function<fd::checkout::CheckoutRequest(fd::Db&, fd::Session&)>;
    const struct {
        const char* name;
        Request request;
        QStringList journaled;
    } cases[] = {
        {"cash", [](fd::Db& db, fd::Session&) { return cashRequest(db); }, {}},
        {"at the card's own rate", [](fd::Db& db, fd::Session&) { return storedRequest(db); }, {}},
        {"free",
         [](fd::Db& db, fd::Session&) {
             auto r = cashRequest(db);
             waive(r);
             r.freeBill = true;
             return r;
         },
         {q(u"免单 100→0 ")}},
        {"a rate given at the counter",
         [](fd::Db& db, fd::Session&) {
             auto r = cashRequest(db);
             r.rate = fd::Money::fromInt(9);
             r.discount = fd::Money::fromInt(10);
             r.amountDue = r.payment = fd::Money::fromInt(90);
             r.netDue = r.amountDue - r.deposit;
             r.change = r.payment - r.netDue;
             return r;
         },
         {q(u"抹零优惠超限 100→90 折扣率9")}},
        // 100.4 rounds to 100 by itself: writing 0.4 off gives nothing more.
        {"a write-off within the rounding",
         [](fd::Db& db, fd::Session& s) { return writtenOff(db, s, u"20.2", u"0.4"); }, {}},
        {"a write-off beyond the rounding",
         [](fd::Db& db, fd::Session& s) { return writtenOff(db, s, u"20.2", u"5.4"); },
         {q(u"抹零优惠超限 100→95 抹零5.4")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const Outcome o = post(v->session(), c.request(db(), v->session()));
        ASSERT_TRUE(o.ok) << o.text.toStdString();
        EXPECT_EQ(journaled(), c.journaled);
        EXPECT_EQ(db().texts(q(u"select 流水号 from 账单链")), QStringList{o.dailyNo});
        EXPECT_EQ(audit::head(db()).place, c.journaled.size() + 1);
        const audit::CheckResult r = audit::check(db());
        EXPECT_TRUE(r.intact) << r.message.toStdString();
        // The settled bill changed by hand is found.
        db().exec(q(u"update 消费主表 set 实收=:x where 流水号=:n"), {{q(u"x"), fd::Money::fromInt(1)}, {q(u"n"), o.dailyNo}});
        EXPECT_FALSE(audit::check(db()).intact);
    }
}

// A credit bill repaid as free, or with a write-off typed beyond the bill's own
// and the rounding, is journaled; repaid as it stands, nothing.
TEST_P(AuditPosting, ARepaymentJournalsAFreeBillAndAWriteOffBeyondTheBills)
{
    using fd::checkout::RepaymentRequest;
    const struct {
        const char* name;
        std::function<void(RepaymentRequest&)> terms;
        QStringList journaled;
    } cases[] = {
        {"as the bill stands", [](RepaymentRequest&) {}, {}},
        {"free", [](RepaymentRequest& r) { r.terms.freeBill = true; }, {q(u"免单 100→0 ")}},
        {"a write-off typed", [](RepaymentRequest& r) { r.terms.writeOff = q(u"5"); }, {q(u"抹零优惠超限 100→95 抹零5")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto credit = cashRequest(db());
        credit.credit = credit.print = credit.creditConfirmed = true;
        waive(credit);
        const Outcome o = post(v->session(), credit);
        ASSERT_TRUE(o.ok) << o.text.toStdString();
        RepaymentRequest r;
        r.dailyNo = o.dailyNo;
        r.now = Now;
        c.terms(r);
        r.terms.roundingMode = v->session().sz.roundingMode;
        const fd::checkout::Due due = fd::checkout::repaymentDue(*fd::checkout::loadOwedBill(db(), o.dailyNo), r.terms);
        r.amountDue = due.amountDue;
        r.payment = due.payment;
        const auto repaid = fd::checkout::repayCredit(v->session(), r);
        ASSERT_TRUE(repaid.ok()) << repaid.text().toStdString();
        EXPECT_EQ(journaled(), c.journaled);
        const audit::CheckResult check = audit::check(db());
        EXPECT_TRUE(check.intact) << check.message.toStdString();
    }
}

TEST_P(AuditPosting, TwoStationsPostingAtOnceKeepOneChain)
{
    const int groups = 12;
    std::vector<fd::checkout::CheckoutRequest> requests;
    for (int i = 0; i < groups; ++i) {
        const QString t = QStringLiteral("T%1").arg(i);
        addTable(db(), t, t);
        addRow(db(), {u"T", u"茶", u"10", u"1"}, t);
        db().exec(q(u"update 店内消费记录 set 手牌号=:t where 主牌=:t"), {{q(u"t"), t}});
        requests.push_back(cashRequest(db(), t));
    }
    std::vector<Outcome> results(groups);
    std::latch start(2);
    const auto station = [&](int first) {
        std::unique_ptr<fd::Db> conn = PostingVenue::station();
        fdtest::DbSession session(*conn);
        start.arrive_and_wait();
        for (int k = first; k < groups; k += 2)
            results[size_t(k)] = post(session, requests[size_t(k)]);
    };
    std::thread a(station, 0);
    std::thread b(station, 1);
    a.join();
    b.join();
    for (const Outcome& o : results)
        EXPECT_TRUE(o.ok) << o.text.toStdString();
    const audit::CheckResult r = audit::check(db());
    EXPECT_TRUE(r.intact) << r.message.toStdString();
    EXPECT_EQ(r.records, groups);
}

FD_INSTANTIATE_BOTH_ENGINES(AuditPosting);

} // namespace
