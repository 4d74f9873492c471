// Settling a 20-line bill into a venue that already holds 100,000 bills with
// 1,000,000 lines: through postCheckout on both engines (SQLite with full
// synchronous commits), side by side with the same statements straight through
// the SQLite C API, and at 10,000 / 100,000 / 1,000,000 lines to show it flat.
#include "benchvenue.h"
#include "capistatement.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>
#include <QSqlDriver>
#include <map>
#include <regex>
#include <string>

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

constexpr int Bills = 100000;
constexpr int LinesPerBill = 10;
constexpr int BillLines = fdbench::GroupLines;

using Venue = fdbench::BenchVenue;
using fdbench::checkoutRequest;
using fdbench::openGroup;
using namespace fdbench::capi;

// Venues are built once per engine and size: Google Benchmark calls a function
// again for each repetition, and filling a million lines takes seconds.
std::map<std::pair<bool, int>, std::unique_ptr<Venue>>& venues()
{
    static std::map<std::pair<bool, int>, std::unique_ptr<Venue>> all;
    return all;
}

Venue& venue(bool postgres, int bills)
{
    auto& v = venues()[{postgres, bills}];
    if (!v)
        v = std::make_unique<Venue>(postgres, QStringLiteral("posting"),
                                    [bills](fd::Db& db) { fdbench::fillBillHistory(db, bills, LinesPerBill); });
    return *v;
}

int tableCounter = 0;

void posting(benchmark::State& state, bool postgres, int bills = Bills)
{
    Venue& v = venue(postgres, bills);
    if (!v.ok) {
        state.SkipWithError("no database (set FRONTDESK_TEST_PG for the server)");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const QString table = QStringLiteral("P%1").arg(tableCounter++);
        openGroup(*v.db, table);
        const auto r = checkoutRequest(*v.db, table);
        state.ResumeTiming();
        const auto result = fd::checkout::postCheckout(*v.session, r);
        if (!result) {
            state.SkipWithError(result.text().toStdString().c_str());
            break;
        }
    }
}

void BM_PostCheckout_SQLite(benchmark::State& state) { posting(state, false); }
void BM_PostCheckout_PostgreSQL(benchmark::State& state) { posting(state, true); }
BENCHMARK(BM_PostCheckout_SQLite)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_PostCheckout_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(200);

// Growth: the same posting with 10,000, 100,000 and 1,000,000 history lines.
void BM_PostCheckoutGrowth_SQLite(benchmark::State& state)
{
    posting(state, false, int(state.range(0)) / LinesPerBill);
}
BENCHMARK(BM_PostCheckoutGrowth_SQLite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000);

// --- the same statements through the SQLite C API ---------------------------------


// The multi-row insert of a bill's lines, as ours writes it.
std::string linesInsert(size_t rows)
{
    std::string text = "insert into 消费详细 (流水号,消费项目,单价,消费数量,金额,技师,总流水号,消费日期,参与打折,手牌号,退菜,"
                       "退菜原因,库存金额,提成) values ";
    for (size_t i = 0; i < rows; ++i)
        text += i ? ",(?,?,?,?,?,?,?,?,?,?,?,?,?,?)" : "(?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    return text;
}

// Exactly the statements ours runs for a cash bill once the day's counter is
// there, in its order: the stock mode, the group's tables, its rows deleted and
// read back, the tables freed, the numbers, the header, the lines.
void postDirect(sqlite3* db, const fd::checkout::CheckoutRequest& r)
{
    const QString now = r.now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString today = r.now.date().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    Stmt(db, "select * from 库存减少模式").run();
    exec(db, "begin immediate");
    {
        Stmt tables(db, "select 押金, 使用状态 from 手牌表 where 主牌=?");
        tables.text(1, r.mainTag).run();
    }
    Stmt(db, "delete from 店内消费记录 where 主牌=? returning *").text(1, r.mainTag).run();
    Stmt(db, "update 手牌表 set 使用状态=?,主牌=?,人数=?,押金=?,进店时间=?,备注=? where 主牌=?")
        .text(1, s(u"空闲")).text(2, QString()).integer(3, 0).integer(4, 0).null(5).text(6, QString())
        .text(7, r.mainTag).run();
    const QStringList no = Stmt(db, "update 编号计数 set 最后编号=最后编号+1, 最后总编号=最后总编号+1 "
                                    "where 种类=? and 日期=? returning 最后编号, 最后总编号")
                               .text(1, s(u"消费单")).text(2, today).run();
    if (no.size() != 2)
        throw std::runtime_error("the C API side's counter is not set up");
    const QString daily = r.now.date().toString(QStringLiteral("yyyyMMdd")) + no[0].rightJustified(4, u'0');
    const qlonglong running = no[1].toLongLong();
    const qlonglong due = r.amountDue.raw(); // money columns hold ten-thousandths
    Stmt(db, "insert into 消费主表 (流水号,会员姓名,应收,实收,会员级别,类型,会员卡号,时间,年份,月份,挂单年份,挂单月份,"
             "打折比率,现金收取,会员卡收取,客户单位,优惠,抹零,结帐日期,消费金额,找零,收现金,总流水号,发票金额,手牌号,"
             "进店时间,交款完毕,押金,交班完毕,代金卷收取,信用卡收取,信用卡号,支票支付) values (?,?,?,?,?,?,?,?,?,?,?,?,"
             "?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
        .text(1, daily).text(2, QString()).integer(3, due).integer(4, due).text(5, QString()).text(6, s(u"堂食结账"))
        .text(7, QString()).text(8, now).integer(9, r.now.date().year()).integer(10, r.now.date().month())
        .null(11).null(12).integer(13, fd::Money::fromInt(10).raw()).integer(14, due).null(15).text(16, QString())
        .integer(17, 0).integer(18, 0).text(19, today).integer(20, due).integer(21, 0).integer(22, due)
        .integer(23, running).integer(24, 0).text(25, r.tableNo).null(26).integer(27, 1).integer(28, 0)
        .text(29, s(u"否")).null(30).null(31).null(32).null(33)
        .run();
    Stmt line(db, linesInsert(r.group.rows.size()));
    int k = 0;
    for (const auto& row : r.group.rows) {
        line.text(k + 1, daily).text(k + 2, row.item).integer(k + 3, row.price.raw())
            .integer(k + 4, row.quantity.raw()).integer(k + 5, row.amount.raw()).text(k + 6, row.technician)
            .integer(k + 7, running).text(k + 8, row.orderedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
            .text(k + 9, row.discountable).text(k + 10, row.tableNo).text(k + 11, row.returned)
            .text(k + 12, row.returnReason).integer(k + 13, row.stockValue.raw()).integer(k + 14, row.commission.raw());
        k += 14;
    }
    line.run();
    // The bill chained into the audit trail: its header read back, the chain's
    // head taken, the link written, the head moved on.
    const QStringList header =
        Stmt(db, "select 流水号, 类型, 手牌号, 会员卡号, 信用卡号, 总流水号, 时间, 结帐日期, 消费金额, 应收, 应收金额, 实收, "
                 "打折比率, 优惠, 抹零, 押金, 现金收取, 会员卡收取, 信用卡收取, 代金卷收取, 支票支付, 发票金额 from 消费主表 "
                 "where 流水号=?")
            .text(1, daily)
            .run();
    const QStringList head = Stmt(db, "update 审计链头 set 序号=序号+1 where 编号=1 returning 序号, 链值").run();
    if (head.size() != 2)
        throw std::runtime_error("the C API side's chain head is missing");
    const QByteArray digest = QCryptographicHash::hash(header.join(u'\x1f').toUtf8(), QCryptographicHash::Sha256).toHex();
    const QByteArray link =
        QCryptographicHash::hash(head[1].toUtf8() + 'B' + head[0].toUtf8() + daily.toUtf8() + digest,
                                 QCryptographicHash::Sha256).toHex();
    Stmt(db, "insert into 账单链 (序号, 流水号, 摘要, 链值) values (?, ?, ?, ?)")
        .integer(1, head[0].toLongLong()).text(2, daily).text(3, QString::fromLatin1(digest))
        .text(4, QString::fromLatin1(link)).run();
    Stmt(db, "update 审计链头 set 链值=? where 编号=1").text(1, QString::fromLatin1(link)).run();
    exec(db, "commit");
}

// The same table opened straight through the C API, so the C API side's own
// connection does its own set-up, as ours does.
void openGroupDirect(sqlite3* db, const QString& table, const QDateTime& arrival, const QDateTime& ordered)
{
    exec(db, "begin immediate");
    Stmt(db, "insert into 手牌表 (手牌号,使用状态,主牌,进店时间,人数,押金) values (?,'占用',?,?,4,0)")
        .text(1, table).text(2, table).text(3, arrival.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        .run();
    Stmt row(db, "insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,参与打折,技师,提成,退菜,退菜原因,"
                 "库存金额,消费时间,新老) values (?,?,?,185000,20000,370000,'是','',0,'否','',0,?,'老单')");  // ten-thousandths, as money is stored
    for (int i = 0; i < BillLines; ++i)
        row.text(1, table).text(2, table).text(3, QStringLiteral("菜品%1").arg(i))
            .text(4, ordered.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
            .run();
    exec(db, "commit");
}

using fdbench::median;

// The statements one connection runs, as the engine sees them, each named
// parameter written "?": the two sides must run the same list.
struct StatementTrace {
    std::vector<std::string> texts;
    static int seen(unsigned, void* self, void* statement, void*)
    {
        static const std::regex named(":[A-Za-z_]*[0-9]+");
        std::string text = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        static_cast<StatementTrace*>(self)->texts.push_back(std::regex_replace(text, named, "?"));
        return 0;
    }
    void on(sqlite3* db) { sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementTrace::seen, this); }
    static void off(sqlite3* db) { sqlite3_trace_v2(db, 0, nullptr, nullptr); }
};

sqlite3* engineHandle(fd::Db& db)
{
    const QVariant h = db.handle().driver()->handle();
    return h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(h.data()) : nullptr;
}

// The first statement where the lists part, for the report.
std::string firstDifference(const StatementTrace& a, const StatementTrace& b)
{
    for (size_t i = 0; i < std::max(a.texts.size(), b.texts.size()); ++i) {
        const std::string x = i < a.texts.size() ? a.texts[i] : "(none)";
        const std::string y = i < b.texts.size() ? b.texts[i] : "(none)";
        if (x != y)
            return "statement " + std::to_string(i + 1) + ": ours \"" + x + "\", C API \"" + y + "\"";
    }
    return {};
}

// Ours and the C API alternated in one process, each on its own copy of the same
// venue file and its own connection (WAL, synchronous=FULL on both), the order
// swapped every iteration, set-up untimed for both. Reports the median of each
// side and their ratio (ours / C API), wall and CPU; the benchmark's own time is ours.
void BM_PostCheckout_SideBySide(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString ours = QDir(dir.path()).filePath(QStringLiteral("ours.db"));
    const QString theirs = QDir(dir.path()).filePath(QStringLiteral("capi.db"));
    {
        Venue v(false, QString(), [](fd::Db& db) { fdbench::fillBillHistory(db, Bills, LinesPerBill); });
        v.db->execRaw(QStringLiteral("pragma wal_checkpoint(TRUNCATE)"));
        v.db.reset();
        const QString made = v.file();
        if (!QFile::copy(made, ours) || !QFile::copy(made, theirs)) {
            state.SkipWithError("cannot copy the venue file");
            return;
        }
    }
    auto db = fd::Db::openSqlite(ours);
    const fd::SystemClock clock;
    fd::Session session(db.get(), db.get(), clock);
    sqlite3* raw = nullptr;
    sqlite3_open(theirs.toUtf8().constData(), &raw);
    sqlite3_busy_timeout(raw, 10000);
    exec(raw, "pragma journal_mode=WAL");
    exec(raw, "pragma synchronous=FULL");
    exec(raw, "pragma cache_size=-16384"); // as ours opens its file
    // The day's counter as ours leaves it after the day's first bill.
    Stmt(raw, "insert into 编号计数 (种类,日期,最后编号,最后总编号) select ?, ?, 0, max(总流水号) from 消费主表")
        .text(1, s(u"消费单"))
        .text(2, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")))
        .run();

    std::vector<double> oursMs, theirsMs, oursCpuMs, theirsCpuMs;
    // The thread's own CPU time: what each side costs, whatever else the machine runs.
    const auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    int n = 0;
    for (auto _ : state) {
        const QString table = QStringLiteral("P%1").arg(n);
        const QDateTime now = QDateTime::currentDateTime();
        openGroup(*db, table);
        openGroupDirect(raw, table, now.addSecs(-3600), now);
        const auto r = checkoutRequest(*db, table);
        bool failed = false;
        const auto runOurs = [&] {
            QElapsedTimer t;
            const double cpu = cpuMs();
            t.start();
            const auto result = fd::checkout::postCheckout(session, r);
            oursMs.push_back(double(t.nsecsElapsed()) / 1e6);
            oursCpuMs.push_back(cpuMs() - cpu);
            if (!result) {
                state.SkipWithError(result.text().toStdString().c_str());
                failed = true;
            }
        };
        const auto runTheirs = [&] {
            QElapsedTimer t;
            const double cpu = cpuMs();
            t.start();
            postDirect(raw, r);
            theirsMs.push_back(double(t.nsecsElapsed()) / 1e6);
            theirsCpuMs.push_back(cpuMs() - cpu);
        };
        // Once the day's counter is there on both sides: the same statements?
        const bool traced = n == 1;
        StatementTrace oursTrace, theirsTrace;
        if (traced) {
            oursTrace.on(engineHandle(*db));
            theirsTrace.on(raw);
        }
        if (n++ % 2 == 0) {
            runOurs();
            runTheirs();
        } else {
            runTheirs();
            runOurs();
        }
        if (traced) {
            StatementTrace::off(engineHandle(*db));
            StatementTrace::off(raw);
            state.counters["statements"] = double(oursTrace.texts.size());
            if (const std::string d = firstDifference(oursTrace, theirsTrace); !d.empty() && !failed) {
                state.SkipWithError(("the two sides run different statements; " + d).c_str());
                failed = true;
            }
        }
        if (failed)
            break;
        state.SetIterationTime(oursMs.back() / 1000);
    }
    db.reset();
    closeDirect(raw);
    const double o = median(oursMs), c = median(theirsMs);
    state.counters["ours_ms"] = o;
    state.counters["capi_ms"] = c;
    state.counters["ratio"] = c > 0 ? o / c : 0;
    const double oc = median(oursCpuMs), cc = median(theirsCpuMs);
    state.counters["ours_cpu_ms"] = oc;
    state.counters["capi_cpu_ms"] = cc;
    state.counters["cpu_ratio"] = cc > 0 ? oc / cc : 0;
}
BENCHMARK(BM_PostCheckout_SideBySide)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(400);

} // namespace

int main(int argc, char** argv) { return fdbench::runBenchmarks(argc, argv, [] { venues().clear(); }); }
