// A terminal on the serial line: a socat pty pair, one end the host's port, the
// other padterm's terminal code playing the base station.
#include "support.h"
#include "support/testdb.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace hhtest;

namespace {

// Builds its own Venue and Host after the engine's setup, so the host's handheld port can be set
// to a pty before the window opens it.
class HandheldSerial : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
#ifndef HANDHELD_SOCAT
        GTEST_SKIP() << "socat is missing (scripts/deps installs it)";
#else
        v = std::make_unique<fdtest::Venue>(engine());
        h = std::make_unique<Host>(*v);
        const QString a = h->dir.path() + q(u"/host"), b = h->dir.path() + q(u"/station");
        // socat links two raw ptys without echo at paths a and b in the host's directory. The
        // links appear only once socat has made them, hence the wait below.
        socat.start(HANDHELD_SOCAT, {q(u"pty,raw,echo=0,link=") + a, q(u"pty,raw,echo=0,link=") + b});
        ASSERT_TRUE(socat.waitForStarted(3000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(a) && QFile::exists(b); }, 5000));
        // The terminal side opens the station end by its resolved device, not by the link.
        const QString error = h->terminals.openSerial(QFile::symLinkTarget(b));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // A device name is used as it stands.
        v->session().sz.handheldPort = QFile::symLinkTarget(a);
        // Button1Click opens the port set just above. Opened() must be -1, and statusText explains
        // a failure.
        ASSERT_TRUE(h->window->Button1Click());
        ASSERT_EQ(h->window->pad_ocx1->Opened(), -1) << h->window->pad_ocx1->statusText().toStdString();
#endif
    }
    void TearDown() override
    {
        // Releases the host before stopping socat, so the host's port closes while its pty still
        // exists.
        h.reset();
        socat.terminate();
        socat.waitForFinished(3000);
    }

    std::unique_ptr<fdtest::Venue> v;
    std::unique_ptr<Host> h;
    QProcess socat;
};

} // namespace

TEST_P(HandheldSerial, LoginOpenOrderAndEnd)
{
    EXPECT_EQ(h->ask(32, {q(u"001"), q(u"secret"), {}, {}, q(u"10")}), (Answer{32, {q(u"001")}}));
    EXPECT_EQ(h->ask(32, {q(u"001"), q(u"wrong"), {}, {}, q(u"10")}), refused(32, {q(u"密码错误")}));
    EXPECT_EQ(h->ask(96, {q(u"A1"), {}, {}, q(u"3")}), (Answer{96, {q(u"A1"), q(u"A1"), q(u"A1")}}));
    reserve(*v, q(u"B1"), v->clock.now());
    EXPECT_EQ(h->ask(96, {q(u"B1"), {}, {}, q(u"3")}), refused(96, {q(u"已经预定")}));
    // Both sends use sequence number 1 and are answered 103, yet the count below shows only one
    // row was inserted.
    for (int seq : {1, 1})
        EXPECT_EQ(h->ask(103, {q(u"A1"), q(u"001"), q(u"100"), {}, q(u"1"), {}, QString::number(seq)}).command, 103);
    EXPECT_EQ(h->ask(103, {q(u"A1"), q(u"003"), q(u"300"), {}, {}, {}, q(u"2")}),
              refused(103, {q(u"点单数量大于估清数量")}));
    // The order end turns the row into 老单 and prints it, as the captured documents show.
    EXPECT_EQ(h->ask(109, {q(u"A1"), q(u"3")}), (Answer{109, {q(u"A1"), {}}}));
    EXPECT_EQ(h->count(q(u"select count(*) from 店内消费记录 where 新老='老单' and 口味='微辣'")), 1);
    EXPECT_EQ(h->count(q(u"select count(*) from 店内消费记录")), 1);
    EXPECT_FALSE(v->capture.documents.empty());
}

FD_INSTANTIATE_BOTH_ENGINES(HandheldSerial);
