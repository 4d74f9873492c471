#include "common/money.h"
#include "data/database.h"
#include "support/testdb.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

using fd::Db;
using fd::Money;
using fd::Sql;
using fdtest::BothEngines;
using fdtest::TestDb;

namespace {

TEST(Statement, PlaceholdersBecomePositionalOutsideQuotesAndCasts)
{
    std::vector<QString> names;
    const QString out = Sql::rewrite(
        QStringLiteral("select ':不是', \"a:b\", x::text from 手牌表 where 手牌号=:手牌号 and 主牌=:主牌 "
                       "-- :注释\n and id=:id_1 and t='12:30'"),
        &names);
    EXPECT_EQ(out, QStringLiteral("select ':不是', \"a:b\", x::text from 手牌表 where 手牌号=? and 主牌=? "
                                  "-- :注释\n and id=? and t='12:30'"));
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], QStringLiteral("手牌号"));
    EXPECT_EQ(names[1], QStringLiteral("主牌"));
    EXPECT_EQ(names[2], QStringLiteral("id_1"));
}

class Database : public BothEngines {};

TEST_P(Database, TypedValuesRoundTrip)
{
    TestDb t(engine());
    Db& db = t.db();
    db.execRaw(QStringLiteral("create table 样例 (名称 text, 金额 %1, 时间 %2, 时刻 %3, 标志 %4 not null default %5, "
                              "数 %6)")
                   .arg(db.dialect().columnType(fd::ColType::Money), db.dialect().columnType(fd::ColType::DateTime),
                        db.dialect().columnType(fd::ColType::Time), db.dialect().columnType(fd::ColType::Bool),
                        db.dialect().falseLiteral(), db.dialect().columnType(fd::ColType::Integer)));
    const QString nasty = QStringLiteral("O'Brien; drop table 样例; -- \"引号\" :参数");
    const QDateTime when(QDate(2026, 12, 12), QTime(23, 59, 58));
    db.exec(QStringLiteral("insert into 样例 (名称, 金额, 时间, 时刻, 标志, 数) values (:名称, :金额, :时间, :时刻, :标志, :数)"),
            {{QStringLiteral("名称"), nasty},
             {QStringLiteral("金额"), Money::parse(u"-1234567.0125")},
             {QStringLiteral("时间"), when},
             {QStringLiteral("时刻"), QTime(6, 0, 0)},
             {QStringLiteral("标志"), true},
             {QStringLiteral("数"), qlonglong(9000000000LL)}});
    db.exec(QStringLiteral("insert into 样例 (名称, 时间) values (:名称, :时间)"),
            {{QStringLiteral("名称"), fd::SqlValue::null()}, {QStringLiteral("时间"), QDate(2026, 1, 2)}});

    Sql q(db, QStringLiteral("select * from 样例 where 名称=:名称"));
    q.bind(QStringLiteral("名称"), nasty).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("名称")), nasty);
    EXPECT_EQ(q.money(QStringLiteral("金额")).toString(), QStringLiteral("-1234567.0125"));
    EXPECT_EQ(q.dateTime(QStringLiteral("时间")), when);
    EXPECT_EQ(q.time(QStringLiteral("时刻")), QTime(6, 0, 0));
    EXPECT_TRUE(q.boolean(QStringLiteral("标志")));
    EXPECT_EQ(q.integer(QStringLiteral("数")), 9000000000LL);
    EXPECT_FALSE(q.next());

    Sql n(db, QStringLiteral("select * from 样例 where 名称 is null"));
    n.exec();
    ASSERT_TRUE(n.next());
    EXPECT_EQ(n.text(QStringLiteral("名称")), QString());
    EXPECT_EQ(n.money(QStringLiteral("金额")), Money());
    EXPECT_FALSE(n.boolean(QStringLiteral("标志")));
    EXPECT_EQ(n.dateTime(QStringLiteral("时间")), QDateTime(QDate(2026, 1, 2), QTime(0, 0)));

    // Date comparisons with bound dates work the same on both engines.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from 样例 where 时间>=:从 and 时间<:到"),
                        {{QStringLiteral("从"), QDate(2026, 12, 12)}, {QStringLiteral("到"), QDate(2026, 12, 13)}})
                  .toLongLong(),
              1);
}

// Dates kept as text (how SQLite stores them, and text a user typed) read the
// same way whatever their form; impossible ones read as no date.
TEST_P(Database, DatesStoredAsTextRead)
{
    TestDb t(engine());
    Db& db = t.db();
    db.execRaw(QStringLiteral("create table 日期文字 (k integer, 文字 text)"));
    struct Case {
        const char16_t* stored;
        QDateTime expected;
    };
    const QDate day(2026, 12, 31);
    const Case cases[] = {
        {u"2026-12-31 23:59:59", QDateTime(day, QTime(23, 59, 59))},
        {u"2026-12-31 00:00:00", QDateTime(day, QTime(0, 0))},
        {u"2026-12-31", QDateTime(day, QTime(0, 0))},
        {u" 2026-12-31 08:05:00 ", QDateTime(day, QTime(8, 5))},
        {u"2026-12-31T08:05:00", QDateTime(day, QTime(8, 5))},
        {u"2024-02-29 12:00:00", QDateTime(QDate(2024, 2, 29), QTime(12, 0))},
        {u"2026-02-29 12:00:00", QDateTime()},
        {u"2026-13-01", QDateTime()},
        {u"2026-12-31 25:00:00", QDateTime()},
        {u"2026-12-31 1x:00:00", QDateTime()},
        {u"二〇二六年", QDateTime()},
    };
    for (int i = 0; i < int(std::size(cases)); ++i)
        db.exec(QStringLiteral("insert into 日期文字 (k, 文字) values (:k, :文字)"),
                {{QStringLiteral("k"), qlonglong(i)}, {QStringLiteral("文字"), QString::fromUtf16(cases[i].stored)}});
    Sql q(db, QStringLiteral("select 文字 from 日期文字 order by k"));
    q.exec();
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.stored).toStdString());
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.dateTime(QStringLiteral("文字")), c.expected);
        EXPECT_EQ(q.date(QStringLiteral("文字")), c.expected.date());
    }
}

// Long lists read by position, and on the server straight from its text: every
// reader must give what the general path gives, for columns, expressions and
// NULLs alike, and leave what it does not know to the driver.
TEST_P(Database, ReadersByPositionGiveWhatReadersByNameGive)
{
    TestDb t(engine());
    Db& db = t.db();
    const fd::Dialect& d = db.dialect();
    db.execRaw(QStringLiteral("create table 读 (k %1, 名称 text, 金额 %2, 时间 %3)")
                   .arg(d.columnType(fd::ColType::Integer), d.columnType(fd::ColType::Money),
                        d.columnType(fd::ColType::DateTime)));
    db.exec(QStringLiteral("insert into 读 (k, 名称, 金额, 时间) values (1, :名称, :金额, :时间)"),
            {{QStringLiteral("名称"), QStringLiteral("鱼香肉丝 'x' \"y\"")},
             {QStringLiteral("金额"), Money::parse(u"-1234567.0125")},
             {QStringLiteral("时间"), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))}});
    db.exec(QStringLiteral("insert into 读 (k) values (-9000000000)"));
    struct Expected {
        QString text;
        Money money;
        qlonglong integer;
        QDateTime when;
    };
    const QString sql = QStringLiteral("select k, 名称, 金额, 时间, 金额*2 as 两倍, %1 as 日 from 读 order by k desc")
                            .arg(d.dateOnly(QStringLiteral("时间")));
    const Expected full[] = {
        {QStringLiteral("1"), Money::fromInt(1), 1, {}},
        {QStringLiteral("鱼香肉丝 'x' \"y\""), Money(), 0, {}},
        {QStringLiteral("-1234567.0125"), Money::parse(u"-1234567.0125"), -1234568, {}},
        {QStringLiteral("2024-02-29 23:59:59"), Money(), 0, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))},
        // SQLite gives an expression's text and integer as its count of ten-thousandths:
        // not asked here.
        {QString(), Money::parse(u"-2469134.025"), 0, {}},
        {QStringLiteral("2024-02-29"), Money(), 0, QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
    };
    Sql q(db, sql);
    q.exec();
    for (int row = 0; row < 2; ++row) {
        ASSERT_TRUE(q.next());
        for (int c = 0; c < int(std::size(full)); ++c) {
            const QString name = q.query().record().fieldName(c);
            SCOPED_TRACE(QStringLiteral("row %1 %2").arg(row).arg(name).toStdString());
            ASSERT_EQ(q.column(name), c);
            EXPECT_EQ(q.text(c), q.text(name));
            if (row == 1) {
                // The second row: NULL everywhere but k.
                if (c == 0) {
                    EXPECT_EQ(q.integer(c), -9000000000LL);
                    EXPECT_EQ(q.text(c), QStringLiteral("-9000000000"));
                    continue;
                }
                EXPECT_EQ(q.text(c), QString());
                EXPECT_EQ(q.money(c), Money());
                EXPECT_EQ(q.integer(c), 0);
                EXPECT_FALSE(q.dateTime(c).isValid());
                EXPECT_FALSE(q.date(c).isValid());
                continue;
            }
            const Expected& e = full[c];
            if (!e.text.isNull()) {
                EXPECT_EQ(q.text(c), e.text);
            }
            if (c == 0 || c == 2 || c == 4) {
                EXPECT_EQ(q.money(c), e.money);
                EXPECT_EQ(q.money(c), q.money(name));
            }
            if (c == 0 || c == 2) {
                EXPECT_EQ(q.integer(c), e.integer);
            }
            if (c == 3 || c == 5) {
                EXPECT_EQ(q.dateTime(c), e.when);
                EXPECT_EQ(q.dateTime(c), q.dateTime(name));
                EXPECT_EQ(q.date(c), e.when.date());
            }
        }
    }
    EXPECT_FALSE(q.next());

    if (engine() != fd::Engine::PostgreSQL)
        return;
    // What the server's text holds beyond the plain forms still reads through the
    // driver: more places than money keeps (rounded to its four), fractions of a second.
    Sql odd(db, QStringLiteral("select 1.0/3 as 分数, timestamp '2026-12-31 08:05:00.5' as 时刻, "
                               "date '0999-01-02' as 古, true as 真"));
    odd.exec();
    ASSERT_TRUE(odd.next());
    EXPECT_EQ(odd.text(0), QStringLiteral("0.3333"));
    EXPECT_EQ(odd.money(0), Money::parse(u"0.3333"));
    EXPECT_EQ(odd.text(1), QStringLiteral("2026-12-31 08:05:00"));
    EXPECT_EQ(odd.dateTime(1), QDateTime(QDate(2026, 12, 31), QTime(8, 5, 0, 500)));
    EXPECT_EQ(odd.date(2), QDate(999, 1, 2));
    EXPECT_TRUE(odd.boolean(3));
    EXPECT_EQ(odd.text(3), QStringLiteral("true"));
}

// A period's report is planned for its own values while the guard lives, and
// the connection goes back to the server's way after; inside a transaction the
// guard leaves the connection alone.
TEST_P(Database, PlansForEachRunLastAsLongAsTheGuard)
{
    if (engine() != fd::Engine::PostgreSQL)
        GTEST_SKIP() << "a setting of the server";
    TestDb t(engine());
    Db& db = t.db();
    const auto mode = [&] { return db.scalar(QStringLiteral("select current_setting('plan_cache_mode')")).toString(); };
    {
        const fd::PlanEachRun plans(db);
        EXPECT_EQ(mode(), QStringLiteral("force_custom_plan"));
    }
    EXPECT_EQ(mode(), QStringLiteral("auto"));
    fd::Transaction tx(db);
    {
        const fd::PlanEachRun plans(db);
        EXPECT_EQ(mode(), QStringLiteral("auto"));
    }
    tx.commit();
}

TEST_P(Database, ManySmallAmountsSumExactly)
{
    TestDb t(engine());
    Db& db = t.db();
    db.execRaw(QStringLiteral("create table 金额表 (金额 %1)").arg(db.dialect().columnType(fd::ColType::Money)));
    {
        fd::Transaction tx(db);
        Sql ins(db, QStringLiteral("insert into 金额表 (金额) values (:金额)"));
        for (int i = 0; i < 100000; ++i)
            ins.bind(QStringLiteral("金额"), Money::fromRaw(1)).exec();
        tx.commit();
    }
    Sql q(db, QStringLiteral("select 金额 from 金额表"));
    q.exec();
    Money sum;
    int rows = 0;
    while (q.next()) {
        sum += q.money(QStringLiteral("金额"));
        ++rows;
    }
    EXPECT_EQ(rows, 100000);
    EXPECT_EQ(sum.toString(), QStringLiteral("10"));
}

TEST_P(Database, ChineseTextOrdersByGbkBytes)
{
    TestDb t(engine());
    Db& db = t.db();
    db.execRaw(QStringLiteral("create table 状态表 (状态 text)"));
    for (const char16_t* s : {u"空闲", u"占用", u"预定", u"停用", u"脏台"})
        db.exec(QStringLiteral("insert into 状态表 (状态) values (:s)"), {{QStringLiteral("s"), s}});
    Sql q(db, QStringLiteral("select 状态 from 状态表 order by ") + db.dialect().gbkOrder(QStringLiteral("状态")));
    q.exec();
    QStringList order;
    while (q.next())
        order << q.text(QStringLiteral("状态"));
    // GBK: 空 BFD5, 停 CDA3, 预 D4A4, 脏 D4E0, 占 D5BC
    EXPECT_EQ(order, (QStringList{QStringLiteral("空闲"), QStringLiteral("停用"), QStringLiteral("预定"),
                                  QStringLiteral("脏台"), QStringLiteral("占用")}));
    EXPECT_GT(order.indexOf(QStringLiteral("占用")), order.indexOf(QStringLiteral("空闲")));
}

TEST_P(Database, TransactionsRollBackUnlessCommitted)
{
    TestDb t(engine());
    Db& db = t.db();
    db.execRaw(QStringLiteral("create table 计数 (n integer)"));
    {
        fd::Transaction tx(db, fd::Transaction::Immediate);
        db.exec(QStringLiteral("insert into 计数 (n) values (1)"));
    }
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from 计数")).toLongLong(), 0);
    {
        fd::Transaction tx(db);
        db.exec(QStringLiteral("insert into 计数 (n) values (2)"));
        tx.commit();
    }
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from 计数")).toLongLong(), 1);
    EXPECT_THROW(db.exec(QStringLiteral("insert into 没有的表 (n) values (1)")), fd::DbError);
    EXPECT_THROW(db.exec(QStringLiteral("select * from 计数 where n=:n")), fd::DbError); // unbound
}

TEST_P(Database, RowLimitAndConcatenation)
{
    TestDb t(engine());
    Db& db = t.db();
    db.execRaw(QStringLiteral("create table 行 (n integer, s text)"));
    for (int i = 0; i < 5; ++i)
        db.exec(QStringLiteral("insert into 行 (n, s) values (:n, :s)"), {{QStringLiteral("n"), i}, {QStringLiteral("s"), u"牌"}});
    const QString sql = db.dialect().limit(
        QStringLiteral("select ") + db.dialect().concat({QStringLiteral("s"), QStringLiteral("'号'")}) +
            QStringLiteral(" as t from 行 order by n desc"),
        2);
    Sql q(db, sql);
    q.exec();
    int rows = 0;
    while (q.next()) {
        EXPECT_EQ(q.text(QStringLiteral("t")), QStringLiteral("牌号"));
        ++rows;
    }
    EXPECT_EQ(rows, 2);
}

// Values go to their places whatever the order they are bound in: a name the
// statement uses twice is bound once, a name it does not use is ignored, a name
// left unbound refuses the statement, and a statement run again keeps the values
// not bound anew.
TEST_P(Database, ValuesReachTheirPlacesWhateverTheOrderOfBinding)
{
    TestDb t(engine());
    Db& db = t.db();
    db.execRaw(QStringLiteral("create table 对 (甲 text, 乙 text, 丙 text, 丁 integer)"));
    const QString insert = QStringLiteral("insert into 对 (甲, 乙, 丙, 丁) values (:a, :b, :a, :n)");
    {
        Sql q(db, insert);
        q.bind(QStringLiteral("n"), 1).bind(QStringLiteral("b"), QStringLiteral("二")).bind(QStringLiteral("没有"), 9)
            .bind(QStringLiteral("a"), QStringLiteral("一")).exec();
        q.bind(QStringLiteral("n"), 2).exec();
        q.bind(QStringLiteral("a"), QString()).bind(QStringLiteral("b"), QStringLiteral("")).bind(QStringLiteral("n"), 3)
            .exec();
    }
    {
        Sql q(db, insert);
        q.bind(QStringLiteral("a"), QStringLiteral("缺"));
        EXPECT_THROW(q.exec(), fd::DbError);
    }
    // The same statement bound in another order the next time.
    db.exec(insert, {{QStringLiteral("a"), QStringLiteral("四")}, {QStringLiteral("n"), 4}, {QStringLiteral("b"), u"四"}});

    Sql q(db, QStringLiteral("select 甲, 乙, 丙, 丁, 甲 is null as 空 from 对 order by 丁"));
    q.exec();
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(q.text(0), q.text(1), q.text(2))
                    .arg(q.integer(3))
                    .arg(int(q.boolean(QStringLiteral("空"))));
    EXPECT_EQ(rows, (QStringList{QStringLiteral("一|二|一|1|0"), QStringLiteral("一|二|一|2|0"),
                                 QStringLiteral("|||3|1"), QStringLiteral("四|四|四|4|0")}));
}

// The driver's own query of a statement (its record, for the columns) gives the
// same rows from where the reading stands.
TEST_P(Database, TheDriversQueryGoesOnFromTheRowRead)
{
    TestDb t(engine());
    Db& db = t.db();
    db.execRaw(QStringLiteral("create table 序 (n integer, s text)"));
    for (int i = 1; i <= 3; ++i)
        db.exec(QStringLiteral("insert into 序 (n, s) values (:n, :s)"),
                {{QStringLiteral("n"), i}, {QStringLiteral("s"), QStringLiteral("第%1").arg(i)}});
    Sql q(db, QStringLiteral("select n, s from 序 where n>=:n order by n"));
    q.bind(QStringLiteral("n"), 1).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.query().record().count(), 2);
    EXPECT_EQ(q.query().record().fieldName(1), QStringLiteral("s"));
    EXPECT_EQ(q.text(1), QStringLiteral("第1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 2);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("s")), QStringLiteral("第3"));
    EXPECT_FALSE(q.next());
    // Run again, the statement reads from the first row.
    q.bind(QStringLiteral("n"), 2).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 2);
}

TEST_P(Database, KeptStatementsServeNestedReadsFreshRowsAndNewColumns)
{
    TestDb t(engine());
    Db& db = t.db();
    db.execRaw(QStringLiteral("create table 行 (n integer, s text)"));
    for (int i = 1; i <= 3; ++i)
        db.exec(QStringLiteral("insert into 行 (n, s) values (:n, :s)"), {{QStringLiteral("n"), i}, {QStringLiteral("s"), u"甲"}});
    const QString byN = QStringLiteral("select n, s from 行 where n>=:n order by n");

    // The same text read inside a loop over it: each gets its own rows. (The
    // server's driver reads a forward-only result row by row over the one
    // connection, so a nested read there ends the outer one whatever its text.)
    if (engine() == fd::Engine::SQLite) {
        QStringList seen;
        Sql outer(db, byN);
        outer.bind(QStringLiteral("n"), 1).exec();
        while (outer.next()) {
            Sql inner(db, byN);
            inner.bind(QStringLiteral("n"), int(outer.integer(QStringLiteral("n")))).exec();
            int count = 0;
            while (inner.next())
                ++count;
            seen << QStringLiteral("%1:%2").arg(outer.integer(QStringLiteral("n"))).arg(count);
        }
        EXPECT_EQ(seen, (QStringList{QStringLiteral("1:3"), QStringLiteral("2:2"), QStringLiteral("3:1")}));
    }

    // A statement left after its first row holds no snapshot: a row written by
    // another connection afterwards is seen by the next read.
    {
        Sql q(db, byN);
        q.bind(QStringLiteral("n"), 1).exec();
        ASSERT_TRUE(q.next());
    }
    {
        auto other = t.reopen();
        other->exec(QStringLiteral("insert into 行 (n, s) values (4, '乙')"));
    }
    EXPECT_EQ(db.scalar(QStringLiteral("select s from 行 where n=4")).toString(), QStringLiteral("乙"));

    // A kept "select *" sees a column added since, at its new position.
    const QString all = QStringLiteral("select * from 行 where n=:n");
    EXPECT_EQ(db.scalar(all, {{QStringLiteral("n"), 4}}).toLongLong(), 4);
    db.execRaw(QStringLiteral("alter table 行 add column 备注 text"));
    db.exec(QStringLiteral("update 行 set 备注='新' where n=4"));
    Sql q(db, all);
    q.bind(QStringLiteral("n"), 4).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("备注")), QStringLiteral("新"));
    EXPECT_THROW(q.text(QStringLiteral("没有")), fd::DbError);
}

TEST_P(Database, KeptStatementRecoversAfterAnotherConnectionAddsAColumn)
{
    // The server only: Qt's SQLite driver cannot read a row that another
    // connection widened after this one last looked at the schema, kept or not.
    if (engine() != fd::Engine::PostgreSQL)
        GTEST_SKIP();
    TestDb t(engine());
    Db& db = t.db();
    db.execRaw(QStringLiteral("create table 行 (n integer)"));
    db.exec(QStringLiteral("insert into 行 (n) values (1)"));
    const QString all = QStringLiteral("select * from 行 where n=:n");
    EXPECT_EQ(db.scalar(all, {{QStringLiteral("n"), 1}}).toLongLong(), 1);
    {
        auto other = t.reopen();
        other->execRaw(QStringLiteral("alter table 行 add column 备注 text"));
        other->exec(QStringLiteral("update 行 set 备注='新'"));
    }
    // The server may refuse the kept plan once; the next use prepares it again.
    const auto read = [&] {
        Sql q(db, all);
        q.bind(QStringLiteral("n"), 1).exec();
        return q.next() ? q.text(QStringLiteral("备注")) : QString();
    };
    QString note;
    try {
        note = read();
    } catch (const fd::DbError&) {
        note = read();
    }
    EXPECT_EQ(note, QStringLiteral("新"));
}

// A fault-injection hook stops only the connection it was set on: the other
// workstation's statements, and the program's own second connection, run on.
TEST_P(Database, AStatementHookWatchesItsOwnConnection)
{
    TestDb t(engine());
    t->execRaw(QStringLiteral("create table t (n integer)"));
    auto other = t.reopen();
    int seen = 0;
    t->setStatementHook([&seen] { ++seen; });
    other->exec(QStringLiteral("insert into t (n) values (1)"));
    EXPECT_EQ(seen, 0);
    t->exec(QStringLiteral("insert into t (n) values (2)"));
    EXPECT_EQ(t->scalar(QStringLiteral("select count(*) from t")).toInt(), 2);
    EXPECT_EQ(seen, 2);
    t->setStatementHook({});
    t->exec(QStringLiteral("insert into t (n) values (3)"));
    EXPECT_EQ(seen, 2);
}

FD_INSTANTIATE_BOTH_ENGINES(Database);

} // namespace
