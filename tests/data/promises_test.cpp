// What the data layer promises the steps above it: exact money on both engines,
// transactions that nest, errors that say which statement failed and what to do,
// and Chinese ordering that survives any text.
#include "common/money.h"
#include "data/database.h"
#include "data/schema.h"
#include "support/testdb.h"

#include <QFile>
#include <gtest/gtest.h>
#include <random>

using fd::Db;
using fd::DbError;
using fd::DbFault;
using fd::Money;
using fd::Sql;
using fd::Transaction;
using fdtest::BothEngines;
using fdtest::TestDb;

namespace {

QString q(const char16_t* s) { return QString::fromUtf16(s); }
Money m(const char16_t* s) { return Money::parse(s); }

class Promises : public BothEngines {};

Money balance(Db& db)
{
    return db.scalarMoney(q(u"select 储值金额 from 会员卡表 where 卡号='8001'"));
}

// The card statement of the checkout: debit only when the balance suffices.
int debit(Db& db, Money amount)
{
    // The where clause makes the debit conditional. coalesce treats a NULL balance as 0, so
    // exactly one row changes when the balance covers the amount and none otherwise. The tests
    // read the value exec returns as that row count: a balance of 50.1 debited 50.1 gives 1, and a
    // further debit of 0.0001 gives 0.
    return db.exec(q(u"update 会员卡表 set 储值金额=coalesce(储值金额,0)-:金额 where 卡号='8001' "
                     u"and coalesce(储值金额,0)>=:金额"),
                   {{q(u"金额"), amount}});
}

// 100.3 minus 50.2 must land on exactly 50.1. Both the SQL equality on the bound 50.1 and the full
// debit of the shown balance fail if the stored value drifts by even one ten-thousandth.
TEST_P(Promises, CardAt100Point3Debited50Point2ThenPaysTheShown50Point1)
{
    TestDb t(engine());
    Db& db = t.db();
    // The Venue schema supplies 会员卡表, whose columns these tests write and read.
    fd::ensureSchema(db, fd::Store::Venue);
    db.exec(q(u"insert into 会员卡表 (卡号, 储值金额) values ('8001', :b)"), {{q(u"b"), m(u"100.3")}});

    EXPECT_EQ(debit(db, m(u"50.2")), 1);
    EXPECT_EQ(balance(db), m(u"50.1"));
    Sql read(db, q(u"select 储值金额 from 会员卡表 where 卡号='8001'"));
    read.exec();
    ASSERT_TRUE(read.next());
    EXPECT_EQ(read.text(q(u"储值金额")), q(u"50.1"));
    // The integer reader keeps only the whole part here; no rounding up to 51.
    EXPECT_EQ(read.integer(q(u"储值金额")), 50);
    EXPECT_EQ(read.money(q(u"储值金额")), m(u"50.1"));

    EXPECT_EQ(db.scalar(q(u"select count(*) from 会员卡表 where 储值金额=:b"), {{q(u"b"), m(u"50.1")}}).toLongLong(), 1);
    EXPECT_EQ(debit(db, m(u"50.1")), 1); // the shown balance pays in full
    EXPECT_EQ(balance(db), Money());
    // After the balance reaches zero, even the smallest unit Money holds finds no row to debit.
    EXPECT_EQ(debit(db, m(u"0.0001")), 0);
}

// A Money array mirrors four rows. Each of 400 steps applies one change both in SQL and in the
// model. It then requires the Money column x and the Number column n to match the model exactly,
// so neither column type may lose a place.
TEST_P(Promises, RandomRelativeUpdatesMatchMoneyArithmetic)
{
    TestDb t(engine());
    Db& db = t.db();
    // x takes the dialect's Money type and n its Number type, so the same arithmetic is checked on
    // both storage forms.
    db.execRaw(QStringLiteral("create table 账 (id integer, x %1, n %2)")
                   .arg(db.dialect().columnType(fd::ColType::Money), db.dialect().columnType(fd::ColType::Number)));
    constexpr int Accounts = 4;
    Money model[Accounts];
    for (int i = 0; i < Accounts; ++i) {
        // The trailing +1 puts a digit in the last place of every starting balance, so any later
        // rounding to fewer places would show.
        model[i] = Money::fromRaw(1003000 * (i + 1) + 1); // 100.3001, 200.6001, ...
        db.exec(q(u"insert into 账 (id, x, n) values (:id, :x, :x)"), {{q(u"id"), i}, {q(u"x"), model[i]}});
    }
    // A fixed seed replays the same accounts, amounts and kinds on every run. Together with the
    // SCOPED_TRACE below, a failing step can be reproduced.
    std::mt19937_64 rng(20261213);
    std::uniform_int_distribution<std::int64_t> amount(1, 99'999'999); // up to 9999.9999
    std::uniform_int_distribution<int> pick(0, Accounts - 1), kind(0, 2);
    for (int step = 0; step < 400; ++step) {
        const int i = pick(rng);
        // Every other amount in tenths (50.2), the others to the last place.
        const std::int64_t raw = amount(rng);
        // Clearing the three lowest raw digits keeps only tenths: a raw 12345678 (1234.5678)
        // becomes 12345000 (1234.5).
        const Money d = Money::fromRaw(step % 2 ? raw : raw - raw % 1000);
        SCOPED_TRACE(QStringLiteral("step %1: account %2, %3").arg(step).arg(i).arg(d.toString()).toStdString());
        int rows = 0;
        // Kind 0 adds and kind 1 subtracts with no floor, so balances may go negative. Kind 2 is
        // the guarded debit.
        switch (kind(rng)) {
        case 0:
            rows = db.exec(q(u"update 账 set x = x + :d, n = n + :d where id=:id"), {{q(u"d"), d}, {q(u"id"), i}});
            model[i] += d;
            EXPECT_EQ(rows, 1);
            break;
        case 1:
            rows = db.exec(q(u"update 账 set x = x - :d, n = n - :d where id=:id"), {{q(u"d"), d}, {q(u"id"), i}});
            model[i] -= d;
            EXPECT_EQ(rows, 1);
            break;
        default:
            // The update applies only when x covers d. The model applies the same test, so the row
            // count and the balance agree. Afterwards n is copied from x, because this update
            // leaves n untouched and the check below needs both equal.
            rows = db.exec(q(u"update 账 set x = x - :d where id=:id and x >= :d"), {{q(u"d"), d}, {q(u"id"), i}});
            EXPECT_EQ(rows, model[i] >= d ? 1 : 0);
            if (model[i] >= d)
                model[i] -= d;
            db.exec(q(u"update 账 set n = x where id=:id"), {{q(u"id"), i}});
            break;
        }
        EXPECT_EQ(db.scalarMoney(q(u"select x from 账 where id=:id"), {{q(u"id"), i}}), model[i]);
        // One row must match the model in both columns at once, through a bound Money compared for
        // equality.
        EXPECT_EQ(db.scalar(q(u"select count(*) from 账 where id=:id and x = :v and n = :v"),
                            {{q(u"id"), i}, {q(u"v"), model[i]}})
                      .toLongLong(),
                  1);
    }
    Money total;
    for (const Money& a : model)
        total += a;
    // The database's sum must equal the sum of the model.
    EXPECT_EQ(db.scalarMoney(q(u"select sum(x) from 账")), total);
    Sql sum(db, q(u"select sum(x) as s, max(x) - min(x) as spread from 账"));
    sum.exec();
    ASSERT_TRUE(sum.next());
    EXPECT_EQ(sum.money(q(u"s")), total);
    // max minus min in SQL must equal the model's spread, computed here with minmax_element.
    const auto [lo, hi] = std::minmax_element(std::begin(model), std::end(model));
    EXPECT_EQ(sum.money(q(u"spread")), *hi - *lo);
}

// On SQLite the money columns hold integers counting ten-thousandths, so 50.1 is stored as 501000.
// The server instead compares the column with a numeric cast of the text.
TEST_P(Promises, MoneyIsStoredAsWholeTenThousandthsOnSqlite)
{
    TestDb t(engine());
    Db& db = t.db();
    fd::ensureSchema(db, fd::Store::Venue);
    db.exec(q(u"insert into 会员卡表 (卡号, 储值金额, 折扣率) values ('1', :b, :r)"), {{q(u"b"), m(u"50.1")}, {q(u"r"), m(u"8.8")}});
    if (engine() == fd::Engine::SQLite) {
        // typeof reports the storage class of each column, and adding 0 prints the stored number
        // itself rather than a decimal.
        EXPECT_EQ(db.scalar(q(u"select typeof(储值金额) || ' ' || typeof(折扣率) || ' ' || (储值金额 + 0) from 会员卡表"))
                      .toString(),
                  q(u"integer integer 501000"));
    } else {
        EXPECT_EQ(db.scalar(q(u"select count(*) from 会员卡表 where 储值金额 = cast(:v as numeric)"), {{q(u"v"), u"50.1"}})
                      .toLongLong(),
                  1);
    }
    // Every way of reading a column gives the decimal, on both engines.
    EXPECT_EQ(Money::fromVariant(db.scalar(q(u"select 储值金额 from 会员卡表"))), m(u"50.1"));
    // texts gives each column as its decimal text, so 8.8 parses back to the same double.
    EXPECT_EQ(db.texts(q(u"select 折扣率 from 会员卡表")).value(0).toDouble(), 8.8);
}

// A Transaction opened inside another acts as a savepoint. An inner one left uncommitted undoes
// only its own insert, and only the outermost commit makes rows last.
TEST_P(Promises, NestedTransactionsAreSavepoints)
{
    TestDb t(engine());
    Db& db = t.db();
    db.execRaw(QStringLiteral("create table 计数 (n integer)"));
    const auto count = [&] { return db.scalar(q(u"select count(*) from 计数")).toLongLong(); };
    const auto insert = [&](int n) { db.exec(q(u"insert into 计数 (n) values (:n)"), {{q(u"n"), n}}); };
    // A step that opens its own transaction, as the stock step does.
    const auto step = [&](int n, bool commit) {
        // Leaving scope without commit rolls back, as the step with commit false shows.
        Transaction inner(db);
        insert(n);
        if (commit)
            inner.commit();
    };
    {
        Transaction outer(db, Transaction::Immediate);
        insert(1);
        step(2, false); // rolled back alone
        step(3, true);
        EXPECT_TRUE(db.inTransaction());
        outer.commit();
    }
    // Once the outermost transaction commits, no transaction stays open; only 1 and 3 remain.
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.texts(q(u"select n from 计数 order by n")), (QStringList{q(u"1"), q(u"3")}));

    // A posting that fails after a nested step committed undoes the step too.
    try {
        Transaction outer(db, Transaction::Immediate);
        insert(4);
        step(5, true);
        {
            Transaction deeper(db);
            step(6, true);
            deeper.commit();
        }
        // The throw unwinds the outer transaction uncommitted, which also undoes steps 5 and 6
        // despite their commits. The count therefore stays at the 2 rows kept earlier.
        throw DbError(q(u"结帐失败"));
    } catch (const DbError&) {
    }
    EXPECT_EQ(count(), 2);
    EXPECT_FALSE(db.inTransaction());
}

// When the connection dies under an open transaction, rollback must throw. It must still leave no
// transaction recorded, and later statements must run.
TEST_P(Promises, AFailedRollbackIsReportedAndTheConnectionReset)
{
    TestDb t(engine());
    Db& db = t.db();
    db.execRaw(QStringLiteral("create table 计数 (n integer)"));
    // On the server a second connection ends the test session by its backend pid. On SQLite the
    // handle is closed directly instead.
    std::unique_ptr<Db> admin;
    if (engine() == fd::Engine::PostgreSQL)
        admin = Db::openPostgres(t.params());
    Transaction tx(db);
    db.exec(q(u"insert into 计数 (n) values (1)"));
    if (admin) {
        // The server ends the session under the transaction.
        const QVariant pid = db.scalar(q(u"select pg_backend_pid()"));
        admin->scalar(q(u"select pg_terminate_backend(:p)"), {{q(u"p"), pid.toLongLong()}});
    } else {
        db.handle().close(); // the file connection is gone under the transaction
    }
    EXPECT_THROW(tx.rollback(), DbError);
    EXPECT_FALSE(db.inTransaction());
    // A new connection, no half transaction: the next statements work.
    EXPECT_EQ(db.scalar(q(u"select count(*) from 计数")).toLongLong(), 0);
    db.exec(q(u"insert into 计数 (n) values (2)"));
    EXPECT_EQ(db.scalar(q(u"select count(*) from 计数")).toLongLong(), 1);
}

// A duplicate key must raise a DbError that carries the engine's raw text and the statement with
// its placeholders. The part of the text from the statement marker on must not contain the bound
// value.
TEST_P(Promises, ErrorsNameTheStatementNotItsValuesAndExplainThemselves)
{
    TestDb t(engine());
    Db& db = t.db();
    db.execRaw(QStringLiteral("create table 唯一 (k text)"));
    db.execRaw(QStringLiteral("create unique index ux_唯一 on 唯一 (k)"));
    db.exec(q(u"insert into 唯一 (k) values (:k)"), {{q(u"k"), u"秘密值"}});
    try {
        db.exec(q(u"insert into 唯一 (k) values (:k)"), {{q(u"k"), u"秘密值"}});
        FAIL() << "a duplicate was accepted";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.raw.isEmpty());
        EXPECT_TRUE(e.text.contains(q(u"insert into 唯一 (k) values (:k)"))) << e.text.toStdString();
        EXPECT_EQ(e.statement, q(u"insert into 唯一 (k) values (:k)")); // the engine's own text may quote the key
        EXPECT_FALSE(e.text.mid(e.text.indexOf(q(u"语句："))).contains(q(u"秘密值"))) << e.text.toStdString();
        // The duplicate is classed as a constraint fault, and its explanation carries that message
        // for the user.
        EXPECT_EQ(e.fault, DbFault::Constraint);
        EXPECT_TRUE(fd::explainDbError(e).contains(q(u"没有保存")));
    }
    try {
        db.exec(q(u"select 没有的列 from 唯一"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_FALSE(e.raw.isEmpty());
        EXPECT_TRUE(e.text.contains(q(u"没有的列")));
        EXPECT_EQ(e.fault, DbFault::Other);
        EXPECT_FALSE(fd::explainDbError(e).isEmpty());
    }
    // A refusal in the system's own words is explained by itself.
    EXPECT_EQ(fd::explainDbError(DbError(q(u"该餐台已结帐"))), q(u"该餐台已结帐"));
}

// 8192 bytes of 'x' are not a database file. The open and the first query sit in one try, so the
// Damaged fault may come from either.
TEST(DbErrors, FileFaultsAreTold)
{
    fdtest::TempHome home;
    // A file that is not a database.
    const QString damaged = home.file(QStringLiteral("坏.db"));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    try {
        auto db = Db::openSqlite(damaged);
        db->scalar(q(u"select count(*) from sqlite_master"));
        FAIL() << "a damaged file was read";
    } catch (const DbError& e) {
        EXPECT_EQ(e.fault, DbFault::Damaged) << e.text.toStdString();
        EXPECT_FALSE(e.raw.isEmpty());
        EXPECT_TRUE(fd::explainDbError(e).contains(q(u"损坏")));
    }
    // A file opened read-only refuses writes.
    const QString file = home.file(QStringLiteral("只读.db"));
    // The table is created through a temporary writable connection, dropped at the end of the
    // statement, before the read-only one opens.
    Db::openSqlite(file)->execRaw(QStringLiteral("create table t (n integer)"));
    // The second argument opens the file read-only, so the insert must fail with a ReadOnly fault.
    auto ro = Db::openSqlite(file, true);
    try {
        ro->exec(q(u"insert into t (n) values (1)"));
        FAIL() << "a read-only file was written";
    } catch (const DbError& e) {
        EXPECT_EQ(e.fault, DbFault::ReadOnly) << e.text.toStdString();
        EXPECT_TRUE(fd::explainDbError(e).contains(q(u"权限")));
    }
    // A folder that does not exist cannot hold the file.
    try {
        // For a missing folder the test asks only for some error text and some explanation, not a
        // particular fault class.
        Db::openSqlite(home.file(QStringLiteral("没有/的/目录/x.db")));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_FALSE(e.text.isEmpty());
        EXPECT_FALSE(fd::explainDbError(e).isEmpty());
    }
}

TEST(DbErrors, AnUnreachableServerIsToldInPlainWords)
{
    fd::PgParams p;
    p.host = QStringLiteral("127.0.0.1");
    p.port = 1; // nothing listens there
    p.user = QStringLiteral("postgres");
    p.database = QStringLiteral("postgres");
    try {
        Db::openPostgres(p);
        FAIL();
    } catch (const DbError& e) {
        // A refused connection must be classed Unreachable, with an explanation that names the
        // server.
        EXPECT_EQ(e.fault, DbFault::Unreachable);
        EXPECT_FALSE(e.raw.isEmpty());
        EXPECT_TRUE(fd::explainDbError(e).contains(q(u"服务器")));
    }
}

TEST(DbErrors, TheServerGivesUpAStatementAfterTheTimeout)
{
    // Without server settings this test fails rather than skipping.
    ASSERT_TRUE(fdtest::pgConfigured()) << "FRONTDESK_TEST_PG is not set: run the tests through scripts/test";
    auto db = Db::openPostgres(fdtest::pgAdminParams());
    // The connection opens with StatementTimeoutMs as its timeout, shown by the server in whole
    // seconds. For instance, 30000 would read back as 30s.
    EXPECT_EQ(db->scalar(q(u"select current_setting('statement_timeout')")).toString(),
              QStringLiteral("%1s").arg(fd::StatementTimeoutMs / 1000));
    // The session timeout is lowered to 200 ms so the 5-second sleep is cancelled and reported as
    // a Timeout fault.
    db->execRaw(QStringLiteral("set statement_timeout = 200"));
    try {
        db->scalar(q(u"select pg_sleep(5)"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.fault, DbFault::Timeout) << e.text.toStdString();
        EXPECT_TRUE(fd::explainDbError(e).contains(q(u"没有响应")));
    }
    EXPECT_EQ(db->scalar(q(u"select 1")).toLongLong(), 1); // the connection goes on
}

// Values GBK cannot encode, such as Korean and emoji, must not break the GBK ordering of the rest.
TEST_P(Promises, GbkOrderSurvivesTextGbkCannotEncode)
{
    TestDb t(engine());
    Db& db = t.db();
    fd::ensureSchema(db, fd::Store::Venue);
    for (const char16_t* no : {u"占用", u"A2", u"한1", u"空闲", u"A10", u"😀", u"停用"})
        db.exec(q(u"insert into 手牌表 (手牌号) values (:n)"), {{q(u"n"), no}});
    const QStringList order =
        db.texts(q(u"select 手牌号 from 手牌表 order by ") + db.dialect().gbkOrder(q(u"手牌号")));
    ASSERT_EQ(order.size(), 7);
    // Encodable text keeps GBK order (空 BFD5 < 停 CDA3 < 占 D5BC); the others
    // are placed by their own bytes (UTF-8 lead bytes EC and F0: after them all).
    EXPECT_EQ(order, (QStringList{q(u"A10"), q(u"A2"), q(u"空闲"), q(u"停用"), q(u"占用"), q(u"한1"), q(u"😀")}));
}

// Both 流水号 and 总流水号 must be unique. The second insert repeats r and the third repeats d, so each
// is refused and one row remains.
TEST_P(Promises, BillNumbersAreUnique)
{
    TestDb t(engine());
    Db& db = t.db();
    fd::ensureSchema(db, fd::Store::Venue);
    const QString insert = q(u"insert into 消费主表 (流水号, 总流水号) values (:d, :r)");
    db.exec(insert, {{q(u"d"), u"202612120001"}, {q(u"r"), 1}});
    EXPECT_THROW(db.exec(insert, {{q(u"d"), u"202612120002"}, {q(u"r"), 1}}), DbError);
    EXPECT_THROW(db.exec(insert, {{q(u"d"), u"202612120001"}, {q(u"r"), 2}}), DbError);
    EXPECT_EQ(db.scalar(q(u"select count(*) from 消费主表")).toLongLong(), 1);
}

// Runs every Promises test once per engine, with engine() naming the current one.
FD_INSTANTIATE_BOTH_ENGINES(Promises);

} // namespace
