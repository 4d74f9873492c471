// A front-desk workstation in a process of its own, for the tests that need two
// stations on one database or a station that dies in the middle of a step.
//
//   fd_workstation station <prefix> <count> <shared,tables,...> <item,item>
//       Opens, orders the items and settles its own tables <prefix>001.. and,
//       between them, settles the shared tables in step with the test: for each
//       shared table it loads the bill, says "loaded <table>", and posts once the
//       test answers "go"; then it says when its posting began and ended. Waits
//       for "go" before it starts.
//   fd_workstation step <step> <target> <killAfter> <killAtIo> [inCommit]
//       Runs one step: "post" settles the bill group <target> (printing the
//       receipt), "open" opens table <target> with <target>b and <target>c as its
//       group, "order" commits the new rows of <target> with their stock,
//       "return" returns one of the first row of <target>, "upgrade" applies the
//       test patches. First says "settings <journal> <sync>" of its connection.
//       With killAfter > 0 the process kills itself (SIGKILL) after that many
//       statements of the step; with killAtIo > 0 (SQLite) in place of that write
//       or sync of the database files; with "inCommit" (PostgreSQL) while the
//       server runs its commit. Otherwise it says "done <statements> <ios>
//       <syncedLast>": how many statements and file writes and syncs the step
//       took, and whether a sync followed its last write.
//
// The database comes from FD_WS_DB: "sqlite:<file>" or "pg:<keywords>". The card
// a shared or crash-test group pays with is its main table's 备注 (empty: cash).
// Every outcome is one line on stdout; anything unexpected is an "error" line.
#include "bill.h"
#include "killvfs.h"
#include "steps.h"
#include "biz/dinein/opening.h"
#include "biz/dinein/ordercommit.h"
#include "biz/dinein/ordering.h"
#include "biz/stock/stock.h"
#include "common/money.h"
#include "data/database.h"
#include "data/upgrade.h"
#include "print/printer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <thread>

using fd::Money;
using fd::checkout::CheckoutRequest;
using wstest::cardOf;
using wstest::Now;
using wstest::request;

namespace {

void say(const QString& line)
{
    std::cout << line.toStdString() << std::endl;
}

QString readLine()
{
    std::string line;
    if (!std::getline(std::cin, line))
        return {};
    return QString::fromStdString(line).trimmed();
}

std::unique_ptr<fd::Db> connect()
{
    const QString target = qEnvironmentVariable("FD_WS_DB");
    if (target.startsWith(u"sqlite:"))
        return fd::Db::openSqlite(target.mid(7));
    if (target.startsWith(u"pg:"))
        return fd::Db::openPostgres(fd::PgParams::fromKeywords(target.mid(3)));
    throw fd::DbError(QStringLiteral("FD_WS_DB names no database"));
}

QString cardPaid(const CheckoutRequest& r)
{
    return r.paymentMode == fd::checkout::PaymentMode::StoredValue ? r.payment.toString() : QStringLiteral("0");
}

QString oneLine(QString text) { return text.replace(u'\n', u' '); }

qint64 wallNanos()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Opens the table, orders two items, commits the order and settles the bill.
void ownTable(fd::Db& db, const QString& table, const QStringList& items, const QString& card)
{
    fd::dinein::OpenRequest o;
    o.tableNo = table;
    o.guests = Money::fromInt(2);
    o.now = Now;
    wstest::StationSession station(db);
    const auto opened = fd::dinein::openTable(station.session, o);
    if (!opened) {
        say(QStringLiteral("error %1 open: %2").arg(table, opened.text()));
        return;
    }
    for (const QString& name : items) {
        const auto item = fd::dinein::readItem(db, name);
        if (!item) {
            say(QStringLiteral("error %1 no item %2").arg(table, name));
            return;
        }
        fd::dinein::NewRow row;
        row.tableNo = table;
        row.mainTag = table;
        row.item = *item;
        row.quantity = Money::fromInt(1);
        row.category = fd::dinein::readCategory(db, item->category);
        row.now = Now;
        fd::dinein::insertRow(db, row);
    }
    wstest::StationSession at(db);
    if (const auto r = fd::dinein::orderCommit(at.session, {table, table, fd::dinein::CommitMode::CloseWindow, Now}); !r)
        throw fd::DbError(r.text());
    const auto group = fd::checkout::loadBillGroup(db, table);
    const CheckoutRequest req = request(db, table, group, card);
    const auto r = fd::checkout::postCheckout(at.session, req);
    if (!r) {
        say(QStringLiteral("error %1 post: %2").arg(table, oneLine(r.text())));
        return;
    }
    say(QStringLiteral("own %1 %2 %3 %4 %5").arg(table, r->dailyNo).arg(r->runningNo).arg(cardPaid(req)).arg(group.rows.size()));
}

// Loads the shared bill, waits until the test lets every station go, then posts.
bool sharedTable(fd::Db& db, const QString& table)
{
    const auto group = fd::checkout::loadBillGroup(db, table);
    const CheckoutRequest req = request(db, table, group, cardOf(db, table));
    say(QStringLiteral("loaded %1 %2").arg(table).arg(group.rows.size()));
    if (readLine() != u"go")
        return false;
    // The wall clock's nanoseconds (shared by both processes), so the test can
    // see the two postings of one bill in flight at the same time.
    say(QStringLiteral("began %1 %2").arg(table).arg(wallNanos()));
    wstest::StationSession at(db);
    // Lost: another station settled it first (a refusal), or the server
    // stopped this one (a DbError).
    std::optional<fd::Result<fd::checkout::Posted>> r;
    QString failure;
    try {
        r = fd::checkout::postCheckout(at.session, req);
    } catch (const fd::DbError& e) {
        failure = e.text;
    }
    say(QStringLiteral("ended %1 %2").arg(table).arg(wallNanos()));
    if (r && r->ok())
        say(QStringLiteral("won %1 %2 %3 %4 %5").arg(table, (*r)->dailyNo).arg((*r)->runningNo).arg(cardPaid(req)).arg(group.rows.size()));
    else if (!r || r->code() == fd::Refusal::Code::Conflict)
        say(QStringLiteral("lost %1 %2").arg(table, oneLine(r ? r->text() : failure)));
    else
        say(QStringLiteral("error %1 refused: %2").arg(table, oneLine(r->text())));
    return true;
}

int station(fd::Db& db, const QString& prefix, int count, const QStringList& shared, const QStringList& items)
{
    say(QStringLiteral("ready"));
    if (readLine() != u"go")
        return 2;
    const int every = std::max(1, count / int(std::max<qsizetype>(1, shared.size())));
    qsizetype next = 0;
    auto settleShared = [&] {
        const QString table = shared[next++];
        try {
            return sharedTable(db, table);
        } catch (const fd::DbError& e) {
            say(QStringLiteral("error %1 %2").arg(table, oneLine(e.text)));
            return true;
        }
    };
    for (int i = 1; i <= count; ++i) {
        const QString table = prefix + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        try {
            ownTable(db, table, items, i % 5 == 0 ? QStringLiteral("8001") : QString());
        } catch (const fd::DbError& e) {
            say(QStringLiteral("error %1 %2").arg(table, oneLine(e.text)));
        }
        if (i % every == 0 && next < shared.size() && !settleShared())
            return 2;
    }
    while (next < shared.size())
        if (!settleShared())
            return 2;
    say(QStringLiteral("done"));
    return 0;
}

// The settings of the connection that make a commit durable.
QString durability(fd::Db& db)
{
    if (db.engine() == fd::Engine::SQLite)
        return db.scalar(QStringLiteral("pragma journal_mode")).toString() + u' ' +
               db.scalar(QStringLiteral("pragma synchronous")).toString();
    return QStringLiteral("wal ") +
           db.scalar(QStringLiteral("select current_setting('synchronous_commit')")).toString();
}

// Kills the process once this connection's server process is inside its commit
// (held there by the test's deferred trigger), watching from a connection of its own.
void killInsideServerCommit(const QString& target, qint64 backend)
{
    std::thread([target, backend] {
        auto watch = fd::Db::openPostgres(fd::PgParams::fromKeywords(target.mid(3)));
        for (;;) {
            const QString query =
                watch->scalar(QStringLiteral("select query from pg_stat_activity where pid=:p and state='active' "
                                             "and wait_event='PgSleep'"),
                              {{QStringLiteral("p"), backend}})
                    .toString();
            if (query.trimmed().compare(QStringLiteral("commit"), Qt::CaseInsensitive) == 0)
                std::raise(SIGKILL);
            QThread::msleep(5);
        }
    }).detach();
}

int step(fd::Db& db, const QString& step, const QString& target, int killAfter, int killAtIo, bool inCommit)
{
    say(QStringLiteral("settings ") + durability(db));
    if (inCommit) {
        // The test's trigger sleeps inside the commit of this session only.
        db.execRaw(QStringLiteral("set fd.sleep_in_commit = 'on'"));
        const qint64 backend = db.scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
        say(QStringLiteral("backend %1").arg(backend));
        killInsideServerCommit(qEnvironmentVariable("FD_WS_DB"), backend);
    }
    int statements = 0;
    db.setStatementHook([&statements, killAfter] {
        if (++statements == killAfter)
            std::raise(SIGKILL);
    });
    if (db.engine() == fd::Engine::SQLite)
        wstest::armKillVfs(killAtIo);
    wstest::runStep(db, step, target);
    db.setStatementHook({});
    const wstest::IoTrace io = wstest::ioTrace();
    say(QStringLiteral("done %1 %2 %3").arg(statements).arg(io.ops).arg(io.lastSync > io.lastWrite ? 1 : 0));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (qEnvironmentVariable("FD_WS_DB").startsWith(u"sqlite:"))
        wstest::installKillVfs();
    try {
        auto db = connect();
        if (args.size() == 6 && args[1] == u"station")
            return station(*db, args[2], args[3].toInt(), args[4].split(u',', Qt::SkipEmptyParts),
                           args[5].split(u',', Qt::SkipEmptyParts));
        if ((args.size() == 6 || args.size() == 7) && args[1] == u"step")
            return step(*db, args[2], args[3], args[4].toInt(), args[5].toInt(),
                        args.value(6) == u"inCommit");
    } catch (const fd::DbError& e) {
        say(QStringLiteral("error - %1").arg(oneLine(e.text)));
        return 1;
    } catch (const fd::MoneyError& e) {
        say(QStringLiteral("error - %1").arg(oneLine(e.text)));
        return 1;
    }
    std::cerr << "usage: fd_workstation station <prefix> <count> <shared,...> <items> | step <step> <target> <killAfter> <killAtIo> [inCommit]\n";
    return 2;
}
