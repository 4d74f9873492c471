// A checkout chains its bill header before its commit, and journals a free bill
// and a rate other than the member card's; two stations posting at once leave
// one unbroken chain.
#include "biz/audit/audit.h"
#include "checkout/support.h"

#include <gtest/gtest.h>
#include <latch>
#include <thread>

using namespace posttest;
namespace audit = fd::audit;

namespace {

class AuditPosting : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        if (HasFatalFailure())
            return;
        v = std::make_unique<fdtest::Venue>(engine());
        v->session().op.rights.fill(QString()); // every right
        setUpVenue(db());
    }
    fd::Db& db() { return v->db(); }
    QStringList actions() { return db().texts(q(u"select 操作 from 操作日志 order by 序号")); }
    std::unique_ptr<fdtest::Venue> v;
};

TEST_P(AuditPosting, TheHeaderIsChainedAndWaiversJournaled)
{
    const struct {
        const char* name;
        std::function<fd::checkout::CheckoutRequest(fd::Db&)> request;
        QStringList journaled;
    } cases[] = {
        {"cash", [](fd::Db& db) { return cashRequest(db); }, {}},
        {"at the card's own rate", [](fd::Db& db) { return storedRequest(db); }, {}},
        {"free",
         [](fd::Db& db) {
             auto r = cashRequest(db);
             waive(r);
             r.freeBill = true;
             return r;
         },
         {q(u"免单")}},
        {"a rate given at the counter",
         [](fd::Db& db) {
             auto r = cashRequest(db);
             r.rate = fd::Money::fromInt(9);
             r.discount = fd::Money::fromInt(10);
             r.amountDue = r.payment = fd::Money::fromInt(90);
             r.netDue = r.amountDue - r.deposit;
             r.change = r.payment - r.netDue;
             return r;
         },
         {q(u"抹零优惠超限")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const Outcome o = post(v->session(), c.request(db()));
        ASSERT_TRUE(o.ok) << o.text.toStdString();
        EXPECT_EQ(actions(), c.journaled);
        EXPECT_EQ(db().texts(q(u"select 流水号 from 账单链")), QStringList{o.dailyNo});
        EXPECT_EQ(audit::head(db()).place, c.journaled.size() + 1);
        const audit::CheckResult r = audit::check(db());
        EXPECT_TRUE(r.intact) << r.message.toStdString();
        // The settled bill changed by hand is found.
        db().exec(q(u"update 消费主表 set 实收=:x where 流水号=:n"), {{q(u"x"), fd::Money::fromInt(1)}, {q(u"n"), o.dailyNo}});
        EXPECT_FALSE(audit::check(db()).intact);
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
        std::unique_ptr<fd::Db> conn;
        if (engine() == fd::Engine::SQLite) {
            conn = fd::Db::openSqlite(db().location());
        } else {
            fd::PgParams p = fdtest::pgAdminParams();
            p.database = db().location();
            conn = fd::Db::openPostgres(p);
        }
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
