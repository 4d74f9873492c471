// Start-up cost of the data module: opening a venue database with years of
// history (schema check and upgrade included), and creating a fresh one.
#include "app/tdm.h"
#include "data/schema.h"
#include "data/upgrade.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void writePatchFile(const QString& home)
{
    auto db = fd::Db::openSqlite(QDir(home).filePath(QStringLiteral("buding.db")));
    fd::writePatchFile(*db, {{2, QStringLiteral("access"), QStringLiteral("create table 基准补丁 (a text)")}});
}

// A venue database with 100,000 bills of 10 lines each.
QString historyHome()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        writePatchFile(dir.path());
        auto db = fd::Db::openSqlite(QDir(dir.path()).filePath(QStringLiteral("mr.db")));
        fd::ensureSchema(*db, fd::Store::Venue);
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

void BM_OpenVenueWithHistory(benchmark::State& state)
{
    const QString home = historyHome();
    qputenv("FRONTDESK_HOME", home.toLocal8Bit());
    for (auto _ : state) {
        fd::TDM dm;
        if (dm.create() != fd::TDM::Outcome::Ready)
            state.SkipWithError("start-up failed");
    }
}
BENCHMARK(BM_OpenVenueWithHistory)->Unit(benchmark::kMillisecond);

void BM_CreateFreshDatabase(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        writePatchFile(dir.path());
        qputenv("FRONTDESK_HOME", dir.path().toLocal8Bit());
        state.ResumeTiming();
        fd::TDM dm;
        if (dm.create() != fd::TDM::Outcome::Ready)
            state.SkipWithError("start-up failed");
    }
}
BENCHMARK(BM_CreateFreshDatabase)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
