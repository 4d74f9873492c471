// Network mode meets a server that stops and starts again: between two steps
// and in the middle of a posting. The test runs its own throwaway cluster so it
// can stop it without touching the one the other tests share.
#include "biz/checkout/posting.h"
#include "biz/session.h"
#include "common/clock.h"
#include "support/venue.h"
#include "data/schema.h"
#include "support.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace posttest;

namespace {

// Binds port 0 on loopback to let the kernel pick a free port, reads it back and closes the
// socket; returns 0 if bind or getsockname fails.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// A PostgreSQL cluster of its own, run as the postgres user.
class Server {
public:
    // ok_ stays false if no PostgreSQL install is found, chown fails, initdb fails or the first
    // start fails.
    Server()
    {
        QStringList bins = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Sorted numerically so that "16" ranks above "9"; the highest installed version is used.
        std::sort(bins.begin(), bins.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        if (bins.isEmpty())
            return;
        bin_ = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(bins.last());
        port_ = freePort();
        // The temporary directory belongs to the test user; initdb runs as postgres and must be
        // able to write into it.
        if (run(QStringLiteral("chown"), {QStringLiteral("postgres"), dir_.path()}) != 0)
            return;
        ok_ = asPostgres(QStringLiteral("initdb"),
                         {QStringLiteral("-D"), data(), QStringLiteral("-E"), QStringLiteral("UTF8"),
                          QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--auth=trust"), QStringLiteral("-U"),
                          QStringLiteral("postgres")})
              && start();
    }
    // Immediate mode kills the server without waiting, which is enough for a cluster that is
    // thrown away.
    ~Server()
    {
        if (ok_)
            asPostgres(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data(), QStringLiteral("-m"),
                                                   QStringLiteral("immediate"), QStringLiteral("stop")});
    }
    bool ok() const { return ok_; }
    bool start()
    {
        return asPostgres(QStringLiteral("pg_ctl"),
                          {QStringLiteral("-D"), data(), QStringLiteral("-w"), QStringLiteral("-l"),
                           dir_.filePath(QStringLiteral("log")), QStringLiteral("-o"),
                           QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off")
                               .arg(port_)
                               .arg(dir_.path()),
                           QStringLiteral("start")});
    }
    // Fast mode disconnects clients and -w waits until the server is down, so the next statement
    // meets a stopped server.
    bool stop()
    {
        return asPostgres(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data(), QStringLiteral("-m"),
                                                      QStringLiteral("fast"), QStringLiteral("-w"),
                                                      QStringLiteral("stop")});
    }
    fd::PgParams params() const
    {
        fd::PgParams p;
        p.host = QStringLiteral("127.0.0.1");
        p.port = port_;
        p.user = QStringLiteral("postgres");
        p.database = QStringLiteral("postgres");
        return p;
    }

private:
    QString data() const { return dir_.filePath(QStringLiteral("data")); }
    static int run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        // Gives a tool two minutes; a timeout or a crash counts as -1, never as success.
        if (!p.waitForFinished(120000))
            return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // True only if the tool, run through runuser as postgres, exits with 0.
    bool asPostgres(const QString& tool, const QStringList& args) const
    {
        return run(QStringLiteral("runuser"),
                   QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), bin_ + tool}
                       + args)
               == 0;
    }

    QTemporaryDir dir_;
    QString bin_;
    int port_ = 0;
    bool ok_ = false;
};

// Each test builds its own cluster and schema and opens a session on it.
class ServerLoss : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.ok()) << "could not start a PostgreSQL cluster of the test's own";
        db = fd::Db::openPostgres(server.params());
        // Reconnect settings for the connection; the tests rely on it reconnecting once the server
        // is back.
        db->setReconnectPolicy({3, 50, 200});
        // Every connection loss and restore message is collected, so the tests can check what the
        // operator would be told.
        db->setConnectionListener([this](const fd::ConnectionEvent& e) { events << e.message; });
        fd::ensureSchema(*db, fd::Store::Venue);
        setUpVenue(*db);
        session = std::make_unique<fd::Session>(db.get(), db.get(), clock);
    }

    // Declared before db so it is built first and destroyed last: the connection closes before the
    // cluster stops.
    Server server;
    std::unique_ptr<fd::Db> db;
    fd::ManualClock clock{fdtest::Venue::DefaultNow};
    // Every right; the session is made once the connection is open.
    std::unique_ptr<fd::Session> session;
    QStringList events;
};

TEST_F(ServerLoss, BetweenTwoStepsTheOperatorIsToldAndTheNextStepWorks)
{
    // The seeded venue has 4 rows in 手牌表, proving the connection works before the stop.
    EXPECT_EQ(count(*db, u"select count(*) from 手牌表"), 4);
    ASSERT_TRUE(server.stop());
    try {
        // With the server down the statement must throw Unreachable rather than return.
        count(*db, u"select count(*) from 手牌表");
        FAIL() << "a statement ran with the server stopped";
    } catch (const fd::DbError& e) {
        EXPECT_EQ(e.fault, fd::DbFault::Unreachable) << e.text.toStdString();
        EXPECT_FALSE(e.text.isEmpty());
    }
    ASSERT_FALSE(events.isEmpty());
    // The lost-connection message is the first event the listener receives.
    EXPECT_EQ(events.front(), QString::fromUtf16(fd::ConnectionLostText));

    ASSERT_TRUE(server.start());
    // The next step reconnects by itself.
    EXPECT_TRUE(fd::checkout::postCheckout(*session, cashRequest(*db)).ok());
    EXPECT_EQ(events.back(), QString::fromUtf16(fd::ConnectionRestoredText));
    EXPECT_EQ(count(*db, u"select count(*) from 消费主表"), 1);

    // A read that meets a restarted server is run again on the new connection.
    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(server.start());
    // Clears the events so that only the lost/restored pair caused by the restart is checked.
    events.clear();
    EXPECT_EQ(count(*db, u"select count(*) from 消费主表"), 1);
    EXPECT_EQ(events, (QStringList{QString::fromUtf16(fd::ConnectionLostText),
                                   QString::fromUtf16(fd::ConnectionRestoredText)}));
}

// Stops the server mid-transaction during a posting, then checks that nothing was written and that
// the same posting succeeds afterwards.
TEST_F(ServerLoss, APostingCutByTheServerIsAllOrNothing)
{
    const char16_t* const tables[] = {u"手牌表", u"店内消费记录", u"消费主表", u"消费详细", u"会员卡表"};
    QList<QStringList> before;
    // A dump of every table the posting writes, to compare after the restart.
    for (const char16_t* t : tables)
        before << dump(*db, t);
    const fd::checkout::CheckoutRequest request = storedRequest(*db);

    // The server stops after the posting's third statement inside its transaction.
    int statements = 0;
    bool stopped = false;
    // Counts only statements inside the transaction. The third one stops the server, and stopped
    // keeps it from stopping twice.
    db->setStatementHook([&] {
        if (db->inTransaction() && ++statements == 3 && !stopped) {
            stopped = true;
            server.stop();
        }
    });
    bool settled = false;
    QString failure; // the DbError's text
    try {
        // The cut may surface either as a thrown DbError or as a failed result; both count as not
        // settled.
        settled = fd::checkout::postCheckout(*session, request).ok();
    } catch (const fd::DbError& e) {
        failure = e.text;
    }
    // The hook is cleared before the restart, so later statements cannot stop the server again.
    db->setStatementHook({});
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(settled);
    // The failure must have come through as a DbError with a message, not only as a failed result.
    EXPECT_FALSE(failure.isEmpty());

    ASSERT_TRUE(server.start());
    // After the restart every table matches its dump: the cut transaction left nothing behind.
    for (qsizetype i = 0; i < before.size(); ++i)
        EXPECT_EQ(dump(*db, tables[i]), before[i]) << QString::fromUtf16(tables[i]).toStdString();

    // The same posting goes through once the server is back.
    const auto again = fd::checkout::postCheckout(*session, request);
    ASSERT_TRUE(again.ok()) << again.text().toStdString();
    EXPECT_EQ(count(*db, u"select count(*) from 消费主表"), 1);
    // One header and a single deduction from card 8001 show that the retry did not double up on
    // the cut attempt.
    EXPECT_EQ(db->scalarMoney(q(u"select 储值金额 from 会员卡表 where 卡号='8001'")), fd::Money::fromInt(450));
}

} // namespace
