// Several workstations posting into one venue on the server at once: 1, 2, 4 and
// 8 processes, each with its own connection and session, settle their own tables'
// 20-line bills through postCheckout as fast as they can. Prints per count the
// postings per second of all of them together and the p50/p99 of one posting.
//
//   parallel_posting_bench [postings per process, default 200]
//
// Needs FRONTDESK_TEST_PG (the tests' keyword form). The venue (10,000 bills of
// history, then every group to settle) is made before any process starts; each
// process loads its groups before the start, so only the postings are timed.
// Run with the program itself as the worker: "parallel_posting_bench --worker
// <database> <first table> <count>".
#include "benchvenue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <sched.h>
#include <vector>

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

constexpr int HistoryBills = 10000;
constexpr int LinesPerHistoryBill = 10;
constexpr int BillLines = fdbench::GroupLines;
const int Counts[] = {1, 2, 4, 8};

qint64 wallNanos()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

QString tableName(int n) { return QStringLiteral("P%1").arg(n, 5, 10, QChar(u'0')); }

// Tables first .. first+count-1 occupied, as the ordering window leaves them.
void openGroups(fd::Db& db, int first, int count)
{
    QStringList tables;
    for (int k = first; k < first + count; ++k)
        tables << tableName(k);
    fdbench::openGroups(db, tables);
}

// One workstation: loads its groups, says "ready", waits for "go", posts them
// all; prints "lat <ns>" per posting and "span <start> <end>" (wall clock ns).
int worker(const QString& database, int first, int count)
{
    fd::PgParams p = fd::PgParams::fromKeywords(qEnvironmentVariable("FRONTDESK_TEST_PG"));
    p.database = database;
    auto db = fd::Db::openPostgres(p);
    fd::SystemClock clock;
    fd::Session session(db.get(), db.get(), clock);
    std::vector<fd::checkout::CheckoutRequest> requests;
    for (int k = first; k < first + count; ++k)
        requests.push_back(fdbench::checkoutRequest(*db, tableName(k)));
    std::printf("ready\n");
    std::fflush(stdout);
    char go[16] = {};
    if (!std::fgets(go, sizeof go, stdin))
        return 1;
    std::vector<qint64> latencies;
    latencies.reserve(requests.size());
    const qint64 start = wallNanos();
    for (const auto& r : requests) {
        QElapsedTimer t;
        t.start();
        const auto result = fd::checkout::postCheckout(session, r);
        latencies.push_back(t.nsecsElapsed());
        if (!result) {
            std::printf("error %s\n", result.text().toUtf8().constData());
            return 1;
        }
    }
    const qint64 end = wallNanos();
    for (const qint64 l : latencies)
        std::printf("lat %lld\n", static_cast<long long>(l));
    std::printf("span %lld %lld\n", static_cast<long long>(start), static_cast<long long>(end));
    return 0;
}

double percentile(std::vector<qint64> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return double(v[i]) / 1e6;
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromUtf8(f.readAll()).section(u' ', 0, 2);
}

QString priority()
{
    const int policy = sched_getscheduler(0);
    if (policy == SCHED_FIFO || policy == SCHED_RR) {
        sched_param sp{};
        sched_getparam(0, &sp);
        return QStringLiteral("real-time %1").arg(sp.sched_priority);
    }
    return QStringLiteral("normal");
}

struct Round {
    int processes = 0;
    double perSecond = 0;
    double p50 = 0, p99 = 0;
    QString loadBefore, loadAfter;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == u"--worker")
        return worker(args[2], args[3].toInt(), args[4].toInt());

    const int each = args.size() > 1 ? std::max(1, args[1].toInt()) : 200;
    fdbench::ScratchPgDatabase pg;
    if (!pg.make(QStringLiteral("parallel"))) {
        std::cerr << "set FRONTDESK_TEST_PG for the server" << std::endl;
        return 2;
    }
    {
        auto db = fd::Db::openPostgres(pg.params());
        fd::ensureSchema(*db, fd::Store::Venue);
        fdbench::fillBillHistory(*db, HistoryBills, LinesPerHistoryBill);
        int total = 0;
        for (const int n : Counts)
            total += n * each;
        openGroups(*db, 0, total);
        db->execRaw(QStringLiteral("analyze"));
    }

    std::vector<Round> rounds;
    int next = 0;
    for (const int n : Counts) {
        std::vector<std::unique_ptr<QProcess>> procs;
        for (int i = 0; i < n; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(app.applicationFilePath(), {QStringLiteral("--worker"), pg.name(), QString::number(next),
                                                 QString::number(each)});
            next += each;
            procs.push_back(std::move(p));
        }
        bool ok = true;
        for (auto& p : procs) {
            while (ok && !p->canReadLine())
                ok = p->waitForReadyRead(120000);
            if (!ok || p->readLine().trimmed() != "ready")
                ok = false;
        }
        if (!ok) {
            std::cerr << "a worker did not start" << std::endl;
            return 1;
        }
        Round r;
        r.processes = n;
        r.loadBefore = loadAverage();
        // Sent to every worker before waiting for any: QProcess writes only when asked to.
        for (auto& p : procs) {
            p->write("go\n");
            p->waitForBytesWritten(-1);
        }
        std::vector<qint64> latencies;
        qint64 start = 0, end = 0;
        for (auto& p : procs) {
            p->closeWriteChannel();
            p->waitForFinished(-1);
            const QList<QByteArray> lines = p->readAllStandardOutput().split('\n');
            for (const QByteArray& line : lines) {
                const QList<QByteArray> f = line.split(' ');
                if (f.value(0) == "lat") {
                    latencies.push_back(f.value(1).toLongLong());
                } else if (f.value(0) == "span") {
                    const qint64 a = f.value(1).toLongLong(), b = f.value(2).toLongLong();
                    start = start == 0 ? a : std::min(start, a);
                    end = std::max(end, b);
                } else if (f.value(0) == "error") {
                    std::cerr << line.constData() << std::endl;
                    return 1;
                }
            }
            if (p->exitCode() != 0) {
                std::cerr << "a worker failed" << std::endl;
                return 1;
            }
        }
        r.loadAfter = loadAverage();
        r.perSecond = end > start ? double(latencies.size()) * 1e9 / double(end - start) : 0;
        r.p50 = percentile(latencies, 0.50);
        r.p99 = percentile(latencies, 0.99);
        rounds.push_back(r);
    }

    // The bills are all there, once each, with distinct numbers.
    {
        auto db = fd::Db::openPostgres(pg.params());
        const qlonglong bills =
            db->scalar(s(u"select count(*) from 消费主表 where 总流水号 > :h"), {{s(u"h"), qlonglong(HistoryBills)}})
                .toLongLong();
        const qlonglong distinct =
            db->scalar(s(u"select count(distinct 流水号) from 消费主表 where 总流水号 > :h"),
                       {{s(u"h"), qlonglong(HistoryBills)}})
                .toLongLong();
        std::printf("bills posted: %lld, distinct numbers: %lld (expected %d)\n", bills, distinct, next);
    }
    const Round& one = rounds.front();
    std::printf("priority: %s; %d postings per process, %d-line bills, %d history bills\n",
                priority().toUtf8().constData(), each, BillLines, HistoryBills);
    std::printf("%-10s %12s %9s %9s %9s %9s  %s\n", "processes", "postings/s", "x one", "p50 ms", "p99 ms",
                "p99 x one", "load before -> after");
    for (const Round& r : rounds)
        std::printf("%-10d %12.1f %9.2f %9.2f %9.2f %9.2f  %s -> %s\n", r.processes, r.perSecond,
                    r.perSecond / one.perSecond, r.p50, r.p99, r.p99 / one.p99, r.loadBefore.toUtf8().constData(),
                    r.loadAfter.toUtf8().constData());
    return 0;
}
