// Caller ID in the running program: the console's poller over a simulated box,
// the call panel, and the call log window with its playback.
#include "app/controller.h"
#include "biz/phone/poller.h"
#include "biz/phone/recordings.h"
#include "data/database.h"
#include "forms/console/tmain.h"
#include "forms/phone/tlaidian_jilu.h"
#include "support/printers.h"
#include "support/venue.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

using fdtest::q;

namespace {

// A Player that only records what it is asked to do: the files passed to play and the number of
// stop calls.
struct RecordingPlayer final : fd::Player {
    QStringList played;
    int stops = 0;
    void play(const QString& file) override { played << file; }
    void stop() override { ++stops; }
};

class CallerIdConsole : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Port 1 with 二路, so the box is set up with type code 2, as the journal check in the first
        // test shows.
        v.session().callerId = {q(u"来电登陆"), q(u"二路"), 1, 0};
        v.db().exec(q(u"insert into 会员卡表 (姓名,联系电话,联系地址) values ('王五','13800138000','北京路')"));
    }
    // Hands the box to the controller and keeps a raw pointer to it; the pointer stays usable only
    // while app, which now owns the box, lives.
    fd::phone::SimCallerIdBox* start(bool present = true)
    {
        auto box = std::make_unique<fd::phone::SimCallerIdBox>(2);
        box->present = present;
        fd::phone::SimCallerIdBox* raw = box.get();
        app.startCallerId(std::move(box));
        return raw;
    }
    // Reads the call panel as "number/name" per row, from columns 0 and 3 of the grid's model.
    QStringList panel()
    {
        auto* grid = app.mainWindow().findChild<QTableView*>(q(u"DBGridEh2"));
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, 0).data().toString() + u'/' + grid->model()->index(r, 3).data().toString();
        return out;
    }
    int logged() { return v.db().scalar(q(u"select count(*) from 来电历史记录表")).toInt(); }

    // v is declared before app, so the controller is built on an existing session and destroyed
    // before it.
    fdtest::Venue v{fd::Engine::SQLite};
    fd::Controller app{v.session()};
};

} // namespace

TEST_F(CallerIdConsole, AnInjectedCallIsLoggedAndShownInTheCallPanel)
{
    fd::phone::SimCallerIdBox* box = start();
    fd::phone::CallerIdPoller* poller = app.callerIdPoller();
    ASSERT_NE(poller, nullptr);
    EXPECT_TRUE(app.mainWindow().timer1()->isActive());
    EXPECT_EQ(box->journal.mid(0, 2), (QStringList{q(u"SW_Init"), q(u"SW_SetType 2")}));

    // The leading zero is dropped in the panel, and the customer 王五 is found by the phone number.
    box->inject(1, q(u"013800138000"));
    poller->pollOnce();
    EXPECT_EQ(logged(), 1);
    EXPECT_EQ(panel(), QStringList{q(u"13800138000/王五")});
    EXPECT_TRUE(app.mainWindow().timer1()->isActive());
    // messages collects every message shown, and a normal call must show none.
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'|').toStdString();

    // Starting again (a second show) keeps the one poller.
    app.startCallerId();
    EXPECT_EQ(app.callerIdPoller(), poller);
}

TEST_F(CallerIdConsole, AnAbsentBoxIsSaidOnceAndTheProgramCarriesOn)
{
    start(false);
    // The missing box is reported once as an info message, and the timer stays off.
    EXPECT_EQ(v.messages, QStringList{q(u"info:发生错误，检查2路串口号码来电盒是否安装!")});
    EXPECT_FALSE(app.mainWindow().timer1()->isActive());
    // The counter carries on: calls are still listed.
    app.mainWindow().reloadCalls();
    EXPECT_TRUE(panel().isEmpty());
}

TEST_F(CallerIdConsole, AFailingBoxIsReportedInTheStatusBarWithoutABox)
{
    fd::phone::SimCallerIdBox* box = start();
    // Five failing reads are enough to cover both polls.
    box->failReads = 5;
    app.callerIdPoller()->pollOnce();
    app.callerIdPoller()->pollOnce();
    auto* status = app.mainWindow().findChild<QLabel*>(q(u"StatusPanel2"));
    ASSERT_NE(status, nullptr);
    // The failure is shown in the status label instead of a message box, and polling goes on.
    EXPECT_EQ(status->text(), fd::phone::CallerIdPoller::failureText());
    EXPECT_TRUE(v.messages.isEmpty());
    EXPECT_TRUE(app.mainWindow().timer1()->isActive());
}

TEST_F(CallerIdConsole, NothingChosenAtLoginStartsNoBox)
{
    v.session().callerId = {};
    if (qEnvironmentVariableIsSet("FRONTDESK_CALLERID"))
        GTEST_SKIP() << "a simulated box is asked for by the environment";
    app.startCallerId();
    // With nothing chosen, startCallerId creates no poller and leaves the timer off.
    EXPECT_EQ(app.callerIdPoller(), nullptr);
    EXPECT_FALSE(app.mainWindow().timer1()->isActive());
    EXPECT_TRUE(v.messages.isEmpty());
}

class CallLogWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three rows: one from today without a recording, one two days old whose recording lies
        // inside the folder, and one from today whose recording path climbs out of the folder with
        // "..".
        for (const auto& [number, recording, day] :
             {std::tuple{u"13800138000", u"", 0}, std::tuple{u"13900001111", u"录音文件/1.wav", -2},
              std::tuple{u"02566667777", u"录音文件/../secret.wav", 0}})
            v.db().exec(q(u"insert into 来电历史记录表 (电话号码,来电日期,来电时间,处理结果,录音文件) "
                          u"values (:n,:d,:t,'直接关闭',:r)"),
                        {{q(u"n"), q(number)},
                         {q(u"d"), v.clock.today().addDays(day)},
                         {q(u"t"), v.clock.now().addDays(day)},
                         {q(u"r"), q(recording)}});
        QDir(v.home().path()).mkpath(q(u"录音文件"));
        // Both files exist, so the refusal of the ".." path below comes from where the path
        // points, not from a missing file.
        for (const char16_t* f : {u"录音文件/1.wav", u"secret.wav"}) {
            QFile file(v.home().file(q(f)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("RIFF");
        }
        w.show();
    }
    QStringList numbers()
    {
        QStringList out;
        for (const auto& c : w.calls())
            out << c.number;
        return out;
    }
    // Selects a grid row by the number's position in calls(), so it relies on the grid showing the
    // rows in the order calls() returns them.
    void select(const char16_t* number)
    {
        const int row = int(numbers().indexOf(q(number)));
        ASSERT_GE(row, 0);
        w.DBGrid1->selectRow(row);
    }

    fdtest::Venue v{fd::Engine::SQLite};
    RecordingPlayer player;
    fd::Tlaidian_jilu w{v.session(), player, v.home().path()};
};

TEST_F(CallLogWindow, ListsQueriesAndDeletes)
{
    EXPECT_EQ(w.windowTitle(), q(u"历史来电记录"));
    EXPECT_EQ(w.DateTimePicker1->date(), v.clock.today());
    // As in the call log, the expected order is the reverse of insertion, not of call date.
    EXPECT_EQ(numbers(), (QStringList{q(u"02566667777"), q(u"13900001111"), q(u"13800138000")}));

    // "1111" matches only 13900001111.
    w.Edit1->setText(q(u"1111"));
    w.Button1Click();
    EXPECT_EQ(numbers(), QStringList{q(u"13900001111")});
    w.Edit1->clear();
    // With the box checked and the number cleared, only the two rows dated today remain.
    w.CheckBox1->setChecked(true);
    w.Button1Click();
    EXPECT_EQ(numbers(), (QStringList{q(u"02566667777"), q(u"13800138000")}));

    select(u"13800138000");
    // A declined confirmation deletes nothing, so the table still holds all three rows.
    v.confirmAnswer = false;
    w.Button2Click();
    EXPECT_EQ(v.db().scalar(q(u"select count(*) from 来电历史记录表")).toInt(), 3);
    v.confirmAnswer = true;
    w.Button2Click();
    EXPECT_EQ(v.messages.last(), q(u"confirm:确实要删除此来电记录吗？"));
    EXPECT_EQ(numbers(), (QStringList{q(u"02566667777"), q(u"13900001111")}));

    // Clearing first asks and then reports, so the last two messages are the question and the
    // report.
    w.Button3Click();
    EXPECT_EQ(v.messages.mid(v.messages.size() - 2),
              (QStringList{q(u"confirm:确实要清空所有来电记录吗？"), q(u"info:所有来电数据清除完毕！！")}));
    EXPECT_TRUE(numbers().isEmpty());
    EXPECT_EQ(v.db().scalar(q(u"select count(*) from 来电历史记录表")).toInt(), 0);
    // Nothing to delete: no question asked.
    const qsizetype said = v.messages.size();
    w.Button2Click();
    EXPECT_EQ(v.messages.size(), said);
}

TEST_F(CallLogWindow, PlaysOnlyRecordingsInsideTheRecordingsFolder)
{
    select(u"13800138000");
    // This row has an empty recording path.
    w.Button4Click();
    EXPECT_EQ(v.messages.last(), q(u"info:该通话没有被录音"));

    // The path leaves the folder through "..", so it is refused before anything reaches the
    // player.
    select(u"02566667777");
    w.Button4Click();
    EXPECT_TRUE(v.messages.last().startsWith(q(u"info:录音文件不在录音文件夹中"))) << v.messages.last().toStdString();
    EXPECT_TRUE(player.played.isEmpty());

    select(u"13900001111");
    w.Button4Click();
    ASSERT_EQ(player.played.size(), 1);
    // The player receives the canonical absolute path of the file.
    EXPECT_EQ(player.played[0], QFileInfo(v.home().file(q(u"录音文件/1.wav"))).canonicalFilePath());
    w.Button5Click();
    EXPECT_EQ(player.stops, 1);
}

TEST(Recordings, NamesNeverRepeatAndStayInTheFolder)
{
    fdtest::Venue v{fd::Engine::SQLite};
    QStringList names;
    // Fifty names drawn one right after another must still all differ once duplicates are removed.
    for (int i = 0; i < 50; ++i)
        names << fd::phone::newRecordingName(v.session());
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 50);
    EXPECT_TRUE(names[0].startsWith(q(u"录音文件/")) && names[0].endsWith(q(u".wav")));
    // A name of the right shape whose file does not exist is not playable.
    EXPECT_FALSE(fd::phone::playableRecording(v.home().path(), q(u"录音文件/none.wav")).ok());
}
