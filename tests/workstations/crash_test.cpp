// A workstation killed in the middle of a step: after any statement, at any write
// or sync of the database files inside the commit (SQLite), or while the server
// runs its commit (PostgreSQL), the step afterwards is either wholly done or not
// at all, the database stays sound, and the next station can finish it. The
// connection must run with a write-ahead log and synchronous commits.
#include "bill.h"
#include "biz/dinein/ordercommit.h"
#include "biz/dinein/ordering.h"
#include "biz/stock/stock.h"
#include "data/sample.h"
#include "data/schema.h"
#include "station.h"
#include "steps.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>
#include <iostream>

using fd::Money;

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

constexpr int Kills = 50;   // posting: after a statement, per engine
constexpr int IoKills = 40; // posting: at a write or sync (SQLite)
constexpr int CommitKills = 3; // posting: in the server's commit (PostgreSQL)

QString mainTable(int n) { return QStringLiteral("G%1").arg(n, 2, 10, QLatin1Char('0')); }
QString secondTable(int n) { return QStringLiteral("H%1").arg(n, 2, 10, QLatin1Char('0')); }

// Each group: main table G with a deposit of 10, two beers and a cola; second
// table H with the recipe dish. 49 due, 39 taken from card 8001. Stock is lowered
// at checkout, so the posting touches the stock too.
const Money Paid = Money::fromInt(39);

void setUpVenue(fd::Db& db, int groups)
{
    fd::ensureSchema(db, fd::Store::Venue);
    fd::loadSampleVenue(db);
    fd::Transaction tx(db);
    db.exec(s(u"update 库存减少模式 set 模式='结帐'"));
    db.exec(s(u"update 服务项目 set 当前库存=:v where 项目名称 in ('青岛啤酒','可乐','宫保鸡丁')"),
            {{s(u"v"), fd::Money::fromInt(1000)}});
    db.exec(s(u"update 会员卡表 set 储值金额=:v, 当前积分=:z where 卡号='8001'"),
            {{s(u"v"), fd::Money::fromInt(100000)}, {s(u"z"), fd::Money()}});
    // The day's bill counter as the day's first bill finds it: every posting of
    // the test then runs the same statements.
    db.exec(s(u"insert into 编号计数 (种类,日期,最后编号,最后总编号) "
              u"select '消费单', :d, 0, coalesce(max(总流水号),0) from 消费主表"),
            {{s(u"d"), wstest::Now.date()}});
    for (int g = 1; g <= groups; ++g) {
        const QString m = mainTable(g), h = secondTable(g);
        for (const QString& t : {m, h})
            db.exec(s(u"insert into 手牌表 (手牌号, 名称, 包房区域, 使用状态, 主牌, 进店时间, 人数, 押金, 备注) "
                      u"values (:t, :t, '大厅', '占用', :m, :a, :g, :d, :c)"),
                    {{s(u"t"), t},
                     {s(u"m"), m},
                     {s(u"a"), wstest::Now.addSecs(-3600)},
                     {s(u"g"), fd::Money::fromInt(2)},
                     {s(u"d"), fd::Money::fromInt(t == m ? 10 : 0)},
                     {s(u"c"), t == m ? u"8001" : u""}});
        const struct { const QString& table; const char16_t* item; int price; int quantity; } rows[] = {
            {m, u"青岛啤酒", 8, 2}, {m, u"可乐", 5, 1}, {h, u"宫保鸡丁", 28, 1}};
        for (const auto& r : rows)
            db.exec(s(u"insert into 店内消费记录 (手牌号, 主牌, 消费项目, 单价, 消费数量, 金额, 参与打折, 技师, 提成, 退菜, "
                      u"库存金额, 消费时间, 新老, 可退数量) values (:t, :m, :i, :p, :n, :a, '是', '', :z, '否', :z, :o, '老单', :n)"),
                    {{s(u"t"), r.table},
                     {s(u"m"), m},
                     {s(u"i"), r.item},
                     {s(u"p"), fd::Money::fromInt(r.price)},
                     {s(u"n"), fd::Money::fromInt(r.quantity)},
                     {s(u"a"), fd::Money::fromInt(r.price * r.quantity)},
                     {s(u"z"), fd::Money()},
                     {s(u"o"), wstest::Now.addSecs(-1800)}});
    }
    tx.commit();
}

qlonglong count(fd::Db& db, const QString& sql, std::initializer_list<std::pair<QString, fd::SqlValue>> params = {})
{
    return db.scalar(sql, params).toLongLong();
}

Money money(fd::Db& db, const QString& sql)
{
    fd::Sql q(db, sql);
    q.exec();
    return q.next() ? q.money(QStringLiteral("v")) : Money();
}

struct Start {
    Money balance, points, beer, cola, chicken;
};

Start readStart(fd::Db& db)
{
    return {money(db, s(u"select 储值金额 as v from 会员卡表 where 卡号='8001'")),
            money(db, s(u"select 当前积分 as v from 会员卡表 where 卡号='8001'")),
            money(db, s(u"select 当前库存 as v from 服务项目 where 项目名称='青岛啤酒'")),
            money(db, s(u"select 当前库存 as v from 服务项目 where 项目名称='可乐'")),
            money(db, s(u"select 当前库存 as v from 服务项目 where 项目名称='鸡肉'"))};
}

// Group g is either settled in full or open in full; the card and the stock show
// exactly `settled` bills. Returns whether g is settled.
bool wholeOrNothing(fd::Db& db, int g, int settledBefore, const Start& start)
{
    const QString m = mainTable(g), h = secondTable(g);
    const qlonglong headers = count(db, s(u"select count(*) from 消费主表 where 手牌号=:t"), {{s(u"t"), m}});
    EXPECT_LE(headers, 1) << m.toStdString();
    const bool settled = headers == 1;
    const QString dailyNo =
        db.scalar(s(u"select 流水号 from 消费主表 where 手牌号=:t"), {{s(u"t"), m}}).toString();
    EXPECT_EQ(count(db, s(u"select count(*) from 消费详细 where 流水号=:n"), {{s(u"n"), dailyNo}}), settled ? 3 : 0)
        << m.toStdString();
    EXPECT_EQ(count(db, s(u"select count(*) from 手牌表 where 手牌号 in (:m,:h) and 使用状态='空闲' "
                          u"and coalesce(主牌,'')='' and 人数=:z"),
                    {{s(u"m"), m}, {s(u"h"), h}, {s(u"z"), fd::Money()}}),
              settled ? 2 : 0)
        << m.toStdString();
    EXPECT_EQ(count(db, s(u"select count(*) from 手牌表 where 手牌号 in (:m,:h) and 使用状态='占用' and 主牌=:m"),
                    {{s(u"m"), m}, {s(u"h"), h}}),
              settled ? 0 : 2)
        << m.toStdString();
    EXPECT_EQ(count(db, s(u"select count(*) from 店内消费记录 where 主牌=:m"), {{s(u"m"), m}}), settled ? 0 : 3)
        << m.toStdString();
    // No line without its header, anywhere.
    EXPECT_EQ(count(db, s(u"select count(*) from 消费详细 d where not exists "
                          u"(select 1 from 消费主表 h where h.流水号=d.流水号)")),
              0);
    const int n = settledBefore + (settled ? 1 : 0);
    const Money bills = Money::fromInt(n);
    EXPECT_EQ(money(db, s(u"select 储值金额 as v from 会员卡表 where 卡号='8001'")), start.balance - Paid * bills)
        << m.toStdString();
    EXPECT_EQ(money(db, s(u"select 当前积分 as v from 会员卡表 where 卡号='8001'")), start.points + Paid * bills)
        << m.toStdString();
    EXPECT_EQ(money(db, s(u"select 当前库存 as v from 服务项目 where 项目名称='青岛啤酒'")),
              start.beer - Money::fromInt(2 * n))
        << m.toStdString();
    EXPECT_EQ(money(db, s(u"select 当前库存 as v from 服务项目 where 项目名称='可乐'")), start.cola - bills)
        << m.toStdString();
    EXPECT_EQ(money(db, s(u"select 当前库存 as v from 服务项目 where 项目名称='鸡肉'")),
              start.chicken - Money::parse(u"0.5") * bills)
        << m.toStdString();
    return settled;
}

void expectSound(fd::Db& db)
{
    if (db.engine() == fd::Engine::SQLite) {
        EXPECT_EQ(db.scalar(s(u"pragma integrity_check")).toString(), QStringLiteral("ok"));
    }
    EXPECT_EQ(count(db, s(u"select count(*) - count(distinct 流水号) from 消费主表")), 0);
    EXPECT_EQ(count(db, s(u"select count(*) - count(distinct 总流水号) from 消费主表")), 0);
}

// What one run of the workstation said and how it ended.
struct StepRun {
    QString settings;    // "<journal> <sync>" of its connection
    qint64 backend = 0;  // its server process (PostgreSQL, in-commit runs)
    bool done = false;
    int statements = 0;
    int ios = 0;         // writes and syncs of the database files (SQLite)
    bool syncedLast = false;
    QStringList other;   // anything else it said
    bool killed = false;
};

StepRun runStep(const fdtest::TestDb& t, const QString& step, const QString& target, int killAfter, int killAtIo,
            bool inCommit = false)
{
    QStringList args{QStringLiteral("step"), step, target, QString::number(killAfter), QString::number(killAtIo)};
    if (inCommit)
        args << QStringLiteral("inCommit");
    wstest::Station st(t, args);
    StepRun r;
    for (QString line = st.line(); !line.isEmpty(); line = st.line()) {
        const QStringList f = line.split(u' ');
        if (f[0] == u"settings") {
            r.settings = f.mid(1).join(u' ');
        } else if (f[0] == u"backend") {
            r.backend = f.value(1).toLongLong();
        } else if (f[0] == u"done" && f.size() == 4) {
            r.done = true;
            r.statements = f[1].toInt();
            r.ios = f[2].toInt();
            r.syncedLast = f[3] == u"1";
        } else {
            r.other << line;
        }
    }
    r.killed = st.killed();
    return r;
}

// A commit survives a crash of the machine, not only of the program: SQLite
// keeps a write-ahead log and syncs it at every commit (a sync follows the last
// write of the step); PostgreSQL's commits wait for their log record.
void expectDurable(fd::Engine engine, const StepRun& r)
{
    ASSERT_TRUE(r.done) << r.other.join(u'\n').toStdString();
    if (engine == fd::Engine::SQLite) {
        EXPECT_EQ(r.settings, QStringLiteral("wal 2")) << "journal_mode and synchronous";
        EXPECT_GT(r.ios, 0);
        EXPECT_TRUE(r.syncedLast) << "the commit was not synced";
    } else {
        EXPECT_EQ(r.settings, QStringLiteral("wal on")) << "synchronous_commit";
    }
}

// n kill points spread over 1..total, the first and the last among them.
std::vector<int> killPoints(int total, int n)
{
    std::vector<int> out;
    if (total <= n) {
        for (int i = 1; i <= total; ++i)
            out.push_back(i);
        return out;
    }
    for (int i = 0; i < n; ++i)
        out.push_back(1 + i * (total - 1) / (n - 1));
    return out;
}

// The server process of a killed station goes on with its commit (or its
// rollback) by itself: wait until it has ended before looking.
void waitForBackend(fd::Db& db, qint64 backend)
{
    QElapsedTimer timer;
    timer.start();
    while (count(db, s(u"select count(*) from pg_stat_activity where pid=:p"), {{s(u"p"), backend}}) > 0) {
        ASSERT_LT(timer.elapsed(), 30000) << "backend " << backend << " still running";
        QThread::msleep(20);
    }
}

// Holds the commit of a session that sets fd.sleep_in_commit for two seconds,
// after its bill is written: a station can be killed while its commit runs.
void sleepInCommit(fd::Db& db)
{
    db.execRaw(s(u"create or replace function fd_sleep_in_commit() returns trigger language plpgsql as $$ begin "
                 u"if current_setting('fd.sleep_in_commit', true) = 'on' then perform pg_sleep(2); end if; "
                 u"return null; end $$"));
    db.execRaw(s(u"create constraint trigger fd_sleep_in_commit after insert on 消费主表 deferrable initially "
                 u"deferred for each row execute function fd_sleep_in_commit()"));
}

class CrashSafety : public fdtest::BothEngines {};

TEST_P(CrashSafety, KilledPostingLeavesTheBillWholeOrOpen)
{
    fdtest::TestDb t(engine());
    fd::Db& db = t.db();
    const int extra = engine() == fd::Engine::SQLite ? IoKills : CommitKills;
    setUpVenue(db, Kills + 1 + extra);
    if (engine() == fd::Engine::PostgreSQL)
        sleepInCommit(db);
    const Start start = readStart(db);

    // A posting that runs to its end says how many statements and file
    // operations it takes, and how its connection keeps commits.
    const StepRun full = runStep(t, QStringLiteral("post"), mainTable(1), 0, 0);
    expectDurable(engine(), full);
    ASSERT_FALSE(HasFatalFailure());
    const int statements = full.statements;
    ASSERT_GT(statements, 10);
    ASSERT_TRUE(wholeOrNothing(db, 1, 0, start));

    // The parent settles what a killed station left open, as the next station would.
    wstest::StationSession parent(db);
    int settled = 1, group = 1;
    // Kills one station in the posting of the next group; whether it left the bill open.
    auto killOnce = [&](int killAfter, int killAtIo, bool inCommit) {
        const int g = ++group;
        const StepRun r = runStep(t, QStringLiteral("post"), mainTable(g), killAfter, killAtIo, inCommit);
        EXPECT_TRUE(r.killed) << killAfter << "/" << killAtIo << ": " << r.other.join(u' ').toStdString();
        if (inCommit)
            waitForBackend(db, r.backend);
        expectSound(db);
        const bool open = !wholeOrNothing(db, g, settled, start);
        if (open) {
            const auto req = wstest::request(db, mainTable(g), fd::checkout::loadBillGroup(db, mainTable(g)),
                                             wstest::cardOf(db, mainTable(g)));
            const auto p = fd::checkout::postCheckout(parent.session, req);
            EXPECT_TRUE(p.ok()) << "after a kill at " << killAfter << "/" << killAtIo << ": " << p.text().toStdString();
            EXPECT_TRUE(wholeOrNothing(db, g, settled, start));
        }
        ++settled;
        return open;
    };

    int leftOpen = 0;
    const std::vector<int> afterStatements = killPoints(statements, Kills);
    for (int killAfter : afterStatements) {
        leftOpen += killOnce(killAfter, 0, false);
        if (HasFailure())
            break;
    }
    std::cout << "posting of " << statements << " statements killed " << afterStatements.size() << " times, "
              << leftOpen << " left open" << std::endl;
    // The early kills leave the bill open, the kill after the commit leaves it settled.
    EXPECT_GT(leftOpen, 0);
    EXPECT_LT(leftOpen, int(afterStatements.size()));

    if (engine() == fd::Engine::SQLite) {
        // Inside the commit: at every write and sync of the log and the file.
        const std::vector<int> points = killPoints(full.ios, IoKills);
        int open = 0;
        for (int at : points) {
            open += killOnce(0, at, false);
            if (HasFailure())
                break;
        }
        std::cout << "posting of " << full.ios << " writes and syncs killed " << points.size() << " times, " << open
                  << " left open" << std::endl;
        // Until the log is synced the commit is not published to the other
        // connections (this test's own included), which go on without it.
        EXPECT_GT(open, 0);
    } else {
        // While the server writes the commit the station is gone: the server
        // finishes it on its own, and nothing is half done.
        for (int i = 0; i < CommitKills && !HasFailure(); ++i)
            killOnce(0, 0, true);
    }
    // The groups no station reached are still open.
    EXPECT_EQ(count(db, s(u"select count(*) from 消费主表")), group);
    EXPECT_EQ(count(db, s(u"select count(*) from 消费详细")), 3 * group);
    EXPECT_EQ(count(db, s(u"select count(*) from 店内消费记录")), 3 * (Kills + 1 + extra - group));
    expectSound(db);
}

// One kind of step for the kill test: its targets, prepared alike, and what a
// target looks like (its own name written as "@"), so that a target is exactly
// as before the step, exactly as one the step finished, or broken.
struct StepCase {
    const char* step;
    std::function<void(fd::Db&, const QString& target)> prepare;
    std::function<QString(fd::Db&, const QString& target)> look;
};

QString rowsOf(fd::Db& db, const QString& sql, const QString& target, std::initializer_list<const char16_t*> columns)
{
    fd::Sql q(db, sql);
    q.bind(s(u"t"), target).exec();
    QStringList out;
    while (q.next()) {
        QStringList row;
        for (const char16_t* c : columns) {
            const QString name = s(c);
            const QString text = q.text(name);
            row << (Money::tryParse(text) ? Money::parse(text).toString() : text);
        }
        out << row.join(u',');
    }
    out.sort();
    return out.join(u';').replace(target, QStringLiteral("@"));
}

void addNewRow(fd::Db& db, const QString& table, const QString& item, int quantity)
{
    const auto info = fd::dinein::readItem(db, item);
    ASSERT_TRUE(info) << item.toStdString();
    fd::dinein::NewRow row;
    row.tableNo = table;
    row.mainTag = table;
    row.item = *info;
    row.quantity = Money::fromInt(quantity);
    row.category = fd::dinein::readCategory(db, info->category);
    row.now = wstest::Now;
    fd::dinein::insertRow(db, row);
}

void occupied(fd::Db& db, const QString& table)
{
    db.exec(s(u"insert into 手牌表 (手牌号, 名称, 包房区域, 使用状态, 主牌, 进店时间, 人数, 押金) "
              u"values (:t, :t, '大厅', '占用', :t, :a, :n, :z)"),
            {{s(u"t"), table}, {s(u"a"), wstest::Now.addSecs(-3600)}, {s(u"n"), Money::fromInt(2)}, {s(u"z"), Money()}});
}

std::vector<StepCase> stepCases()
{
    const QString tableRows =
        s(u"select 手牌号, 主牌, 消费项目, 消费数量, 可退数量, 金额, 退菜, 新老 from 店内消费记录 where 主牌=:t");
    return {
        {"open",
         [](fd::Db& db, const QString& t) {
             for (const QString& table : {t, t + u'b', t + u'c'})
                 db.exec(s(u"insert into 手牌表 (手牌号, 名称, 包房区域, 使用状态, 押金) values (:t, :t, '门票区', '空闲', 0)"),
                         {{s(u"t"), table}});
         },
         [tableRows](fd::Db& db, const QString& t) {
             return rowsOf(db, s(u"select 手牌号, 使用状态, 主牌, 人数, 押金 from 手牌表 where 手牌号 like :t || '%'"), t,
                           {u"手牌号", u"使用状态", u"主牌", u"人数", u"押金"}) +
                    u'|' + rowsOf(db, tableRows, t, {u"手牌号", u"消费项目", u"消费数量", u"金额", u"新老"});
         }},
        {"order",
         [](fd::Db& db, const QString& t) {
             // A stocked dish of the table's own, so its stock tells this step apart.
             db.exec(s(u"insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格, 计量单位, 提成, 参与库存计算, 单位成本, "
                       u"当前库存, 库存总额) select :t, :t, 项目类别, 项目价格, 计量单位, 提成, '是', 单位成本, :n, 库存总额 "
                       u"from 服务项目 where 项目名称='青岛啤酒'"),
                     {{s(u"t"), t + s(u"菜")}, {s(u"n"), Money::fromInt(100)}});
             occupied(db, t);
             addNewRow(db, t, t + s(u"菜"), 1);
             addNewRow(db, t, t + s(u"菜"), 2);
         },
         [tableRows](fd::Db& db, const QString& t) {
             return rowsOf(db, tableRows, t, {u"消费项目", u"消费数量", u"金额", u"新老"}) + u'|' +
                    rowsOf(db, s(u"select 当前库存, 库存总额 from 服务项目 where 项目名称=:t || '菜'"), t,
                           {u"当前库存", u"库存总额"});
         }},
        {"return",
         [](fd::Db& db, const QString& t) {
             occupied(db, t);
             addNewRow(db, t, s(u"青岛啤酒"), 2);
             wstest::StationSession at(db);
             const auto r = fd::dinein::orderCommit(at.session, {t, t, fd::dinein::CommitMode::CloseWindow, wstest::Now});
             if (!r)
                 throw fd::DbError(r.text());
         },
         [tableRows](fd::Db& db, const QString& t) {
             return rowsOf(db, tableRows, t, {u"消费项目", u"消费数量", u"可退数量", u"金额", u"退菜", u"新老"});
         }},
        {"upgrade",
         [](fd::Db& db, const QString&) {
             // One database: back to the version before the test patches.
             db.execRaw(s(u"drop table if exists 升级试验"));
             db.exec(s(u"delete from 版本号"));
             db.exec(s(u"insert into 版本号 (版本号) values ('1')"));
         },
         [](fd::Db& db, const QString&) {
             QString out = db.scalar(s(u"select 版本号 from 版本号")).toString() + u'|' +
                           QString::number(count(db, s(u"select count(*) from 版本号")));
             if (db.tableExists(s(u"升级试验")))
                 out += u'|' + rowsOf(db, s(u"select * from 升级试验"), QStringLiteral("-"), {u"名称", u"数量", u"备注"});
             return out;
         }},
    };
}

TEST_P(CrashSafety, KilledStepsLeaveWholeOrNothing)
{
    constexpr int StatementKills = 12, StepIoKills = 16;
    fdtest::TestDb t(engine());
    fd::Db& db = t.db();
    fd::ensureSchema(db, fd::Store::Venue);
    fd::loadSampleVenue(db);
    // Opening writes an entry-fee row for every table of the group.
    db.exec(s(u"insert into 包房区域 (包房区域, 包房性质, 收取浴资) values ('门票区', '散台', :fee)"),
            {{s(u"fee"), Money::fromInt(5)}});
    db.exec(s(u"update 服务项目 set 当前库存=:n where 项目名称='青岛啤酒'"), {{s(u"n"), Money::fromInt(100000)}});
    wstest::StationSession parent(db);

    for (const StepCase& c : stepCases()) {
        const QString step = QString::fromLatin1(c.step);
        int n = 0;
        auto next = [&] {
            const QString target = QStringLiteral("%1%2").arg(step.left(2).toUpper()).arg(++n, 3, 10, QLatin1Char('0'));
            c.prepare(db, target);
            return target;
        };
        const QString first = next();
        const QString before = c.look(db, first);
        const StepRun full = runStep(t, step, first, 0, 0);
        expectDurable(engine(), full);
        const QString after = c.look(db, first);
        ASSERT_NE(after, before) << c.step;

        std::vector<std::pair<int, int>> kills; // after a statement, at a write or sync
        for (int k : killPoints(full.statements, StatementKills))
            kills.push_back({k, 0});
        if (engine() == fd::Engine::SQLite)
            for (int k : killPoints(full.ios, StepIoKills))
                kills.push_back({0, k});
        int undone = 0;
        for (const auto& [afterStatement, atIo] : kills) {
            const QString target = next();
            ASSERT_EQ(c.look(db, target), before) << c.step;
            const StepRun r = runStep(t, step, target, afterStatement, atIo);
            EXPECT_TRUE(r.killed) << c.step << " " << afterStatement << "/" << atIo << ": "
                                  << r.other.join(u' ').toStdString();
            expectSound(db);
            const QString look = c.look(db, target);
            if (look == before) {
                ++undone;
                // The next station does it all.
                wstest::runStep(db, step, target);
                EXPECT_EQ(c.look(db, target), after) << c.step;
            } else {
                EXPECT_EQ(look, after) << c.step << " killed at " << afterStatement << "/" << atIo;
            }
            if (HasFailure())
                break;
        }
        std::cout << c.step << ": " << full.statements << " statements, " << full.ios << " writes and syncs, killed "
                  << kills.size() << " times, " << undone << " left undone" << std::endl;
        // Kills before the commit undo the step; the kill after its last statement does not.
        EXPECT_GT(undone, 0) << c.step;
        EXPECT_LT(undone, int(kills.size())) << c.step;
        if (HasFailure())
            break;
    }
}

FD_INSTANTIATE_BOTH_ENGINES(CrashSafety);

} // namespace
