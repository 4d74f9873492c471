// Throughput of the handheld link: frames through the receiver and dispatch in process, the
// pre_pack.dat save that follows every request, and TCP round trips through a trivial host.
#include "../padform/files/data_dir.h"
#include "../padform/protocol/engine.h"
#include "../padform/protocol/prepack.h"

#include <padform/pad_ocx.h>

#include <QApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace padform;

namespace {

// Lines are joined, converted to the wire form, then framed with the terminal, control and command
// numbers.
QByteArray request(int palm, int control, int command, const QStringList& lines)
{
    return buildFrame(palm, control, command, toWireData(joinLines(lines)));
}

// Answers every event at once, like a host with nothing to look up.
struct ReplyingHost : EngineHost {
    // Set after the Engine is constructed, because the Engine takes the host in its constructor.
    Engine* engine = nullptr;
    qint64 sent = 0;
    bool raise(Event) override
    {
        engine->takeFieldItem();
        engine->writeInput(QStringLiteral("1\r\nOK"));
        return true;
    }
    Output output() const override { return Output::Tcp; }
    // Only the byte count is kept; it serves as the value passed to DoNotOptimize.
    void send(const QByteArray& frame, Output) override { sent += frame.size(); }
    void log(const QString&, int) override {}
    void status(const QString&) override {}
    void alert(const QString&, const QString&) override {}
};

// A realistic mix: logins, new and repeated transactional requests, order packets.
QByteArray trafficMix(int frames)
{
    QByteArray bytes;
    for (int i = 0; i < frames; ++i) {
        // Terminals 10 to 59 in turn; the kind of request follows i % 4.
        const int palm = 10 + i % 50;
        switch (i % 4) {
        case 0: bytes += request(palm, 255, 32, {"001", "pw", "", "", "25"}); break;
        case 1: bytes += request(palm, 255, 100, {QString::number(i)}); break;
        // Sends the number of the frame before, e.g. i = 2 sends "1" like i = 1, but from terminal
        // 12 instead of 11.
        case 2: bytes += request(palm, 255, 100, {QString::number(i - 1)}); break;  // repeat
        default: bytes += request(palm, 241, 50, {QString::number(i), QStringLiteral("宫保鸡丁"), "2"});
        }
    }
    return bytes;
}

void BM_ReceiveAndDispatch(benchmark::State& state)
{
    const int frames = 1000;
    const QByteArray bytes = trafficMix(frames);
    ReplyingHost host;
    Engine engine(host);
    host.engine = &engine;
    for (auto _ : state)
        engine.feed(bytes, Link::Tcp);
    benchmark::DoNotOptimize(host.sent);
    // Items are frames: 1000 per pass of the buffer.
    state.SetItemsProcessed(state.iterations() * frames);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReceiveAndDispatch);

void BM_ReceiverOnly(benchmark::State& state)
{
    const int frames = 1000;
    const QByteArray bytes = trafficMix(frames);
    Receiver receiver;
    // Counts the bytes at which push returns true; items processed still uses the 1000 frames.
    int accepted = 0;
    for (auto _ : state)
        for (char c : bytes)
            if (receiver.push(static_cast<quint8>(c), Link::Serial))
                ++accepted;
    benchmark::DoNotOptimize(accepted);
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_ReceiverOnly);

void BM_PrepackSave(benchmark::State& state)
{
    QTemporaryDir dir;
    std::array<TerminalRecord, kTerminalCount> records{};
    for (int i = 0; i < kTerminalCount; ++i) {
        // Each of the kTerminalCount records gets an id and a cached reply, e.g. i = 12 gives
        // "0012".
        records[i].waiterId = QStringLiteral("00%1").arg(i);
        records[i].replyCache = QStringLiteral("1\r\nOK");
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(savePrepack(dir.path(), records));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrepackSave)->UseRealTime();

// Request to reply through the control's emulator link and a host that answers at once.
// Argument 1: every reply differs, so pre_pack.dat is saved after every request.
void BM_TcpRoundTrip(benchmark::State& state)
{
    QTemporaryDir dir;
    // The control sends its replies to this server's port, one connection per reply.
    QTcpServer replies;
    replies.listen(QHostAddress::LocalHost, 0);
    quint16 local = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        local = probe.serverPort();
    }
    pad_ocx pad(nullptr, dir.path());
    pad.setLocalPort(local);
    pad.setRemotePort(replies.serverPort());
    pad.setEmluatorActive(1);
    if (!pad.EmluatorActive()) {
        state.SkipWithError("the emulator link did not start");
        return;
    }
    const bool changing = state.range(0) == 1;
    int n = 0;
    // With argument 0 every reply is "12:00:00"; with 1 the counter makes each reply differ.
    QObject::connect(&pad, &pad_ocx::OnGetSystemTime, [&] {
        pad.setInput(changing ? QString::number(++n) : QStringLiteral("12:00:00"));
    });

    QEventLoop loop;
    int got = 0;
    QObject::connect(&replies, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = replies.nextPendingConnection()) {
            // A reply counts when its data, read at disconnect, ends with CRLF; the loop is then
            // ended so the next iteration starts.
            QObject::connect(s, &QTcpSocket::disconnected, [&, s] {
                if (s->readAll().endsWith("\r\n"))
                    ++got;
                s->deleteLater();
                loop.quit();
            });
        }
    });
    const QByteArray frame = request(6, 255, 22, {""}) + "\r\n";
    // Ends a wait after 3 s without a reply, so a lost reply costs 3 s instead of hanging; got
    // then falls short of the iteration count.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (auto _ : state) {
        // A new connection per request: connect, write, close, then wait for the reply connection.
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, local);
        s.write(frame);
        s.disconnectFromHost();
        watchdog.start(3000);
        loop.exec();
    }
    if (got != state.iterations())
        state.SkipWithError("a reply went missing");
    state.SetItemsProcessed(got);
}
// Real time, since most of an iteration is spent waiting in the event loop.
BENCHMARK(BM_TcpRoundTrip)->Arg(0)->Arg(1)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    // Defaults to the offscreen platform so the benchmark runs without a display; a value already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
