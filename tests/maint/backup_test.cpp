// Backup and restore of the venue database: consistent copies, names that never
// overwrite, restores that bring back exactly the copy, and refusals of files
// that are no venue database, after which the data is as it was.
#include "biz/maint/backup.h"
#include "biz/session.h"
#include "common/inifile.h"
#include "common/settings.h"
#include "data/database.h"
#include "support/venue.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using fd::maint::backupDatabase;
using fd::maint::restoreDatabase;

namespace {

// Converts a UTF-16 literal to a QString; every Chinese table name, SQL text and file name below
// goes through it.
QString q(const char16_t* s) { return QString::fromUtf16(s); }

// Lists the item names in the query's order, so each expected list is written in that order and
// does not depend on the order of insertion.
QStringList items(fd::Db& db) { return db.texts(q(u"select 项目名称 from 服务项目 order by 项目名称")); }

// Adds one item by bound parameter; the tests tell a backup from the live data, and one copy from
// another, by the item names each holds.
void addItem(fd::Db& db, const QString& name)
{
    db.exec(q(u"insert into 服务项目 (项目名称, 项目类别) values (:名, '茶水')"), {{q(u"名"), name}});
}

// Reads the item names of a file through a connection of its own, so a copy or kept-aside file is
// checked without the venue's connection.
QStringList itemsIn(const QString& file)
{
    auto db = fd::Db::openSqlite(file, true);
    return items(*db);
}

// Each test starts from a SQLite venue with two items and an existing 备份 folder under the venue
// home, into which the backups are written.
class Backup : public ::testing::Test {
protected:
    void SetUp() override
    {
        v = std::make_unique<fdtest::Venue>(fd::Engine::SQLite);
        // Empty rights strings let both backup and restore through; the refusal tests put a
        // non-empty string into entry 7 to turn them down.
        v->session().op.rights.fill(QString());
        addItem(v->db(), q(u"龙井"));
        addItem(v->db(), q(u"碧螺春"));
        // The folder must exist beforehand, or a backup into it would get the 目录不存在 refusal the
        // missing-folder test expects.
        QDir().mkpath(folder());
    }
    QString folder() const { return v->home().file(q(u"备份")); }
    // Joins a name to the backup folder without adding an extension; backupDatabase adds .db
    // itself, so 店 comes back as 店.db.
    QString file(const QString& name) const { return QDir(folder()).filePath(name); }
    std::unique_ptr<fdtest::Venue> v;
};

TEST(BackupName, TheExtensionIsAddedOnlyWhenMissing)
{
    const struct {
        const char16_t* typed;
        const char16_t* ext;
        const char16_t* expected;
    } cases[] = {
        {u"/tmp/周末", u".db", u"/tmp/周末.db"},
        {u"/tmp/周末.db", u".db", u"/tmp/周末.db"},
        {u"/tmp/周末.DB", u".db", u"/tmp/周末.DB"},
        {u"/tmp/周末.db.bak", u".db", u"/tmp/周末.db.bak.db"},
        {u"/tmp/srv", u".dump", u"/tmp/srv.dump"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fd::maint::backupFileName(q(c.typed), q(c.ext)), q(c.expected)) << q(c.typed).toStdString();
}

// The first copy is named 店.db; a second copy to that name finds the file taken and becomes
// 店(2).db, and the first copy keeps its two items.
TEST_F(Backup, ASecondCopyToTheSameNameGetsANewNameAndTheFirstStays)
{
    const auto first = backupDatabase(v->session(), file(q(u"店")));
    ASSERT_TRUE(first.ok()) << first.text().toStdString();
    EXPECT_EQ(first->file, file(q(u"店.db")));
    addItem(v->db(), q(u"普洱"));
    const auto second = backupDatabase(v->session(), file(q(u"店.db")));
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second->file, file(q(u"店(2).db")));
    EXPECT_EQ(itemsIn(first->file), (QStringList{q(u"碧螺春"), q(u"龙井")}));
    EXPECT_EQ(itemsIn(second->file).size(), 3);
}

// A second connection holds an uncommitted insert while the copy is taken; the copy must pass
// SQLite's integrity check and hold only the two committed items, while the live data has three
// once the insert is committed.
TEST_F(Backup, TheCopyIsConsistentWhileAnotherConnectionWrites)
{
    auto other = fd::Db::openSqlite(v->db().location());
    fd::Transaction tx(*other);
    other->exec(q(u"insert into 服务项目 (项目名称) values ('未提交')"));
    const auto copy = backupDatabase(v->session(), file(q(u"中途")));
    ASSERT_TRUE(copy.ok()) << copy.text().toStdString();
    tx.commit();
    auto db = fd::Db::openSqlite(copy->file, true);
    EXPECT_EQ(db->scalar(q(u"pragma integrity_check")).toString(), q(u"ok"));
    EXPECT_EQ(items(*db), (QStringList{q(u"碧螺春"), q(u"龙井")}));
    EXPECT_EQ(items(v->db()).size(), 3);
}

// Neither the missing folder nor the missing right may leave any file behind, so the backup folder
// must still be empty afterwards.
TEST_F(Backup, RefusedWithoutTheRightOrIntoAMissingFolder)
{
    const auto missing = backupDatabase(v->session(), v->home().file(q(u"没有/店")));
    EXPECT_EQ(missing.text(), q(u"目录不存在"));
    v->session().op.rights[7] = q(u"110111111");
    EXPECT_EQ(backupDatabase(v->session(), file(q(u"店"))).code(), fd::Refusal::Code::NoRight);
    EXPECT_TRUE(QDir(folder()).isEmpty());
}

TEST_F(Backup, RestoreBringsBackExactlyTheCopyAndKeepsTheOldDataAside)
{
    const auto copy = backupDatabase(v->session(), file(q(u"店")));
    ASSERT_TRUE(copy.ok());
    v->db().exec(q(u"delete from 服务项目 where 项目名称='龙井'"));
    addItem(v->db(), q(u"普洱"));

    // The live data at this point is 碧螺春 and 普洱; the restore must bring back the copy's two names
    // and put the replaced data into r->keptAside.
    const auto r = restoreDatabase(v->session(), copy->file);
    ASSERT_TRUE(r.ok()) << r.text().toStdString();
    EXPECT_EQ(items(v->db()), (QStringList{q(u"碧螺春"), q(u"龙井")}));
    EXPECT_EQ(itemsIn(r->keptAside), (QStringList{q(u"普洱"), q(u"碧螺春")}));
    // The connection works on, and the backup itself is untouched.
    addItem(v->db(), q(u"白茶"));
    // Three items: the two restored ones plus 白茶, written through the same connection after the
    // restore.
    EXPECT_EQ(items(v->db()).size(), 3);
    EXPECT_EQ(itemsIn(copy->file).size(), 2);
}

TEST_F(Backup, RestoreRefusesFilesThatAreNoSoundVenueDatabase)
{
    const auto good = backupDatabase(v->session(), file(q(u"好")));
    ASSERT_TRUE(good.ok());
    addItem(v->db(), q(u"普洱"));
    const QStringList before = items(v->db());

    // A copy with damaged pages in the middle.
    QFile::copy(good->file, file(q(u"坏.db")));
    {
        QFile f(file(q(u"坏.db")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        ASSERT_GT(size, 3 * 4096);
        // This overwrites everything from offset 8192 up to the last 4096 bytes. For a 20480-byte
        // file that is 8192 bytes at 8192..16383, which leaves the first two blocks and the last
        // block intact; the ASSERT_GT makes sure such a middle exists.
        f.seek(2 * 4096);
        f.write(QByteArray(size - 3 * 4096, '\x5a'));
    }
    fdtest::writeGbkFile(file(q(u"文本.db")), q(u"这不是数据库"));
    {
        // A well-formed SQLite file that has none of the venue tables; the braces end `other`
        // before any restore runs.
        auto other = fd::Db::openSqlite(file(q(u"别的.db")));
        other->execRaw(q(u"create table 通讯录 (姓名 text)"));
    }
    QFile::copy(good->file, file(q(u"半截.db")));
    // Cuts the copy down to one 4096-byte block plus 100 bytes.
    QFile::resize(file(q(u"半截.db")), 4096 + 100);

    // 没有.db is never created, so the last case is a file that does not exist; after each refusal
    // the live items must match the list taken before.
    for (const char16_t* name : {u"坏.db", u"文本.db", u"别的.db", u"半截.db", u"没有.db"}) {
        SCOPED_TRACE(QString::fromUtf16(name).toStdString());
        const auto r = restoreDatabase(v->session(), file(q(name)));
        ASSERT_FALSE(r.ok());
        EXPECT_FALSE(r.text().isEmpty());
        EXPECT_EQ(items(v->db()), before);
    }
    // Nothing was kept aside or left behind in the program folder.
    EXPECT_EQ(QDir(v->home().path()).entryList({q(u"*还原前*"), q(u"*.restore*")}, QDir::Files), QStringList());
}

// A right string in entry 7 is refused with NoRight. With the rights cleared again, network mode
// is refused with a text naming 服务器, and the three live items show that nothing was restored.
TEST_F(Backup, RestoreIsRefusedInNetworkModeAndWithoutTheRight)
{
    const auto good = backupDatabase(v->session(), file(q(u"好")));
    ASSERT_TRUE(good.ok());
    addItem(v->db(), q(u"普洱"));
    v->session().op.rights[7] = q(u"111011111");
    EXPECT_EQ(restoreDatabase(v->session(), good->file).code(), fd::Refusal::Code::NoRight);
    v->session().op.rights[7] = QString();
    v->session().kf.runMode = fd::RunMode::Network;
    const auto r = restoreDatabase(v->session(), good->file);
    EXPECT_TRUE(r.text().contains(q(u"服务器"))) << r.text().toStdString();
    EXPECT_EQ(items(v->db()).size(), 3);
}

TEST_F(Backup, TheAutomaticCopyIsNamedByVenueTypeAndTheSessionClock)
{
    // The file name is built from the session clock rather than the system time, as 餐饮 followed by
    // yyyy-MM-dd hh-mm-ss; a second copy within the same second gets (2).
    v->clock.set(QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5)));
    const auto r = fd::maint::autoBackup(v->session(), folder());
    ASSERT_TRUE(r.ok()) << r.text().toStdString();
    EXPECT_EQ(r->file, file(q(u"餐饮2027-01-02 03-04-05.db")));
    const auto again = fd::maint::autoBackup(v->session(), folder());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->file, file(q(u"餐饮2027-01-02 03-04-05(2).db")));
    EXPECT_FALSE(fd::maint::autoBackup(v->session(), v->home().file(q(u"没有"))).ok());
}

TEST_F(Backup, AutoBackupSettingsAreWrittenOnlyForAnExistingFolder)
{
    using fd::maint::setAutoBackup;
    const QString sz = v->home().file(q(u"sz.ini"));
    // Each setting in sz.ini is a section whose value is stored under the key 类型.
    auto read = [&](const char16_t* section) { return fd::IniFile(sz).read(q(section), q(u"类型")); };

    auto r = setAutoBackup(v->session(), {true, v->home().file(q(u"没有"))});
    EXPECT_EQ(r.text(), q(u"目录不存在"));
    EXPECT_EQ(read(u"是否自动备份"), q(u"否"));

    r = setAutoBackup(v->session(), {true, folder()});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, q(u"已经设置为自动备份"));
    EXPECT_EQ(read(u"是否自动备份"), q(u"是"));
    EXPECT_EQ(read(u"自动备份路径"), folder());
    EXPECT_TRUE(v->session().sz.autoBackup);
    EXPECT_EQ(v->session().sz.autoBackupFolder, folder());

    // Switching off needs no folder; the folder stays as it was.
    r = setAutoBackup(v->session(), {false, v->home().file(q(u"没有"))});
    EXPECT_EQ(*r, q(u"取消自动备份"));
    EXPECT_EQ(read(u"是否自动备份"), q(u"否"));
    EXPECT_FALSE(v->session().sz.autoBackup);
    EXPECT_EQ(read(u"自动备份路径"), folder());
}

// The server's copy: pg_dump's custom format, the password never on a command line.
TEST(ServerBackup, WritesACustomFormatDump)
{
    // Without the PostgreSQL setting the test fails rather than skips, so a run that never reached
    // the server cannot pass unnoticed.
    if (!fdtest::pgConfigured())
        GTEST_FAIL() << "FRONTDESK_TEST_PG is not set";
    fdtest::Venue v(fd::Engine::PostgreSQL);
    v.session().op.rights.fill(QString());
    addItem(v.db(), q(u"龙井"));
    const QString target = v.home().file(q(u"服务器"));
    const auto r = backupDatabase(v.session(), target);
    ASSERT_TRUE(r.ok()) << r.text().toStdString();
    EXPECT_EQ(r->file, target + q(u".dump"));
    QFile f(r->file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // PGDMP is the signature that begins a pg_dump custom-format archive.
    EXPECT_EQ(f.read(5), QByteArray("PGDMP"));

    v.session().kf.password = q(u"错误的密码");
    v.session().kf.user = q(u"没有这个用户");
    // Wrong credentials must make pg_dump fail, return the 数据文件备份失败！ text and leave no partial
    // .dump file behind.
    const auto bad = backupDatabase(v.session(), v.home().file(q(u"失败")));
    ASSERT_FALSE(bad.ok());
    EXPECT_TRUE(bad.text().startsWith(q(u"数据文件备份失败！")));
    EXPECT_FALSE(QFile::exists(v.home().file(q(u"失败.dump"))));
}

} // namespace
