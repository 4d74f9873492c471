// Saving a 50-line purchase document (header, lines, stock and cost of 50
// items, the cash-flow row) into a venue that already holds 100,000 documents
// with 500,000 lines, on both engines (SQLite with full synchronous commits).
#include "biz/inventory/documents.h"
#include "benchvenue.h"

#include <map>

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

constexpr int Documents = 100000;
constexpr int LinesPerDocument = 5;
constexpr int Items = 1000;
constexpr int DocumentLines = 50;

// 100 documents a day from 2023-01-01, five lines each, and 1,000 stocked items.
void fill(fd::Db& db)
{
    const fdbench::NoStatementTimeout filling(db);
    fd::Transaction tx(db);
    // Row i belongs to day i/100 after 2023-01-01 and gets the two-digit number i%100+1, so i=250
    // gives JH2023010351: a hundred document numbers per day.
    const QString dayExpr = db.engine() == fd::Engine::SQLite
                                ? s(u"strftime('%Y%m%d', date('2023-01-01', '+' || (i/100) || ' days'))")
                                : s(u"to_char(date '2023-01-01' + i/100, 'YYYYMMDD')");
    const QString dateExpr = db.engine() == fd::Engine::SQLite
                                 ? s(u"date('2023-01-01', '+' || (i/100) || ' days') || ' 00:00:00'")
                                 : s(u"date '2023-01-01' + i/100");
    const QString count = db.engine() == fd::Engine::SQLite ? s(u"printf('%02d', i%100+1)")
                                                            : s(u"(case when i%100+1 < 10 then '0' else '' end || (i%100+1)::text)");
    // SQLite counts rows with a recursive CTE up to %1, PostgreSQL with generate_series in the
    // from clause; run fills %1 with rows-1, so both yield i from 0 to rows-1.
    const QString series = db.engine() == fd::Engine::SQLite
                               ? s(u"with recursive n(i) as (select 0 union all select i+1 from n where i < %1) ")
                               : QString();
    const QString from = db.engine() == fd::Engine::SQLite ? s(u" from n") : s(u" from generate_series(0, %1) as i");
    auto run = [&](const QString& insert, const QString& select, int rows,
                   std::initializer_list<std::pair<QString, fd::SqlValue>> params) {
        db.exec((series + insert + select + from).arg(rows - 1), params);
    };
    // Each of the 1,000 items starts with stock 10, stock total 30 and unit cost 3.
    run(s(u"insert into 服务项目 (项目名称, 项目编号, 项目类别, 参与库存计算, 当前库存, 库存总额, 单位成本) "),
        s(u"select '商品' || i, 'X' || i, '酒水', '是', :十, :三十, :三"), Items,
        {{s(u"十"), fd::Money::fromInt(10)}, {s(u"三十"), fd::Money::fromInt(30)}, {s(u"三"), fd::Money::fromInt(3)}});
    run(s(u"insert into 采购进货主表 (货单编号, 货单辅助编号, 单据类型, 填表日期, 供货商, 经手员工, 应付货款, 实付货款) "),
        s(u"select 'JH' || ") + dayExpr + s(u" || ") + count + s(u", ") + dayExpr + s(u" || ") + count +
            s(u", '进货', ") + dateExpr + s(u", '好运食品', 'admin', :十五, :零"),
        Documents, {{s(u"十五"), fd::Money::fromInt(15)}, {s(u"零"), fd::Money()}});
    const QString lineDay = QString(dayExpr).replace(s(u"i/100"), s(u"(i/5)/100"));
    const QString lineCount = QString(count).replace(s(u"i%100"), s(u"(i/5)%100"));
    const QString lineDate = QString(dateExpr).replace(s(u"i/100"), s(u"(i/5)/100"));
    run(s(u"insert into 采购进货明细表 (货单编号, 填表日期, 项目名称, 数量, 单位成本, 金额) "),
        s(u"select 'JH' || ") + lineDay + s(u" || ") + lineCount + s(u", ") + lineDate +
            s(u", '商品' || (i%1000), :一, :三, :三"),
        Documents * LinesPerDocument, {{s(u"一"), fd::Money::fromInt(1)}, {s(u"三"), fd::Money::fromInt(3)}});
    // The statement limit is lifted only for PostgreSQL; the guard above restores it when fill
    // returns, after this commit.
    tx.commit();
    // Fresh planner statistics on the newly filled tables before anything is timed.
    if (db.engine() == fd::Engine::PostgreSQL)
        db.execRaw(s(u"analyze"));
}

using Venue = fdbench::BenchVenue;

// One venue per engine, built at first use and kept across repetitions, since filling half a
// million lines is slow; the lambda in main empties the map.
std::map<bool, std::unique_ptr<Venue>>& venues()
{
    static std::map<bool, std::unique_ptr<Venue>> all;
    return all;
}

void saving(benchmark::State& state, bool postgres)
{
    auto& v = venues()[postgres];
    if (!v)
        v = std::make_unique<Venue>(postgres, QStringLiteral("purchasing"), fill);
    if (!v->ok) {
        state.SkipWithError("no database (set FRONTDESK_TEST_PG for the server)");
        return;
    }
    fd::inventory::DocumentRequest r;
    r.kind = fd::inventory::DocKind::Purchase;
    r.date = v->clock.now().date();
    r.handler = s(u"admin");
    r.supplier = s(u"好运食品");
    // Each iteration takes the next 50 item names, wrapping at Items: iteration 19 uses 商品950 to
    // 商品999, iteration 20 starts again at 商品0, so 200 iterations cycle ten times.
    int first = 0;
    for (auto _ : state) {
        // Building the lines stays outside the timing; only saveDocument is measured.
        state.PauseTiming();
        r.lines.clear();
        for (int i = 0; i < DocumentLines; ++i)
            r.lines.push_back({{}, QStringLiteral("商品%1").arg((first + i) % Items), fd::Money::parse(u"3.5"),
                               fd::Money::fromInt(2)});
        first += DocumentLines;
        state.ResumeTiming();
        const auto saved = fd::inventory::saveDocument(*v->session, r);
        // A failed save stops the run and reports the save's own error text.
        if (!saved.ok()) {
            state.SkipWithError(saved.text().toStdString().c_str());
            break;
        }
    }
}

void BM_SavePurchase_SQLite(benchmark::State& state) { saving(state, false); }
void BM_SavePurchase_PostgreSQL(benchmark::State& state) { saving(state, true); }
BENCHMARK(BM_SavePurchase_SQLite)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_SavePurchase_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv) { return fdbench::runBenchmarks(argc, argv, [] { venues().clear(); }); }
