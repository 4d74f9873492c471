/*
 * Checks that fd::ensureSchema builds every table listed by fd::schemaTables in the store its
 * definition names, seeds its rows once, and can be run again. Each TEST_P runs on both engines.
 * The venue database uses the engine under test, while the local store is always SQLite.
 * ensureSchema returns true when it built a fresh schema and false when everything was already
 * there. The tests use that to tell a first run from a repeat, then check unique keys, generated
 * ids and the restoring of dropped indexes.
 */
#include "data/database.h"
#include "data/schema.h"
#include "support/testdb.h"

#include <QSet>
#include <gtest/gtest.h>

using fd::Db;
using fd::Store;
using fdtest::BothEngines;
using fdtest::TestDb;

namespace {

// Empty fixture: BothEngines supplies engine(), and FD_INSTANTIATE_BOTH_ENGINES at the end runs
// each TEST_P once per engine.
class Schema : public BothEngines {};

// Lower-cases each column name the database reports, so the check below ignores the case in which
// an engine returns names.
QSet<QString> lowerColumns(Db& db, const QString& table)
{
    QSet<QString> out;
    for (const QString& c : db.columns(table))
        out.insert(c.toLower());
    return out;
}

TEST_P(Schema, FreshDatabaseHasEveryTableAndColumn)
{
    TestDb venue(engine());
    TestDb local(fd::Engine::SQLite);
    EXPECT_TRUE(fd::ensureSchema(venue.db(), Store::Venue));
    EXPECT_TRUE(fd::ensureSchema(local.db(), Store::Local));
    for (const fd::TableDef& t : fd::schemaTables()) {
        // A table must exist only in the store its definition names: db is where it belongs, other
        // is where it must not appear.
        Db& db = t.store == Store::Venue ? venue.db() : local.db();
        Db& other = t.store == Store::Venue ? local.db() : venue.db();
        // ASSERT ends the test at the first missing table, since reading its columns would then
        // make no sense.
        ASSERT_TRUE(db.tableExists(t.name)) << t.name.toStdString();
        EXPECT_FALSE(other.tableExists(t.name)) << t.name.toStdString();
        const QSet<QString> cols = lowerColumns(db, t.name);
        for (const fd::ColumnDef& c : t.columns)
            EXPECT_TRUE(cols.contains(c.name.toLower())) << t.name.toStdString() << "." << c.name.toStdString();
    }
    // A second run finds everything in place and changes nothing.
    EXPECT_FALSE(fd::ensureSchema(venue.db(), Store::Venue));
    // After two ensureSchema runs the settings table still holds exactly one row, so seeding
    // happened only on the fresh run.
    EXPECT_EQ(venue->scalar(QStringLiteral("select count(*) from 酒店设置")).toLongLong(), 1);
}

TEST_P(Schema, SeedRowsAndDefaults)
{
    TestDb venue(engine());
    TestDb local(fd::Engine::SQLite);
    fd::ensureSchema(venue.db(), Store::Venue);
    fd::ensureSchema(local.db(), Store::Local);
    Db& db = venue.db();
    // A fresh venue schema stores its version as the text "1".
    EXPECT_EQ(db.scalar(QStringLiteral("select 版本号 from 版本号")).toString(), QStringLiteral("1"));
    {
        fd::Sql q(db, QStringLiteral("select * from 库存减少模式"));
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text(QStringLiteral("模式")), QStringLiteral("点单"));
        EXPECT_EQ(q.text(QStringLiteral("允许负数")), QStringLiteral("否"));
    }
    {
        fd::Sql q(db, QStringLiteral("select * from 提醒设置"));
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text(QStringLiteral("生日提醒")), QStringLiteral("否"));
        // Money is compared through its text form, so the zero default reads "0".
        EXPECT_EQ(q.money(QStringLiteral("生日提醒天数")).toString(), QStringLiteral("0"));
        EXPECT_EQ(q.text(QStringLiteral("未消费提醒")), QStringLiteral("否"));
    }
    // These seed rows belong to the local store and are read through local, not venue.
    EXPECT_EQ(local->scalar(QStringLiteral("select 编号 from 串口编号")).toString(), QStringLiteral("0"));
    EXPECT_EQ(local->scalar(QStringLiteral("select 路数 from 来电路数")).toString(), QStringLiteral("一路"));
    EXPECT_EQ(local->scalar(QStringLiteral("select 路数 from 录音设备")).toString(), QStringLiteral("1"));

    // Columns that no insert writes read as the words the handover and time charge expect.
    db.exec(QStringLiteral("insert into 店内消费记录 (手牌号) values ('A1')"));
    // Only the key column is written, so the columns read below show their schema defaults.
    db.exec(QStringLiteral("insert into 消费主表 (流水号) values ('202612120001')"));
    db.exec(QStringLiteral("insert into 预定信息 (手牌号) values ('A1')"));
    EXPECT_EQ(db.scalar(QStringLiteral("select 退菜 from 店内消费记录")).toString(), QStringLiteral("否"));
    fd::Sql h(db, QStringLiteral("select 交班完毕, 交款完毕 from 消费主表"));
    h.exec();
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.text(QStringLiteral("交班完毕")), QStringLiteral("否"));
    // These defaults are read as booleans and must convert to false on both engines.
    EXPECT_FALSE(h.boolean(QStringLiteral("交款完毕")));
    fd::Sql r(db, QStringLiteral("select 作废 from 预定信息"));
    r.exec();
    ASSERT_TRUE(r.next());
    EXPECT_FALSE(r.boolean(QStringLiteral("作废")));
}

TEST_P(Schema, UniqueKeys)
{
    TestDb venue(engine());
    fd::ensureSchema(venue.db(), Store::Venue);
    Db& db = venue.db();
    db.exec(QStringLiteral("insert into 登陆 (用户) values ('admin')"));
    // A duplicate unique key surfaces as an fd::DbError thrown from Db::exec.
    EXPECT_THROW(db.exec(QStringLiteral("insert into 登陆 (用户) values ('admin')")), fd::DbError);
    db.exec(QStringLiteral("insert into 手牌表 (手牌号) values ('A1')"));
    EXPECT_THROW(db.exec(QStringLiteral("insert into 手牌表 (手牌号) values ('A1')")), fd::DbError);
    db.exec(QStringLiteral("insert into 消费主表 (流水号) values ('202612120001')"));
    EXPECT_THROW(db.exec(QStringLiteral("insert into 消费主表 (流水号) values ('202612120001')")), fd::DbError);
    // Headers without a bill number (purchases, manual entries) may be many.
    db.exec(QStringLiteral("insert into 消费主表 (类型) values ('采购进货')"));
    // The second insert succeeds, so rows whose 流水号 is null are not held to the uniqueness rule.
    db.exec(QStringLiteral("insert into 消费主表 (类型) values ('采购进货')"));
    // Autonumbers are assigned by the engine.
    db.exec(QStringLiteral("insert into 手牌表 (手牌号) values ('A2')"));
    // Two distinct ids for two rows whose ids were never given show the engine filled them in.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(distinct id) from 手牌表")).toLongLong(), 2);
}

TEST_P(Schema, IndexesMissingFromAnExistingDatabaseAreAdded)
{
    TestDb t(engine());
    Db& db = t.db();
    ASSERT_TRUE(fd::ensureSchema(db, Store::Venue));
    db.exec(QStringLiteral("insert into 预定信息 (手牌号, 时间段) values ('A1', '午市')"));
    // execRaw drops the indexes directly, leaving an existing database that lacks them.
    db.execRaw(QStringLiteral("drop index ix_预定信息_预定日期_时间段"));
    db.execRaw(QStringLiteral("drop index ix_店内消费记录_手牌号_金额"));
    // Index presence is read from each engine's catalogue: sqlite_master on SQLite, pg_indexes on
    // PostgreSQL.
    const auto count = [&db] {
        return db.scalar(db.engine() == fd::Engine::SQLite
                             ? QStringLiteral("select count(*) from sqlite_master where type='index' and name in "
                                              "('ix_预定信息_预定日期_时间段', 'ix_店内消费记录_手牌号_金额')")
                             : QStringLiteral("select count(*) from pg_indexes where indexname in "
                                              "('ix_预定信息_预定日期_时间段', 'ix_店内消费记录_手牌号_金额')"))
            .toLongLong();
    };
    ASSERT_EQ(count(), 0);
    // It returns false because the tables already exist, yet it still recreates the missing
    // indexes, as the count of 2 below shows.
    EXPECT_FALSE(fd::ensureSchema(db, Store::Venue)); // not fresh: no seed rows again
    EXPECT_EQ(count(), 2);
    // The row inserted before the repair survives, and 版本号 still has one row, so nothing was
    // seeded again.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from 预定信息")).toLongLong(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from 版本号")).toLongLong(), 1);
}

FD_INSTANTIATE_BOTH_ENGINES(Schema);

} // namespace
