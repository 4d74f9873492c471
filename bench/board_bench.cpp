// The table board of a large venue: 1,000 tables in 10 areas with 20,000 open
// lines. Refreshing every page and refreshing one table.
#include "app/tdm.h"
#include "biz/console/board.h"
#include "biz/session.h"
#include "common/sixbit.h"
#include "common/gbk.h"
#include "data/schema.h"
#include "data/upgrade.h"
#include "forms/console/tmain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Fills the venue in one transaction: ten areas, then 1,000 tables T0000 to T0999 spread over them
// by i % 10, then 20,000 open lines.
void fill(fd::Db& db)
{
    fd::Transaction tx(db);
    for (int a = 0; a < 10; ++a)
        db.exec(QStringLiteral("insert into 包房区域 (包房区域) values (:a)"), {{QStringLiteral("a"), QStringLiteral("区域%1").arg(a)}});
    fd::Sql t(db, QStringLiteral("insert into 手牌表 (手牌号, 包房区域, 使用状态, 主牌, 人数) values (:n, :a, :s, :n, 2)"));
    // Every third table, counting from T0000, is left 空闲 and the rest 占用, which gives 334 free
    // tables and 666 occupied ones.
    for (int i = 0; i < 1000; ++i)
        t.bind(QStringLiteral("n"), QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0')))
            .bind(QStringLiteral("a"), QStringLiteral("区域%1").arg(i % 10))
            .bind(QStringLiteral("s"), i % 3 == 0 ? QStringLiteral("空闲") : QStringLiteral("占用"))
            .exec();
    fd::Sql l(db, QStringLiteral("insert into 店内消费记录 (手牌号, 主牌, 消费项目, 单价, 消费数量, 金额) "
                                 "values (:n, :n, '宫保鸡丁', 18.5, 1, 18.5)"));
    // Each value of i % 1000 comes up 20 times. A line meant for a multiple of three moves to the
    // next table, so i = 3 lands on T0004, which then holds 40 lines while T0002 holds 20.
    for (int i = 0; i < 20000; ++i) {
        int table = i % 1000;
        if (table % 3 == 0)
            table += 1;
        l.bind(QStringLiteral("n"), QStringLiteral("T%1").arg(table % 1000, 4, 10, QLatin1Char('0'))).exec();
    }
    tx.commit();
}

// One board fixture per benchmark run: a temporary home, the data module opened on it, and a
// session and main window built on that module. ok stays false when the server is asked for but
// FRONTDESK_TEST_PG is unset, or when the module is not Ready.
struct Setup {
    QTemporaryDir home;
    std::unique_ptr<fd::TDM> dm;
    fd::SystemClock clock;
    std::unique_ptr<fd::Session> session;
    std::unique_ptr<fd::Tmain> main;
    QString pgDatabase;
    bool ok = false;

    explicit Setup(bool postgres)
    {
        qputenv("FRONTDESK_HOME", home.path().toLocal8Bit());
        {
            // The patch connection lives in its own block, so it is closed before the data module
            // opens.
            auto p = fd::Db::openSqlite(QDir(home.path()).filePath(QStringLiteral("buding.db")));
            fd::writePatchFile(*p, {});
        }
        if (postgres) {
            const QString env = qEnvironmentVariable("FRONTDESK_TEST_PG");
            if (env.isEmpty())
                return;
            fd::PgParams p = fd::PgParams::fromKeywords(env);
            // The process id keeps the name apart from other runs on the same server. The admin
            // connection below drops any leftover of that name, makes it afresh and closes.
            pgDatabase = QStringLiteral("fdbench_board_%1").arg(QCoreApplication::applicationPid());
            {
                auto admin = fd::Db::openPostgres(p);
                admin->execRaw(QStringLiteral("drop database if exists %1").arg(pgDatabase));
                admin->execRaw(QStringLiteral("create database %1").arg(pgDatabase));
            }
            QFile kf(QDir(home.path()).filePath(QStringLiteral("kf.ini")));
            kf.open(QIODevice::WriteOnly);
            // kf.ini is written in GBK and names the network edition with the server's host and
            // port, its user and the new database.
            kf.write(fd::toGbk(QStringLiteral("[运行模式]\r\n值=网络版\r\n[服务器]\r\n值=%1:%2\r\n[用户名]\r\n值=%3\r\n"
                                              "[数据库名]\r\n值=%4\r\n")
                                   .arg(p.host)
                                   .arg(p.port)
                                   .arg(p.user, pgDatabase)));
        }
        dm = std::make_unique<fd::TDM>();
        if (dm->create() != fd::TDM::Outcome::Ready)
            return;
        fill(*dm->ADOConnection1());
        session = std::make_unique<fd::Session>(dm->ADOConnection1(), dm->ADObendi(), clock, dm->sz, dm->kf);
        session->sz.boardSortOrder = fd::BoardSortOrder::ByState;
        main = std::make_unique<fd::Tmain>(*session);
        ok = true;
    }
    // The window, the session and the data module are released first, so their connections are
    // gone before the drop; with (force) ends any connection that remains.
    ~Setup()
    {
        main.reset();
        session.reset();
        dm.reset();
        if (!pgDatabase.isEmpty()) {
            auto admin = fd::Db::openPostgres(fd::PgParams::fromKeywords(qEnvironmentVariable("FRONTDESK_TEST_PG")));
            admin->execRaw(QStringLiteral("drop database if exists %1 with (force)").arg(pgDatabase));
        }
    }
};

void refreshAll(benchmark::State& state, bool postgres)
{
    Setup s(postgres);
    if (!s.ok) {
        state.SkipWithError("no database (set FRONTDESK_TEST_PG for the server)");
        return;
    }
    for (auto _ : state)
        s.main->shuaxinmain();
}

void BM_RefreshAll_SQLite(benchmark::State& state) { refreshAll(state, false); }
void BM_RefreshAll_PostgreSQL(benchmark::State& state) { refreshAll(state, true); }
BENCHMARK(BM_RefreshAll_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshAll_PostgreSQL)->Unit(benchmark::kMillisecond);

// The queries alone, without filling the lists.
void BM_BoardQueries_SQLite(benchmark::State& state)
{
    Setup s(false);
    fd::Db& db = *s.dm->ADOConnection1();
    // Times only the queries behind the board: the unsettled total, then one page query per area
    // with today's date, the lunch slot and the by-state order. DoNotOptimize keeps the results
    // from being discarded.
    for (auto _ : state) {
        benchmark::DoNotOptimize(fd::board::unsettledTotal(db));
        for (const QString& area : fd::board::areas(db)) {
            fd::board::PageQuery q;
            q.area = area;
            q.boardDate = QDate::currentDate();
            q.slotText = QStringLiteral("午市时段：00:00-15:59");
            q.sortOrder = fd::BoardSortOrder::ByState;
            benchmark::DoNotOptimize(fd::board::fillPage(db, q));
        }
    }
}
BENCHMARK(BM_BoardQueries_SQLite)->Unit(benchmark::kMillisecond);

void BM_RefreshOne(benchmark::State& state)
{
    Setup s(false);
    // The first full refresh fills the board, so each iteration measures only the update of one
    // table.
    s.main->shuaxinmain();
    int i = 0;
    for (auto _ : state) {
        // T0999 was created 空闲. i = 0 sets it to 占用 and i = 1 sets it back, so every call changes
        // its state.
        s.main->shuaxindange(QStringLiteral("T0999"), (i++ % 2) ? QStringLiteral("空闲") : QStringLiteral("占用"));
    }
}
BENCHMARK(BM_RefreshOne)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // An offscreen platform is used unless one is already set, so the benchmark runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
