// Start-up as a user waits for it: from starting the real program to its login
// window painted (FRONTDESK_EXIT_WHEN_SHOWN makes it leave then), on a venue
// file with 100,000 bills and 1,000,000 lines, once with a schema patch still to
// apply and once already upgraded. Also the data module creating a fresh venue.
#include "app/tdm.h"
#include "biz/login/login.h"
#include "data/schema.h"
#include "data/upgrade.h"
#include "benchmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QStringList HomeFiles = {QStringLiteral("mr.db"), QStringLiteral("bendi.db"), QStringLiteral("buding.db")};

void writePatchFile(const QString& home)
{
    auto db = fd::Db::openSqlite(QDir(home).filePath(QStringLiteral("buding.db")));
    fd::writePatchFile(*db, {{2, QStringLiteral("access"), QStringLiteral("create table 基准补丁 (a text)")}});
}

// A venue with an operator and 100,000 bills of 10 lines each whose patch is
// not applied yet.
QString historyHome()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        writePatchFile(dir.path());
        {
            auto local = fd::Db::openSqlite(QDir(dir.path()).filePath(QStringLiteral("bendi.db")));
            fd::ensureSchema(*local, fd::Store::Local);
        }
        auto db = fd::Db::openSqlite(QDir(dir.path()).filePath(QStringLiteral("mr.db")));
        fd::ensureSchema(*db, fd::Store::Venue);
        // An operator exists, so the login window asks for a password, not for a first operator.
        fd::login::createFirstOperator(*db, QStringLiteral("经理"), QStringLiteral("1234"));
        fd::Transaction tx(*db);
        const fd::Money price = fd::Money::parse(u"128.5"), dish = fd::Money::parse(u"12.85"), one = fd::Money::fromInt(1);
        db->exec(QStringLiteral(
            "with recursive c(x) as (select 1 union all select x + 1 from c limit 100000) "
            "insert into 消费主表 (流水号, 总流水号, 类型, 手牌号, 结帐日期, 消费金额, 应收, 实收, 交班完毕) "
            "select '2020' || substr('00000000' || x, -8), x, '堂食结账', 'A' || (x % 30), "
            "datetime('2020-01-01', (x / 100) || ' days'), :价, :价, :价, '是' from c"),
                 {{QStringLiteral("价"), price}});
        db->exec(QStringLiteral(
            "with recursive c(x) as (select 1 union all select x + 1 from c limit 1000000) "
            "insert into 消费详细 (流水号, 总流水号, 手牌号, 消费项目, 单价, 消费数量, 金额, 消费日期, 参与打折, 退菜) "
            "select '2020' || substr('00000000' || (x / 10 + 1), -8), x / 10 + 1, 'A1', '宫保鸡丁' || (x % 40), "
            ":菜, :一, :菜, datetime('2020-01-01', (x / 1000) || ' days'), '是', '否' from c"),
                 {{QStringLiteral("菜"), dish}, {QStringLiteral("一"), one}});
        tx.commit();
        db->execRaw(QStringLiteral("pragma wal_checkpoint(TRUNCATE)"));
    }
    return dir.path();
}

bool copyHome(const QString& from, const QString& to)
{
    for (const QString& f : HomeFiles) {
        QFile::remove(QDir(to).filePath(f));
        if (!QFile::copy(QDir(from).filePath(f), QDir(to).filePath(f)))
            return false;
    }
    return true;
}

// Runs the program until its first window (the login window, or the first-start
// dialog on a fresh folder) is shown; the wall time in seconds, or a negative
// number when it did not get there.
double startToLogin(const QString& home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FRONTDESK_HOME"), home);
    env.insert(QStringLiteral("FRONTDESK_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(QString::fromUtf8(FRONTDESK_EXE), {});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return double(t.nsecsElapsed()) / 1e9;
}

int schemaVersion(const QString& home)
{
    auto db = fd::Db::openSqlite(QDir(home).filePath(QStringLiteral("mr.db")));
    return db->scalar(QStringLiteral("select 版本号 from 版本号")).toInt();
}

void BM_StartToLogin_NeedsUpgrade(benchmark::State& state)
{
    const QString from = historyHome();
    QTemporaryDir work;
    for (auto _ : state) {
        if (!copyHome(from, work.path())) { // a fresh copy each time, untimed
            state.SkipWithError("cannot copy the venue");
            return;
        }
        const double s = startToLogin(work.path());
        if (s < 0) {
            state.SkipWithError("the program did not show its login window");
            return;
        }
        state.SetIterationTime(s);
    }
    if (schemaVersion(work.path()) != 2)
        state.SkipWithError("the upgrade did not run");
}
BENCHMARK(BM_StartToLogin_NeedsUpgrade)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_StartToLogin_Upgraded(benchmark::State& state)
{
    QTemporaryDir work;
    if (!copyHome(historyHome(), work.path()) || startToLogin(work.path()) < 0 || schemaVersion(work.path()) != 2) {
        state.SkipWithError("cannot prepare an upgraded venue");
        return;
    }
    for (auto _ : state) {
        const double s = startToLogin(work.path());
        if (s < 0) {
            state.SkipWithError("the program did not show its login window");
            return;
        }
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_StartToLogin_Upgraded)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// A new owner's first start: an empty data folder, every file made on the way,
// until the first-start dialog has painted.
void BM_StartToFirstWindow_FreshFolder(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir fresh;
        state.ResumeTiming();
        const double s = startToLogin(fresh.path());
        if (s < 0) {
            state.SkipWithError("the program did not show its first window");
            return;
        }
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_StartToFirstWindow_FreshFolder)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_CreateFreshDatabase(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        writePatchFile(dir.path());
        state.ResumeTiming();
        fd::TDM dm{fd::ProgramFolder(dir.path())};
        if (dm.create() != fd::TDM::Outcome::Ready)
            state.SkipWithError("start-up failed");
    }
}
BENCHMARK(BM_CreateFreshDatabase)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return fdbench::runBenchmarks(argc, argv); }
