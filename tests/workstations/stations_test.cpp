// Two workstations on one database (a server, or one SQLite file for two
// processes), each settling its own tables while both try to settle the same
// bills at the same moment: the test holds the bill tables until both postings
// have begun, so they are in flight together when it lets go.
#include "bill.h"
#include "data/sample.h"
#include "data/schema.h"
#include "station.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>
#include <map>
#include <time.h>

using fd::Money;

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

constexpr int OwnTables = 100; // per station
constexpr int SharedTables = 20;
constexpr int RowsPerBill = 3;

QString numbered(const char* prefix, int n, int width)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

Money money(fd::Db& db, const QString& sql, std::initializer_list<std::pair<QString, fd::SqlValue>> params = {})
{
    fd::Sql q(db, sql);
    for (const auto& [k, v] : params)
        q.bind(k, v);
    q.exec();
    return q.next() ? q.money(QStringLiteral("v")) : Money();
}

qlonglong count(fd::Db& db, const char16_t* sql) { return db.scalar(s(sql)).toLongLong(); }

Money balance(fd::Db& db, const char* card)
{
    return money(db, s(u"select 储值金额 as v from 会员卡表 where 卡号=:c"), {{s(u"c"), card}});
}

Money stock(fd::Db& db, const char16_t* item)
{
    return money(db, s(u"select 当前库存 as v from 服务项目 where 项目名称=:n"), {{s(u"n"), item}});
}

// Own tables P001.. and Q001.. in an area with an entry fee (one row at opening);
// shared tables S01..S20 open already with three committed rows each, every
// fourth paid from card 8002, every third with a deposit.
void setUpVenue(fd::Db& db)
{
    fd::ensureSchema(db, fd::Store::Venue);
    fd::loadSampleVenue(db);
    fd::Transaction tx(db);
    db.exec(s(u"insert into 包房区域 (包房区域, 包房性质, 收取浴资) values ('散座', '散台', :f)"), {{s(u"f"), fd::Money::fromInt(5)}});
    for (const char* prefix : {"P", "Q"})
        for (int i = 1; i <= OwnTables; ++i)
            db.exec(s(u"insert into 手牌表 (手牌号, 名称, 包房区域, 使用状态, 押金) values (:t, :t, '散座', '空闲', :d)"),
                    {{s(u"t"), numbered(prefix, i, 3)}, {s(u"d"), fd::Money()}});
    for (int i = 1; i <= SharedTables; ++i) {
        const QString t = numbered("S", i, 2);
        db.exec(s(u"insert into 手牌表 (手牌号, 名称, 包房区域, 使用状态, 主牌, 进店时间, 人数, 押金, 备注) "
                  u"values (:t, :t, '大厅', '占用', :t, :a, :g, :d, :c)"),
                {{s(u"t"), t},
                 {s(u"a"), wstest::Now.addSecs(-3600)},
                 {s(u"g"), fd::Money::fromInt(2)},
                 {s(u"d"), fd::Money::fromInt(i % 3 == 0 ? 10 : 0)},
                 {s(u"c"), i % 4 == 0 ? u"8002" : u""}});
        const struct { const char16_t* item; int price; int quantity; const char16_t* discountable; } rows[] = {
            {u"龙井", 38, 1, u"是"}, {u"米饭", 2, 2, u"是"}, {u"青岛啤酒", 8, 1, u"否"}};
        for (const auto& r : rows)
            db.exec(s(u"insert into 店内消费记录 (手牌号, 主牌, 消费项目, 单价, 消费数量, 金额, 参与打折, 技师, 提成, 退菜, "
                      u"库存金额, 消费时间, 新老, 可退数量) values (:t, :t, :i, :p, :n, :a, :d, '', :z, '否', :z, :o, '老单', :n)"),
                    {{s(u"t"), t},
                     {s(u"i"), r.item},
                     {s(u"p"), fd::Money::fromInt(r.price)},
                     {s(u"n"), fd::Money::fromInt(r.quantity)},
                     {s(u"a"), fd::Money::fromInt(r.price * r.quantity)},
                     {s(u"z"), fd::Money()},
                     {s(u"d"), r.discountable},
                     {s(u"o"), wstest::Now.addSecs(-1800)}});
    }
    db.exec(s(u"update 会员卡表 set 储值金额=:v where 卡号='8001'"), {{s(u"v"), fd::Money::fromInt(5000)}});
    db.exec(s(u"update 会员卡表 set 储值金额=:v where 卡号='8002'"), {{s(u"v"), fd::Money::fromInt(2000)}});
    tx.commit();
}

struct Outcome {
    QString kind; // own, won, lost
    QString table;
    QString dailyNo;
    QString runningNo;
    Money cardPaid;
    int rows = 0;
    QString error; // lost: why
};

Outcome parse(const QString& line)
{
    const QStringList f = line.split(u' ');
    Outcome o;
    o.kind = f.value(0);
    o.table = f.value(1);
    if (o.kind == u"lost") {
        o.error = f.mid(2).join(u' ');
    } else if (f.size() == 6) {
        o.dailyNo = f[2];
        o.runningNo = f[3];
        o.cardPaid = Money::parse(f[4]);
        o.rows = f[5].toInt();
    }
    return o;
}

qint64 wallNanos()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Holds the bills, so a posting that begins waits: at its bill row, or behind
// the other station's posting of the same group.
std::unique_ptr<fd::Transaction> holdBills(fd::Db& db)
{
    auto tx = std::make_unique<fd::Transaction>(db, fd::Transaction::Immediate);
    if (db.engine() == fd::Engine::PostgreSQL)
        db.execRaw(s(u"lock table 消费主表 in share row exclusive mode"));
    return tx;
}

// Until both stations wait for the bill tables. The server shows its waiting
// sessions; a SQLite writer waits in its busy handler unseen, so give it time.
void waitUntilBothWait(fd::Db& db)
{
    if (db.engine() == fd::Engine::SQLite) {
        QThread::msleep(150);
        return;
    }
    QElapsedTimer timer;
    timer.start();
    auto waiting = [&db] {
        // The activity view is a snapshot per transaction, and this one holds the lock.
        db.scalar(s(u"select pg_stat_clear_snapshot()"));
        return db.scalar(s(u"select count(*) from pg_stat_activity where wait_event_type='Lock' "
                           u"and datname=current_database()"))
            .toLongLong();
    };
    while (waiting() < 2) {
        ASSERT_LT(timer.elapsed(), 20000) << "the stations never waited for the bill tables";
        QThread::msleep(5);
    }
}

class TwoWorkstations : public fdtest::BothEngines {};

TEST_P(TwoWorkstations, OwnTablesAndTheSameBillsAtOnce)
{
    fdtest::TestDb t(engine());
    fd::Db& db = t.db();
    setUpVenue(db);
    const Money start8001 = balance(db, "8001"), start8002 = balance(db, "8002");
    const Money beerStart = stock(db, u"青岛啤酒"), chickenStart = stock(db, u"鸡肉");

    QStringList shared;
    for (int i = 1; i <= SharedTables; ++i)
        shared << numbered("S", i, 2);
    // The two stations order the same stocked items in opposite orders.
    wstest::Station p(t, {QStringLiteral("station"), QStringLiteral("P"), QString::number(OwnTables), shared.join(u','),
                          s(u"青岛啤酒,宫保鸡丁")});
    wstest::Station q(t, {QStringLiteral("station"), QStringLiteral("Q"), QString::number(OwnTables), shared.join(u','),
                          s(u"宫保鸡丁,青岛啤酒")});
    wstest::Station* stations[] = {&p, &q};
    for (wstest::Station* st : stations)
        ASSERT_EQ(st->line(), QStringLiteral("ready"));
    for (wstest::Station* st : stations)
        st->send("go");

    std::vector<Outcome> outcomes;
    QStringList errors;
    std::map<QString, std::vector<qint64>> began, ended; // per shared table
    std::map<QString, qint64> released;
    // Until the next shared bill is loaded (or the station is done): returns that line.
    auto runUntilShared = [&](wstest::Station& st) {
        for (;;) {
            const QString line = st.line();
            if (line.isEmpty() || line == u"done" || line.startsWith(u"loaded "))
                return line;
            if (line.startsWith(u"own ") || line.startsWith(u"won ") || line.startsWith(u"lost "))
                outcomes.push_back(parse(line));
            else if (line.startsWith(u"ended "))
                ended[line.section(u' ', 1, 1)].push_back(line.section(u' ', 2).toLongLong());
            else
                errors << line;
        }
    };
    int rendezvous = 0;
    for (;;) {
        const QString a = runUntilShared(p);
        const QString b = runUntilShared(q);
        if (a == u"done" && b == u"done")
            break;
        // Both stations have loaded the same open bill: let them post it together.
        ASSERT_TRUE(a.startsWith(u"loaded ")) << a.toStdString() << " / " << b.toStdString();
        ASSERT_EQ(a, b);
        EXPECT_EQ(a.section(u' ', 2), QString::number(RowsPerBill)) << a.toStdString();
        const QString table = a.section(u' ', 1, 1);
        {
            auto hold = holdBills(db);
            p.send("go");
            q.send("go");
            for (wstest::Station* st : stations) {
                const QString line = st->line();
                ASSERT_TRUE(line.startsWith(QStringLiteral("began ") + table + u' ')) << line.toStdString();
                began[table].push_back(line.section(u' ', 2).toLongLong());
            }
            waitUntilBothWait(db);
            ASSERT_FALSE(HasFatalFailure());
            released[table] = wallNanos();
            hold->rollback();
        }
        ++rendezvous;
    }
    EXPECT_TRUE(p.finishedCleanly());
    EXPECT_TRUE(q.finishedCleanly());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(rendezvous, SharedTables);
    // Both postings of every shared bill began before the test let go and ended
    // after it: they were in flight at the same time.
    for (const QString& table : shared) {
        ASSERT_EQ(began[table].size(), 2u) << table.toStdString();
        ASSERT_EQ(ended[table].size(), 2u) << table.toStdString();
        for (int i = 0; i < 2; ++i) {
            EXPECT_LT(began[table][i], released[table]) << table.toStdString();
            EXPECT_GT(ended[table][i], released[table]) << table.toStdString();
        }
    }

    // What the stations report.
    QSet<QString> dailyNos, runningNos;
    std::map<QString, int> won, lost;
    Money paid8001, paid8002;
    int own = 0;
    for (const Outcome& o : outcomes) {
        if (o.kind == u"lost") {
            ++lost[o.table];
            EXPECT_EQ(o.error, s(u"该餐台已结帐")) << o.table.toStdString();
            continue;
        }
        EXPECT_EQ(o.rows, RowsPerBill) << o.table.toStdString();
        EXPECT_FALSE(dailyNos.contains(o.dailyNo)) << "流水号 twice: " << o.dailyNo.toStdString();
        EXPECT_FALSE(runningNos.contains(o.runningNo)) << "总流水号 twice: " << o.runningNo.toStdString();
        dailyNos.insert(o.dailyNo);
        runningNos.insert(o.runningNo);
        if (o.kind == u"own") {
            ++own;
            paid8001 += o.cardPaid;
        } else {
            ++won[o.table];
            paid8002 += o.cardPaid;
        }
    }
    EXPECT_EQ(own, 2 * OwnTables);
    for (const QString& table : shared) {
        EXPECT_EQ(won[table], 1) << table.toStdString();
        EXPECT_EQ(lost[table], 1) << table.toStdString();
    }

    // What the database holds.
    const int bills = 2 * OwnTables + SharedTables;
    EXPECT_EQ(count(db, u"select count(*) from 消费主表"), bills);
    EXPECT_EQ(count(db, u"select count(distinct 流水号) from 消费主表"), bills);
    EXPECT_EQ(count(db, u"select count(distinct 总流水号) from 消费主表"), bills);
    EXPECT_EQ(count(db, u"select count(distinct 手牌号) from 消费主表"), bills); // one bill per table
    EXPECT_EQ(count(db, u"select count(*) from 消费详细"), bills * RowsPerBill);
    EXPECT_EQ(count(db, u"select count(*) from 消费主表 h where (select count(*) from 消费详细 d "
                        u"where d.流水号=h.流水号) <> 3"),
              0);
    EXPECT_EQ(count(db, u"select count(*) from 消费详细 d where not exists "
                        u"(select 1 from 消费主表 h where h.流水号=d.流水号)"),
              0);
    EXPECT_EQ(count(db, u"select count(*) from 店内消费记录"), 0);
    EXPECT_EQ(count(db, u"select count(*) from 手牌表 where 使用状态<>'空闲' or coalesce(主牌,'')<>''"), 0);

    EXPECT_EQ(money(db, s(u"select sum(会员卡收取) as v from 消费主表 where 会员卡号='8001'")), paid8001);
    EXPECT_EQ(money(db, s(u"select sum(会员卡收取) as v from 消费主表 where 会员卡号='8002'")), paid8002);
    EXPECT_EQ(balance(db, "8001"), start8001 - paid8001);
    EXPECT_EQ(balance(db, "8002"), start8002 - paid8002);
    EXPECT_GT(paid8001, Money());
    EXPECT_GT(paid8002, Money());
    // Every order lowered the stock once, whichever station committed it.
    EXPECT_EQ(stock(db, u"青岛啤酒"), beerStart - Money::fromInt(2 * OwnTables));
    EXPECT_EQ(stock(db, u"鸡肉"), chickenStart - Money::fromInt(OwnTables)); // 0.5 a dish
}

FD_INSTANTIATE_BOTH_ENGINES(TwoWorkstations);

} // namespace
