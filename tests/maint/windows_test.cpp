// The maintenance windows: what the operator sees, what they write, and the
// console commands and the close of the program that reach them.
#include "app/controller.h"
#include "app/maintenance.h"
#include "biz/maint/backup.h"
#include "biz/session.h"
#include "common/inifile.h"
#include "forms/common/ui.h"
#include "forms/console/tmain.h"
#include "forms/maint/tfshujv_chushihua.h"
#include "forms/maint/tfzidong_beifen.h"
#include "forms/maint/tpeizhiqi.h"
#include "forms/maint/tshujv_guanli.h"
#include "support/venue.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Builds a QString from a UTF-16 literal, as in the other tests.
QString q(const char16_t* s) { return QString::fromUtf16(s); }

template <class T> T* child(QWidget* w, const char* name)
{
    // A missing child is recorded as a test failure but not aborted, and nullptr comes back to the
    // caller.
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

class MaintWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every entry of the operator's rights is set to an empty string before each test.
        v.session().op.rights.fill(QString());
        // One card and one service item, so initialisation, backup and restore each have rows
        // whose presence can be counted.
        db().execRaw(q(u"insert into 会员卡表 (卡号, 姓名) values ('8001', '李')"));
        db().execRaw(q(u"insert into 服务项目 (项目名称) values ('龙井')"));
        // The backup folder under the venue home, created so the backup and folder dialogs can
        // point at an existing place.
        QDir().mkpath(folder());
    }
    fd::Db& db() { return v.db(); }
    QString folder() { return v.home().file(q(u"备份")); }
    qlonglong cards() { return db().scalar(q(u"select count(*) from 会员卡表")).toLongLong(); }
    // Queues act for the next turn of the event loop, which the modal dialog opened by the
    // triggering call is running; with no modal widget active, act is skipped.
    static void onModal(std::function<void(QWidget*)> act)
    {
        QTimer::singleShot(0, [act] {
            if (QWidget* w = QApplication::activeModalWidget())
                act(w);
        });
    }
    // Every test here runs on a SQLite venue.
    fdtest::Venue v{fd::Engine::SQLite};
};

// The windows with their dialogs answered by the test.
struct DataManager : fd::Tshujv_guanli {
    using Tshujv_guanli::Tshujv_guanli;
    std::function<QString(const QString&, const QString&)> saveAnswer;
    std::function<QString(const QString&, const QString&)> openAnswer;
    // The path the save dialog would return; the window adds ".db" itself, as the backup check
    // shows.
    QString pickSaveFile(const QString& title, const QString& filter) override { return saveAnswer(title, filter); }
    QString pickOpenFile(const QString& title, const QString& filter) override { return openAnswer(title, filter); }
};

struct AutoBackup : fd::TFzidong_beifen {
    using TFzidong_beifen::TFzidong_beifen;
    std::function<QString(const QString&, const QString&)> folderAnswer;
    // Answers the folder dialog with whatever the test chooses, instead of asking the operator.
    QString pickFolder(const QString& title, const QString& current) override { return folderAnswer(title, current); }
};

TEST_F(MaintWindows, InitialisationAsksThePasswordThenConfirmation)
{
    fd::TFshujv_chushihua w(v.session());
    w.show();
    auto* password = child<QLineEdit>(&w, "Edit1");
    // CheckBox3 is the customer-data choice; checking it makes initialisation clear the card
    // table.
    EXPECT_EQ(child<QCheckBox>(&w, "CheckBox3")->text(), q(u"客户数据"));
    child<QCheckBox>(&w, "CheckBox3")->setChecked(true);

    password->setText(q(u"123"));
    w.Button1Click();
    // A wrong password gives only an info message; the operator is not even asked to confirm.
    EXPECT_EQ(v.messages, QStringList{q(u"info:初始化密码错误")});

    v.messages.clear();
    password->setText(q(u"540615"));
    v.confirmAnswer = false;
    // The accepted password, but the confirmation is declined: the question is asked and the card
    // remains.
    w.Button1Click();
    EXPECT_EQ(v.messages, QStringList{q(u"confirm:确实要数据初始化吗？")});
    EXPECT_EQ(cards(), 1);

    v.messages.clear();
    v.confirmAnswer = true;
    int initialised = 0;
    QObject::connect(&w, &fd::TFshujv_chushihua::initialised, [&] { ++initialised; });
    w.Button1Click();
    // Confirmed, the card table is emptied, completion is reported and initialised fires once.
    EXPECT_EQ(v.messages, (QStringList{q(u"confirm:确实要数据初始化吗？"), q(u"info:数据初始化完毕！！")}));
    EXPECT_EQ(cards(), 0);
    EXPECT_EQ(initialised, 1);

    // Shown again, the password has to be typed again.
    w.hide();
    w.show();
    // Hiding and showing again clears the password field.
    EXPECT_TRUE(password->text().isEmpty());
}

TEST_F(MaintWindows, TheDataManagerBacksUpAndRestores)
{
    {
        DataManager w(v.session(), fd::Tshujv_guanli::Mode::Backup);
        // In backup mode only Button1 (backup) is enabled, and Button2 (restore) is not.
        EXPECT_TRUE(child<QPushButton>(&w, "Button1")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(&w, "Button2")->isEnabled());
        w.saveAnswer = [&](const QString& title, const QString&) {
            EXPECT_EQ(title, q(u"选择备份路径和文件名"));
            // Returned without an extension; the file written is 周一.db.
            return QDir(folder()).filePath(q(u"周一"));
        };
        w.Button1Click();
        EXPECT_EQ(v.messages, QStringList{q(u"info:数据文件备份成功！")});
        EXPECT_TRUE(QFile::exists(QDir(folder()).filePath(q(u"周一.db"))));
    }
    // Emptying the cards lets the restore prove itself by bringing the one card back.
    db().execRaw(q(u"delete from 会员卡表"));
    v.messages.clear();

    DataManager w(v.session(), fd::Tshujv_guanli::Mode::Restore);
    EXPECT_FALSE(child<QPushButton>(&w, "Button1")->isEnabled());
    auto* restore = child<QPushButton>(&w, "Button2");
    int restored = 0;
    QObject::connect(&w, &fd::Tshujv_guanli::restored, [&] { ++restored; });

    // A cancelled dialog changes nothing and leaves the connection working.
    w.openAnswer = [](const QString&, const QString&) { return QString(); };
    w.Button2Click();
    EXPECT_TRUE(v.messages.isEmpty());
    EXPECT_EQ(cards(), 0);

    // A file that is text, not a database, must fail to restore.
    fdtest::writeGbkFile(QDir(folder()).filePath(q(u"坏.db")), q(u"不是数据库"));
    w.openAnswer = [&](const QString&, const QString&) { return QDir(folder()).filePath(q(u"坏.db")); };
    w.Button2Click();
    ASSERT_EQ(v.messages.size(), 1);
    EXPECT_TRUE(v.messages[0].startsWith(q(u"error:数据文件恢复失败！"))) << v.messages[0].toStdString();
    // After a failed restore the button stays enabled and restored does not fire.
    EXPECT_TRUE(restore->isEnabled());
    EXPECT_EQ(restored, 0);

    v.messages.clear();
    w.openAnswer = [&](const QString&, const QString&) { return QDir(folder()).filePath(q(u"周一.db")); };
    w.Button2Click();
    // Success also reports that the restored data agrees with the audit chain recorded at backup.
    EXPECT_EQ(v.messages, QStringList{q(u"info:数据文件恢复成功\n还原的数据与备份时的审计链一致。")});
    EXPECT_EQ(cards(), 1);
    EXPECT_EQ(restored, 1);
    EXPECT_TRUE(restore->isEnabled());
}

TEST_F(MaintWindows, TheAutoBackupWindowShowsAndWritesTheSetting)
{
    // The window starts from the session's settings: backup off, old folder.
    v.session().sz.autoBackup = false;
    v.session().sz.autoBackupFolder = q(u"/旧目录");
    AutoBackup w(v.session());
    w.show();
    auto* box = child<QCheckBox>(&w, "CheckBox1");
    auto* edit = child<QLineEdit>(&w, "Edit1");
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(edit->text(), q(u"/旧目录"));

    box->setChecked(true);
    w.Button2Click();
    // Turning backup on with a folder that does not exist is refused and the window stays open.
    EXPECT_EQ(v.messages, QStringList{q(u"info:目录不存在")});
    EXPECT_TRUE(w.isVisible());

    v.messages.clear();
    w.folderAnswer = [&](const QString& title, const QString&) {
        EXPECT_EQ(title, q(u"请选择自动备份路径"));
        return folder();
    };
    // Button1 opens the folder dialog and puts its answer in the edit field.
    w.Button1Click();
    EXPECT_EQ(edit->text(), folder());
    w.Button2Click();
    EXPECT_EQ(v.messages, QStringList{q(u"info:已经设置为自动备份")});
    EXPECT_FALSE(w.isVisible());
    // Once saved, the window closes and sz.ini holds 是 under 是否自动备份 / 类型.
    EXPECT_EQ(fd::IniFile(v.home().file(q(u"sz.ini"))).read(q(u"是否自动备份"), q(u"类型")), q(u"是"));
}

TEST_F(MaintWindows, TheConsoleOpensEachWindowAndBacksUpOnClose)
{
    fd::Controller app(v.session());
    fd::Tmain& main = app.mainWindow();
    const struct {
        const char16_t* command;
        const char16_t* window;
    } commands[] = {{u"N13", u"TFshujv_chushihua"},
                    {u"N51", u"Tshujv_guanli"},
                    {u"N59", u"Tshujv_guanli"},
                    {u"N58", u"TFzidong_beifen"}};
    for (const auto& c : commands) {
        QString shown;
        bool backupOn = false;
        // Installed before the trigger, because trigger does not return until the modal window is
        // closed; the action records which window opened and whether its Button1 is enabled.
        onModal([&](QWidget* w) {
            shown = w->objectName();
            if (auto* b = w->findChild<QPushButton*>(q(u"Button1")))
                backupOn = b->isEnabled();
            w->close();
        });
        main.command(q(c.command))->trigger();
        EXPECT_EQ(shown, q(c.window)) << q(c.command).toStdString();
        if (q(c.command) == u"N51" || q(c.command) == u"N59") {
            // N51 opens the data manager in backup mode (Button1 enabled) and N59 in restore mode.
            EXPECT_EQ(backupOn, q(c.command) == u"N51");
        }
    }

    // Closing with the automatic backup on leaves a copy named by the venue and
    // the clock, with the audit chain's head beside it.
    v.clock.set(QDateTime(QDate(2027, 12, 31), QTime(23, 59, 30)));
    ASSERT_TRUE(fd::maint::setAutoBackup(v.session(), {true, folder()}).ok());
    fd::backupOnClose(v.session(), &main);
    // The name is the venue name plus the clock with ':' turned into '-' (23:59:30 becomes
    // 23-59-30), and a .链头 file with the chain head sits beside it.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files),
              (QStringList{q(u"餐饮2027-12-31 23-59-30.db"), q(u"餐饮2027-12-31 23-59-30.db.链头")}));

    // A folder gone by then is reported, and closing goes on.
    v.messages.clear();
    // Backup stays on, but its folder does not exist.
    v.session().sz.autoBackupFolder = v.home().file(q(u"没有"));
    fd::backupOnClose(v.session(), &main);
    ASSERT_EQ(v.messages.size(), 1);
    // One error is reported and backupOnClose returns, so the program can still close.
    EXPECT_TRUE(v.messages[0].startsWith(q(u"error:数据文件备份失败！")));
}

TEST(Peizhiqi, ShowsKfIniAndSavesOnlyWhatReachesTheServer)
{
    fdtest::TempHome home;
    const QString kf = home.file(q(u"kf.ini"));
    // kf.ini in GBK with CRLF lines, pointing at port 1 where nothing should answer, with a stored
    // password value.
    fdtest::writeGbkFile(kf, q(u"[运行模式]\r\n值=网络版\r\n[服务器]\r\n值=127.0.0.1:1\r\n[用户名]\r\n值=前台\r\n"
                               u"[密码]\r\n值=TL\r\n[数据库名]\r\n值=餐饮\r\n"));
    QStringList messages;
    auto notices = std::make_shared<fd::Notices>();
    // Every notice is recorded and answered yes.
    notices->answer = [&](fd::MessageKind, const QString&, const QString& text) {
        messages << text;
        return true;
    };
    {
        fd::Tpeizhiqi w(kf);
        // Attaches the notices to the window, so its messages reach the test.
        fd::ui::belongsTo(&w, notices);
        EXPECT_EQ(child<QComboBox>(&w, "ComboBox1")->currentText(), q(u"网络版"));
        EXPECT_EQ(child<QLineEdit>(&w, "Edit1")->text(), q(u"127.0.0.1:1"));
        EXPECT_EQ(child<QLineEdit>(&w, "Edit2")->text(), q(u"前台"));
        EXPECT_EQ(child<QLineEdit>(&w, "Edit4")->text(), q(u"餐饮"));
        // The password is never shown.
        EXPECT_TRUE(child<QLineEdit>(&w, "Edit3")->text().isEmpty());

        child<QLineEdit>(&w, "Edit4")->setText(q(u"新库"));
        // Saving a changed database name first tries the server; on failure there is one message
        // and kf.ini keeps 餐饮.
        w.Button3Click();
        ASSERT_EQ(messages.size(), 1);
        // What to check first, then the server's own words.
        EXPECT_TRUE(messages[0].startsWith(q(u"服务器拒绝连接"))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(q(u"服务器返回："))) << messages[0].toStdString();
        EXPECT_EQ(fd::IniFile(kf).read(q(u"数据库名"), q(u"值")), q(u"餐饮"));

        // Stand-alone needs no server: saved at once.
        messages.clear();
        // Index 0 is stand-alone; the server field is disabled with it.
        child<QComboBox>(&w, "ComboBox1")->setCurrentIndex(0);
        EXPECT_FALSE(child<QLineEdit>(&w, "Edit1")->isEnabled());
        w.Button3Click();
        EXPECT_EQ(fd::IniFile(kf).read(q(u"运行模式"), q(u"值")), q(u"单机版"));
        // The password left empty keeps the saved one.
        EXPECT_EQ(fd::IniFile(kf).read(q(u"密码"), q(u"值")), q(u"TL"));
    }
}

} // namespace
