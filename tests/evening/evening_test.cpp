// The busy evening in its one-minute form: four workstations, twenty handheld
// terminals and the kitchen screens on one server, the server restarted, a
// workstation killed inside a checkout and a terminal's reply lost, and then
// every check of the books holds. Correctness only: the figures come from the
// ten-minute run (bench/README.md). The program starts its own server cluster.
#include "support/testdb.h"

#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace {

#ifdef FD_EVENING
TEST(Evening, AMinuteWithFaultsKeepsEveryBookRight)
{
    if (!fdtest::pgConfigured())
        GTEST_SKIP() << "FRONTDESK_TEST_PG is not set";
    QProcess evening;
    evening.setStandardErrorFile(QProcess::nullDevice()); // the lost connections' noise
    evening.start(QStringLiteral(FD_EVENING), {QStringLiteral("--minutes"), QStringLiteral("1")});
    ASSERT_TRUE(evening.waitForFinished(240000));
    const QString report = QString::fromLocal8Bit(evening.readAllStandardOutput());
    const std::string shown = report.toStdString();
    // Every fault happened, inside the work.
    EXPECT_TRUE(report.contains(QStringLiteral("server restarted"))) << shown;
    EXPECT_TRUE(report.contains(QStringLiteral("killed (SIGKILL)"))) << shown;
    EXPECT_FALSE(report.contains(QStringLiteral("in flight: nothing"))) << shown;
    EXPECT_TRUE(report.contains(QStringLiteral("lost"))) << shown;
    // And no check failed.
    EXPECT_FALSE(report.contains(QStringLiteral("[FAIL]"))) << shown;
    EXPECT_TRUE(report.contains(QStringLiteral("ALL CHECKS HOLD"))) << shown;
    EXPECT_EQ(evening.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(evening.exitCode(), 0) << shown;
}
#endif

} // namespace
