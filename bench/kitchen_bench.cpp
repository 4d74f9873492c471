// The kitchen display under a busy evening: the kitchen-display program on a
// venue with 50 stations, one page (a WebSocket client) open per station, and
// 20 tickets a second committed by another connection, as the order commit
// writes them. Measures, for every ticket, the time from its commit to its
// arrival on its station's page. Target: every ticket within 1 s. The server
// variant needs FRONTDESK_TEST_PG (a fresh database is made on that server).
#include "biz/kitchen/access.h"
#include "biz/kitchen/tickets.h"
#include "biz/session.h"
#include "common/clock.h"
#include "data/database.h"
#include "data/schema.h"
#include "venuehome.h"
#include "benchmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

using fdbench::spin;

// Wraps a UTF-16 literal, so table, column and station names written in source reach the database
// and JSON lookups as QString.
QString s(const char16_t* text) { return QString::fromUtf16(text); }

// With a 1000 / 20 = 50 ms commit interval over 10 s, a run commits about 200 tickets, four per
// station.
constexpr int Stations = 50;
constexpr int PerSecond = 20;
constexpr int Seconds = 10;

// A ticket that never reached its page adds to committed but not to latencies; measure reports the
// difference as missed.
struct Run {
    std::vector<double> latencies; // ms, one per ticket that arrived
    int committed = 0;
};

// Each call builds a fresh venue and program folder and returns a Run with committed 0 when the
// database or the display process could not be started; measure stops on that.
Run scenario(benchmark::State& state, fd::Engine engine)
{
    QTemporaryDir home;
    // The kitchen-display child finds its program folder here.
    qputenv("FRONTDESK_HOME", home.path().toUtf8());
    // The process id in the database name keeps runs on one PostgreSQL server apart; the same name
    // is used to drop it at the end.
    auto db = fdbench::venueInHome(home.path(), engine,
                                   QStringLiteral("kds_bench_%1").arg(QCoreApplication::applicationPid()), state);
    if (!db)
        return {};
    fd::ensureSchema(*db, fd::Store::Venue);
    fd::SystemClock clock;
    fd::Session session(db.get(), db.get(), clock);
    session.folder = fd::ProgramFolder(home.path());
    session.op.rights.fill(QStringLiteral("111111111"));
    std::vector<std::pair<QString, QString>> keys;
    for (int i = 0; i < Stations; ++i) {
        const QString station = s(u"站点") + QString::number(i + 1);
        // One category per station, named after the station and pointing its kitchen printer
        // column at the same station.
        db->exec(s(u"insert into 美容类别 (类别, 后厨打印机) values (:类别, :站点)"),
                 {{s(u"类别"), station}, {s(u"站点"), station}});
        // Each (station, key) pair later builds that station's page URL, and seq % Stations picks
        // the pair for each ticket.
        keys.emplace_back(station, fd::kitchen::renewKey(session, station).value());
    }

    QProcess server;
    // Port 0 lets the display process choose a free port; it is learnt from the first line the
    // process writes.
    server.start(QString::fromUtf8(FD_KITCHEN_DISPLAY), {QStringLiteral("--address"), QStringLiteral("127.0.0.1"),
                                                      QStringLiteral("--port"), QStringLiteral("0")});
    QString line;
    // Waits at most 300 × 100 ms = 30 s for that line.
    for (int i = 0; i < 300 && line.isEmpty(); ++i) {
        server.waitForReadyRead(100);
        if (server.canReadLine())
            line = QString::fromUtf8(server.readLine());
    }
    // Takes the text after the last colon and drops slashes: a line ending ":40123/" gives 40123.
    // No line gives 0 and the run is skipped.
    const int port = line.mid(line.lastIndexOf(u':') + 1).remove(u'/').trimmed().toInt();
    if (port == 0) {
        state.SkipWithError("kitchen-display did not start");
        return {};
    }

    // Every page receives its station's whole list; a ticket counts when it
    // first shows on its page.
    std::map<QString, qint64> committedAt; // item name -> ms
    // One timer for commits and arrivals, so a latency is arrival ms minus commit ms on the same
    // base.
    QElapsedTimer clockMs;
    clockMs.start();
    Run run;
    std::vector<std::unique_ptr<QWebSocket>> pages;
    int connected = 0;
    for (const auto& [station, key] : keys) {
        auto socket = std::make_unique<QWebSocket>();
        QObject::connect(socket.get(), &QWebSocket::connected, [&] { ++connected; });
        // Only the first dish of each ticket is read, which is enough because every committed
        // ticket has exactly one dish. Erasing the entry makes later lists that repeat the ticket
        // count nothing.
        QObject::connect(socket.get(), &QWebSocket::textMessageReceived, [&](const QString& text) {
            const qint64 now = clockMs.elapsed();
            const QJsonArray tickets = QJsonDocument::fromJson(text.toUtf8()).object().value(s(u"tickets")).toArray();
            for (const QJsonValue& t : tickets) {
                const QString item =
                    t.toObject().value(s(u"dishes")).toArray().at(0).toObject().value(s(u"item")).toString();
                const auto it = committedAt.find(item);
                if (it == committedAt.end())
                    continue;
                run.latencies.push_back(double(now - it->second));
                committedAt.erase(it);
            }
        });
        QString url = fd::kitchen::pageUrl(QStringLiteral("127.0.0.1"), port, station, key);
        url.replace(QStringLiteral("http://"), QStringLiteral("ws://")).replace(QStringLiteral("/?"), QStringLiteral("/ws?"));
        socket->open(QUrl(url));
        pages.push_back(std::move(socket));
    }
    // Waits up to 200 × 50 ms = 10 s for all pages, then goes on regardless; tickets for a page
    // that never connected end up as missed.
    for (int i = 0; i < 200 && connected < Stations; ++i)
        spin(50);
    spin(500); // the first lists

    // 20 tickets a second, each on the next station, from this connection.
    QTimer commits;
    commits.setInterval(1000 / PerSecond);
    int seq = 0;
    QObject::connect(&commits, &QTimer::timeout, [&] {
        const QString item = s(u"菜") + QString::number(seq);
        fd::kitchen::Ticket t;
        // Stations take turns: seq 0 goes to the first pair, seq 50 back to it; tables cycle T1 to
        // T30.
        t.station = keys[size_t(seq % Stations)].first;
        t.table = QStringLiteral("T%1").arg(seq % 30 + 1);
        t.type = s(u"点菜");
        t.orderedAt = clock.now();
        t.dishes.push_back({seq + 1, item, fd::Money::fromInt(1), {}, false});
        // One transaction per ticket; the commit time is taken after commit() returns, so the
        // write itself is not part of the latency.
        fd::Transaction tx(*db);
        fd::kitchen::recordTickets(*db, {t});
        tx.commit();
        committedAt[item] = clockMs.elapsed();
        ++seq;
        ++run.committed;
    });
    commits.start();
    spin(Seconds * 1000);
    commits.stop();
    // Tickets that arrive after these 2 s are counted as missed.
    spin(2000); // the last ones on their way
    server.terminate();
    server.waitForFinished(5000);
    if (engine == fd::Engine::PostgreSQL) {
        // The connection is closed before the drop, since PostgreSQL does not drop a database that
        // still has connections.
        db.reset();
        fd::PgParams p = fd::PgParams::fromKeywords(qEnvironmentVariable("FRONTDESK_TEST_PG"));
        fd::Db::openPostgres(p)->execRaw(QStringLiteral("drop database if exists kds_bench_%1")
                                             .arg(QCoreApplication::applicationPid()));
    }
    return run;
}

void measure(benchmark::State& state, fd::Engine engine)
{
    for (auto _ : state) {
        Run run = scenario(state, engine);
        if (run.committed == 0)
            return;
        std::sort(run.latencies.begin(), run.latencies.end());
        // Index floor(q × (n − 1)) of the sorted list: with 200 arrivals, p99 is element
        // floor(0.99 × 199) = 197.
        const auto at = [&](double q) {
            return run.latencies.empty() ? 0.0 : run.latencies[size_t(q * double(run.latencies.size() - 1))];
        };
        state.counters["tickets"] = run.committed;
        state.counters["missed"] = run.committed - int(run.latencies.size());
        state.counters["p50_ms"] = at(0.5);
        state.counters["p99_ms"] = at(0.99);
        state.counters["max_ms"] = run.latencies.empty() ? 0.0 : run.latencies.back();
        state.counters["over_1s"] =
            double(std::count_if(run.latencies.begin(), run.latencies.end(), [](double ms) { return ms > 1000; }));
    }
}
void BM_KitchenDisplay_50Stations_20PerSecond_SQLite(benchmark::State& state) { measure(state, fd::Engine::SQLite); }
void BM_KitchenDisplay_50Stations_20PerSecond_PostgreSQL(benchmark::State& state)
{
    measure(state, fd::Engine::PostgreSQL);
}
// One iteration, as a scenario already lasts over 12 s of spinning plus setup.
BENCHMARK(BM_KitchenDisplay_50Stations_20PerSecond_SQLite)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_KitchenDisplay_50Stations_20PerSecond_PostgreSQL)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) { return fdbench::runBenchmarks(argc, argv); }
