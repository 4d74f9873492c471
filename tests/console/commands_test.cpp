#include "forms/console/tmain.h"
#include "support/console.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using fdtest::Venue;

namespace {

struct Commands : fdtest::Console {
    explicit Commands(Venue& v) : Console(v)
    {
        main.ensureSecondaryWindows();
        main.FormShow();
    }
};

// Every command the operator can see: the menus' and the pop-up's actions (not
// submenus or separators) and the tool bar's buttons.
QStringList commandNames(const fd::Tmain& main)
{
    QStringList names;
    for (const QAction* a : main.findChildren<QAction*>()) {
        if (a->isSeparator() || a->menu() || a->objectName().isEmpty() || a->objectName().endsWith(u"Holder"))
            continue;
        if (a->associatedObjects().isEmpty())
            continue; // not on any menu
        names << a->objectName();
    }
    for (const QToolButton* b : main.findChild<QToolBar*>(QStringLiteral("ToolBar1"))->findChildren<QToolButton*>())
        if (!b->objectName().isEmpty())
            names << b->objectName();
    return names;
}

TEST(ConsoleCommands, EveryCommandReachesAHandler)
{
    Venue v(fd::Engine::SQLite);
    Commands c(v);
    const QStringList names = commandNames(c.main);
    ASSERT_GE(names.size(), 60); // the menus and the tool bar were found
    for (const QString& name : names) {
        // disconnect() answers whether anything was connected; the window is thrown away afterwards.
        bool connected = false;
        if (QAction* a = c.main.command(name))
            connected = QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        else
            connected = QObject::disconnect(c.main.toolButton(name), &QToolButton::clicked, nullptr, nullptr);
        EXPECT_TRUE(connected) << name.toStdString();
    }
}

TEST(ConsoleCommands, CommandsOfUnbuiltAreasSaySo)
{
    Venue v(fd::Engine::SQLite);
    Commands c(v);
    for (const char* name : {"N4", "N20", "N1", "N23", "N52"}) {
        v.messages.clear();
        c.main.command(QString::fromLatin1(name))->trigger();
        EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:该功能尚未开通")}) << name;
    }
    for (const char* name : {"ToolButton7", "ToolButton3", "ToolButton13"}) {
        v.messages.clear();
        c.main.toolButton(QString::fromLatin1(name))->click();
        EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:该功能尚未开通")}) << name;
    }
}

} // namespace
