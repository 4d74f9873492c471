/*
 * Tests fd::upgradeSchema, which runs numbered patch statements whose version is above the one
 * stored in 版本号, and the parsers for patch text and version strings. A run returns an
 * UpgradeResult holding the starting and ending versions and the counts of applied and failed
 * statements. A failing statement is skipped and written, stamped with the given time, to the log
 * file passed in. The stored version is raised to the highest patch taken. The tests tag patches
 * "access" on SQLite and "sql" otherwise, and a second run over the same list applies nothing.
 */
#include "data/database.h"
#include "data/schema.h"
#include "data/upgrade.h"
#include "support/testdb.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using fd::Db;
using fd::Patch;
using fdtest::BothEngines;
using fdtest::TestDb;

namespace {

// The run's clock dates the log lines, whatever the machine's time.
const QDateTime Now(QDate(2026, 12, 12), QTime(18, 30, 0));

// Reads the version as stored text, so a value such as "1.5" can be checked unchanged.
QString version(Db& db) { return db.scalar(QStringLiteral("select 版本号 from 版本号")).toString(); }

class Upgrade : public BothEngines {};

TEST_P(Upgrade, RunsInAscendingOrderSkipsAndLogsFailuresAndNeverReplays)
{
    TestDb t(engine());
    Db& db = t.db();
    fd::ensureSchema(db, fd::Store::Venue);
    QTemporaryDir dir;
    const QString bug = dir.filePath(QStringLiteral("bug.txt"));
    const QString w = engine() == fd::Engine::SQLite ? QStringLiteral("access") : QStringLiteral("sql");
    // Listed out of order: 10 must run after 9 (text order would put "10" first).
    const std::vector<Patch> patches = {
        {10, w, QStringLiteral("insert into 补丁记录 (步骤) values ('十')")},
        {9, w, QStringLiteral("create table 补丁记录 (步骤 text)")},
        {9, w, QStringLiteral("insert into 补丁记录 (步骤) values ('九')")},
        {11, w, QStringLiteral("this is not sql")},
        {12, w, QStringLiteral("insert into 补丁记录 (步骤) values ('十二')")},
        {1, w, QStringLiteral("insert into 补丁记录 (步骤) values ('旧')")},
    };
    // The stored version starts at 1, so the version-1 patch is skipped. Both version-9
    // statements, 10 and 12 succeed (4 applied), and 11 fails.
    const fd::UpgradeResult r = fd::upgradeSchema(db, patches, bug, Now);
    EXPECT_EQ(r.from, 1);
    EXPECT_EQ(r.to, 12);
    EXPECT_EQ(r.applied, 4);
    EXPECT_EQ(r.failed, 1);
    // The version reaches 12 even though patch 11 failed: the failure is logged and passed over
    // instead of stopping the run.
    EXPECT_EQ(version(db), QStringLiteral("12"));
    fd::Sql q(db, QStringLiteral("select 步骤 from 补丁记录"));
    q.exec();
    QStringList steps;
    while (q.next())
        steps << q.text(QStringLiteral("步骤"));
    // Only the rows from patches 9, 10 and 12 are present; the version-1 insert never ran.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("九"), QStringLiteral("十"), QStringLiteral("十二")}));

    QFile log(bug);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    // The log entry starts with Now as yyyy-MM-dd HH:mm:ss and a full-width colon, then names the
    // version and the failed statement.
    EXPECT_TRUE(logged.startsWith(QStringLiteral("2026-12-12 18:30:00："))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("版本11")));
    EXPECT_TRUE(logged.contains(QStringLiteral("this is not sql")));

    // The next start finds nothing to do: no replay, the version stays.
    const fd::UpgradeResult again = fd::upgradeSchema(db, patches, bug, Now);
    // The stored version is now 12, so no patch is above it.
    EXPECT_EQ(again.applied, 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from 补丁记录")).toLongLong(), 3);
    EXPECT_EQ(version(db), QStringLiteral("12"));
}

TEST_P(Upgrade, VersionIsNeverLoweredNorRewrittenForNothing)
{
    TestDb t(engine());
    Db& db = t.db();
    fd::ensureSchema(db, fd::Store::Venue);
    db.exec(QStringLiteral("update 版本号 set 版本号='1.5'"));
    const QString w = engine() == fd::Engine::SQLite ? QStringLiteral("access") : QStringLiteral("sql");
    QTemporaryDir dir;
    const QString bug = dir.filePath(QStringLiteral("bug.txt"));
    // "1.5" reads as 15: patches at or below it do not run and the text stays.
    const fd::UpgradeResult r = fd::upgradeSchema(db, {{12, w, QStringLiteral("create table 不该有 (a text)")}}, bug, Now);
    EXPECT_EQ(r.applied, 0);
    EXPECT_FALSE(db.tableExists(QStringLiteral("不该有")));
    // Nothing ran, so the stored text stays "1.5" instead of being rewritten as a number.
    EXPECT_EQ(version(db), QStringLiteral("1.5"));
    // No patch at all: nothing is rewritten.
    fd::upgradeSchema(db, {}, bug, Now);
    EXPECT_EQ(version(db), QStringLiteral("1.5"));
    // Missing version row counts as 0.
    db.exec(QStringLiteral("delete from 版本号"));
    fd::upgradeSchema(db, {{2, w, QStringLiteral("create table 新表 (a text)")}}, bug, Now);
    EXPECT_TRUE(db.tableExists(QStringLiteral("新表")));
    EXPECT_EQ(version(db), QStringLiteral("2"));
    // No statement failed anywhere in this test, so the log file was never created.
    EXPECT_FALSE(QFile::exists(bug));
}

FD_INSTANTIATE_BOTH_ENGINES(Upgrade);

TEST(PatchSource, ParsesVersionsEnginesAndContinuations)
{
    // Lines starting with # and blank lines are skipped, and each patch reads
    // version|engine|statement. An indented line continues the previous statement: it is joined
    // with a newline and its leading spaces dropped.
    const auto patches = fd::parsePatchSource(QStringLiteral(
        "# comment\n\n2|access|alter table 手牌表 add 新列 text\n3|sql|create table x (\n   a text)\n"));
    ASSERT_EQ(patches.size(), 2u);
    EXPECT_EQ(patches[0].version, 2);
    EXPECT_EQ(patches[0].engine, QStringLiteral("access"));
    EXPECT_EQ(patches[1].statement, QStringLiteral("create table x (\na text)"));
    // A non-numeric version throws DbError, and so does an engine word other than the ones
    // accepted, such as oracle.
    EXPECT_THROW(fd::parsePatchSource(QStringLiteral("x|access|select 1")), fd::DbError);
    EXPECT_THROW(fd::parsePatchSource(QStringLiteral("2|oracle|select 1")), fd::DbError);
    // parseVersion drops the dot, so "1.2" gives 12; empty or non-numeric text gives -1.
    EXPECT_EQ(fd::parseVersion(QStringLiteral("1.2")), 12);
    EXPECT_EQ(fd::parseVersion(QStringLiteral("")), -1);
    EXPECT_EQ(fd::parseVersion(QStringLiteral("v3")), -1);
}

TEST(PatchSource, ShippedSourceParses)
{
    // FD_SOURCE_DIR points at the source tree, so the patch list is parsed exactly as it is kept
    // there.
    QFile f(QStringLiteral(FD_SOURCE_DIR "/src/data/patches.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto patches = fd::parsePatchSource(QString::fromUtf8(f.readAll()));
    // Each shipped patch must number above fd::BaseSchemaVersion, with one failure reported per
    // offending patch.
    for (const Patch& p : patches)
        EXPECT_GT(p.version, fd::BaseSchemaVersion);
}

} // namespace
