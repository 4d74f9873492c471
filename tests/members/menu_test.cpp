/*
 * Checks that the member menu commands and tool buttons of the main window open the card windows,
 * identified by the objectName of the modal window shown. shownBy queues a zero-delay timer before
 * triggering, because a modal dialog blocks trigger() inside its own event loop; the timer fires
 * within that loop, records the name and closes the dialog.
 */
#include "app/controller.h"
#include "forms/console/tmain.h"
#include "forms/members/tkehu_list.h"
#include "support/venue.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The window a command shows modally (closed again at once), by objectName.
QString shownBy(const std::function<void()>& trigger)
{
    QString shown;
    QTimer::singleShot(0, [&shown] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            shown = w->objectName();
            w->close();
        }
    });
    trigger();
    return shown;
}

TEST(MemberCommands, MenusAndToolButtonsOpenTheCardWindows)
{
    fdtest::Venue v(fd::Engine::SQLite);
    fd::Controller app(v.session());
    fd::Tmain& main = app.mainWindow();
    // Secondary windows must exist before their commands are triggered.
    main.ensureSecondaryWindows();

    struct Case {
        const char* command;
        bool toolButton;
        const char* window;
    } cases[] = {
        {"N31", false, "Tkehu_list"},       {"ToolButton1", true, "Tkehu_list"},
        {"N17", false, "Thuiyuanka_banli"}, {"ToolButton10", true, "Thuiyuanka_banli"},
        {"N19", false, "Thuiyuanka_chaxun"},
    };
    for (const Case& k : cases) {
        const QString name = QString::fromLatin1(k.command);
        const QString shown = shownBy([&] {
            if (k.toolButton)
                main.toolButton(name)->click();
            else
                main.command(name)->trigger();
        });
        EXPECT_EQ(shown.toStdString(), k.window) << k.command;
    }

    // From the menu the list is no chooser, whatever the last opener left.
    app.customerList().pickMode = QStringLiteral("手工预定");
    EXPECT_EQ(shownBy([&] { main.command(QStringLiteral("N31"))->trigger(); }), QStringLiteral("Tkehu_list"));
    EXPECT_TRUE(app.customerList().pickMode.isEmpty());
}

} // namespace
