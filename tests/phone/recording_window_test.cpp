// The recording window in the running program: made hidden when a recorder
// was chosen at login, it opens the caller's window, hands it the call's
// recording, and the recording lands in the call's log row as a WAV file.
#include "app/controller.h"
#include "biz/phone/recorder.h"
#include "biz/phone/wavfile.h"
#include "data/database.h"
#include "forms/phone/tflaidian_luyin.h"
#include "forms/phone/txiaoshou2.h"
#include "support/printers.h"
#include "support/venue.h"
#include "tone.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using fdtest::q;

namespace {

// A Player that only keeps the file names it is handed, so the test can see what the play button
// plays without any sound.
struct RecordingPlayer final : fd::Player {
    QStringList played;
    void play(const QString& file) override { played << file; }
    void stop() override {}
};

class RecorderConsole : public ::testing::Test {
protected:
    // The member card's phone number keeps the leading 0 exactly as the box reports it, so the
    // order window can find the customer by it. The Controller owns the player and the fixture
    // keeps a raw pointer to inspect it.
    void SetUp() override
    {
        v.db().exec(q(u"insert into 会员卡表 (姓名,联系电话,联系地址) values ('王五','013800138000','北京路')"));
        auto p = std::make_unique<RecordingPlayer>();
        player = p.get();
        app.setPlayer(std::move(p));
    }
    // Ownership of the box moves to the Controller, and the raw pointer returned lets the test
    // keep feeding hooks and calls afterwards.
    fd::phone::SimRecorderBox* start(const char16_t* mode)
    {
        v.session().callerId = {q(mode), {}, 0, 2};
        auto b = std::make_unique<fd::phone::SimRecorderBox>(&tone);
        fd::phone::SimRecorderBox* raw = b.get();
        app.startRecorder(std::move(b));
        return raw;
    }
    // Drives one tick through the window's own poller instead of waiting for Timer1.
    void poll() { app.recorderWindow()->poller().pollOnce(); }
    QString logged(const char16_t* column)
    {
        // Reads one column of the call history table, where these tests expect a single row.
        return v.db().scalar(q(u"select ") + q(column) + q(u" from 来电历史记录表")).toString();
    }

    fdtest::Venue v{fd::Engine::SQLite};
    phonetest::ToneSource tone;
    fd::Controller app{v.session()};
    RecordingPlayer* player = nullptr;
};

} // namespace

TEST_F(RecorderConsole, ARecordedCallEndsInItsLogRowAndPlaysBack)
{
    fd::phone::SimRecorderBox* box = start(u"录音登陆H型");
    fd::TFlaidian_luyin* rec = app.recorderWindow();
    ASSERT_NE(rec, nullptr);
    // The window is built hidden; calls still come through its poller.
    EXPECT_FALSE(rec->isVisible());
    EXPECT_EQ(rec->windowTitle(), q(u"来电录音"));
    EXPECT_EQ(rec->Label5->text(), q(u"共2线"));
    EXPECT_TRUE(rec->Timer1->isActive());

    box->calls[0].push_back(q(u"013800138000"));
    poll();
    // The recorder keeps the number as received.
    fd::Txiaoshou2* w = app.phoneOrder(q(u"013800138000"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), q(u"客户来电：013800138000"));
    EXPECT_EQ(w->ComboBox7->currentText(), q(u"王五"));
    EXPECT_TRUE(w->Label31->text().isEmpty());
    // The call history row is written as soon as the call rings, before any off hook.
    EXPECT_EQ(v.db().scalar(q(u"select count(*) from 来电历史记录表 where 来电日期=:d"), {{q(u"d"), v.clock.today()}}).toInt(),
              1);
    EXPECT_EQ(rec->Edit2->text(), q(u"线0:013800138000"));

    box->hook[0] = true;
    poll();
    // Label4 shows the stored relative path, and the open order window is given the same path in
    // Label31.
    const QString stored = rec->Label4->text();
    EXPECT_TRUE(stored.startsWith(q(u"录音文件/"))) << stored.toStdString();
    EXPECT_EQ(w->Label31->text(), stored);
    EXPECT_EQ(rec->Edit1->text(), q(u"线0:正在录音..."));
    // The play button stays disabled while the line is recording and is enabled after on hook.
    EXPECT_FALSE(rec->Button1->isEnabled());

    box->hook[0] = false;
    poll();
    EXPECT_TRUE(rec->Button1->isEnabled());
    const QString file = QDir(v.home().path()).absoluteFilePath(stored);
    EXPECT_TRUE(fd::phone::readWavInfo(file).valid);
    rec->Button1Click();
    // The player gets the canonical absolute path, not the stored relative one.
    EXPECT_EQ(player->played, QStringList{QFileInfo(file).canonicalFilePath()});

    w->close();
    // The recording path reaches the log row only when the order window closes.
    EXPECT_EQ(logged(u"录音文件"), stored);
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'|').toStdString();

    // "退出" lets the box go and ends the poll.
    rec->Button3Click();
    EXPECT_FALSE(rec->Timer1->isActive());
    EXPECT_EQ(box->journal.last(), q(u"SW_Free"));
}

// In the mode without recording, off hook and a call in the same tick, polled twice, open the
// order window with no recording: Label31 is empty, the tone never starts and the log column stays
// empty.
TEST_F(RecorderConsole, CallerIdOnlyNeverRecordsAndAMissingBoxIsSaid)
{
    fd::phone::SimRecorderBox* box = start(u"录音登陆H型无录音");
    box->calls[1].push_back(q(u"13900001111"));
    box->hook[1] = true;
    poll();
    poll();
    fd::Txiaoshou2* w = app.phoneOrder(q(u"13900001111"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Label31->text().isEmpty());
    EXPECT_EQ(tone.started, 0);
    w->close();
    EXPECT_EQ(logged(u"录音文件"), QString());

    // No recorder present: said once, the program carries on.
    fdtest::Venue other{fd::Engine::SQLite};
    fd::Controller again{other.session()};
    other.session().callerId = {q(u"录音登陆H型"), {}, 0, 1};
    auto missing = std::make_unique<fd::phone::SimRecorderBox>();
    missing->present = false;
    again.startRecorder(std::move(missing));
    EXPECT_EQ(other.messages, QStringList{q(u"info:发生错误，检查USB电话录音盒是否安装!")});
    ASSERT_NE(again.recorderWindow(), nullptr);
    EXPECT_EQ(again.recorderWindow()->Label5->text(), q(u"共0线"));
    again.recorderWindow()->poller().pollOnce();
    EXPECT_EQ(again.recorderWindow()->Edit1->text(), q(u"挂机"));
}

// Only the H type modes start a recorder; this Q type mode leaves both the recorder window and the
// caller ID poller unset.
TEST_F(RecorderConsole, OtherModesStartNoRecorder)
{
    v.session().callerId = {q(u"录音登陆Q型"), {}, 0, 2};
    if (qEnvironmentVariableIsSet("FRONTDESK_CALLERID"))
        GTEST_SKIP() << "a simulated box is asked for by the environment";
    app.startCallerId();
    EXPECT_EQ(app.recorderWindow(), nullptr);
    EXPECT_EQ(app.callerIdPoller(), nullptr);
}
