// The link switched on and off from the main window, by auto-start after a login
// and from "点菜宝设置".
#include "app/controller.h"
#include "forms/console/tmain.h"
#include "biz/handheld/settings.h"
#include "common/inifile.h"
#include "common/paths.h"
#include "forms/handheld/tfdiancaibao_shezhi.h"
#include "support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace hhtest;

namespace {

// Holds the venue by reference, so the venue must outlive it. The controller is built from the
// venue's session, and its handheld control is pointed at one loopback port in both directions.
struct App {
    explicit App(fdtest::Venue& v) : venue(v), app(v.session())
    {
        // The probe server asks the system for any free port and releases it when the constructor
        // returns. The link binds that port later, when a test opens it.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        app.handheldHost().pad_ocx1->setLocalPort(probe.serverPort());
        app.handheldHost().pad_ocx1->setRemotePort(probe.serverPort());
    }
    QPushButton* button(const char* name)
    {
        // Looks the button up by object name inside the group box GroupBox4, so both names must
        // match the main window's widgets.
        return app.mainWindow().findChild<QGroupBox*>(q(u"GroupBox4"))->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QString status() { return app.mainWindow().findChild<QLabel*>(q(u"StatusPanel2"))->text(); }
    // The link counts as open only when the emulator reports exactly 1.
    bool active() { return app.handheldHost().pad_ocx1->EmluatorActive() == 1; }
    // "启用" enabled, "关闭" enabled.
    std::pair<bool, bool> buttons() { return {button("Button3")->isEnabled(), button("Button4")->isEnabled()}; }

    fdtest::Venue& venue;
    fd::Controller app;
};

} // namespace

TEST(HandheldStartStop, StartAndStopFromTheMainWindow)
{
    fdtest::Venue v(fd::Engine::SQLite);
    App a(v);
    struct Case {
        const char16_t* port;
        const char16_t* status;
        std::pair<bool, bool> buttons;
    } cases[] = {
        {u"", u"点菜宝打开失败", {true, false}},
        {u"COM1", u"点菜宝打开失败", {true, false}},
        {u"TCP", u"点菜宝打开成功", {false, true}},
        {u"TCP", u"点菜宝打开成功", {false, true}}, // opening an open link keeps it open
    };
    // Each case writes the port into the session's settings before pressing start, so the window
    // reads the port at click time. The empty port and COM1 both fail and leave only start
    // enabled. TCP opens the link and swaps which button is enabled.
    for (const Case& c : cases) {
        v.session().sz.handheldPort = q(c.port);
        a.button("Button3")->click();
        EXPECT_EQ(a.status(), q(c.status)) << q(c.port).toStdString();
        EXPECT_EQ(a.buttons(), c.buttons) << q(c.port).toStdString();
    }
    // The TCP cases leave the link open. Stop then closes it and makes start the only enabled
    // button again.
    EXPECT_TRUE(a.active());
    a.button("Button4")->click();
    EXPECT_FALSE(a.active());
    EXPECT_EQ(a.buttons(), (std::pair{true, false}));
}

TEST(HandheldStartStop, AutoStartAfterEveryShow)
{
    fdtest::Venue v(fd::Engine::SQLite);
    App a(v);
    v.session().sz.handheldPort = q(u"TCP");
    v.session().sz.handheldAutoStart = false;
    // FormShow reads handheldAutoStart each time it runs: with the switch off the link stays
    // closed, and a second show with it on opens the link on TCP.
    a.app.mainWindow().FormShow();
    EXPECT_FALSE(a.active());
    v.session().sz.handheldAutoStart = true;
    a.app.mainWindow().FormShow();
    EXPECT_TRUE(a.active());
    EXPECT_EQ(a.status(), q(u"点菜宝打开成功"));
}

TEST(HandheldStartStop, TheSettingsWindowStoresTheThreeSwitches)
{
    fdtest::Venue v(fd::Engine::SQLite);
    fd::TFdiancaibao_shezhi w(v.session());
    w.show();
    // "1".."12" and the empty entry are always offered, "TCP" for the emulator link.
    for (const char16_t* p : {u"", u"1", u"12", u"TCP"})
        EXPECT_GE(w.ComboBox1->findText(q(p)), 0) << q(p).toStdString();
    // A fresh settings window selects 1 in the port list.
    EXPECT_EQ(w.ComboBox1->currentText(), q(u"1"));
    // Picking the empty entry stores an empty port, as the first ini check shows.
    w.ComboBox1->setCurrentIndex(w.ComboBox1->findText(q(u"")));
    w.CheckBox1->setChecked(true);
    w.CheckBox2->setChecked(true);
    // Saving writes three keys, each under its own section of sz.ini, and reports through the
    // venue's message log.
    w.Button1Click();
    EXPECT_TRUE(v.messages.contains(q(u"info:设置完毕"))) << v.messages.join(u'|').toStdString();
    const fd::IniFile ini(v.home().file(q(u"sz.ini")));
    EXPECT_EQ(ini.read(q(u"点菜宝"), q(u"端口")), q(u""));
    // With both boxes checked, temporary items are stored as 禁用 and the session's
    // handheldTempItems becomes false, while auto-run is stored as 是.
    EXPECT_EQ(ini.read(q(u"点菜宝临时菜"), q(u"端口")), q(u"禁用"));
    EXPECT_EQ(ini.read(q(u"点菜宝自动运行"), q(u"端口")), q(u"是"));
    EXPECT_FALSE(v.session().sz.handheldTempItems);

    // A port of no known kind is refused and nothing is written.
    const auto refused = fd::handheld::saveSettings(v.session(), {q(u"COM3"), false, false});
    ASSERT_FALSE(refused);
    // The auto-run key still holds the 是 written by the window, showing that the refused call left
    // the file as it was.
    EXPECT_EQ(fd::IniFile(v.home().file(q(u"sz.ini"))).read(q(u"点菜宝自动运行"), q(u"端口")), q(u"是"));
}
