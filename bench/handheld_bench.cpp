// Terminals ordering over the emulator link (TCP) against a SQLite venue, with the
// kitchen tickets captured: one order of 10 items from the first request to the
// order end's reply, and 10 terminals sending their orders at once (the slowest
// reply of each round is reported).
#include "app/tdm.h"
#include "biz/session.h"
#include "common/password.h"
#include "data/database.h"
#include "data/upgrade.h"
#include "forms/handheld/tfdiancai_ocx.h"
#include "print/printer.h"
#include "terminal.h"

#include <padform/pad_ocx.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

constexpr int Tables = 20;
constexpr int Items = 10;

struct Setup {
    QTemporaryDir home;
    std::unique_ptr<fd::TDM> dm;
    fd::SystemClock clock;
    fd::print::Capture capture{QStringList{s(u"默认打印机"), s(u"厨房")}};
    std::unique_ptr<fd::Session> session;
    std::unique_ptr<fd::TFdiancai_ocx> host;
    padterm::Terminals terminals;
    int seq = 0;
    int packet = 0;
    bool ok = false;

    Setup()
    {
        {
            auto p = fd::Db::openSqlite(QDir(home.path()).filePath(QStringLiteral("buding.db")));
            fd::writePatchFile(*p, {});
        }
        dm = std::make_unique<fd::TDM>(fd::ProgramFolder(home.path()));
        if (dm->create() != fd::TDM::Outcome::Ready)
            return;
        fd::Db& db = *dm->ADOConnection1();
        db.exec(s(u"insert into 美容类别 (类别, 是否参与打折, 后厨打印机, 是否需要服务生) values ('热菜', '是', '厨房', '不需要')"));
        for (int i = 0; i < Items; ++i)
            db.exec(s(u"insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格, 参与库存计算, 单位成本, 当前库存, 库存总额) "
                      u"values (:n, :c, '热菜', :p, '是', :p, :k, :k)"),
                    {{s(u"n"), s(u"菜品%1").arg(i)}, {s(u"c"), QString::number(100 + i)},
                     {s(u"p"), fd::Money::fromInt(10)}, {s(u"k"), fd::Money::fromInt(1000000)}});
        db.exec(s(u"insert into 口味 (口味编号, 口味) values (1, '微辣')"));
        for (int t = 0; t < Tables; ++t)
            db.exec(s(u"insert into 手牌表 (手牌号, 名称, 使用状态, 主牌, 人数) values (:t, :t, '占用', :t, 2)"),
                    {{s(u"t"), QStringLiteral("T%1").arg(t)}});
        session = std::make_unique<fd::Session>(dm->ADOConnection1(), dm->ADObendi(), clock, dm->sz, dm->kf);
        session->folder = dm->folder();
        session->printing.printers = &capture;
        session->sz.handheldPort = s(u"TCP");
        host = std::make_unique<fd::TFdiancai_ocx>(*session, nullptr, home.filePath(QStringLiteral("padform")));
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        if (!terminals.openTcp(QStringLiteral("127.0.0.1"), port, 0).isEmpty())
            return;
        host->pad_ocx1->setLocalPort(port);
        host->pad_ocx1->setRemotePort(terminals.listenPort());
        ok = host->Button1Click() && host->pad_ocx1->EmluatorActive() == 1;
    }

    QStringList orderLine(int table, int item)
    {
        return {QStringLiteral("T%1").arg(table), QString::number(100 + item), QStringLiteral("100"), {},
                QStringLiteral("1"), {}, QString::number(++seq % 60000)};
    }
    QStringList orderEnd(int table) { return {QStringLiteral("T%1").arg(table), QString::number(++seq % 60000)}; }

    // Terminal 6 orders the ten items on T0; false (the run marked failed) when a reply is missing.
    bool orderItems(benchmark::State& state)
    {
        for (int i = 0; i < Items; ++i)
            if (!terminals.exchange(6, 255, 103, orderLine(0, i))) {
                state.SkipWithError("no reply to an order line");
                return false;
            }
        return true;
    }
    bool endOrder(benchmark::State& state)
    {
        if (terminals.exchange(6, 255, 109, orderEnd(0)))
            return true;
        state.SkipWithError("no reply to the order end");
        return false;
    }
};

std::unique_ptr<Setup>& holder()
{
    static std::unique_ptr<Setup> s;
    return s;
}

// The venue and link, made once; null (the run marked failed) when they did not start.
Setup* setup(benchmark::State& state)
{
    if (!holder())
        holder() = std::make_unique<Setup>();
    if (!holder()->ok) {
        state.SkipWithError("the venue or the link did not start");
        return nullptr;
    }
    return holder().get();
}

// One terminal: ten items, then the order end (its tickets print before the reply).
void BM_OrderOf10Items_SQLite(benchmark::State& state)
{
    Setup* ready = setup(state);
    if (!ready)
        return;
    Setup& s = *ready;
    for (auto _ : state)
        if (!s.orderItems(state) || !s.endOrder(state))
            return;
    state.counters["tickets"] = double(s.capture.documents.size());
    s.capture.documents.clear();
}
BENCHMARK(BM_OrderOf10Items_SQLite)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same order sent as a multi-packet order: the opening request names the table,
// then one packet per item (a packet carries one item), then the order end. Packet
// numbers keep rising over the run: a number equal to the last acknowledged one would
// be answered from the link's record instead of being ordered.
void BM_PacketOrderOf10Items_SQLite(benchmark::State& state)
{
    Setup* ready = setup(state);
    if (!ready)
        return;
    Setup& s = *ready;
    for (auto _ : state) {
        if (!s.terminals.exchange(6, 255, 50, {{}, QStringLiteral("T0")})) {
            state.SkipWithError("no reply to the opening request");
            return;
        }
        for (int i = 0; i < Items; ++i) {
            s.packet = s.packet % 30000 + 1;
            const auto reply = s.terminals.exchange(
                6, 241, 50, {QString::number(s.packet), QString::number(100 + i), QStringLiteral("100"), {}, QStringLiteral("1")});
            if (!reply || reply->command != 50 || reply->lines.value(0) != QString::number(s.packet)) {
                state.SkipWithError("a packet got no reply or was refused");
                return;
            }
        }
        if (!s.endOrder(state))
            return;
    }
    state.counters["tickets"] = double(s.capture.documents.size());
    s.capture.documents.clear();
}
BENCHMARK(BM_PacketOrderOf10Items_SQLite)->Unit(benchmark::kMillisecond)->UseRealTime();

// The order end ("即上") of a table with 10 new lines, from the request to its reply:
// rows made old, stock lowered, kitchen tickets printed (captured).
void BM_OrderEndOf10Items_SQLite(benchmark::State& state)
{
    Setup* ready = setup(state);
    if (!ready)
        return;
    Setup& s = *ready;
    for (auto _ : state) {
        state.PauseTiming();
        if (!s.orderItems(state))
            return;
        state.ResumeTiming();
        if (!s.endOrder(state))
            return;
    }
    s.capture.documents.clear();
}
BENCHMARK(BM_OrderEndOf10Items_SQLite)->Unit(benchmark::kMillisecond)->UseRealTime();

// For comparison: one request that writes nothing (the taste count), link and host only.
void BM_RoundTripNoWrite_SQLite(benchmark::State& state)
{
    Setup* ready = setup(state);
    if (!ready)
        return;
    Setup& s = *ready;
    for (auto _ : state)
        if (!s.terminals.exchange(6, 255, 70, {})) {
            state.SkipWithError("no reply");
            return;
        }
}
BENCHMARK(BM_RoundTripNoWrite_SQLite)->Unit(benchmark::kMillisecond)->UseRealTime();

// One order line: its row written (one commit) and the link's terminal records saved.
void BM_OneOrderLine_SQLite(benchmark::State& state)
{
    Setup* ready = setup(state);
    if (!ready)
        return;
    Setup& s = *ready;
    for (auto _ : state)
        if (!s.terminals.exchange(6, 255, 103, s.orderLine(0, 0))) {
            state.SkipWithError("no reply");
            return;
        }
}
BENCHMARK(BM_OneOrderLine_SQLite)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten terminals send each request at the same moment; the time is the round of
// 11 requests per terminal, and "slowest_reply_ms" the longest wait for any one reply.
void BM_TenTerminalsAtOnce_SQLite(benchmark::State& state)
{
    Setup* ready = setup(state);
    if (!ready)
        return;
    Setup& s = *ready;
    constexpr int Terminals = 10;
    double slowest = 0;
    for (auto _ : state) {
        for (int step = 0; step <= Items; ++step) {
            QElapsedTimer clock;
            clock.start();
            for (int t = 0; t < Terminals; ++t) {
                if (step < Items)
                    s.terminals.send(10 + t, 255, 103, s.orderLine(t + 1, step));
                else
                    s.terminals.send(10 + t, 255, 109, s.orderEnd(t + 1));
            }
            for (int t = 0; t < Terminals; ++t) {
                if (!s.terminals.next(10 + t, 5000)) {
                    state.SkipWithError("a terminal got no reply");
                    return;
                }
                slowest = std::max(slowest, double(clock.nsecsElapsed()) / 1e6);
            }
        }
    }
    state.counters["slowest_reply_ms"] = slowest;
    s.capture.documents.clear();
}
BENCHMARK(BM_TenTerminalsAtOnce_SQLite)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    holder().reset(); // the link and the windows go before the application
    return 0;
}
