/*
 * Runs the whole application controller on a venue for each database engine, logging in through
 * the login window and checking which main-window commands and tool buttons are enabled for the
 * operator's rights. The settings and password windows opened from the menu are checked to act on
 * the logged-in operator. These windows are modal, so each is driven from a zero-delay timer
 * queued before the command is triggered. The trigger blocks inside the dialog's event loop, where
 * the timer fires; once the window closes, the trigger returns and the test reads the result.
 */
#include "app/controller.h"
#include "biz/login/login.h"
#include "biz/login/operators.h"
#include "biz/session.h"
#include "common/password.h"
#include "common/rights.h"
#include "data/database.h"
#include "forms/console/tmain.h"
#include "forms/login/tlogin.h"
#include "forms/login/txiugai_mima.h"
#include "forms/login/tyonghu_shezhi.h"
#include "support/venue.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using fdtest::BothEngines;
using fdtest::Venue;
namespace login = fd::login;

namespace {

// Stored in every right column of the administrator, granting every box.
const QString All = QString::fromUtf16(fd::AllRights);

// One command or tool button of every rights group.
const char* const Governed[] = {"N4", "N5", "ToolButton8", "N22", "N8", "N10", "ToolButton4", "ToolButton7",
                                "N36", "N37", "N31", "N17", "N16", "N34", "N1", "N54", "N7", "N13", "N26", "N25"};

// Bundles the controller with its main and login windows, reached through the controller.
struct Screen {
    explicit Screen(Venue& v) : app(v.session()), main(app.mainWindow()), login(app.loginWindow())
    {
        // Cuts every connection of the login window's exit request, so nothing it is wired to runs
        // during a test.
        QObject::disconnect(&login, &fd::Tlogin::exitRequested, nullptr, nullptr);
    }
    // Goes through the same widgets a user does; success shows up as a visible main window.
    void attempt(const QString& user, const QString& password)
    {
        login.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentText(user);
        login.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(password);
        login.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    }
    // A name is looked up as a menu command first and then as a tool button.
    bool enabled(const char* name)
    {
        const QString n = QString::fromLatin1(name);
        if (QAction* a = main.command(n))
            return a->isEnabled();
        return main.toolButton(n)->isEnabled();
    }
    fd::Controller app;
    fd::Tmain& main;
    fd::Tlogin& login;
};

// The same all-rights value is bound to all nine columns, and the password is stored hashed.
void addAdmin(fd::Db& db)
{
    db.exec(QStringLiteral("insert into 登陆 (用户, 密码, right1, right2, right3, right4, right5, right6, right7, right8, "
                           "right9) values ('admin', :p, :r, :r, :r, :r, :r, :r, :r, :r, :r)"),
            {{QStringLiteral("p"), fd::hashPassword(QStringLiteral("pw"))}, {QStringLiteral("r"), All}});
}

// Parameterized on the database engine; the instantiation below runs each test on both.
class Access : public BothEngines {};

TEST_P(Access, ANewOperatorLogsInWithEveryGovernedCommandDisabled)
{
    Venue v(engine());
    addAdmin(v.db());
    // An operator created through addOperator starts with no right in any group.
    ASSERT_TRUE(login::addOperator(v.session(), {QStringLiteral("新人"), QStringLiteral("pw"), QStringLiteral("pw"), {}}));
    Screen s(v);
    s.login.show();
    s.attempt(QStringLiteral("新人"), QStringLiteral("pw"));
    // On failure the joined messages explain why the login did not get through.
    ASSERT_TRUE(s.main.isVisible()) << v.messages.join(u'|').toStdString();
    for (const char* n : Governed)
        EXPECT_FALSE(s.enabled(n)) << n;
    // Commands no right governs stay available, the password change among them.
    EXPECT_TRUE(s.enabled("N20"));
}

TEST_P(Access, ClosingTheSettingsWindowAppliesTheOperatorsNewRights)
{
    Venue v(engine());
    addAdmin(v.db());
    Screen s(v);
    s.login.show();
    s.attempt(QStringLiteral("admin"), QStringLiteral("pw"));
    ASSERT_TRUE(s.main.isVisible());
    ASSERT_TRUE(s.enabled("ToolButton4"));

    // Untick the own "开单" (right2 position 2) in the settings window, then close it.
    auto untickOpenTable = [&](Qt::CheckState state) {
        bool seen = false;
        QTimer::singleShot(0, &s.main, [&] {
            auto* w = qobject_cast<fd::Tyonghu_shezhi*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            seen = true;
            auto* tree = w->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
            tree->setCurrentItem(tree->topLevelItem(0)->child(1));
            w->findChild<QListWidget*>(QStringLiteral("clb"))->item(1)->setCheckState(state);
            w->findChild<QPushButton*>(QStringLiteral("Button4"))->click(); // 退出
        });
        // Blocks until the queued code closes the window.
        s.main.command(QStringLiteral("N7"))->trigger();
        EXPECT_TRUE(seen);
    };
    untickOpenTable(Qt::Unchecked);
    // Closing the window reloads the operator's rights into the session and the commands: the
    // open-table tool button and N8 follow that box, while N10 and N7 stay on.
    EXPECT_FALSE(s.enabled("ToolButton4"));
    EXPECT_FALSE(s.enabled("N8"));
    EXPECT_TRUE(s.enabled("N10"));
    EXPECT_TRUE(s.enabled("N7"));
    EXPECT_FALSE(v.session().hasRight(2, 2));
    // Ticking it again restores the tool button, and neither pass raises a message.
    untickOpenTable(Qt::Checked);
    EXPECT_TRUE(s.enabled("ToolButton4"));
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'|').toStdString();
}

TEST_P(Access, PasswordCommandChangesTheLoggedInOperatorsPassword)
{
    Venue v(engine());
    addAdmin(v.db());
    ASSERT_TRUE(login::addOperator(v.session(), {QStringLiteral("收银"), QStringLiteral("old"), QStringLiteral("old"), {}}));
    Screen s(v);
    s.login.show();
    s.attempt(QStringLiteral("收银"), QStringLiteral("old"));
    ASSERT_TRUE(s.main.isVisible());
    // The same queued technique fills old, new and repeated password and confirms.
    QTimer::singleShot(0, &s.main, [&] {
        auto* w = qobject_cast<fd::Txiugai_mima*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("old"));
        w->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("new"));
        w->findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("new"));
        w->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    s.main.command(QStringLiteral("N20"))->trigger();
    // Exactly one information message and nothing else.
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:密码修改成功！！")});
    EXPECT_TRUE(login::authenticate(v.db(), QStringLiteral("收银"), QStringLiteral("new")).has_value());
    // Only the logged-in operator's password changed.
    EXPECT_TRUE(login::authenticate(v.db(), QStringLiteral("admin"), QStringLiteral("pw")).has_value());
}

FD_INSTANTIATE_BOTH_ENGINES(Access);

} // namespace
