// The audit trail's cost: a 20-line checkout posted as the program does it (its
// header chained before the commit) and, alternated with it in the same run,
// the chain's own statements inside an open transaction, whose share of the
// posting is reported; and the check over 1,000,000 journal rows.
#include "biz/audit/audit.h"
#include "biz/checkout/posting.h"
#include "biz/session.h"
#include "data/database.h"
#include "data/schema.h"
#include "benchvenue.h"
#include "scratchdb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <vector>

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

// The shared bench venue, its operator named as the journal names him.
struct Venue : fdbench::BenchVenue {
    Venue(bool postgres, const QString& tag) : BenchVenue(postgres, tag)
    {
        if (ok)
            session->op.name = QStringLiteral("收银员");
    }
};

std::map<std::pair<bool, QString>, std::unique_ptr<Venue>>& venues()
{
    static std::map<std::pair<bool, QString>, std::unique_ptr<Venue>> all;
    return all;
}

Venue& venue(bool postgres, const QString& tag)
{
    auto& v = venues()[{postgres, tag}];
    if (!v)
        v = std::make_unique<Venue>(postgres, tag);
    return *v;
}

int tableCounter = 0;

// Each iteration posts a checkout (its chain included) and then, timed apart,
// chains the bill just posted once more inside a transaction of its own before
// its commit, from the digest its header's insert gave back: the work the audit
// trail adds to a posting. The counters are the
// medians in milliseconds and the share of the chain in the posting without it.
void postingAndChain(benchmark::State& state, bool postgres)
{
    Venue& v = venue(postgres, QStringLiteral("audit_post"));
    if (!v.ok) {
        state.SkipWithError("no database (set FRONTDESK_TEST_PG for the server)");
        return;
    }
    std::vector<double> posting, chain;
    for (auto _ : state) {
        const QString table = QStringLiteral("P%1").arg(tableCounter++);
        fdbench::openGroup(*v.db, table);
        const auto r = fdbench::checkoutRequest(*v.db, table);
        QElapsedTimer t;
        t.start();
        const auto result = fd::checkout::postCheckout(*v.session, r);
        posting.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!result) {
            state.SkipWithError(result.text().toStdString().c_str());
            break;
        }
        fd::Transaction tx(*v.db, fd::Transaction::Immediate);
        // The posting's header insert gives the digest back; read here, untimed.
        QString digest;
        {
            fd::Sql header(*v.db, s(u"select ") + fd::audit::chainedBillColumns() + s(u" from 消费主表 where 流水号=:n"));
            header.bind(s(u"n"), result->dailyNo).exec();
            header.next();
            digest = fd::audit::billDigest(header);
        }
        t.restart();
        fd::audit::chainBill(*v.db, result->dailyNo, digest);
        chain.push_back(double(t.nsecsElapsed()) / 1e6);
        tx.commit();
    }
    const double p = fdbench::median(posting), c = fdbench::median(chain);
    state.counters["posting_ms"] = p;
    state.counters["chain_ms"] = c;
    state.counters["chain_share_pct"] = p > c ? 100.0 * c / (p - c) : 0;
}

void BM_PostingAndChain_SQLite(benchmark::State& state) { postingAndChain(state, false); }
void BM_PostingAndChain_PostgreSQL(benchmark::State& state) { postingAndChain(state, true); }
BENCHMARK(BM_PostingAndChain_SQLite)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_PostingAndChain_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(200);

// 1,000,000 journal rows, once per engine and outside the timed part. The
// chain is computed here once, as the journal computes it; the rows go in
// without the journal's own statements: on SQLite one prepared insert per row,
// on the server 50,000 rows a statement made by the server from a series, with
// their chain values bound as one array.
constexpr int JournalRows = 1000000;
constexpr int FillBatch = 50000;

Venue& journalVenue(bool postgres)
{
    Venue& v = venue(postgres, QStringLiteral("audit_check"));
    if (!v.ok || fd::audit::head(*v.db).place >= JournalRows)
        return v;
    const fdbench::NoStatementTimeout filling(*v.db);
    fd::audit::JournalLine row;
    const QDateTime now = QDateTime::currentDateTime();
    row.at = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    row.op = v.session->op.name;
    row.station = fd::audit::workstation();
    row.action = fd::audit::actionWord(fd::audit::Action::BillDeleted);
    row.detail = QStringLiteral("堂食结账，20行");
    // Place g holds bill g-1 at (g-1) mod 500.
    std::vector<QString> values(size_t(JournalRows) + 1);
    for (int g = 1; g <= JournalRows; ++g) {
        row.place = g;
        row.bill = QString::number(g - 1);
        row.before = fd::Money::fromInt((g - 1) % 500);
        values[size_t(g)] = fd::audit::journalLink(values[size_t(g - 1)], row);
    }
    fd::Db& db = *v.db;
    db.exec(s(u"delete from 操作日志"));
    const QString columns = s(u"insert into 操作日志 (序号, 时间, 操作员, 工作站, 操作, 餐台, 单号, 原金额, 新金额, 内容, 原因, 链值) ");
    for (int first = 1; first <= JournalRows; first += FillBatch) {
        const int last = std::min(JournalRows, first + FillBatch - 1);
        fd::Transaction tx(db, fd::Transaction::Immediate);
        if (postgres) {
            QString array = QStringLiteral("{");
            for (int g = first; g <= last; ++g)
                array += values[size_t(g)] + (g < last ? u',' : u'}');
            fd::Sql fill(db, columns + s(u"select g, :时间, :操作员, :工作站, :操作, '', cast(g-1 as text), "
                                         u"cast(mod(g-1, 500) as numeric), 0, :内容, '', (cast(:链值 as text[]))[g-cast(:首 as integer)+1] "
                                         u"from generate_series(cast(:首 as integer), cast(:末 as integer)) as g"));
            fill.bind(s(u"时间"), row.at).bind(s(u"操作员"), row.op).bind(s(u"工作站"), row.station)
                .bind(s(u"操作"), row.action).bind(s(u"内容"), row.detail).bind(s(u"链值"), array)
                .bind(s(u"首"), first).bind(s(u"末"), last).exec();
        } else {
            fd::Sql fill(db, columns + s(u"values (:序号, :时间, :操作员, :工作站, :操作, '', :单号, :原金额, :新金额, "
                                         u":内容, '', :链值)"));
            for (int g = first; g <= last; ++g)
                fill.bind(s(u"序号"), g).bind(s(u"时间"), row.at).bind(s(u"操作员"), row.op)
                    .bind(s(u"工作站"), row.station).bind(s(u"操作"), row.action).bind(s(u"单号"), QString::number(g - 1))
                    .bind(s(u"原金额"), fd::Money::fromInt((g - 1) % 500)).bind(s(u"新金额"), fd::Money())
                    .bind(s(u"内容"), row.detail).bind(s(u"链值"), values[size_t(g)]).exec();
        }
        tx.commit();
    }
    db.exec(s(u"update 审计链头 set 序号=:序号, 链值=:链值 where 编号=1"),
            {{s(u"序号"), JournalRows}, {s(u"链值"), values.back()}});
    if (postgres)
        db.execRaw(s(u"analyze 操作日志"));
    return v;
}

void check(benchmark::State& state, bool postgres)
{
    Venue& v = journalVenue(postgres);
    if (!v.ok) {
        state.SkipWithError("no database (set FRONTDESK_TEST_PG for the server)");
        return;
    }
    for (auto _ : state) {
        const fd::audit::CheckResult r = fd::audit::check(*v.db);
        if (!r.intact || r.records != JournalRows) {
            state.SkipWithError(r.message.toStdString().c_str());
            break;
        }
    }
}

void BM_Check1M_SQLite(benchmark::State& state) { check(state, false); }
void BM_Check1M_PostgreSQL(benchmark::State& state) { check(state, true); }
BENCHMARK(BM_Check1M_SQLite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Check1M_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The connections closed while the application still runs.
    return fdbench::runBenchmarks(argc, argv, [] { venues().clear(); });
}
