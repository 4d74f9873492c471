// A benchmark venue with every right on either engine, and what the posting
// benchmarks set up in it: a history of settled bills, occupied tables with open
// rows, the checkout request the cashier's window would make of them.
#pragma once

#include "biz/checkout/posting.h"
#include "biz/session.h"
#include "data/database.h"
#include "data/schema.h"
#include "benchmain.h"
#include "scratchdb.h"

#include <QDateTime>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <vector>

namespace fdbench {

// A SQLite file in a folder of its own, or a database of its own on the test
// server (FRONTDESK_TEST_PG), with the venue schema and a session of every right.
struct BenchVenue {
    QTemporaryDir dir;
    ScratchPgDatabase pg; // before the connection, so it is dropped after it
    std::unique_ptr<fd::Db> db;
    fd::SystemClock clock;
    std::unique_ptr<fd::Session> session;
    bool ok = false; // false: no server configured

    // fill runs once the schema is there, before the session is made.
    BenchVenue(bool postgres, const QString& tag, const std::function<void(fd::Db&)>& fill = {})
    {
        if (postgres) {
            if (!pg.make(tag))
                return;
            db = fd::Db::openPostgres(pg.params());
        } else {
            db = fd::Db::openSqlite(QDir(dir.path()).filePath(QStringLiteral("mr.db")));
        }
        fd::ensureSchema(*db, fd::Store::Venue);
        if (fill)
            fill(*db);
        session = std::make_unique<fd::Session>(db.get(), db.get(), clock);
        ok = true;
    }
    QString file() const { return QDir(dir.path()).filePath(QStringLiteral("mr.db")); }
};

// Settled bills, 100 a day from 2023-01-01, each with linesPerBill lines, made by
// the engine itself.
inline void fillBillHistory(fd::Db& db, int bills, int linesPerBill)
{
    const NoStatementTimeout filling(db);
    fd::Transaction tx(db);
    const std::initializer_list<std::pair<QString, fd::SqlValue>> hundred = {
        {QStringLiteral("百"), fd::Money::fromInt(100)}};
    const std::initializer_list<std::pair<QString, fd::SqlValue>> line = {
        {QStringLiteral("十"), fd::Money::fromInt(10)}, {QStringLiteral("一"), fd::Money::fromInt(1)}};
    if (db.engine() == fd::Engine::SQLite) {
        db.exec(QStringLiteral(
                    "with recursive n(i) as (select 0 union all select i+1 from n where i < %1) "
                    "insert into 消费主表 (流水号,总流水号,类型,手牌号,时间,结帐日期,消费金额,应收,实收,交款完毕,交班完毕) "
                    "select strftime('%Y%m%d', date('2023-01-01', '+' || (i/100) || ' days')) || printf('%04d', i%100+1), "
                    "i+1, '堂食结账', 'T1', date('2023-01-01', '+' || (i/100) || ' days') || ' 12:00:00', "
                    "date('2023-01-01', '+' || (i/100) || ' days') || ' 00:00:00', :百, :百, :百, 1, '否' from n")
                    .arg(bills - 1),
                hundred);
        db.exec(QStringLiteral(
                    "with recursive n(i) as (select 0 union all select i+1 from n where i < %1) "
                    "insert into 消费详细 (流水号,总流水号,手牌号,消费项目,单价,消费数量,金额,消费日期,参与打折,退菜) "
                    "select strftime('%Y%m%d', date('2023-01-01', '+' || ((i/%2)/100) || ' days')) || "
                    "printf('%04d', (i/%2)%100+1), i/%2+1, 'T1', '宫保鸡丁', :十, :一, :十, "
                    "date('2023-01-01', '+' || ((i/%2)/100) || ' days') || ' 12:00:00', '是', '否' from n")
                    .arg(bills * linesPerBill - 1)
                    .arg(linesPerBill),
                line);
    } else {
        db.exec(QStringLiteral(
                    "insert into 消费主表 (流水号,总流水号,类型,手牌号,时间,结帐日期,消费金额,应收,实收,交款完毕,交班完毕) "
                    "select to_char(date '2023-01-01' + i/100, 'YYYYMMDD') || lpad((i%100+1)::text, 4, '0'), i+1, "
                    "'堂食结账', 'T1', date '2023-01-01' + i/100 + time '12:00', date '2023-01-01' + i/100, "
                    ":百, :百, :百, true, '否' from generate_series(0, %1) as i")
                    .arg(bills - 1),
                hundred);
        db.exec(QStringLiteral(
                    "insert into 消费详细 (流水号,总流水号,手牌号,消费项目,单价,消费数量,金额,消费日期,参与打折,退菜) "
                    "select to_char(date '2023-01-01' + (i/%2)/100, 'YYYYMMDD') || lpad(((i/%2)%100+1)::text, 4, '0'), "
                    "i/%2+1, 'T1', '宫保鸡丁', :十, :一, :十, date '2023-01-01' + (i/%2)/100 + time '12:00', '是', '否' "
                    "from generate_series(0, %1) as i")
                    .arg(bills * linesPerBill - 1)
                    .arg(linesPerBill),
                line);
    }
    tx.commit();
    if (db.engine() == fd::Engine::PostgreSQL)
        db.execRaw(QStringLiteral("analyze"));
}

inline constexpr int GroupLines = 20;

// Occupied tables, each with 20 open rows of 18.5 × 2, as the ordering window
// leaves them; ordered at `ordered`, arrived an hour before.
inline void openGroups(fd::Db& db, const QStringList& tables, const QDateTime& ordered = QDateTime::currentDateTime())
{
    const NoStatementTimeout filling(db);
    fd::Transaction tx(db);
    fd::Sql table(db, QStringLiteral("insert into 手牌表 (手牌号,使用状态,主牌,进店时间,人数,押金) "
                                     "values (:t,'占用',:t,:a,:n,:z)"));
    fd::Sql row(db, QStringLiteral("insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,参与打折,技师,提成,"
                                   "退菜,退菜原因,库存金额,消费时间,新老) "
                                   "values (:t,:t,:i,:p,:n,:a,'是','',:z,'否','',:z,:o,'老单')"));
    row.bind(QStringLiteral("p"), fd::Money::parse(u"18.5"))
        .bind(QStringLiteral("n"), fd::Money::fromInt(2))
        .bind(QStringLiteral("a"), fd::Money::fromInt(37))
        .bind(QStringLiteral("z"), fd::Money())
        .bind(QStringLiteral("o"), ordered);
    for (const QString& t : tables) {
        table.bind(QStringLiteral("t"), t)
            .bind(QStringLiteral("a"), ordered.addSecs(-3600))
            .bind(QStringLiteral("n"), fd::Money::fromInt(4))
            .bind(QStringLiteral("z"), fd::Money())
            .exec();
        for (int i = 0; i < GroupLines; ++i)
            row.bind(QStringLiteral("t"), t).bind(QStringLiteral("i"), QStringLiteral("菜品%1").arg(i)).exec();
    }
    tx.commit();
}

inline void openGroup(fd::Db& db, const QString& table) { openGroups(db, {table}); }

// A cash checkout of the whole group at the amount due, as the window makes it.
inline fd::checkout::CheckoutRequest checkoutRequest(fd::Db& db, const QString& table)
{
    fd::checkout::CheckoutRequest r;
    r.tableNo = r.mainTag = table;
    r.group = fd::checkout::loadBillGroup(db, table);
    r.consumption = r.amountDue = r.netDue = r.payment = r.group.consumption();
    r.rate = fd::Money::fromInt(10);
    r.now = QDateTime::currentDateTime();
    return r;
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}


} // namespace fdbench
