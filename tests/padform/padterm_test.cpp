// padterm against the control in this process.
#include "sim.h"

#include <padform/pad_ocx.h>

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Each case starts padterm as a child process, waits for it to exit, and checks its exit code; it
// then compares its whole standard output on success, or looks for a fragment of standard error on
// failure.
TEST(padformPadterm, SendsARequestAndPrintsTheReply)
{
#ifndef PADTERM_PATH
    GTEST_SKIP() << "padterm is not built";
#else
    QTemporaryDir dir;
    // The control keeps its files in the temporary folder, so each run starts from an empty state.
    pad_ocx pad(nullptr, dir.path());
    const quint16 local = padtest::freePort(), remote = padtest::freePort();
    pad.setLocalPort(local);
    pad.setRemotePort(remote);
    pad.setEmluatorActive(1);
    ASSERT_EQ(pad.EmluatorActive(), 1);
    QStringList got;
    int base = -1;
    // The handler snapshots the request fields and base address, then answers by setting Input;
    // its two lines are the two lines the first case expects padterm to print.
    QObject::connect(&pad, &pad_ocx::OnLogin, [&] {
        got = pad.Fields().split("\r\n");
        base = pad.BaseAddress();
        pad.setInput(QStringLiteral("001\r\n张三"));
    });

    struct Case {
        QStringList args;
        int exitCode;
        QString out;  // expected standard output (without --hex), or error text on stderr
    } cases[] = {
        {{"--command", "32", "--address", "6", "--base", "40", "--upper", "001", "pw"}, 0,
         QStringLiteral("地址:6 控制字:255 命令:32\n001\n张三\n")},
        {{"--command", "48", "--timeout", "300"}, 1, "no reply within 300 ms"},
        {{"--address", "6"}, 2, "--command is required"},
        {{"--command", "300"}, 2, "--command must be a number from 0 to 255"},
    };
    for (const Case& c : cases) {
        QProcess term;
        // padterm sends to the control's local port and listens on the remote port, because the
        // control sends its reply back on a new connection to that port.
        term.start(PADTERM_PATH, QStringList{"--tcp", QStringLiteral("127.0.0.1:%1").arg(local),
                                             "--listen", QString::number(remote)} + c.args);
        ASSERT_TRUE(term.waitForStarted(5000));
        // The control lives on this thread: keep its event loop turning while padterm runs.
        EXPECT_TRUE(QTest::qWaitFor([&] { return term.state() == QProcess::NotRunning; }, 10000));
        EXPECT_EQ(term.exitCode(), c.exitCode) << c.args.join(' ').toStdString();
        if (c.exitCode == 0)
            EXPECT_EQ(QString::fromLocal8Bit(term.readAllStandardOutput()), c.out);
        else
            EXPECT_TRUE(QString::fromLocal8Bit(term.readAllStandardError()).contains(c.out))
                << c.args.join(' ').toStdString();
    }
    // Only the first case reaches OnLogin: its last two arguments become the fields and its --base
    // 40 becomes the base address.
    EXPECT_EQ(got, (QStringList{"001", "pw"}));
    EXPECT_EQ(base, 40);
#endif
}
