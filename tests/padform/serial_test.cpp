// The control over a real pseudo-terminal pair made with socat: one end is the control's
// serial port, the other plays the base station.
#include "helpers.h"
#include "sim.h"

#include <padform/pad_ocx.h>

#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace padtest;

namespace {

// Fixture: socat links two pseudo-terminals through symlinks in the temporary folder; the control
// opens one end, and the station end gathers every byte the control writes into received.
struct padformSerial : ::testing::Test {
    QTemporaryDir dir;
    QProcess socat;
    QSerialPort station;
    std::unique_ptr<pad_ocx> pad;
    QByteArray received;

    void SetUp() override
    {
#ifndef PADFORM_SOCAT
        GTEST_SKIP() << "socat is not installed (scripts/deps installs it)";
#else
        const QString a = dir.path() + "/pad", b = dir.path() + "/station";
        // raw,echo=0 passes bytes through unchanged and does not echo a written frame back to its
        // sender.
        socat.start(PADFORM_SOCAT, {"pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b});
        ASSERT_TRUE(socat.waitForStarted(3000));
        // socat creates the links after it starts, so the test polls until both exist.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(a) && QFile::exists(b); }, 5000));
        // The serial port is opened by the real pty device behind the link.
        station.setPortName(QFile::symLinkTarget(b));
        ASSERT_TRUE(station.open(QIODevice::ReadWrite)) << station.errorString().toStdString();
        QObject::connect(&station, &QSerialPort::readyRead, [this] { received += station.readAll(); });

        pad = std::make_unique<pad_ocx>(nullptr, dir.path());
        pad->setSerialDevice(QFile::symLinkTarget(a));
        pad->setSerialPort(1);
        pad->setOpened(1);
        // As these tests check it, an open port reads back as -1; statusText is printed to explain
        // a failure.
        ASSERT_EQ(pad->Opened(), -1) << pad->statusText().toStdString();
#endif
    }

    void TearDown() override
    {
        // The control is destroyed first, so it closes its end while socat still holds the pair.
        pad.reset();
        station.close();
        socat.terminate();
        socat.waitForFinished(3000);
    }

    // Returns whatever the station received within three seconds: a full reply, part of one, or
    // nothing.
    QByteArray exchange(const QByteArray& frame)
    {
        received.clear();
        station.write(frame);
        station.flush();
        // A reply is complete once ETX and its two checksum digits have arrived.
        (void)QTest::qWaitFor([&] {
            const qsizetype etx = received.indexOf('\x03');
            // ETX at index 10 needs at least 13 bytes, which is ETX followed by its two digits.
            return etx >= 0 && received.size() >= etx + 3;
        }, 3000);
        return received;
    }
};

} // namespace

TEST_F(padformSerial, ExchangesFramesOverThePort)
{
    // Port 1 opened by setOpened(1) is expected to report 115200 baud.
    EXPECT_EQ(pad->statusText(), QStringLiteral("串行口 1 已经打开\n波特率设置为： 115200"));
    QObject::connect(pad.get(), &pad_ocx::OnLogin, [this] { pad->setInput("001"); });
    QObject::connect(pad.get(), &pad_ocx::OnGetSystemTime, [this] { pad->setInput("12:00"); });

    // A request carrying base prefix 40 is answered normally and leaves 40 in BaseAddress.
    EXPECT_EQ(exchange(request(6, 255, 32, {"001", "pw", "", "", "25"}, 40)),
              replyFrame(6, 255, 32, "001"));
    EXPECT_EQ(pad->BaseAddress(), 40);

    // Terminal 0 is answered as 255 on the serial link.
    EXPECT_EQ(exchange(request(0, 255, 22, {""})), replyFrame(255, 255, 22, "12:00"));

    // A checksum that leaves STX out is accepted here.
    QByteArray noStx = request(7, 255, 22, {""});
    // The two checksum digits are dropped and recomputed; XOR with 0x02 takes the STX byte's share
    // back out of the sum, padded to two hex digits.
    noStx.chop(2);
    noStx += QByteArray::number(xorChecksum(noStx) ^ 0x02, 16).rightJustified(2, '0');
    EXPECT_EQ(exchange(noStx), replyFrame(7, 255, 22, "12:00"));

    // Base-station maintenance from the host.
    received.clear();
    // Setting Command and Control and then Input makes the control send a frame of its own; the
    // expected frame is addressed to 7, the address of the previous request.
    pad->setCommand(24);
    pad->setControl(255);
    pad->setInput(QString());
    // Seven bytes: STX, address, control, command, ETX and two checksum digits, with no data
    // between them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() == 7; }, 3000));
    EXPECT_EQ(received, replyFrame(7, 255, 24, ""));

    // setOpened(0) closes the port, and Opened reads 0.
    pad->setOpened(0);
    EXPECT_EQ(pad->Opened(), 0);
    EXPECT_EQ(pad->statusText(), QStringLiteral("串行口已关闭"));
}

TEST_F(padformSerial, StartingTheEmulatorClosesThePort)
{
    pad->setLocalPort(freePort());
    // Starting the emulator with an open serial port leaves Opened at 0.
    pad->setEmluatorActive(1);
    EXPECT_EQ(pad->Opened(), 0);
    EXPECT_EQ(pad->EmluatorActive(), 1);
    // setOpened(2) opens the port again, stops the emulator, and the status reports 57600 baud.
    pad->setOpened(2);
    EXPECT_EQ(pad->Opened(), -1);
    EXPECT_EQ(pad->EmluatorActive(), 0);
    EXPECT_EQ(pad->statusText(), QStringLiteral("串行口 1 已经打开\n波特率设置为： 57600"));
    // Disabling the control closes the port as well.
    pad->setEnabled(false);
    EXPECT_EQ(pad->Opened(), 0);
}

TEST_F(padformSerial, DebugLogKeepsItsLastLines)
{
    pad->setIsDebug(1);
    pad->setPalmAddress(9);
    pad->setControl(255);
    // 150 frames with debug on: the log keeps only its newest lines, so splitting it yields 101
    // pieces.
    for (int i = 0; i < 150; ++i) {
        pad->setCommand(24);
        pad->setInput(QString());
    }
    const QStringList log = pad->Text().split(u'\n');
    EXPECT_EQ(log.size(), 101);
    EXPECT_EQ(log.last(), "Send :02 09 ff 18 03 65 66 ");  // checksum "ef" as its two bytes
}

TEST_F(padformSerial, HangUpClosesThePort)
{
    // Stopping socat removes the control's peer; the control is expected to notice the hang-up and
    // close within three seconds.
    socat.terminate();
    ASSERT_TRUE(socat.waitForFinished(3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pad->Opened() == 0; }, 3000));
    EXPECT_EQ(pad->statusText(), QStringLiteral("串行口 1 连接已断开，端口已关闭"));
}

TEST_F(padformSerial, EndlessFrameIsDropped)
{
    QObject::connect(pad.get(), &pad_ocx::OnGetSystemTime, [this] { pad->setInput("12:00"); });
    // Noise that never reaches ETX grows no buffer: the frame is dropped and the next one heard.
    QByteArray noise = request(7, 255, 22, {QString(kMaxRequestData + 1, u'x')});
    EXPECT_EQ(exchange(noise), QByteArray());
    EXPECT_EQ(exchange(request(7, 255, 22, {QString(kMaxRequestData, u'x')})),
              replyFrame(7, 255, 22, "12:00"));
}
