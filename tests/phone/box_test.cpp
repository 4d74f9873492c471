// The simulated caller-ID box and the poller that asks it: numbers, failures,
// the type code, and calls injected from outside through the local socket.
#include "biz/phone/callerbox.h"
#include "biz/phone/poller.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace fd::phone;

namespace {
// Turns a UTF-16 literal into a QString, so Chinese line names and numbers can be written inline.
QString q(const char16_t* t) { return QString::fromUtf16(t); }

// Collects the first argument of each emission the spy recorded, as text, in emission order; for
// the call signal that argument is the delivered number.
QStringList received(const QSignalSpy& spy)
{
    QStringList out;
    for (const auto& args : spy)
        out << args.at(0).toString();
    return out;
}
} // namespace

TEST(CallerIdTypeCode, PortAndLinesGiveTheCodeOrNothing)
{
    struct Case {
        int port;
        const char16_t* lines;
        std::optional<int> code;
    };
    // Each valid pair maps to its own code, for example port 2 with 一路 gives 4 and port 4 with 四路
    // gives 12; a port of 0, 5 or -1, or a line count of 三路, gives no code at all.
    const Case cases[] = {
        {1, u"一路", 1}, {1, u"二路", 2}, {1, u"四路", 3}, {2, u"一路", 4}, {4, u"四路", 12},
        {0, u"一路", std::nullopt}, {5, u"二路", std::nullopt}, {-1, u"四路", std::nullopt}, {2, u"三路", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(deviceTypeCode(c.port, q(c.lines)), c.code) << c.port << " " << q(c.lines).toStdString();
}

TEST(CallerIdPoller, DeliversNumbersWithoutTheLeadingZeroAndSkipsEmptyOnes)
{
    SimCallerIdBox box(2);
    QTimer timer;
    CallerIdPoller poller(box, timer);
    QSignalSpy calls(&poller, &CallerIdPoller::call);
    // Port 2 with 二路 gives code 5, which the journal check at the end confirms as "SW_SetType 5".
    ASSERT_TRUE(poller.start(deviceTypeCode(2, q(u"二路"))));
    EXPECT_TRUE(poller.timer().isActive());
    EXPECT_EQ(poller.timer().interval(), 2000);

    box.inject(0, q(u"02188886666"));
    box.inject(1, q(u"13800138000"));
    box.inject(1, q(u"  "));
    poller.pollOnce();
    // The call signal carries the number without its leading zero ("02188886666" becomes
    // "2188886666"), while lastCaller keeps the number as the box reported it.
    EXPECT_EQ(received(calls), (QStringList{q(u"2188886666"), q(u"13800138000")}));
    EXPECT_EQ(box.lastCaller(0), q(u"02188886666"));
    EXPECT_EQ(box.lastCaller(1), q(u"13800138000"));

    // The blank number is not a call and leaves the line's last caller alone.
    poller.pollOnce();
    EXPECT_EQ(calls.size(), 2);
    EXPECT_EQ(box.lastCaller(1), q(u"13800138000"));
    EXPECT_TRUE(poller.timer().isActive());
    // Initialisation comes first, then the type code, before any read.
    EXPECT_EQ(box.journal.mid(0, 2), (QStringList{q(u"SW_Init"), q(u"SW_SetType 5")}));
}

TEST(CallerIdPoller, AnAbsentBoxOrAPortOutOfRangeIsReportedAndNotPolled)
{
    SimCallerIdBox missing;
    missing.present = false;
    AbsentCallerIdBox none;
    SimCallerIdBox wrongPort;
    // Three boxes that must all fail start in the same way: one reporting itself not present, one
    // of the absent kind, and a working box asked with port 7, which has no type code.
    for (CallerIdBox* box : std::initializer_list<CallerIdBox*>{&missing, &none, &wrongPort}) {
        QTimer timer;
        CallerIdPoller poller(*box, timer);
        QSignalSpy unavailable(&poller, &CallerIdPoller::unavailable);
        EXPECT_FALSE(poller.start(box == &wrongPort ? deviceTypeCode(7, q(u"一路")) : deviceTypeCode(1, q(u"一路"))));
        ASSERT_EQ(unavailable.size(), 1);
        EXPECT_EQ(unavailable.at(0).at(0).toString(), q(u"发生错误，检查2路串口号码来电盒是否安装!"));
        EXPECT_FALSE(poller.timer().isActive());
    }
    // A port with no code never reaches the box.
    EXPECT_TRUE(wrongPort.journal.isEmpty());
}

TEST(CallerIdPoller, ADeviceErrorEndsTheTickAndIsReportedOnceUntilAGoodPoll)
{
    SimCallerIdBox box(2);
    QTimer timer;
    CallerIdPoller poller(box, timer);
    QSignalSpy calls(&poller, &CallerIdPoller::call);
    QSignalSpy failed(&poller, &CallerIdPoller::deviceFailed);
    // start also takes the code directly; 1 is the code for port 1 with 一路 in the table above.
    ASSERT_TRUE(poller.start(1));

    box.inject(1, q(u"13900000000"));
    // Three reads will fail; each poll stops at its first failure, so the two polls below use up
    // two of them and the failure is reported only once.
    box.failReads = 3;
    poller.pollOnce();
    poller.pollOnce();
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(calls.size(), 0);
    EXPECT_TRUE(poller.timer().isActive()); // the next tick tries again

    box.failReads = 1; // the third failure, then the line answers
    poller.pollOnce();
    poller.pollOnce();
    EXPECT_EQ(received(calls), QStringList{q(u"13900000000")});
    // After the good poll delivered the number, a new failure is reported again, which takes the
    // count to 2.
    box.failReads = 1;
    poller.pollOnce();
    EXPECT_EQ(failed.size(), 2);
}

TEST(SimCallerIdBox, TakesCallsFromTheCommandLineSocket)
{
    SimCallerIdBox box(2);
    // listen opens the local socket that the tool below reaches under socketName.
    ASSERT_TRUE(box.listen());
    QLocalSocket tool;
    tool.connectToServer(SimCallerIdBox::socketName());
    ASSERT_TRUE(tool.waitForConnected(3000));
    tool.write("13800138000\n1 02566667777\n");
    tool.flush();
    QTimer timer;
    CallerIdPoller poller(box, timer);
    QSignalSpy calls(&poller, &CallerIdPoller::call);
    ASSERT_TRUE(poller.start(2));
    // Socket data arrives through the event loop, so the poll is repeated inside qWaitFor until
    // both calls have come through or three seconds pass.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        poller.pollOnce();
        return calls.size() == 2;
    }, 3000));
    EXPECT_EQ(received(calls), (QStringList{q(u"13800138000"), q(u"2566667777")}));
}
