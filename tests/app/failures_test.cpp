// Database failures as the operator meets them: every window's boundary says
// what happened in the system's words and keeps the engine's text in bug.txt;
// a lost server connection is said in the status bar while it is made again.
#include "app/controller.h"
#include "biz/session.h"
#include "data/database.h"
#include "forms/common/ui.h"
#include "forms/console/tmain.h"
#include "support/venue.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using fd::ConnectionEvent;
using fd::DbError;
using fd::DbFault;
using fdtest::BothEngines;
using fdtest::Venue;

namespace {

QString q(const char16_t* s) { return QString::fromUtf16(s); }

QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(DatabaseFailures, EveryFaultIsExplainedAtTheBoundaryAndItsTextKept)
{
    Venue v(fd::Engine::SQLite);
    // Not the hour the suite runs at: the log line must carry the session's time.
    v.clock.set(QDateTime(QDate(2030, 2, 3), QTime(4, 5, 6)));
    fd::Controller app(v.session());
    const QString bugTxt = v.home().file(QStringLiteral("bug.txt"));
    const QString stamp = QStringLiteral("2030-02-03 04:05:06：");
    const struct {
        DbFault fault;
        const char* engineText;
        const char16_t* said; // a part of the explanation
    } cases[] = {
        {DbFault::DiskFull, "database or disk is full", u"磁盘空间已满"},
        {DbFault::Damaged, "database disk image is malformed", u"损坏"},
        {DbFault::ReadOnly, "attempt to write a readonly database", u"权限"},
        {DbFault::Unreachable, "FATAL:  terminating connection due to administrator command", u"服务器"},
        {DbFault::Timeout, "ERROR:  canceling statement due to statement timeout", u"没有响应"},
        {DbFault::Busy, "database is locked", u"其他工作站"},
        {DbFault::Constraint, "UNIQUE constraint failed: 消费主表.流水号", u"冲突"},
        {DbFault::Other, "", u"bug.txt"}, // the driver gave no text at all
    };
    for (const auto& c : cases) {
        const DbError e(c.fault, QString::fromUtf8(c.engineText), QStringLiteral("1"),
                        QStringLiteral("update 手牌表 set 使用状态=:s"));
        v.messages.clear();
        EXPECT_FALSE(fd::ui::guarded(&app.mainWindow(), [&] { throw e; }));
        ASSERT_EQ(v.messages.size(), 1) << c.engineText;
        const QString shown = v.messages[0];
        EXPECT_EQ(shown, QStringLiteral("error:") + fd::explainDbError(e));
        EXPECT_TRUE(shown.contains(q(c.said))) << shown.toStdString();
        if (*c.engineText) {
            EXPECT_FALSE(shown.contains(QString::fromUtf8(c.engineText))) << shown.toStdString();
        }
        EXPECT_TRUE(readFile(bugTxt).contains(stamp + e.text)) << c.engineText;
    }

    // A refusal in the system's own words is shown as it stands and is no failure to keep.
    const QString before = readFile(bugTxt);
    v.messages.clear();
    fd::ui::guarded(&app.mainWindow(), [] { throw DbError(q(u"该餐台已结帐")); });
    EXPECT_EQ(v.messages, QStringList{q(u"error:该餐台已结帐")});
    EXPECT_EQ(readFile(bugTxt), before);
    // The console's error log shows what bug.txt keeps.
    EXPECT_TRUE(app.mainWindow().findChild<QPlainTextEdit*>(QStringLiteral("Memobugrz"))->toPlainText().contains(
        stamp + QStringLiteral("database disk image is malformed")));
}

class ConnectionNotice : public BothEngines {};

TEST_P(ConnectionNotice, SaidInTheStatusBarUntilTheConnectionIsBack)
{
    Venue v(engine());
    fd::Controller app(v.session());
    fd::Tmain& main = app.mainWindow();
    auto* status = main.findChild<QLabel*>(QStringLiteral("StatusPanel2"));
    ASSERT_NE(status, nullptr);

    // As the connection tells it.
    main.connectionChanged({ConnectionEvent::Lost, q(fd::ConnectionLostText)});
    EXPECT_EQ(status->text(), q(u"与服务器的连接已断开，正在重新连接…"));
    main.connectionChanged({ConnectionEvent::Restored, q(fd::ConnectionRestoredText)});
    EXPECT_EQ(status->text(), q(u"与服务器的连接已恢复。"));
    EXPECT_TRUE(v.messages.isEmpty());

    if (engine() != fd::Engine::PostgreSQL)
        return; // a file has no server to lose
    // The server ends the session: the next statement finds the connection
    // gone, makes it again and runs; the status bar says it is back.
    fd::Db& db = v.db();
    auto admin = fd::Db::openPostgres(fd::PgParams::fromKeywords(QString::fromLocal8Bit(qgetenv("FRONTDESK_TEST_PG"))));
    const qlonglong pid = db.scalar(q(u"select pg_backend_pid()")).toLongLong();
    admin->scalar(q(u"select pg_terminate_backend(:p)"), {{q(u"p"), pid}});
    status->clear();
    EXPECT_EQ(db.scalar(q(u"select count(*) from 手牌表")).toLongLong(), 0);
    EXPECT_EQ(status->text(), q(fd::ConnectionRestoredText));
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'|').toStdString();
}

FD_INSTANTIATE_BOTH_ENGINES(ConnectionNotice);

} // namespace
