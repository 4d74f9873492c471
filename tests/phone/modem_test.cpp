// The modem box over a real pseudo-terminal pair made with socat: one end is the
// box's serial device, the test plays the modem on the other.
#include "biz/phone/callerbox.h"
#include "biz/phone/poller.h"

#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace fd::phone;

namespace {

// The modem runs on a thread of its own: the box waits for its OK with blocking reads.
class FakeModem {
public:
    // thread_ is declared last, so the mutex, the buffers and the flags that run uses are
    // constructed before the thread starts.
    FakeModem(QString device, bool refuse) : thread_([this, device, refuse] { run(device, refuse); }) {}
    // Setting stop_ makes run leave its loop within one 20 ms wait; join then waits for that, so
    // the port is closed before the members go away.
    ~FakeModem()
    {
        stop_ = true;
        thread_.join();
    }
    // Queues text under the lock; the modem thread writes it on its next pass.
    void send(const QByteArray& text)
    {
        const std::lock_guard lock(mutex_);
        out_ += text;
    }
    QStringList seen()
    {
        const std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    // If the port cannot be opened, the thread ends without setting ready, and startModem times
    // out.
    void run(const QString& device, bool refuse)
    {
        QSerialPort port;
        port.setPortName(device);
        if (!port.open(QIODevice::ReadWrite))
            return;
        ready = true;
        QByteArray in;
        while (!stop_) {
            if (port.waitForReadyRead(20))
                in += port.readAll();
            qsizetype cr;
            // Each carriage return ends one command, which is recorded and then answered with the
            // command echoed back followed by OK, or ERROR when refusing.
            while ((cr = in.indexOf('\r')) >= 0) {
                const QByteArray cmd = in.left(cr);
                in.remove(0, cr + 1);
                {
                    const std::lock_guard lock(mutex_);
                    seen_ << QString::fromLatin1(cmd);
                }
                port.write(cmd + "\r\n" + (refuse ? "ERROR" : "OK") + "\r\n");
                port.waitForBytesWritten(500);
            }
            QByteArray out;
            {
                const std::lock_guard lock(mutex_);
                // Taking the queued text out under the lock lets the write and its wait happen
                // without holding it, so send never waits on the port.
                out.swap(out_);
            }
            if (!out.isEmpty()) {
                port.write(out);
                port.waitForBytesWritten(500);
            }
        }
    }

    std::mutex mutex_;
    QByteArray out_;
    QStringList seen_;
    std::atomic<bool> stop_{false};

public:
    std::atomic<bool> ready{false};

private:
    std::thread thread_;
};

class ModemBox : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifndef PHONE_SOCAT
        GTEST_SKIP() << "socat is missing (scripts/deps installs it)";
#else
        const QString a = dir.path() + "/box", b = dir.path() + "/modem";
        // socat joins two raw pseudo-terminals with echo off and links them at a and b; one end is
        // for the box, the other for the modem.
        socat.start(PHONE_SOCAT, {"pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b});
        ASSERT_TRUE(socat.waitForStarted(3000));
        // The links appear only once socat has made the terminals, so the test waits for both.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(a) && QFile::exists(b); }, 5000));
        // The box and the modem open the devices the links point to.
        boxDevice = QFile::symLinkTarget(a);
        modemDevice = QFile::symLinkTarget(b);
#endif
    }
    void TearDown() override
    {
        // The modem thread is joined before socat is stopped, so its end is closed while the
        // terminal still exists.
        modem.reset();
        socat.terminate();
        socat.waitForFinished(3000);
    }
    void startModem(bool refuse = false)
    {
        modem = std::make_unique<FakeModem>(modemDevice, refuse);
        ASSERT_TRUE(QTest::qWaitFor([&] { return modem->ready.load(); }, 3000));
    }

    QTemporaryDir dir;
    QProcess socat;
    QString boxDevice, modemDevice;
    std::unique_ptr<FakeModem> modem;
};

} // namespace

TEST_F(ModemBox, SwitchesCallerIdOnAndDeliversTheReportedNumber)
{
    ModemCallerIdBox box(1, boxDevice);
    QTimer timer;
    CallerIdPoller poller(box, timer);
    QSignalSpy calls(&poller, &CallerIdPoller::call);
    startModem();
    // Initialisation sends exactly one command, AT+VCID=1, and the modem's OK lets start succeed.
    ASSERT_TRUE(poller.start(deviceTypeCode(1, QStringLiteral("一路")))) << box.errorText().toStdString();
    EXPECT_EQ(modem->seen(), QStringList{QStringLiteral("AT+VCID=1")});

    // One full report between two rings: a DATE, a TIME and an NMBR line.
    modem->send("\r\nRING\r\n\r\nDATE = 1213\r\nTIME = 0942\r\nNMBR = 13800138000\r\n\r\nRING\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] {
        poller.pollOnce();
        return !calls.isEmpty();
    }, 3000));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.at(0).at(0).toString(), QStringLiteral("13800138000"));
    // The stamp joins the DATE and TIME values with a space, so 1213 and 0942 give "1213 0942".
    EXPECT_EQ(box.lastStamp(), QStringLiteral("1213 0942"));
    EXPECT_EQ(box.lastCaller(0), QStringLiteral("13800138000"));

    // A withheld number and a report split across two writes.
    modem->send("DATE = 1213\r\nTIME = 0943\r\nNMBR = P\r\n");
    modem->send("DATE = 1213\r\nTIME = 0944\r\nNM");
    QTest::qWait(100);
    // This poll sees the report cut off at "NM", so no call may come from it yet.
    poller.pollOnce();
    modem->send("BR = 02584561234\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] {
        poller.pollOnce();
        return calls.size() == 2;
    }, 3000));
    EXPECT_EQ(calls.at(1).at(0).toString(), QStringLiteral("2584561234"));
    // A last poll after a pause shows that neither the withheld report nor the split one produced
    // an extra call.
    QTest::qWait(50);
    poller.pollOnce();
    EXPECT_EQ(calls.size(), 2);
}

TEST_F(ModemBox, AModemThatRefusesCallerIdOrAMissingDeviceIsNotAvailable)
{
    startModem(true);
    ModemCallerIdBox refusing(1, boxDevice);
    EXPECT_FALSE(refusing.init(1));
    ModemCallerIdBox missing(1, dir.path() + "/no-such-device");
    EXPECT_FALSE(missing.init(1));
    // Port 3 with no device given maps to /dev/ttyS2.
    EXPECT_EQ(ModemCallerIdBox::devicePath(3, {}), QStringLiteral("/dev/ttyS2"));
}
