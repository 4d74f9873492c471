/*
 * Tests how the data module TDM starts a venue, working from a temporary program folder holding
 * the settings files and a patch file. A Recorder supplies the hooks, so messages, errors and
 * started programs are checked without a user interface. The cases cover: how the venue type picks
 * the database file; first-start creation of sz.ini and kf.ini; which patch kinds reach which
 * database; a start ended by an unknown settings word; a damaged venue file; a missing patch file;
 * an unreachable server; and network mode creating the schema on an empty PostgreSQL database.
 * Each case uses its own TempHome, so no state passes between them.
 */
#include "app/tdm.h"
#include "common/gbk.h"
#include "common/inifile.h"
#include "common/settings.h"
#include "common/sixbit.h"
#include "data/schema.h"
#include "data/upgrade.h"
#include "support/testdb.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using fd::TDM;
using fdtest::TempHome;

namespace {

// TDM reads the settings files as GBK, so they are written as GBK. The ASSERT ends only this
// helper, not the calling test.
void writeIni(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fd::toGbk(text));
}

// Builds buding.db as an SQLite file holding the given patches.
void writePatches(const QString& path, const std::vector<fd::Patch>& patches)
{
    auto db = fd::Db::openSqlite(path);
    fd::writePatchFile(*db, patches);
}

// The hooks capture this, so the Recorder must outlive any TDM that uses them. startProgram
// reports success without starting anything.
struct Recorder {
    QStringList messages;
    QStringList errors;
    QStringList started;
    TDM::Hooks hooks()
    {
        TDM::Hooks h;
        h.message = [this](const QString& s) { messages << s; };
        h.error = [this](const QString& s) { errors << s; };
        h.startProgram = [this](const QString& s) { started << s; return true; };
        return h;
    }
};

TEST(DataModule, VenueTypeChoosesTheFileAndAFreshFileIsCreatedAndUpgraded)
{
    // Without sz.ini, and with the word "default", the file is mr.db. 足疗城 and 美容院 both pick xy.db.
    const struct { const char16_t* szIni; const char16_t* file; } cases[] = {
        {nullptr, u"mr.db"},
        {u"[公司类型]\r\n类型=足疗城\r\n", u"xy.db"},
        {u"[公司类型]\r\n类型=美容院\r\n", u"xy.db"},
        {u"[公司类型]\r\n类型=default\r\n", u"mr.db"},
    };
    for (const auto& c : cases) {
        TempHome home;
        if (c.szIni)
            writeIni(home.file(QStringLiteral("sz.ini")), QString::fromUtf16(c.szIni));
        // The "access" patch, version 2, applies to a local file. The "sql" patch, version 3, does
        // not, so the version table ends at 2.
        writePatches(home.file(QStringLiteral("buding.db")),
                     {{2, QStringLiteral("access"), QStringLiteral("create table 补丁表 (a text)")},
                      {3, QStringLiteral("sql"), QStringLiteral("create table 服务器表 (a text)")}});
        Recorder rec;
        TDM dm(home.folder(), rec.hooks());
        ASSERT_EQ(dm.create(), TDM::Outcome::Ready) << rec.errors.join(u'|').toStdString();
        EXPECT_EQ(QFileInfo(dm.ADOConnection1()->location()).fileName(), QString::fromUtf16(c.file));
        EXPECT_TRUE(QFileInfo::exists(home.file(QString::fromUtf16(c.file))));
        EXPECT_TRUE(dm.ADOConnection1()->tableExists(QStringLiteral("补丁表")));
        EXPECT_FALSE(dm.ADOConnection1()->tableExists(QStringLiteral("服务器表")));
        EXPECT_EQ(dm.ADOConnection1()->scalar(QStringLiteral("select 版本号 from 版本号")).toString(),
                  QStringLiteral("2"));
        // The second connection holds the local table 串口编号 whatever the venue type.
        EXPECT_TRUE(dm.ADObendi()->tableExists(QStringLiteral("串口编号")));
        // Progress messages appear only in debug mode.
        EXPECT_TRUE(rec.messages.isEmpty()); // debug mode is off
    }
}

TEST(DataModule, AFirstStartWritesBothSettingsFilesInGbkAndLeavesExistingOnesAlone)
{
    TempHome home;
    const QString sz = home.file(QStringLiteral("sz.ini"));
    const QString kf = home.file(QStringLiteral("kf.ini"));
    writePatches(home.file(QStringLiteral("buding.db")),
                 {{2, QStringLiteral("access"), QStringLiteral("create table 补丁表 (a text)")}});
    {
        Recorder rec;
        TDM dm(home.folder(), rec.hooks());
        ASSERT_EQ(dm.create(), TDM::Outcome::Ready) << rec.errors.join(u'|').toStdString();
    }
    auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray szText = bytes(sz);
    EXPECT_TRUE(szText.contains(fd::toGbk(QStringLiteral("[公司类型]\r\n类型=餐饮"))));
    EXPECT_TRUE(szText.contains(fd::toGbk(QStringLiteral("[后厨打印类型]\r\n类型=多菜一单"))));
    EXPECT_TRUE(bytes(kf).contains(fd::toGbk(QStringLiteral("[运行模式]\r\n值=单机版"))));
    // Every key is there to be seen and changed, in a file only its owner reads.
    for (const char16_t* key : {u"[运行模式]", u"[调试模式]", u"[服务器]", u"[用户名]", u"[密码]", u"[数据库名]",
                                u"[初始化密码]\r\n值=540615", u"[初始管理密码]", u"[数据库文件密码]"})
        EXPECT_TRUE(bytes(kf).contains(fd::toGbk(QString::fromUtf16(key)))) << QString::fromUtf16(key).toStdString();
    // kf.ini holds the password keys, so group and others must not be able to read it.
    EXPECT_EQ(QFile::permissions(kf) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // Read back, they give the built-in defaults.
    const fd::SzSettings written = fd::SzSettings::load(fd::IniFile(sz));
    // none.ini does not exist, so loading it gives the built-in defaults to compare the written
    // file against.
    const fd::SzSettings builtIn = fd::SzSettings::load(fd::IniFile(home.file(QStringLiteral("none.ini"))));
    EXPECT_EQ(written.kitchenPrintType, builtIn.kitchenPrintType);
    EXPECT_EQ(written.receiptWidth, builtIn.receiptWidth);
    EXPECT_EQ(written.shopShortName, builtIn.shopShortName);
    EXPECT_EQ(written.venueType, builtIn.venueType);
    // The written run mode is 单机版, so the settings are not networked.
    EXPECT_FALSE(fd::KfSettings::load(fd::IniFile(kf)).network());

    // A file that is there is never rewritten.
    writeIni(sz, QStringLiteral("[公司类型]\r\n类型=茶楼\r\n"));
    {
        Recorder rec;
        TDM dm(home.folder(), rec.hooks());
        ASSERT_EQ(dm.create(), TDM::Outcome::Ready) << rec.errors.join(u'|').toStdString();
    }
    // A byte-for-byte match shows the second start added no keys to the existing file.
    EXPECT_EQ(bytes(sz), fd::toGbk(QStringLiteral("[公司类型]\r\n类型=茶楼\r\n")));
}

// An unknown run mode or venue type ends the start with a message naming the
// file, the key and the allowed words; no database file is made.
TEST(DataModule, UnknownSettingsWordEndsTheStartWithoutADatabase)
{
    const struct { const char* file; const char* text; const char* said; } cases[] = {
        {"kf.ini", "[运行模式]\r\n值=网络\r\n", "kf.ini 中 [运行模式] 值=“网络” 无法识别，只能是：单机版、网络版"},
        {"sz.ini", "[公司类型]\r\n类型=火锅城\r\n", "sz.ini 中 [公司类型] 类型=“火锅城” 无法识别，只能是：餐饮、茶楼"},
    };
    for (const auto& c : cases) {
        TempHome home;
        writeIni(home.file(QString::fromUtf8(c.file)), QString::fromUtf8(c.text));
        // The patch file is empty, so the only failure comes from the settings word.
        writePatches(home.file(QStringLiteral("buding.db")), {});
        Recorder rec;
        TDM dm(home.folder(), rec.hooks());
        EXPECT_EQ(dm.create(), TDM::Outcome::MustTerminate);
        ASSERT_EQ(rec.errors.size(), 1);
        EXPECT_TRUE(rec.errors[0].startsWith(QString::fromUtf8(c.said))) << rec.errors[0].toStdString();
        // Neither connection is opened when the start must end.
        EXPECT_EQ(dm.ADOConnection1(), nullptr);
        EXPECT_EQ(dm.ADObendi(), nullptr);
        for (const char* f : {"mr.db", "cl.db", "bendi.db"})
            EXPECT_FALSE(QFileInfo::exists(home.file(QString::fromLatin1(f)))) << f;
    }
}

// A venue file that is no database: the start says so in the system's words and
// keeps the engine's text in bug.txt.
TEST(DataModule, ADamagedVenueFileIsExplainedAndItsErrorKept)
{
    TempHome home;
    writePatches(home.file(QStringLiteral("buding.db")), {});
    {
        QFile f(home.file(QStringLiteral("mr.db")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 8192 bytes of 'x' are not an SQLite file, so opening mr.db fails as a damaged database.
        f.write(QByteArray(8192, 'x'));
    }
    Recorder rec;
    TDM::Hooks hooks = rec.hooks();
    // A fixed clock makes the log line's leading time, followed by a full-width colon,
    // predictable.
    hooks.now = [] { return QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9)); };
    TDM dm(home.folder(), hooks);
    // A damaged file degrades the start rather than ending it.
    EXPECT_EQ(dm.create(), TDM::Outcome::Degraded);
    ASSERT_EQ(rec.errors.size(), 1);
    EXPECT_TRUE(rec.errors[0].contains(QStringLiteral("损坏"))) << rec.errors[0].toStdString();
    // The engine's own text stays out of the message and is kept only in bug.txt.
    EXPECT_FALSE(rec.errors[0].contains(QStringLiteral("not a database")));
    QFile bug(home.file(QStringLiteral("bug.txt")));
    ASSERT_TRUE(bug.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(bug.readAll());
    EXPECT_TRUE(logged.startsWith(QStringLiteral("2031-05-06 07:08:09："))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("not a database"))) << logged.toStdString();
}

TEST(DataModule, DebugModeShowsTheProgressMessages)
{
    TempHome home;
    // 调试模式=是 turns on the three progress messages, checked below in their order.
    writeIni(home.file(QStringLiteral("kf.ini")), QStringLiteral("[调试模式]\r\n值=是\r\n"));
    writePatches(home.file(QStringLiteral("buding.db")), {});
    Recorder rec;
    TDM dm(home.folder(), rec.hooks());
    ASSERT_EQ(dm.create(), TDM::Outcome::Ready);
    EXPECT_EQ(rec.messages, (QStringList{QStringLiteral("开始连接数据库"), QStringLiteral("结束数据库连接，开始升级库结构"),
                                         QStringLiteral("升级库结构完毕")}));
}

TEST(DataModule, MissingPatchFileIsReportedAndStartUpGoesOn)
{
    TempHome home;
    Recorder rec;
    TDM dm(home.folder(), rec.hooks());
    // The test program has no patch file beside it.
    if (QFileInfo::exists(dm.patchFile()))
        GTEST_SKIP() << "a patch file lies beside the test program";
    EXPECT_EQ(dm.create(), TDM::Outcome::Degraded);
    EXPECT_EQ(rec.errors.size(), 1);
    // The venue connection is still open despite the patch error.
    EXPECT_NE(dm.ADOConnection1(), nullptr);
}

TEST(DataModule, UnreachableServerEndsTheProgramAfterStartingTheSettingsProgram)
{
    TempHome home;
    const QString password = QStringLiteral("秘密pw");
    // Port 1 on the loopback address is used so that the connection fails. The password is stored
    // as the sixBitEncode of its GBK bytes.
    writeIni(home.file(QStringLiteral("kf.ini")),
             QStringLiteral("[运行模式]\r\n值=网络版\r\n[服务器]\r\n值=127.0.0.1:1\r\n[用户名]\r\n值=sa\r\n[密码]\r\n值=%1\r\n"
                            "[数据库名]\r\n值=venue\r\n")
                 .arg(fd::sixBitEncode(fd::toGbk(password))));
    // First without a settings program, then with one: startProgram should be called zero times
    // and then once.
    for (bool settingsProgram : {false, true}) {
        if (settingsProgram) {
            QFile p(home.file(QStringLiteral("peizhiqi")));
            ASSERT_TRUE(p.open(QIODevice::WriteOnly));
            p.write("#!/bin/sh\n");
            p.close();
            // The owner must be able to run it, or the start hook would not be given it.
            p.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        Recorder rec;
        TDM dm(home.folder(), rec.hooks());
        EXPECT_EQ(dm.create(), TDM::Outcome::MustTerminate);
        // kf.password holds the decoded plain password.
        EXPECT_EQ(dm.kf.password, password);
        EXPECT_EQ(rec.messages, QStringList{QStringLiteral("连接失败，请您先进行数据库设置！！")});
        EXPECT_EQ(rec.started.size(), settingsProgram ? 1 : 0);
        // The password never appears in any message or error.
        for (const QString& s : rec.messages + rec.errors)
            EXPECT_FALSE(s.contains(password));
    }
}

TEST(DataModule, NetworkModeCreatesTheSchemaOnAnEmptyServerDatabase)
{
    if (!fdtest::pgConfigured())
        GTEST_FAIL() << "FRONTDESK_TEST_PG is not set: run the tests through scripts/test";
    fdtest::TestDb server(fd::Engine::PostgreSQL);
    // The test database's parameters are kept and its own connection closed, so TDM connects by
    // itself.
    const fd::PgParams p = server.params();
    server.close();
    TempHome home;
    writeIni(home.file(QStringLiteral("kf.ini")),
             QStringLiteral("[运行模式]\r\n值=网络版\r\n[服务器]\r\n值=%1:%2\r\n[用户名]\r\n值=%3\r\n[密码]\r\n值=%4\r\n"
                            "[数据库名]\r\n值=%5\r\n")
                 .arg(p.host)
                 .arg(p.port)
                 .arg(p.user, fd::sixBitEncode("x"), p.database));
    writePatches(home.file(QStringLiteral("buding.db")),
                 {{2, QStringLiteral("access"), QStringLiteral("create table 本地补丁 (a text)")},
                  {3, QStringLiteral("sql"), QStringLiteral("create table 服务器补丁 (a text)")}});
    Recorder rec;
    {
        TDM dm(home.folder(), rec.hooks());
        ASSERT_EQ(dm.create(), TDM::Outcome::Ready) << rec.errors.join(u'|').toStdString();
        EXPECT_EQ(dm.ADOConnection1()->engine(), fd::Engine::PostgreSQL);
        EXPECT_EQ(dm.databaseName, p.database);
        EXPECT_TRUE(dm.ADOConnection1()->tableExists(QStringLiteral("消费主表")));
        // The "sql" patch reaches the server, the "access" one does not, and 串口编号 lives only in
        // the local database.
        EXPECT_TRUE(dm.ADOConnection1()->tableExists(QStringLiteral("服务器补丁")));
        EXPECT_FALSE(dm.ADOConnection1()->tableExists(QStringLiteral("本地补丁")));
        EXPECT_FALSE(dm.ADOConnection1()->tableExists(QStringLiteral("串口编号")));
        EXPECT_TRUE(dm.ADObendi()->tableExists(QStringLiteral("串口编号")));
        EXPECT_EQ(dm.ADOConnection1()->scalar(QStringLiteral("select 版本号 from 版本号")).toString(),
                  QStringLiteral("3"));
    }
    // Drop the database again (the helper owns the name).
    auto admin = fd::Db::openPostgres(fdtest::pgAdminParams());
    // WITH (FORCE) ends any sessions still open on the database so that the drop succeeds.
    admin->execRaw(QStringLiteral("drop database if exists %1 with (force)").arg(p.database));
}

} // namespace
