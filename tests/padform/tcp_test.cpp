// The control over the TCP emulator link, byte for byte, against a scripted host.
#include "helpers.h"
#include "sim.h"

#include <padform/pad_ocx.h>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace padtest;

namespace {

// The scripted host: answers the way the front-desk program does, with fixed texts.
struct ScriptedHost {
    // The fields are filled by every handler that on() connects: signal names in order, and the
    // fields and base of the latest request.
    pad_ocx& pad;
    QList<QByteArray> events;
    QStringList fields;
    int base = -1;

    explicit ScriptedHost(pad_ocx& p) : pad(p)
    {
        // on() connects one signal to a handler that records the event and snapshots Fields, split
        // on CRLF, and BaseAddress before calling reply; reply answers by setting Input.
        auto on = [this](void (pad_ocx::*signal)(), const char* name, auto reply) {
            QObject::connect(&pad, signal, [this, name, reply] {
                events << name;
                fields = pad.Fields().split(QStringLiteral("\r\n"));
                base = pad.BaseAddress();
                reply();
            });
        };
        on(&pad_ocx::OnLogin, "login", [this] { pad.setInput(QStringLiteral("001\r\n张三")); });
        // The fixed answer "probe" lets expectDropped recognise the probe's reply.
        on(&pad_ocx::OnGetSystemTime, "time", [this] { pad.setInput("probe"); });
        on(&pad_ocx::OnTableCancel, "cancel", [this] { pad.setInput("OK"); });
        // Adding 128 to the command before answering makes the reply carry 243 for request 115,
        // the refusal form checked below.
        on(&pad_ocx::OnToPrint, "print", [this] {
            pad.setCommand(pad.Command() + 128);
            pad.setInput(QStringLiteral("不行"));
        });
        on(&pad_ocx::OnSendOrder, "order", [this] {
            // Under control 255 the host answers "x", yet the tests expect a number in the reply;
            // under other controls it echoes the first field and OK.
            pad.setInput(pad.Control() == 255 ? QStringLiteral("x") : fields.value(0) + "\r\nOK");
        });
        on(&pad_ocx::OnMemo, "memo", [this] { pad.setInput(QString(56, u'm')); });
    }
};

// The port is picked once, so start() can bind the same port again after a restart.
struct padformTcp : ::testing::Test {
    QTemporaryDir dir;
    TcpTerminal terminal;
    std::unique_ptr<pad_ocx> pad;
    std::unique_ptr<ScriptedHost> host;
    quint16 port = freePort();

    void SetUp() override { start(); }

    void start()
    {
        // The host is dropped first because it holds a reference to the pad that is about to be
        // replaced.
        host.reset();
        pad = std::make_unique<pad_ocx>(nullptr, dir.path());
        pad->setLocalPort(port);
        pad->setRemotePort(terminal.replyPort());
        pad->setEmluatorActive(1);
        // On failure, the status text shows why the emulator did not start.
        ASSERT_EQ(pad->EmluatorActive(), 1) << pad->statusText().toStdString();
        host = std::make_unique<ScriptedHost>(*pad);
    }
    QByteArray exchange(const QByteArray& frame) { return terminal.exchange(port, frame); }
    // A request that got no reply: the next reply is the probe's.
    void expectDropped(const QByteArray& frame)
    {
        terminal.send(port, frame);
        EXPECT_EQ(exchange(request(1, 255, 22, {""})), replyFrame(1, 255, 22, "probe"));
    }
};

} // namespace

TEST_F(padformTcp, StartsWithStatus)
{
    EXPECT_EQ(pad->statusText(), QStringLiteral("仿真操作起动!\n本地端口为：%1\n远程端口为：%2")
                                     .arg(port).arg(terminal.replyPort()));
    pad->setEmluatorActive(0);
    EXPECT_EQ(pad->EmluatorActive(), 0);
}

TEST_F(padformTcp, Login)
{
    // The expected reply is written as raw bytes, with the checksum digits d0 appended.
    EXPECT_EQ(exchange(request(6, 255, 32, {"001", "pw", "", "", "25"})),
              QByteArray::fromHex("0206ff203030311cd5c5c8fd03") + "d0");
    EXPECT_EQ(host->fields, (QStringList{"001", "pw", "", "", "25"}));
    // The login fills WaiterID from field 0 and Version from field 4, and PalmAddress comes from
    // the frame's address.
    EXPECT_EQ(pad->WaiterID(), "001");
    EXPECT_EQ(pad->Version(), 25);
    EXPECT_EQ(pad->PalmAddress(), 6);
}

TEST_F(padformTcp, FramingVariants)
{
    const QByteArray reply = replyFrame(6, 255, 22, "probe");
    // -1 means no base prefix, and true writes the hex digits in upper case.
    EXPECT_EQ(exchange(request(6, 255, 22, {""}, -1, true)), reply);  // upper-case digits
    EXPECT_EQ(exchange(request(6, 255, 22, {""}, 40)), reply);        // base prefix
    EXPECT_EQ(host->base, 40);
    // STX inside a frame restarts reception: only the second frame counts.
    const QByteArray full = request(6, 255, 22, {"abc"});
    // The first six bytes begin a frame that the second STX abandons; the three events are the
    // three requests so far.
    EXPECT_EQ(exchange(full.left(6) + full), reply);
    EXPECT_EQ(host->events.size(), 3);

    QByteArray corrupt = request(6, 255, 22, {"abc"});
    // Overwriting byte 5 breaks the frame, so it gets no reply.
    corrupt[5] = 'x';
    expectDropped(corrupt);
    // A checksum without STX is a serial-only allowance.
    QByteArray noStx = request(6, 255, 22, {""});
    noStx.chop(2);
    noStx += QByteArray::number(xorChecksum(noStx) ^ 0x02, 16).rightJustified(2, '0');
    expectDropped(noStx);
    // The five events are the three earlier requests and the two probes.
    EXPECT_EQ(host->events.size(), 5);  // just the probes
}

TEST_F(padformTcp, RepeatRefusalAndTooLong)
{
    exchange(request(9, 255, 32, {"001", "pw", "", "", "25"}));
    const QByteArray cancel = request(9, 255, 100, {"7"});
    // The repeated cancel is answered again without raising OnTableCancel a second time.
    EXPECT_EQ(exchange(cancel), replyFrame(9, 255, 100, "OK"));
    EXPECT_EQ(exchange(cancel), replyFrame(9, 255, 100, "OK"));
    EXPECT_EQ(host->events.count("cancel"), 1);

    const QByteArray print = request(9, 255, 115, {"8"});
    // A refusal (command + 128) is not remembered: the same print request raises OnToPrint each
    // time.
    EXPECT_EQ(exchange(print), replyFrame(9, 255, 115 + 128, QStringLiteral("不行")));
    EXPECT_EQ(exchange(print), replyFrame(9, 255, 115 + 128, QStringLiteral("不行")));
    EXPECT_EQ(host->events.count("print"), 2);

    // No handler is connected for 106; the control itself answers with command + 128 and that
    // text.
    EXPECT_EQ(exchange(request(9, 255, 106, {""})),
              replyFrame(9, 255, 106 + 128, QStringLiteral("数据包超长!")));
}

TEST_F(padformTcp, SendOrderPackets)
{
    // A control-255 packet stores the table from field 1 into TableNo.
    EXPECT_EQ(exchange(request(4, 255, 50, {"x", "T4"})), replyFrame(4, 255, 50, "0"));
    EXPECT_EQ(pad->TableNo(), "T4");
    EXPECT_EQ(exchange(request(4, 241, 50, {"1", "dish"})), replyFrame(4, 241, 50, "1\r\nOK"));
    EXPECT_EQ(exchange(request(4, 243, 50, {"2", "dish"})), replyFrame(4, 243, 50, "2\r\nOK"));
    // The repeated 243 packet gets the same reply, and the count of 3 shows it raised no new
    // event.
    EXPECT_EQ(exchange(request(4, 243, 50, {"2", "dish"})), replyFrame(4, 243, 50, "2\r\nOK"));
    EXPECT_EQ(host->events.count("order"), 3);
    EXPECT_EQ(exchange(request(4, 255, 50, {"x"})), replyFrame(4, 255, 50, "2"));
}

TEST_F(padformTcp, NoListenerNoReply)
{
    // No handler is connected, so the request gets no reply and expectDropped sees only the probe.
    expectDropped(request(4, 255, 48, {"hello"}));  // nobody handles OnShortMessage
}

TEST_F(padformTcp, RecordsSurviveRestart)
{
    exchange(request(9, 255, 32, {"001", "pw", "", "", "25"}));
    const QByteArray cancel = request(9, 255, 100, {"7"});
    exchange(cancel);
    const QByteArray saved = [&] {
        QFile f(dir.path() + "/pre_pack.dat");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The file holds 255 × 11 = 2805 newlines.
    EXPECT_EQ(saved.count('\n'), 255 * 11);

    // The emulator is stopped first, so start() can bind the same port again.
    pad->setEmluatorActive(0);
    start();
    EXPECT_EQ(exchange(cancel), replyFrame(9, 255, 100, "OK"));
    // The restored file brings back WaiterID, but the cancel is raised again.
    EXPECT_EQ(host->events, QList<QByteArray>{"cancel"});  // taken as new after the restart
    EXPECT_EQ(pad->WaiterID(), "001");
}

TEST(padformTcpPeers, OnlyTheRemoteHostIsAccepted)
{
    QTemporaryDir dir;
    pad_ocx pad(nullptr, dir.path());
    int events = 0;
    QObject::connect(&pad, &pad_ocx::OnGetSystemTime, [&] { ++events; });
    const quint16 port = freePort();
    pad.setLocalPort(port);
    pad.setRemoteHost("127.0.0.2");
    pad.setEmluatorActive(1);
    ASSERT_EQ(pad.EmluatorActive(), 1);

    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(s.waitForConnected(3000));
    s.write(request(1, 255, 22, {""}) + "\r\n");
    // The control hangs up on a stranger.
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(events, 0);
}

TEST_F(padformTcp, LongOrSilentLinesAreCutOff)
{
    // A line over 4 KB: the control hangs up without reading a frame out of it.
    QTcpSocket flood;
    flood.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(flood.waitForConnected(3000));
    // 4097 bytes with no newline pass the 4 KB limit; the connection is expected to close.
    flood.write(QByteArray(4097, 'x') + request(1, 255, 22, {""}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return flood.state() == QAbstractSocket::UnconnectedState; }, 3000));

    // A frame behind 4 KB of noise on one line is not heard either.
    expectDropped(QByteArray(4096, 'x') + request(1, 255, 22, {""}));

    // A connection that sends half a frame and then nothing is closed after five seconds.
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(silent.waitForConnected(3000));
    // Five bytes of a frame: the connection is still open after one second and closed within ten.
    silent.write(request(1, 255, 22, {""}).left(5));
    QTest::qWait(1000);
    EXPECT_EQ(silent.state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.state() == QAbstractSocket::UnconnectedState; }, 10000));
    // One time event means neither the flood nor the half frame was heard.
    EXPECT_EQ(host->events.count("time"), 1);  // just the probe
}

TEST_F(padformTcp, OneTerminalsCutOffFrameCostsAnotherNothing)
{
    // Cut off right after ETX: a shared receiver would take the next STX as a checksum digit.
    const QByteArray full = request(2, 255, 22, {""});
    // The frame is cut just after ETX, leaving out its two checksum digits.
    terminal.send(port, full.left(full.size() - 2));
    EXPECT_EQ(exchange(request(3, 255, 22, {""})), replyFrame(3, 255, 22, "probe"));
    // No reply is left over, so terminal 2's cut-off frame produced none.
    EXPECT_EQ(terminal.pending(), 0);
}

TEST_F(padformTcp, DataFilesFromTheFolder)
{
    // ASSERT_TRUE inside the lambda leaves only the lambda, not the test.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    exchange(request(9, 255, 32, {"001", "pw", "", "", "25"}));
    int downloads = 0;
    QObject::connect(pad.get(), &pad_ocx::OnDownloadTable, [&] {
        ++downloads;
        pad->setInput("1");
    });
    // With no table.txt the request goes to OnDownloadTable, which answers "1".
    EXPECT_EQ(exchange(request(9, 255, 71, {""})), replyFrame(9, 255, 71, "1"));  // missing: the host
    write("table.txt", gbkFile({"1", record({{"A01", 4}, {QStringLiteral("大厅"), 20}})}));
    // Once the file exists, the control answers from it without raising the signal again, so
    // downloads stays 1.
    EXPECT_EQ(exchange(request(9, 241, 71, {"0"})),
              replyFrame(9, 241, 71, QStringLiteral("0\r\nA01\r\n大厅\r\n\r\n\r\n")));
    EXPECT_EQ(downloads, 1);

    // A vacancy type naming a file outside the folder reads as missing.
    expectDropped(request(9, 255, 84, {"/../"}));  // nobody handles OnTypeVacants here

    write("hzk16", QByteArray(48, '\x11'));
    // A 48-byte hzk16 is counted as 2 packets; packet 1 carries 48 characters and packet 2 goes
    // unanswered.
    EXPECT_EQ(exchange(request(9, 255, 72, {""})), replyFrame(9, 255, 72, "2"));
    EXPECT_EQ(exchange(request(9, 241, 72, {"1"})), replyFrame(9, 241, 72, "1\r\n" + QString(48, u'1')));
    expectDropped(request(9, 241, 72, {"2"}));
    // A file larger than kMaxBitmapFile is counted as 0 packets, and the status names the file.
    write("logo.dat", QByteArray(kMaxBitmapFile + 24, '\0'));
    EXPECT_EQ(exchange(request(9, 255, 64, {""})), replyFrame(9, 255, 64, "0"));
    EXPECT_TRUE(pad->statusText().endsWith(QStringLiteral("文件 logo.dat 超过 512K，不能下载")));

    // A request from address 101 gets no reply.
    expectDropped(request(101, 255, 22, {""}));
}
