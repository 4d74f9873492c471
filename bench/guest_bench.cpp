// Guests ordering from their phones on a busy evening: the kitchen-display
// program on a venue with 30 occupied tables in "直接下单" mode, and 100 guests
// (each a phone of its own address on loopback, keeping its connection) each
// submitting an order of two dishes every second for 60 s. One guest in five
// sends each order twice, as a double tap does. Measures, for every order, the
// time from the submit to its answer ("已下单"), and counts the rows written:
// none lost, none doubled. Target: p99 under 300 ms. The server variant needs
// FRONTDESK_TEST_PG (a fresh database is made on that server).
#include "biz/guest/tablecodes.h"
#include "biz/session.h"
#include "common/clock.h"
#include "common/gbk.h"
#include "data/database.h"
#include "data/schema.h"
#include "venuehome.h"
#include "benchmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using fdbench::spin;

QString s(const char16_t* text) { return QString::fromUtf16(text); }

constexpr int Tables = 30;
constexpr int Guests = 100;
constexpr int Seconds = 60;

// One phone: a keep-alive connection from its own address, one order at a time.
class Guest {
public:
    Guest(int index, int port, QString path, QElapsedTimer& clock, std::vector<double>& latencies)
        : index_(index), port_(port), path_(std::move(path)), clock_(clock), latencies_(latencies)
    {
        socket_.bind(QHostAddress(QStringLiteral("127.0.1.%1").arg(index + 1)));
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { read(); });
        QObject::connect(&socket_, &QTcpSocket::disconnected, [this] { busy_ = false; });
    }

    // Sends the next order (or its double tap) unless one is still on its way.
    void tick()
    {
        // A tick that finds the previous order still unanswered only counts itself in skipped. A
        // slow answer therefore lowers the number of orders instead of queueing them.
        if (busy_) {
            ++skipped;
            return;
        }
        // abort resets the socket, so the source address is bound again before reconnecting. A
        // connect that fails within 2 s sends nothing and is not counted.
        if (socket_.state() != QAbstractSocket::ConnectedState) {
            socket_.abort();
            socket_.bind(QHostAddress(QStringLiteral("127.0.1.%1").arg(index_ + 1)));
            socket_.connectToHost(QHostAddress::LocalHost, quint16(port_));
            if (!socket_.waitForConnected(2000))
                return;
        }
        // Guests whose index is a multiple of five (20 of the 100) alternate, because a repeat
        // needs orderSent_ to exceed repeated_. Tick 1 sends order 1, tick 2 resends it with the
        // same id, and tick 3 sends order 2.
        const bool again = index_ % 5 == 0 && orderSent_ > repeated_ && orderSent_ > 0;
        // The id reads like "0005-3-benchguestorder": the padded index, the order's number and a
        // fixed tag.
        if (!again)
            id_ = QStringLiteral("%1-%2-%3").arg(index_, 4, 10, QLatin1Char('0')).arg(++orderSent_).arg(QStringLiteral("benchguestorder"));
        else
            ++repeated_;
        // Each order has two dishes: 菜1 once and 菜(index % 20 + 1) twice. Guest 19 orders 菜20,
        // while guest 0 has 菜1 on both lines.
        const QByteArray body = QJsonDocument(QJsonObject{
            {s(u"id"), id_},
            {s(u"lines"), QJsonArray{QJsonObject{{s(u"item"), s(u"菜1")}, {s(u"qty"), 1}},
                                     QJsonObject{{s(u"item"), s(u"菜%1").arg(index_ % 20 + 1)}, {s(u"qty"), 2}}}}})
                                    .toJson(QJsonDocument::Compact);
        // The request is HTTP/1.1 without Connection: close, so the socket stays open for the next
        // order.
        QByteArray request = "POST " + path_.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                             "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        busy_ = true;
        // sentAt_ is read from the one clock that all guests share, so every latency is on the
        // same scale.
        sentAt_ = clock_.elapsed();
        buffer_.clear();
        socket_.write(request);
    }

    int ok = 0;
    int refused = 0;
    int skipped = 0;
    int repeats() const { return repeated_; }
    int orders() const { return orderSent_; }

private:
    // Accumulates data until the headers and the whole Content-Length body have arrived; a
    // response without that header is taken to have no body.
    void read()
    {
        buffer_ += socket_.readAll();
        const qsizetype head = buffer_.indexOf("\r\n\r\n");
        if (head < 0)
            return;
        const QByteArray headers = buffer_.left(head).toLower();
        const qsizetype at = headers.indexOf("content-length:");
        const int length = at < 0 ? 0 : headers.mid(at + 15, headers.indexOf('\n', at) - at - 15).trimmed().toInt();
        if (buffer_.size() < head + 4 + length)
            return;
        // In "HTTP/1.1 200 OK" the code starts at byte 9. Only a 200 counts as answered and adds
        // its latency in milliseconds, double taps included.
        const int status = buffer_.mid(9, 3).toInt();
        if (status == 200) {
            ++ok;
            latencies_.push_back(double(clock_.elapsed() - sentAt_));
        } else {
            ++refused;
        }
        buffer_.clear();
        busy_ = false;
    }

    int index_;
    int port_;
    QString path_;
    QElapsedTimer& clock_;
    std::vector<double>& latencies_;
    QTcpSocket socket_;
    QByteArray buffer_;
    QString id_;
    qint64 sentAt_ = 0;
    bool busy_ = false;
    int orderSent_ = 0;
    int repeated_ = 0;
};

// Each iteration builds a fresh venue in a temporary home and runs the kitchen-display program
// against it. It then drives 100 guests for 60 s and compares what was sent with what was stored.
void measure(benchmark::State& state, fd::Engine engine)
{
    for (auto _ : state) {
        QTemporaryDir home;
        qputenv("FRONTDESK_HOME", home.path().toUtf8());
        const QString dbName = QStringLiteral("guest_bench_%1").arg(QCoreApplication::applicationPid());
        auto db = fdbench::venueInHome(home.path(), engine, dbName, state);
        if (!db)
            return;
        fd::ensureSchema(*db, fd::Store::Venue);
        // This setting is written in GBK into the home's sz.ini before the kitchen-display program
        // starts.
        QFile sz(QDir(home.path()).filePath(QStringLiteral("sz.ini")));
        if (sz.open(QIODevice::WriteOnly))
            sz.write(fd::toGbk(s(u"[扫码点餐]\r\n类型=直接下单\r\n")));
        sz.close();
        fd::SystemClock clock;
        fd::Session session(db.get(), db.get(), clock);
        session.op.rights.fill(QStringLiteral("111111111"));
        db->exec(s(u"insert into 美容类别 (类别, 是否参与打折, 是否需要服务生) values ('热菜', '是', '不需要')"));
        // Twenty dishes, 菜1 to 菜20, at 20 each: the names that the guests' orders use.
        for (int i = 1; i <= 20; ++i)
            db->exec(s(u"insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格, 参与库存计算, 单位成本, 当前库存) "
                       u"values (:名称, :名称, '热菜', :价格, '否', :零, :无限)"),
                     {{s(u"名称"), s(u"菜%1").arg(i)}, {s(u"价格"), fd::Money::fromInt(20)}, {s(u"零"), fd::Money()},
                      {s(u"无限"), fd::Money::fromInt(99999999)}});
        // Thirty tables, T1 to T30, are each occupied and their own main tag, with no open rows.
        // Every row of 店内消费记录 counted at the end therefore comes from guest orders.
        for (int t = 1; t <= Tables; ++t)
            db->exec(s(u"insert into 手牌表 (手牌号, 名称, 使用状态, 主牌) values (:号, :号, '占用', :号)"),
                     {{s(u"号"), QStringLiteral("T%1").arg(t)}});
        fd::guest::renewAllTableCodes(session).value();
        std::vector<fd::guest::TableCode> codes = fd::guest::tableCodes(*db);

        QProcess server;
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Port 0 lets the system choose the port, which the program's first line on standard
        // output carries.
        server.start(QString::fromUtf8(FD_KITCHEN_DISPLAY), {QStringLiteral("--address"), QStringLiteral("127.0.0.1"),
                                                          QStringLiteral("--port"), QStringLiteral("0")});
        QString line;
        // Waits up to 300 × 100 ms, that is 30 s, for that line.
        for (int i = 0; i < 300 && line.isEmpty(); ++i) {
            server.waitForReadyRead(100);
            if (server.canReadLine())
                line = QString::fromUtf8(server.readLine());
        }
        const int port = line.mid(line.lastIndexOf(u':') + 1).remove(u'/').trimmed().toInt();
        if (port == 0) {
            state.SkipWithError("kitchen-display did not start");
            return;
        }

        QElapsedTimer ms;
        ms.start();
        std::vector<double> latencies;
        std::vector<std::unique_ptr<Guest>> guests;
        std::vector<std::unique_ptr<QTimer>> timers;
        for (int g = 0; g < Guests; ++g) {
            // Guests share tables by g % 30, so the first ten codes get four guests each and the
            // other twenty get three.
            const fd::guest::TableCode& c = codes[size_t(g % Tables)];
            const QUrl url(fd::guest::tablePageUrl(QStringLiteral("127.0.0.1"), port, c.tableNo, c.code));
            guests.push_back(std::make_unique<Guest>(g, port, url.path() + QStringLiteral("/order?") + url.query(),
                                                     ms, latencies));
            auto timer = std::make_unique<QTimer>();
            timer->setInterval(1000);
            Guest* guest = guests.back().get();
            QObject::connect(timer.get(), &QTimer::timeout, [guest] { guest->tick(); });
            // Spread over the second, as phones are.
            QTimer::singleShot(g * 1000 / Guests, timer.get(), [t = timer.get(), guest] { guest->tick(); t->start(); });
            timers.push_back(std::move(timer));
        }
        // spin keeps the event loop running, which the sockets' signals and the timers depend on.
        spin(Seconds * 1000);
        for (auto& t : timers)
            t->stop();
        spin(3000); // the last answers
        server.terminate();
        server.waitForFinished(5000);

        int orders = 0, ok = 0, refused = 0, repeats = 0, skipped = 0;
        for (const auto& g : guests) {
            orders += g->orders();
            ok += g->ok;
            refused += g->refused;
            repeats += g->repeats();
            skipped += g->skipped;
        }
        const int stored = db->scalar(s(u"select count(*) from 扫码订单")).toInt();
        const int rows = db->scalar(s(u"select count(*) from 店内消费记录")).toInt();
        std::sort(latencies.begin(), latencies.end());
        // Each percentile is the sorted latency at index ⌊q × (n − 1)⌋. With 5,000 answers, p99 is
        // element 4,949.
        const auto at = [&](double q) { return latencies.empty() ? 0.0 : latencies[size_t(q * double(latencies.size() - 1))]; };
        state.counters["orders"] = orders;
        state.counters["answered"] = ok;
        state.counters["refused"] = refused;
        state.counters["double_taps"] = repeats;
        state.counters["skipped"] = skipped; // the guest's last order was still on its way
        state.counters["stored_orders"] = stored;
        // Each distinct order should be stored once with two rows, and a double tap should add
        // nothing. So 6,000 orders stored as 6,000 with 12,000 rows give 0, while a double tap
        // stored as a separate order gives 1.
        state.counters["lost_or_doubled"] = std::abs(stored - orders) + std::abs(rows - 2 * stored);
        state.counters["p50_ms"] = at(0.5);
        state.counters["p99_ms"] = at(0.99);
        state.counters["max_ms"] = latencies.empty() ? 0.0 : latencies.back();
        // The connection is closed first, because PostgreSQL does not drop a database that still
        // has connections.
        db.reset();
        if (engine == fd::Engine::PostgreSQL)
            fd::Db::openPostgres(fd::PgParams::fromKeywords(qEnvironmentVariable("FRONTDESK_TEST_PG")))
                ->execRaw(QStringLiteral("drop database if exists ") + dbName);
    }
}

void BM_GuestOrders_100Guests_30Tables_SQLite(benchmark::State& state) { measure(state, fd::Engine::SQLite); }
void BM_GuestOrders_100Guests_30Tables_PostgreSQL(benchmark::State& state) { measure(state, fd::Engine::PostgreSQL); }
// One iteration each, reported in seconds, because a run takes 60 s of orders plus 3 s of
// draining.
BENCHMARK(BM_GuestOrders_100Guests_30Tables_SQLite)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_GuestOrders_100Guests_30Tables_PostgreSQL)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) { return fdbench::runBenchmarks(argc, argv); }
