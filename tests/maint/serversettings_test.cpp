// The database settings program's steps: kf.ini written as the program reads
// it, entries it refuses, and a fresh server made ready for the program.
#include "app/tdm.h"
#include "biz/maint/serversettings.h"
#include "common/gbk.h"
#include "common/inifile.h"
#include "data/upgrade.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

using fd::maint::ServerSettings;

namespace {

// Builds a QString from a UTF-16 literal, so the Chinese text in the tests arrives exactly as
// written.
QString q(const char16_t* s) { return QString::fromUtf16(s); }

// Network-mode settings with debug off; the tests vary only the four connection fields.
ServerSettings network(const QString& server, const QString& user, const QString& password, const QString& db)
{
    return ServerSettings{fd::RunMode::Network, false, server, user, password, db};
}

ServerSettings testServer(const QString& db)
{
    const fd::PgParams p = fdtest::pgAdminParams();
    // The server is written "host:port" from the admin parameters; the password is not taken from
    // them and mixes Chinese with '@'.
    return network(p.host + u':' + QString::number(p.port), p.user, q(u"口令p@ss"), db);
}

TEST(ServerSettings, WrittenAsTheProgramReadsThem)
{
    fdtest::TempHome home;
    const QString kf = home.file(q(u"kf.ini"));
    // The password holds '=' and ';', and the user and database names are Chinese: characters an
    // ini line or a connection string could split on or garble.
    const ServerSettings s{fd::RunMode::Network, true, q(u"10.0.0.5:5433"), q(u"前台"), q(u"密码=x;1"), q(u"餐饮")};
    ASSERT_TRUE(fd::maint::writeServerSettings(kf, s).ok());

    // Read back with the program's own loader rather than readServerSettings, so the file must be
    // in the form the program reads.
    const fd::KfSettings read = fd::KfSettings::load(fd::IniFile(kf));
    EXPECT_TRUE(read.network());
    EXPECT_TRUE(read.debug);
    EXPECT_EQ(read.server, s.server);
    EXPECT_EQ(read.user, s.user);
    EXPECT_EQ(read.password, s.password);
    EXPECT_EQ(read.databaseName, s.databaseName);
    // GBK on disk, and the password never in clear.
    QFile f(kf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains(fd::toGbk(q(u"[运行模式]"))));
    // The password's clear text, GBK-encoded, must appear nowhere in the file's bytes.
    EXPECT_FALSE(bytes.contains(fd::toGbk(q(u"密码=x"))));

    // readServerSettings still gives back the original password, so what is stored can be decoded
    // again.
    const ServerSettings back = fd::maint::readServerSettings(kf);
    EXPECT_EQ(back.password, s.password);
    EXPECT_EQ(back.server, s.server);
}

TEST(ServerSettings, EntriesTheProgramCannotUseAreRefusedAndNothingIsWritten)
{
    fdtest::TempHome home;
    const QString kf = home.file(q(u"kf.ini"));
    // Empty server, a port missing after the colon, a port above 65535, no host, empty user, empty
    // database name, a database name with a quote or a space, and a password with a newline.
    const ServerSettings cases[] = {
        network(q(u""), q(u"u"), q(u"p"), q(u"d")),
        network(q(u"host:"), q(u"u"), q(u"p"), q(u"d")),
        network(q(u"host:70000"), q(u"u"), q(u"p"), q(u"d")),
        network(q(u":5432"), q(u"u"), q(u"p"), q(u"d")),
        network(q(u"host"), q(u""), q(u"p"), q(u"d")),
        network(q(u"host"), q(u"u"), q(u"p"), q(u"")),
        network(q(u"host"), q(u"u"), q(u"p"), q(u"a\"b")),
        network(q(u"host"), q(u"u"), q(u"p"), q(u"a b")),
        network(q(u"host"), q(u"u"), q(u"p\nq"), q(u"d")),
    };
    for (const ServerSettings& s : cases) {
        // The trace names the case by server, user and database; the password is left out.
        SCOPED_TRACE((s.server + u'|' + s.user + u'|' + s.databaseName).toStdString());
        const auto r = fd::maint::writeServerSettings(kf, s);
        ASSERT_FALSE(r.ok());
        EXPECT_FALSE(r.text().isEmpty());
        // testConnection must refuse the same entries.
        EXPECT_FALSE(fd::maint::testConnection(s).ok());
        // The file never exists, since no earlier case may have written it either.
        EXPECT_FALSE(QFile::exists(kf));
    }
    // Stand-alone needs no server.
    EXPECT_TRUE(fd::maint::writeServerSettings(kf, ServerSettings{}).ok());
    // Default settings are stand-alone and write at once, with no server entries to check.
    EXPECT_FALSE(fd::KfSettings::load(fd::IniFile(kf)).network());
}

TEST(ServerSettings, AFreshServerGetsTheVenueDatabaseAndTheProgramReachesIt)
{
    ASSERT_TRUE(fdtest::pgConfigured()) << "FRONTDESK_TEST_PG is not set";
    // Unique per run: pid and the last five digits of the millisecond clock, e.g. pid 4321 at a
    // clock ending in 12345 gives fdsetup_4321_12345.
    const QString name = QStringLiteral("fdsetup_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QDateTime::currentMSecsSinceEpoch() % 100000);
    const ServerSettings s = testServer(name);

    // Each failure says what to check, then what the server said.
    auto unreachable = s;
    // Port 1 on the loopback address, where the test expects nothing to listen.
    unreachable.server = q(u"127.0.0.1:1");
    auto nobody = s;
    nobody.user = q(u"nobody_here");
    const struct {
        const char* what;
        ServerSettings settings;
        const char16_t* explanation;
    } failures[] = {
        {"no server on the port", unreachable, u"服务器拒绝连接"},
        {"no such user", nobody, u"服务器上没有这个用户名"},
        {"no venue database yet", s, u"服务器上没有这个数据库"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        const auto r = fd::maint::testConnection(f.settings);
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.text().startsWith(QString::fromUtf16(f.explanation))) << r.text().toStdString();
        // After the explanation comes a line "服务器返回：" followed by the server's own text.
        EXPECT_TRUE(r.text().contains(q(u"\n服务器返回："))) << r.text().toStdString();
    }
    const auto made = fd::maint::createVenueDatabase(s);
    ASSERT_TRUE(made.ok()) << made.text().toStdString();
    EXPECT_EQ(*made, q(u"数据库创建成功"));
    // Declared after the database exists, so any later failed assertion still drops it, forcibly,
    // through a fresh admin connection.
    struct Drop {
        QString name;
        ~Drop()
        {
            auto admin = fd::Db::openPostgres(fdtest::pgAdminParams());
            admin->execRaw(QStringLiteral("drop database if exists \"%1\" with (force)").arg(name));
        }
    } drop{name};
    EXPECT_EQ(*fd::maint::testConnection(s), q(u"连接成功"));
    // A second create of the same database is refused as a conflict.
    EXPECT_EQ(fd::maint::createVenueDatabase(s).code(), fd::Refusal::Code::Conflict);

    fdtest::TempHome home;
    ASSERT_TRUE(fd::maint::writeServerSettings(home.file(q(u"kf.ini")), s).ok());
    {
        auto patches = fd::Db::openSqlite(home.file(q(u"buding.db")));
        // An empty patch file beside kf.ini before TDM starts.
        fd::writePatchFile(*patches, {});
    }
    QStringList messages;
    fd::TDM::Hooks hooks;
    hooks.message = [&](const QString& t) { messages << t; };
    hooks.error = [&](const QString& t) { messages << t; };
    // Every request to start a program is answered with false.
    hooks.startProgram = [](const QString&) { return false; };
    fd::TDM dm(home.folder(), hooks);
    // On any outcome but Ready the collected messages explain why.
    ASSERT_EQ(dm.create(), fd::TDM::Outcome::Ready) << messages.join(u'|').toStdString();
    EXPECT_EQ(dm.ADOConnection1()->engine(), fd::Engine::PostgreSQL);
    // The program's connection is to PostgreSQL and to the new database, and the venue table 手牌表
    // is present.
    EXPECT_EQ(dm.ADOConnection1()->location(), name);
    EXPECT_TRUE(dm.ADOConnection1()->tableExists(q(u"手牌表")));
}

} // namespace
