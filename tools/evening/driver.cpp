// The driver of the busy evening. It starts a throwaway PostgreSQL cluster of its
// own (so it may restart it), fills a venue, and runs at once:
//   - 4 workstation processes working their own tables through the real steps,
//   - the counter's handheld host in a process, and 20 terminals talking to it over TCP,
//   - the kitchen-display server with one page per station over WebSocket, bumping
//     every ticket it shows,
// at ten times a full evening's pace, with faults: one terminal's link cut (its
// reply lost, the request repeated), the server restarted, one workstation killed
// with SIGKILL and started again. Then the last bills are settled, the shift is
// handed over, and the books are checked. Exit code 0 when every check holds.
#include "actors.h"
#include "venue.h"

#include "biz/kitchen/access.h"
#include "biz/maint/serversettings.h"
#include "biz/members/customers.h"
#include "biz/session.h"
#include "common/clock.h"
#include "terminal.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

namespace evening {

using fd::Money;

namespace {

// A full evening of a large venue, at its own pace: each workstation takes a step
// (an opening, an order, a checkout, ...) every 30 s and each waiter's terminal
// sends a request every 60 s, over five hours. The driver runs it `pace` times faster.
constexpr double WorkstationStepSeconds = 30;
constexpr double TerminalRequestSeconds = 60;
constexpr int TerminalTimeoutMs = 4000;
constexpr int FirstTerminalAddress = 6; // a terminal repeats a request unanswered this long

void out(const QString& line)
{
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <class Pred> bool spinUntil(Pred done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        spin(20);
    }
    return true;
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Children run without the shifted clock or the sanitizers' preload of the caller:
// the server keeps the real clock, as in the suite.
QProcessEnvironment plainEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LD_PRELOAD", "FAKETIME", "FAKETIME_DONT_FAKE_MONOTONIC"})
        env.remove(QString::fromLatin1(name));
    return env;
}

// A throwaway cluster, as the test script makes one.
class Cluster {
public:
    bool start(QString* why)
    {
        QDir lib(QStringLiteral("/usr/lib/postgresql"));
        QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        if (versions.isEmpty()) {
            *why = QStringLiteral("no PostgreSQL server installed");
            return false;
        }
        bin_ = lib.filePath(versions.last() + QStringLiteral("/bin"));
        if (!dir_.isValid()) {
            *why = QStringLiteral("no temporary folder");
            return false;
        }
        run(QStringLiteral("chown"), {QStringLiteral("postgres"), dir_.path()}, false);
        if (!run(bin_ + QStringLiteral("/initdb"), {QStringLiteral("-D"), data(), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                                    QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--auth=trust"),
                                                    QStringLiteral("-U"), QStringLiteral("postgres")})) {
            *why = QStringLiteral("initdb failed");
            return false;
        }
        port_ = freePort();
        if (!ctl({QStringLiteral("start")})) {
            *why = QStringLiteral("the server did not start");
            return false;
        }
        return true;
    }
    bool restart() { return ctl({QStringLiteral("restart"), QStringLiteral("-m"), QStringLiteral("fast")}); }
    void stop()
    {
        if (port_)
            ctl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("immediate")});
        port_ = 0;
    }
    ~Cluster() { stop(); }
    QString keywords(const QString& database) const
    {
        return QStringLiteral("host=127.0.0.1 port=%1 user=postgres dbname=%2").arg(port_).arg(database);
    }

private:
    QString data() const { return dir_.path() + QStringLiteral("/data"); }
    bool ctl(QStringList args)
    {
        args << QStringLiteral("-D") << data() << QStringLiteral("-w") << QStringLiteral("-l")
             << dir_.path() + QStringLiteral("/log") << QStringLiteral("-o")
             << QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c max_connections=100").arg(port_).arg(dir_.path());
        return run(bin_ + QStringLiteral("/pg_ctl"), args);
    }
    // As user postgres when this runs as root (the server refuses root).
    bool run(const QString& program, const QStringList& args, bool asServerUser = true)
    {
        QProcess p;
        p.setProcessEnvironment(plainEnvironment());
        if (asServerUser && geteuid() == 0)
            p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + args);
        else
            p.start(program, args);
        p.waitForFinished(120000);
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QString bin_;
    QTemporaryDir dir_;
    quint16 port_ = 0;
};

// Step times, in ms, by step name.
struct Timings {
    std::map<QString, std::vector<double>> times;
    std::map<QString, int> failures;
    void add(const QString& step, double ms) { times[step].push_back(ms); }
};

// A child process (a workstation or the host) read line by line.
class Child : public QObject {
public:
    Child(QString name, QStringList args, QProcessEnvironment env, std::function<void(Child&, const QString&)> onLine)
        : name_(std::move(name)), args_(std::move(args)), onLine_(std::move(onLine))
    {
        proc_.setProcessEnvironment(env);
        proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        connect(&proc_, &QProcess::readyReadStandardOutput, this, [this] {
            while (proc_.canReadLine())
                onLine_(*this, QString::fromUtf8(proc_.readLine()).trimmed());
        });
    }
    ~Child() override
    {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.kill();
            proc_.waitForFinished(5000);
        }
    }
    void start() { proc_.start(QApplication::applicationFilePath(), args_); }
    void kill()
    {
        proc_.kill();
        proc_.waitForFinished(5000);
    }
    void send(const QByteArray& line) { proc_.write(line + "\n"); }
    void closeInput() { proc_.closeWriteChannel(); }
    bool running() const { return proc_.state() != QProcess::NotRunning; }
    const QString& name() const { return name_; }

    bool ready = false, done = false;
    QString inFlight; // "step table" begun and not yet timed
    QStringList lines; // lines kept for later (handover, printed)

private:
    QString name_;
    QStringList args_;
    std::function<void(Child&, const QString&)> onLine_;
    QProcess proc_;
};

// A waiter's terminal: log in, open its table, order lines, end the order, again.
struct Terminal {
    int address = 0;
    QString table;
    bool loggedIn = false, opened = false;
    int lines = 0, wanted = 3;
    int seq = 0;
    int command = -1; // the request awaiting its reply, -1: none
    QStringList request;
    QString kind;
    QElapsedTimer sentAt;
    qint64 nextAt = 0;  // ms of the evening's clock
    qint64 cutUntil = 0; // nothing sent until then
    bool cut = false;    // the link is cut under the next order line: its reply is lost
    std::set<qlonglong> acked; // the rows of the order lines the host confirmed (its reply names the row)
};

struct Page {
    QString station, key, url;
    std::unique_ptr<QWebSocket> socket;
};

Money moneyOf(const QVariant& v) { return v.isNull() ? Money() : Money::fromVariant(v); }

} // namespace

int drive(const QStringList& args)
{
    int minutes = 10;
    double pace = 10;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--minutes")
            minutes = args[i + 1].toInt();
        else if (args[i] == u"--pace")
            pace = args[i + 1].toDouble();
        else {
            out(QStringLiteral("usage: evening [--minutes N] [--pace P]"));
            return 2;
        }
    }
    if (minutes <= 0 || pace <= 0)
        return 2;
    const qint64 evening = qint64(minutes) * 60000;

    Cluster cluster;
    QString why;
    if (!cluster.start(&why)) {
        out(QStringLiteral("cannot start the server: ") + why);
        return 1;
    }
    {
        auto admin = fd::Db::openPostgres(fd::PgParams::fromKeywords(cluster.keywords(QStringLiteral("postgres"))));
        admin->execRaw(QStringLiteral("create database evening encoding 'UTF8' template template0"));
    }
    const QString dsn = cluster.keywords(QStringLiteral("evening"));
    qputenv("FD_EVENING_DB", dsn.toUtf8());
    auto db = connect();
    fillVenue(*db);
    fd::SystemClock clock;
    fd::Session session(db.get(), db.get(), clock);

    // The kitchen screens: a key per station, the display server on the venue.
    QTemporaryDir homes;
    const QString kdHome = homes.filePath(QStringLiteral("kitchen"));
    QDir().mkpath(kdHome);
    {
        // The program folder names the venue server, as the server settings window writes it.
        const fd::PgParams p = fd::PgParams::fromKeywords(dsn);
        const auto written = fd::maint::writeServerSettings(
            QDir(kdHome).filePath(QStringLiteral("kf.ini")),
            {fd::RunMode::Network, false, QStringLiteral("%1:%2").arg(p.host).arg(p.port), p.user, p.password, p.database});
        if (!written) {
            out(written.text());
            return 1;
        }
    }
    std::vector<Page> pages;
    for (const auto& [category, station] : stations()) {
        Page page;
        page.station = station;
        page.key = fd::kitchen::renewKey(session, station).value();
        pages.push_back(std::move(page));
    }
    QProcessEnvironment kdEnv = QProcessEnvironment::systemEnvironment();
    kdEnv.insert(QStringLiteral("FRONTDESK_HOME"), kdHome);
    QProcess display;
    display.setProcessEnvironment(kdEnv);
    display.start(QStringLiteral(FD_KITCHEN_DISPLAY), {QStringLiteral("--address"), QStringLiteral("127.0.0.1"),
                                                       QStringLiteral("--port"), QStringLiteral("0")});
    QString first;
    for (int i = 0; i < 300 && first.isEmpty(); ++i) {
        display.waitForReadyRead(100);
        if (display.canReadLine())
            first = QString::fromUtf8(display.readLine());
    }
    const int kdPort = first.mid(first.lastIndexOf(u':') + 1).remove(u'/').trimmed().toInt();
    if (kdPort == 0) {
        out(QStringLiteral("kitchen-display did not start"));
        return 1;
    }

    QElapsedTimer since; // the evening's clock
    since.start();
    Timings timings;
    bool running = true;

    // Every ticket id, the stations whose page showed it, and when it was first shown.
    std::map<qlonglong, std::set<QString>> shown;
    std::set<qlonglong> bumped;
    for (Page& page : pages) {
        QString url = fd::kitchen::pageUrl(QStringLiteral("127.0.0.1"), kdPort, page.station, page.key);
        page.url = url.replace(QStringLiteral("http://"), QStringLiteral("ws://")).replace(QStringLiteral("/?"), QStringLiteral("/ws?"));
        page.socket = std::make_unique<QWebSocket>();
        QWebSocket* socket = page.socket.get();
        const QString station = page.station;
        const QString pageUrl = page.url;
        QObject::connect(socket, &QWebSocket::textMessageReceived, [&, socket, station](const QString& text) {
            const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
            if (o.value(QStringLiteral("type")).toString() != u"tickets")
                return;
            for (const QJsonValue& t : o.value(QStringLiteral("tickets")).toArray()) {
                const qlonglong id = t.toObject().value(QStringLiteral("id")).toInteger();
                shown[id].insert(station);
                // The cook bumps a card a moment after it shows.
                if (bumped.insert(id).second)
                    QTimer::singleShot(1000, socket, [socket, id] {
                        socket->sendTextMessage(QString::fromUtf8(
                            QJsonDocument(QJsonObject{{QStringLiteral("op"), QStringLiteral("done")}, {QStringLiteral("id"), id}})
                                .toJson(QJsonDocument::Compact)));
                    });
            }
        });
        // A page that lost its server opens again, as the tablet's page does.
        QObject::connect(socket, &QWebSocket::disconnected, socket, [&running, socket, pageUrl] {
            if (running)
                QTimer::singleShot(1000, socket, [socket, pageUrl] { socket->open(QUrl(pageUrl)); });
        });
        socket->open(QUrl(page.url));
    }

    // The workstations and the handheld host.
    qlonglong printedAtStations = 0;
    std::vector<QString> faults;
    // Workstation 2 is killed inside its next checkout once this is set.
    bool killAtCheckout = false;
    std::function<void()> killVictim;
    auto onLine = [&](Child& c, const QString& line) {
        const QStringList f = line.split(u' ');
        if (line == u"ready")
            c.ready = true;
        else if (line == u"done")
            c.done = true;
        else if (f[0] == u"b" && f.size() >= 2) {
            c.inFlight = f.mid(1).join(u' ');
            if (killAtCheckout && c.name() == u"station2" && f[1].startsWith(u"checkout")) {
                killAtCheckout = false;
                QTimer::singleShot(QRandomGenerator::global()->bounded(3), [&] { killVictim(); });
            }
        }
        else if (f[0] == u"k" && f.size() == 3)
            printedAtStations += f[1].toLongLong(); // the kept ones are counted in the local stores
        else if (f[0] == u"t" && f.size() == 3) {
            timings.add(f[1], f[2].toDouble());
            c.inFlight.clear();
        } else if (f[0] == u"f" && f.size() >= 3) {
            ++timings.failures[f[1]];
            c.inFlight.clear();
            c.lines << line;
        } else
            c.lines << line;
    };
    const int stepMs = int(WorkstationStepSeconds * 1000 / pace);
    std::vector<std::unique_ptr<Child>> ws;
    auto stationArgs = [&](int n) {
        // What is left of the evening, on the monotonic clock: a workstation started
        // later (or under a shifted wall clock) ends with the others.
        return QStringList{QStringLiteral("station"), QString::number(n), QString::number(std::max<qint64>(0, evening - since.elapsed())), QString::number(stepMs),
                           QString::number(QRandomGenerator::global()->generate())};
    };
    auto envFor = [&](const QString& name) {
        const QString home = homes.filePath(name);
        QDir().mkpath(home);
        QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FRONTDESK_HOME"), home);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
        // A killed workstation is not reported as leaking.
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), (asan.isEmpty() ? QString() : asan + u':') + QStringLiteral("detect_leaks=0"));
        return env;
    };
    padterm::Terminals link;
    const quint16 hostPort = freePort();
    if (const QString e = link.openTcp(QStringLiteral("127.0.0.1"), hostPort, 0); !e.isEmpty()) {
        out(e);
        return 1;
    }
    Child hostProcess(QStringLiteral("host"), {QStringLiteral("host"), QString::number(hostPort), QString::number(link.listenPort())},
                      envFor(QStringLiteral("host")), onLine);
    hostProcess.start();
    for (int n = 1; n <= Workstations; ++n)
        ws.push_back(std::make_unique<Child>(QStringLiteral("station%1").arg(n), stationArgs(n), envFor(QStringLiteral("station%1").arg(n)), onLine));
    if (!spinUntil([&] { return hostProcess.ready; }, 60000)) {
        out(QStringLiteral("the handheld host did not start: ") + hostProcess.lines.join(u"; "));
        return 1;
    }
    for (auto& w : ws)
        w->start();
    if (!spinUntil([&] { return std::all_of(ws.begin(), ws.end(), [](const auto& w) { return w->ready; }); }, 60000)) {
        out(QStringLiteral("a workstation did not start"));
        return 1;
    }

    // The terminals, each at its own pace, spread over the interval.
    std::vector<Terminal> terminals(Terminals);
    const int requestMs = int(TerminalRequestSeconds * 1000 / pace);
    for (int i = 0; i < Terminals; ++i) {
        // Addresses 2 and 5 are the frame's start byte and base-station prefix: a
        // terminal numbered so is never heard, so the venue numbers them from 6.
        terminals[size_t(i)].address = FirstTerminalAddress + i;
        terminals[size_t(i)].table = handheldTable(i + 1);
        terminals[size_t(i)].nextAt = requestMs * i / Terminals;
    }
    bool ordering = true; // false: the evening is ending, orders are finished, none begun
    auto sendNext = [&](Terminal& t) {
        if (!t.loggedIn) {
            t.kind = QStringLiteral("hh_login");
            t.command = 32;
            t.request = {s(Waiter), s(WaiterSecret), {}, {}, QStringLiteral("10")};
        } else if (!t.opened) {
            t.kind = QStringLiteral("hh_open");
            t.command = 96;
            t.request = {t.table, {}, {}, QStringLiteral("2")};
        } else if (t.lines < t.wanted && ordering) {
            const Dish& d = menu()[size_t(QRandomGenerator::global()->bounded(int(menu().size())))];
            t.kind = QStringLiteral("hh_order_line");
            t.command = 103;
            t.seq = t.seq % 60000 + 1;
            t.request = {t.table, s(d.code), QStringLiteral("100"), {}, QStringLiteral("1"), {}, QString::number(t.seq)};
        } else if (t.lines > 0) {
            t.kind = QStringLiteral("hh_order_end");
            t.command = 109;
            t.seq = t.seq % 60000 + 1;
            t.request = {t.table, QString::number(t.seq)};
        } else {
            return;
        }
        t.sentAt.start();
        link.send(t.address, 255, t.command, t.request);
    };
    int repeats = 0, refusals = 0;
    QStringList refusalTexts;
    QObject::connect(&link, &padterm::Terminals::replied, [&](int address) {
        if (address < FirstTerminalAddress || address >= FirstTerminalAddress + Terminals)
            return;
        Terminal& t = terminals[size_t(address - FirstTerminalAddress)];
        const auto frame = link.next(address, 0);
        if (!frame || t.command < 0)
            return;
        if (t.cut && t.command == 103) {
            // Lost on the cut link: the terminal waits, then repeats the line with its
            // sequence number once the link is back.
            t.cut = false;
            t.cutUntil = since.elapsed() + 2 * TerminalTimeoutMs;
            faults.push_back(QStringLiteral("link of terminal %1 cut at %2 s, the reply to [%3] lost")
                                 .arg(t.address).arg(since.elapsed() / 1000).arg(t.request.join(u'|')));
            return;
        }
        const double ms = double(t.sentAt.nsecsElapsed()) / 1e6;
        const int command = t.command;
        if (frame->command != command && frame->command != command + 128)
            return; // a late answer to an earlier request that was repeated
        if (command == 103 && frame->command == command) {
            // The reply names the row; a repeated request is answered with the same row.
            const qlonglong row = frame->lines.value(4).toLongLong();
            if (row <= 0 || !t.acked.insert(row).second)
                return;
        }
        t.command = -1;
        t.nextAt = since.elapsed() + requestMs;
        if (frame->command == command) {
            timings.add(t.kind, ms);
            if (command == 32)
                t.loggedIn = true;
            else if (command == 96)
                t.opened = true;
            else if (command == 103)
                ++t.lines;
            else if (command == 109) {
                t.lines = 0;
                t.wanted = 2 + QRandomGenerator::global()->bounded(4);
            }
            return;
        }
        ++refusals;
        ++timings.failures[t.kind];
        if (refusalTexts.size() < 20)
            refusalTexts << QStringLiteral("%1 %2: %3").arg(t.table, t.kind, frame->lines.join(u'|'));
        // Refused on a table settled meanwhile: open it again; what was ordered stays ordered.
        if (command == 103 || command == 109) {
            t.opened = false;
            if (command == 109)
                t.lines = 0;
        }
    });
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = since.elapsed();
        for (Terminal& t : terminals) {
            if (t.command >= 0) {
                if (t.sentAt.elapsed() > TerminalTimeoutMs && now >= t.cutUntil) {
                    // No reply: the terminal sends the same request again, same sequence number.
                    ++repeats;
                    t.sentAt.start();
                    link.send(t.address, 255, t.command, t.request);
                }
                continue;
            }
            if (now >= t.nextAt && now >= t.cutUntil)
                sendNext(t);
        }
    });
    tick.start(50);

    // The faults, at fixed points of the evening.
    auto at = [&](double share, std::function<void()> fault) {
        QTimer::singleShot(int(double(evening) * share), [fault] { fault(); });
    };
    at(0.3, [&] { terminals.back().cut = true; });
    at(0.45, [&] {
        QElapsedTimer t;
        t.start();
        const bool ok = cluster.restart();
        faults.push_back(QStringLiteral("server restarted at %1 s (%2, %3 ms)")
                             .arg(since.elapsed() / 1000)
                             .arg(ok ? QStringLiteral("ok") : QStringLiteral("FAILED"))
                             .arg(t.elapsed()));
    });
    at(0.6, [&] { killAtCheckout = true; });
    killVictim = [&] {
        Child& victim = *ws[1];
        const QString killedInFlight = victim.inFlight;
        victim.kill();
        faults.push_back(QStringLiteral("%1 killed (SIGKILL) at %2 s, in flight: %3")
                             .arg(victim.name())
                             .arg(since.elapsed() / 1000)
                             .arg(killedInFlight.isEmpty() ? QStringLiteral("nothing") : killedInFlight));
        QTimer::singleShot(2000, [&] {
            ws[1] = std::make_unique<Child>(QStringLiteral("station2"), stationArgs(2), envFor(QStringLiteral("station2")), onLine);
            ws[1]->start();
        });
    };

    // Card recharges at the counter, through the step, by the driver.
    std::map<QString, Money> recharged;
    QTimer recharges;
    QObject::connect(&recharges, &QTimer::timeout, [&] {
        const QString card = cardNo(1 + QRandomGenerator::global()->bounded(Cards));
        QElapsedTimer t;
        t.start();
        try {
            const qlonglong id = db->scalar(s(u"select id from 会员卡表 where 卡号=:c"), {{s(u"c"), card}}).toLongLong();
            const auto r = fd::members::recharge(session, {id, card, Money::fromInt(100), Money::fromInt(100), false});
            if (r) {
                recharged[card] += Money::fromInt(100);
                timings.add(QStringLiteral("recharge"), double(t.nsecsElapsed()) / 1e6);
            } else
                ++timings.failures[QStringLiteral("recharge")];
        } catch (const fd::DbError&) {
            ++timings.failures[QStringLiteral("recharge")];
        }
    });
    recharges.start(int(600 * 1000 / pace)); // one every ten minutes of the evening

    QElapsedTimer wall;
    wall.start();
    auto phase = [&](const char* what) { out(QStringLiteral("-- %1 at %2 s").arg(QLatin1String(what)).arg(double(wall.elapsed()) / 1000, 0, 'f', 1)); };
    spin(int(evening));
    recharges.stop();
    phase("evening over");
    // The evening ends: orders in hand are sent, nothing new is begun.
    ordering = false;
    spinUntil([&] { return std::all_of(terminals.begin(), terminals.end(), [](const Terminal& t) { return t.command < 0 && t.lines == 0; }); },
              60000);
    tick.stop();
    phase("terminals done");
    for (const Terminal& t : terminals)
        if (t.command >= 0 || t.lines > 0)
            out(QStringLiteral("  terminal %1 unfinished: %2 %3 [%4], %5 lines").arg(t.address).arg(t.kind).arg(t.command).arg(t.request.join(u'|')).arg(t.lines));
    const bool settled = spinUntil([&] { return std::all_of(ws.begin(), ws.end(), [](const auto& w) { return w->done; }); }, 300000);
    phase("workstations done");
    // The kitchen finishes what shows.
    spinUntil([&] { return db->scalar(s(u"select count(*) from 厨显单 where 完成时间 is null")).toLongLong() == 0; }, 30000);
    running = false;
    phase("kitchen done");
    Child& cashier = *ws[0];
    cashier.send("handover");
    spinUntil([&] { return std::any_of(cashier.lines.begin(), cashier.lines.end(), [](const QString& l) { return l.startsWith(u"handover"); }) ||
                           timings.failures.count(QStringLiteral("handover")); },
              60000);
    for (auto& w : ws)
        w->closeInput();
    hostProcess.send("quit");
    spinUntil([&] { return !hostProcess.running(); }, 10000);
    display.terminate();
    display.waitForFinished(5000);
    for (Page& p : pages)
        p.socket->abort();

    phase("handed over");
    // ---- the books ----
    int failed = 0;
    auto check = [&](bool ok, const QString& what) {
        out(QStringLiteral("%1 %2").arg(ok ? QStringLiteral("[ok]  ") : QStringLiteral("[FAIL]"), what));
        if (!ok)
            ++failed;
    };
    out(QStringLiteral("== faults"));
    for (const QString& f : faults)
        out(QStringLiteral("  ") + f);
    check(faults.size() == 3, QStringLiteral("every fault injected"));
    check(settled, QStringLiteral("every workstation settled its tables and ended"));
    out(QStringLiteral("== books"));

    // Every bill's totals equal its lines.
    {
        fd::Sql q(*db, s(u"select m.总流水号, m.类型, m.消费金额, m.应收, (select sum(d.金额) from 消费详细 d where "
                         u"d.总流水号=m.总流水号) as 明细 from 消费主表 m where m.总流水号 is not null"));
        q.exec();
        int bills = 0, wrong = 0;
        QStringList examples;
        while (q.next()) {
            ++bills;
            const bool takeout = q.text(s(u"类型")).startsWith(u"外卖");
            const Money total = moneyOf(q.value(takeout ? s(u"应收") : s(u"消费金额")));
            const Money lines = moneyOf(q.value(s(u"明细")));
            if (total != lines) {
                ++wrong;
                if (examples.size() < 5)
                    examples << QStringLiteral("%1 %2: %3 vs lines %4").arg(q.text(s(u"总流水号")), q.text(s(u"类型")), total.toString(), lines.toString());
            }
        }
        check(bills > 0 && wrong == 0, QStringLiteral("every bill's total equals its lines (%1 bills, %2 differ) %3").arg(bills).arg(wrong).arg(examples.join(u"; ")));
    }
    // Stock = start - sold + returned (a return is a line of negative quantity).
    {
        QStringList wrong;
        for (const Dish& d : menu()) {
            const Money stock = moneyOf(db->scalar(s(u"select 当前库存 from 服务项目 where 项目名称=:n"), {{s(u"n"), s(d.name)}}));
            const Money billed = moneyOf(db->scalar(s(u"select sum(消费数量) from 消费详细 where 消费项目=:n"), {{s(u"n"), s(d.name)}}));
            const Money open = moneyOf(db->scalar(s(u"select sum(消费数量) from 店内消费记录 where 消费项目=:n and 新老='老单'"), {{s(u"n"), s(d.name)}}));
            if (stock != StartStock - billed - open)
                wrong << QStringLiteral("%1: %2, expected %3").arg(s(d.name), stock.toString(), (StartStock - billed - open).toString());
        }
        check(wrong.isEmpty(), QStringLiteral("stock = start - sold + returned, every dish %1").arg(wrong.join(u"; ")));
    }
    // Card balances = start - debits + recharges.
    {
        QStringList wrong;
        Money debits;
        for (int i = 1; i <= Cards; ++i) {
            const Money balance = moneyOf(db->scalar(s(u"select 储值金额 from 会员卡表 where 卡号=:c"), {{s(u"c"), cardNo(i)}}));
            const Money debited = moneyOf(db->scalar(s(u"select sum(会员卡收取) from 消费主表 where 会员卡号=:c"), {{s(u"c"), cardNo(i)}}));
            debits += debited;
            const Money expected = StartBalance - debited + recharged[cardNo(i)];
            if (balance != expected)
                wrong << QStringLiteral("%1: %2, expected %3").arg(cardNo(i), balance.toString(), expected.toString());
        }
        check(wrong.isEmpty() && debits > Money(),
              QStringLiteral("card balances = start - debits (%1) + recharges %2").arg(debits.toString(), wrong.join(u"; ")));
    }
    // Bill numbers unique.
    {
        const qlonglong daily = db->scalar(s(u"select count(*) from (select 流水号 from 消费主表 where 流水号 is not null "
                                              u"group by 流水号 having count(*) > 1) x")).toLongLong();
        const qlonglong running = db->scalar(s(u"select count(*) from (select 总流水号 from 消费主表 where 总流水号 is not null "
                                                u"group by 总流水号 having count(*) > 1) x")).toLongLong();
        check(daily == 0 && running == 0, QStringLiteral("bill numbers unique (%1 daily and %2 running numbers twice)").arg(daily).arg(running));
    }
    // Every handheld order line present exactly once.
    {
        QStringList wrong;
        int acked = 0;
        for (const Terminal& t : terminals) {
            const qlonglong stored = db->scalar(s(u"select count(*) from 店内消费记录 where 手牌号=:t"), {{s(u"t"), t.table}}).toLongLong() +
                                     db->scalar(s(u"select count(*) from 消费详细 where 手牌号=:t"), {{s(u"t"), t.table}}).toLongLong();
            acked += int(t.acked.size());
            if (stored != qlonglong(t.acked.size()))
                wrong << QStringLiteral("%1: %2 stored, %3 confirmed").arg(t.table).arg(stored).arg(t.acked.size());
        }
        check(acked > 0 && wrong.isEmpty(),
              QStringLiteral("every handheld order line present exactly once (%1 lines, %2 requests repeated) %3")
                  .arg(acked)
                  .arg(repeats)
                  .arg(wrong.join(u"; ")));
    }
    // Every dine-in line billed or committed reached the kitchen: one dish on a ticket each.
    {
        const qlonglong billed = db->scalar(s(u"select count(*) from 消费详细 where 总流水号 in (select 总流水号 from 消费主表 "
                                               u"where 类型 like '堂食%')")).toLongLong();
        const qlonglong open = db->scalar(s(u"select count(*) from 店内消费记录 where 新老='老单'")).toLongLong();
        const qlonglong dishes = db->scalar(s(u"select count(*) from 厨显明细 where 单号 in (select id from 厨显单 where 类型<>:t)"),
                                            {{s(u"t"), s(u"外卖")}}).toLongLong();
        check(billed + open == dishes, QStringLiteral("every dine-in line billed or committed reached the kitchen "
                                                      "(%1 billed + %2 open lines, %3 dishes on tickets)").arg(billed).arg(open).arg(dishes));
    }
    // Every kitchen ticket printed or kept, and shown on its own station's page.
    {
        const qlonglong tickets = db->scalar(s(u"select count(*) from 厨显单")).toLongLong();
        const qlonglong onPaper = db->scalar(s(u"select count(*) from 厨显单 where 类型<>:t"), {{s(u"t"), s(u"外卖")}}).toLongLong();
        int wrongPage = 0, unseen = 0;
        fd::Sql q(*db, s(u"select id, 站点 from 厨显单"));
        q.exec();
        while (q.next()) {
            const auto it = shown.find(q.integer(s(u"id")));
            if (it == shown.end())
                ++unseen;
            else if (it->second != std::set<QString>{q.text(s(u"站点"))})
                ++wrongPage;
        }
        const qlonglong open = db->scalar(s(u"select count(*) from 厨显单 where 完成时间 is null")).toLongLong();
        check(tickets > 0 && unseen == 0 && wrongPage == 0 && open == 0,
              QStringLiteral("every kitchen ticket shown on its own station's page and bumped (%1 tickets, %2 never shown, "
                             "%3 on another page, %4 left open)")
                  .arg(tickets).arg(unseen).arg(wrongPage).arg(open));
        const qlonglong printed = printedAtStations;
        qlonglong kept = 0;
        qlonglong hostPrinted = 0;
        for (const QString& l : hostProcess.lines)
            if (l.startsWith(u"printed "))
                hostPrinted = l.section(u' ', 1, 1).toLongLong();
        for (const QString& name : {QStringLiteral("host"), QStringLiteral("station1"), QStringLiteral("station2"),
                                    QStringLiteral("station3"), QStringLiteral("station4")}) {
            const QString file = QDir(homes.filePath(name)).filePath(QStringLiteral("local.db"));
            if (QFile::exists(file))
                kept += fd::Db::openSqlite(file)->scalar(s(u"select count(*) from 未打印单据")).toLongLong();
        }
        out(QStringLiteral("  paper: %1 printed at the workstations, %2 by the handheld host, %3 kept unprinted; %4 order tickets")
                .arg(printed).arg(hostPrinted).arg(kept).arg(onPaper));
        check(printed + hostPrinted + kept == onPaper, QStringLiteral("every order ticket printed or kept exactly once"));
    }
    // The handover equals its bills.
    {
        const QString line = [&] {
            for (const QString& l : cashier.lines)
                if (l.startsWith(u"handover "))
                    return l;
            return QString();
        }();
        const QStringList f = line.split(u' ');
        fd::Sql q(*db, s(u"select count(*) as n, sum(现金收取) as 现金, sum(押金) as 押金, sum(会员卡收取) as 卡 from 消费主表 "
                         u"where 交班完毕='是'"));
        q.exec();
        q.next();
        const qlonglong bills = q.integer(s(u"n"));
        const Money cash = moneyOf(q.value(s(u"现金"))) + moneyOf(q.value(s(u"押金")));
        const Money card = moneyOf(q.value(s(u"卡")));
        const Money credit = moneyOf(db->scalar(s(u"select sum(应收) - coalesce(sum(押金), 0) from 消费主表 where 交班完毕='是' and 类型 like '%挂单%'")));
        const qlonglong open = db->scalar(s(u"select count(*) from 消费主表 where 交班完毕='否'")).toLongLong();
        const qlonglong all = db->scalar(s(u"select count(*) from 消费主表 where 总流水号 is not null")).toLongLong();
        const bool ok = f.size() == 7 && f[1].toLongLong() == bills && Money::parse(f[2]) == cash &&
                        Money::parse(f[3]) == credit && Money::parse(f[4]) == card && open == 0 && bills >= all;
        check(ok, QStringLiteral("the handover equals its bills (%1; bills %2 of %3, cash %4, credit %5, card %6, %7 left open)")
                      .arg(line.isEmpty() ? QStringLiteral("no handover") : line)
                      .arg(bills).arg(all).arg(cash.toString(), credit.toString(), card.toString()).arg(open));
    }

    out(QStringLiteral("== steps (ms): count, p50, p99, max, refused or failed"));
    for (auto& [step, times] : timings.times) {
        std::sort(times.begin(), times.end());
        const auto q = [&](double share) { return times[size_t(share * double(times.size() - 1))]; };
        out(QStringLiteral("  %1 %2 %3 %4 %5 %6")
                .arg(step, -16)
                .arg(times.size(), 6)
                .arg(q(0.5), 9, 'f', 1)
                .arg(q(0.99), 9, 'f', 1)
                .arg(times.back(), 9, 'f', 1)
                .arg(timings.failures[step], 4));
    }
    for (const auto& [step, n] : timings.failures)
        if (!timings.times.count(step))
            out(QStringLiteral("  %1 never done, %2 failed").arg(step).arg(n));
    QStringList reasons;
    for (const auto& w : ws)
        for (const QString& l : w->lines)
            if (l.startsWith(u"f ") && reasons.size() < 30)
                reasons << QStringLiteral("  ") + w->name() + u' ' + l.mid(2);
    out(QStringLiteral("== refusals and failures (first ones)"));
    for (const QString& r : reasons)
        out(r);
    for (const QString& r : refusalTexts)
        out(QStringLiteral("  terminal ") + r);
    out(failed == 0 ? QStringLiteral("ALL CHECKS HOLD") : QStringLiteral("%1 CHECKS FAILED").arg(failed));
    db.reset();
    cluster.stop();
    return failed == 0 ? 0 : 1;
}

} // namespace evening
