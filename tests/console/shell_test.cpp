/*
 * Checks the main console window Tmain through the Shell fixture, on SQLite only. Shell builds the
 * console at a fixed time, counts exitConfirmed emissions, creates the secondary windows and runs
 * FormShow, so each test starts from a window that is already shown. The tests cover how operator
 * rights enable commands, and how venue type, run mode and edition change menus, timers and the
 * title. They also cover hot keys, notes on a group's main table, the table-status window, the
 * exit question and the bug.txt error log, fitting the smallest screen, and the F3 and F4 keys.
 */
#include "data/database.h"
#include "forms/console/tfgenggai_zhuangtai.h"
#include "forms/common/ui.h"
#include "forms/console/tmain.h"
#include "support/console.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

using fdtest::Venue;

namespace {

const QDateTime Now(QDate(2026, 12, 12), QTime(12, 0, 0));

struct Shell : fdtest::Console {
    explicit Shell(Venue& v) : Console(v, Now)
    {
        // exits counts exitConfirmed emissions, so a test can tell a refused close (0) from an
        // accepted one.
        QObject::connect(&main, &fd::Tmain::exitConfirmed, &main, [this] { ++exits; });
        // The secondary windows are created before FormShow. TableStatusWindow later reaches one
        // of them through genggaiZhuangtai().
        main.ensureSecondaryWindows();
        main.FormShow();
    }
    // findItem returns the item and, through its out parameter, the list that holds it. The tab
    // containing that list is made current before the item is selected.
    void select(const QString& no)
    {
        QListWidget* l = nullptr;
        QListWidgetItem* it = main.findItem(no, &l);
        main.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentWidget(l->parentWidget());
        l->setCurrentItem(it);
        it->setSelected(true);
    }
    // A name is looked up as a command action first, then as a tool button, because the rights
    // table below mixes both kinds of name.
    bool enabled(const char* name)
    {
        const QString n = QString::fromLatin1(name);
        if (QAction* a = main.command(n))
            return a->isEnabled();
        return main.toolButton(n)->isEnabled();
    }
    int exits = 0;
};

TEST(ConsoleShell, EachCommandFollowsItsRight)
{
    Venue v(fd::Engine::SQLite);
    Shell s(v);
    // Each entry is a right (a group from 1 and a position within that group's string) and the
    // commands it governs. For example, {2, 3} governs N10 and N52.
    const struct { int group; int pos; std::vector<const char*> commands; } rights[] = {
        {1, 1, {"N4", "N70", "N71", "N72", "N73", "N74"}}, {1, 2, {"N5", "ToolButton8"}}, {1, 3, {"N21"}}, {1, 4, {"N45"}},
        {2, 1, {"ToolButton12", "N22"}}, {2, 2, {"ToolButton4", "N8", "N11", "N75", "ToolButton15"}}, {2, 3, {"N10", "N52"}},
        {2, 4, {"ToolButton7"}}, {3, 1, {"N36", "ToolButton6"}}, {3, 2, {"N41"}}, {3, 3, {"N37"}},
        {3, 4, {"N40"}}, {3, 5, {"N42"}}, {4, 1, {"N31", "ToolButton1"}}, {4, 2, {"N17", "ToolButton10"}},
        {4, 3, {"N19"}}, {4, 4, {"N2"}}, {5, 1, {"N16"}}, {5, 2, {"N18"}}, {6, 1, {"N34"}}, {6, 2, {"N33"}},
        {7, 1, {"N1", "ToolButton13"}}, {7, 2, {"N49", "N53"}}, {7, 3, {"N24"}}, {7, 4, {"N39"}},
        {7, 5, {"N56", "ToolButton2"}}, {7, 6, {"N55"}}, {7, 7, {"N46"}}, {7, 8, {"N47"}}, {7, 9, {"N54"}},
        {8, 1, {"N7"}}, {8, 2, {"N13"}}, {8, 3, {"N51"}}, {8, 4, {"N59"}}, {8, 5, {"N58"}},
        {9, 1, {"N26"}}, {9, 2, {"N25"}},
    };
    // For each right, the operator starts with every group set to AllRights and has exactly that
    // one character set to '0'. Its commands must then be disabled, and every command of every
    // other entry must stay enabled.
    for (const auto& r : rights) {
        fd::Operator state;
        for (QString& g : state.rights)
            g = QString::fromUtf16(fd::AllRights);
        // The indices are converted from 1-based to 0-based. For {2, 3}, rights[1][2] becomes '0'.
        state.rights[size_t(r.group - 1)][r.pos - 1] = u'0';
        s.main.applyRights(state);
        for (const char* c : r.commands)
            EXPECT_FALSE(s.enabled(c)) << c;
        // Everything governed by another right stays enabled.
        for (const auto& other : rights) {
            if (other.group == r.group && other.pos == r.pos)
                continue;
            for (const char* c : other.commands) {
                EXPECT_TRUE(s.enabled(c)) << c << " with right " << r.group << "/" << r.pos << " off";
            }
        }
    }
}

TEST(ConsoleShell, VenueRunModeAndEditionShapeTheWindow)
{
    {
        Venue v(fd::Engine::SQLite);
        v.session().sz.venueType = fd::VenueType::Teahouse;
        v.session().kf.runMode = fd::RunMode::Network;
        v.session().sz.specialEdition = fd::Edition::Custom;
        Shell s(v);
        EXPECT_EQ(s.main.command(QStringLiteral("N2"))->text(), QStringLiteral("存茶管理"));
        EXPECT_FALSE(s.main.command(QStringLiteral("N50"))->isVisible());
        EXPECT_FALSE(s.main.command(QStringLiteral("N58"))->isVisible());
        EXPECT_FALSE(s.main.command(QStringLiteral("N59"))->isVisible());
        EXPECT_FALSE(s.main.command(QStringLiteral("N5"))->isVisible());
        EXPECT_FALSE(s.main.findChild<QAction*>(QStringLiteral("ToolButton8Holder"))->isVisible());
        // Network mode runs timer2 every 35000 ms. In the default case below, both timers stay
        // stopped.
        EXPECT_TRUE(s.main.timer2()->isActive());
        EXPECT_EQ(s.main.timer2()->interval(), 35000);
        EXPECT_TRUE(s.main.windowTitle().endsWith(QStringLiteral("茶楼管理系统----1.0")));
    }
    Venue v(fd::Engine::SQLite);
    Shell s(v);
    EXPECT_EQ(s.main.command(QStringLiteral("N2"))->text(), QStringLiteral("存货管理"));
    EXPECT_TRUE(s.main.command(QStringLiteral("N50"))->isVisible());
    EXPECT_TRUE(s.main.command(QStringLiteral("N58"))->isVisible());
    EXPECT_FALSE(s.main.timer2()->isActive()); // stand-alone: no board timer
    EXPECT_FALSE(s.main.timer1()->isActive());
}

TEST(ConsoleShell, HotKeysOnlyWhereTheirButtonIsVisibleAndEnabled)
{
    Venue v(fd::Engine::SQLite);
    Shell s(v);
    QList<bool> checkout;
    // main's own handlers for quickCheckoutRequested are removed first, so the only effect is to
    // record the modal flag. F5 sends true and ToolButton9 sends false.
    QObject::disconnect(&s.main, &fd::Tmain::quickCheckoutRequested, &s.main, nullptr);
    QObject::connect(&s.main, &fd::Tmain::quickCheckoutRequested, &s.main, [&](bool modal) { checkout << modal; });
    EXPECT_TRUE(s.main.hotKey(Qt::Key_F5));
    s.main.toolButton(QStringLiteral("ToolButton9"))->click();
    EXPECT_EQ(checkout, (QList<bool>{true, false}));

    // F1 opens the quick chooser while 选台F1 is enabled.
    bool chooser = false;
    // The zero-delay timer fires while hotKey(F1) is running. It records whether the active modal
    // widget is TFkuaisu_xuantai and closes it, so that hotKey can return.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            chooser = w->objectName() == u"TFkuaisu_xuantai";
            w->close();
        }
    });
    EXPECT_TRUE(s.main.hotKey(Qt::Key_F1));
    EXPECT_TRUE(chooser);
    // Group 2 becomes "10", which turns off its second right, and after that F1 is ignored.
    v.session().op.rights[1] = QStringLiteral("10");
    s.main.applyRights(v.session().op);
    EXPECT_FALSE(s.main.hotKey(Qt::Key_F1));
    // F2 does nothing where the takeout button is hidden, right or not.
    v.session().op.rights[1].clear();
    s.main.applyRights(v.session().op);
    s.main.applyVenue(fd::VenueType::Teahouse);
    EXPECT_FALSE(s.main.hotKey(Qt::Key_F2));
}

TEST(ConsoleShell, NoteOfAGroupGoesToItsMainTable)
{
    Venue v(fd::Engine::SQLite);
    fd::Db& db = v.db();
    db.exec(QStringLiteral("insert into 包房区域 (包房区域) values ('大厅')"));
    // A2 is grouped under main table A1 through 主牌, and A3 is free with no main table.
    db.exec(QStringLiteral("insert into 手牌表 (手牌号, 包房区域, 使用状态, 主牌, 备注) values "
                           "('A1', '大厅', '占用', 'A1', ''), ('A2', '大厅', '占用', 'A1', ''), ('A3', '大厅', '空闲', '', '')"));
    Shell s(v);
    s.select(QStringLiteral("A2"));
    // ListViewClick loads the selected A2. Button8Click then writes Memo1 to A1, the group's main
    // table, and leaves A2's note empty.
    s.main.ListViewClick(s.main.currentList());
    s.main.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->setPlainText(QStringLiteral("靠窗，不要辣"));
    s.main.Button8Click();
    EXPECT_EQ(db.scalar(QStringLiteral("select 备注 from 手牌表 where 手牌号='A1'")).toString(), QStringLiteral("靠窗，不要辣"));
    EXPECT_EQ(db.scalar(QStringLiteral("select 备注 from 手牌表 where 手牌号='A2'")).toString(), QString());
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:手牌：A1备注修改完毕")});
    // A free table has no bill to note.
    s.select(QStringLiteral("A3"));
    s.main.ListViewClick(s.main.currentList());
    s.main.Button8Click();
    EXPECT_EQ(v.messages.last(), QStringLiteral("info:该餐台目前状态为：空闲，无法修改备注"));
}

TEST(ConsoleShell, TableStatusWindow)
{
    Venue v(fd::Engine::SQLite);
    fd::Db& db = v.db();
    db.exec(QStringLiteral("insert into 包房区域 (包房区域) values ('大厅')"));
    db.exec(QStringLiteral("insert into 手牌表 (手牌号, 包房区域, 使用状态, 主牌) values "
                           "('A1', '大厅', '占用', 'A1'), ('A2', '大厅', '脏台', '')"));
    Shell s(v);
    s.select(QStringLiteral("A1"));
    // A1 is occupied, so N29Click only reports its state and changes nothing.
    s.main.N29Click();
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:该餐台目前状态为：占用，无法更改其状态")});
    s.select(QStringLiteral("A2"));
    // The zero-delay click presses Button1 in the status window once N29Click has shown it. The
    // result is that A2 becomes 空闲 and its board icon role becomes 0.
    QTimer::singleShot(0, [&] {
        s.main.genggaiZhuangtai()->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    s.main.N29Click();
    EXPECT_EQ(db.scalar(QStringLiteral("select 使用状态 from 手牌表 where 手牌号='A2'")).toString(), QStringLiteral("空闲"));
    EXPECT_EQ(s.main.findItem(QStringLiteral("A2"))->data(fd::Tmain::IconRole).toInt(), 0);
    // The window never frees an occupied table, even when told to.
    s.main.genggaiZhuangtai()->setTable(QStringLiteral("A1"), QStringLiteral("空闲"));
    s.main.genggaiZhuangtai()->change(QStringLiteral("空闲"));
    EXPECT_EQ(db.scalar(QStringLiteral("select 使用状态 from 手牌表 where 手牌号='A1'")).toString(), QStringLiteral("占用"));
}

TEST(ConsoleShell, ClosingAsksFirstAndTheErrorLogIsKept)
{
    Venue v(fd::Engine::SQLite);
    Shell s(v);
    // When the question is answered no, close keeps the window visible and emits nothing. When it
    // is answered yes, exits becomes 1.
    v.confirmAnswer = false;
    s.main.show();
    s.main.close();
    EXPECT_EQ(s.exits, 0);
    EXPECT_TRUE(s.main.isVisible());
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("confirm:确实要离开吗？")});
    v.confirmAnswer = true;
    s.main.close();
    EXPECT_EQ(s.exits, 1);

    // logError appends a line to bug.txt in the venue's home folder. MultilineOption lets ^ and $
    // match the logged line wherever it sits in the file.
    s.main.logError(QStringLiteral("结帐信息错误：磁盘已满"));
    QFile bug(v.home().file(QStringLiteral("bug.txt")));
    ASSERT_TRUE(bug.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(bug.readAll());
    // Each line as the error log shows it: date-time, "：", the error.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d：结帐信息错误：磁盘已满$"),
                                   QRegularExpression::MultilineOption)
                    .match(logged)
                    .hasMatch())
        << logged.toStdString();
    // A new Tmain on the same session reads the log back into Memobugrz when FormShow runs.
    fd::Tmain again(v.session());
    again.FormShow();
    EXPECT_TRUE(again.findChild<QPlainTextEdit*>(QStringLiteral("Memobugrz"))->toPlainText().contains(
        QStringLiteral("磁盘已满")));
}

// The counter's smallest screen less a title bar and a task bar: the whole
// window, status bar included, fits it whatever the venue shows, and the
// selected table's lines show at least five rows there.
TEST(ConsoleShell, TheWholeWindowFitsTheSmallestScreen)
{
    // The smallest screen's height less 40 for a title bar and a task bar.
    const QSize screen(fd::ui::MaxWindowWidth, fd::ui::MaxWindowHeight - 40);
    for (fd::VenueType type : {fd::VenueType::Restaurant, fd::VenueType::FootSpa, fd::VenueType::Teahouse}) {
        Venue v(fd::Engine::SQLite);
        v.session().sz.venueType = type;
        Shell s(v);
        s.main.applyVenue(type);
        // A long status text, so a wide status panel must not push the window past the screen.
        s.main.statusBar()->findChild<QLabel*>(QStringLiteral("StatusPanel2"))->setText(
            QStringLiteral("厨显服务已启动：http://192.168.100.200:8080/ 与服务器的连接已断开，正在重新连接，请稍候……"));
        // least is the larger of the window's size hint and its set minimum, in each dimension.
        const QSize least = s.main.minimumSizeHint().expandedTo(s.main.minimumSize());
        EXPECT_LE(least.width(), screen.width()) << int(type);
        EXPECT_LE(least.height(), screen.height()) << int(type);

        // The same limits are then checked at the real size: the status bar sits inside the
        // window, GroupBox5 gets its minimum height, and DBGrid1's viewport holds at least five
        // rows of the default height.
        s.main.resize(screen);
        s.main.show();
        s.main.layout()->activate();
        EXPECT_LE(s.main.height(), screen.height()) << int(type);
        const QRect bar = s.main.statusBar()->geometry();
        EXPECT_TRUE(s.main.statusBar()->isVisible());
        EXPECT_GT(bar.height(), 0);
        EXPECT_LE(bar.bottom(), s.main.height() - 1) << int(type);
        auto* facts = s.main.findChild<QWidget*>(QStringLiteral("GroupBox5"));
        EXPECT_GE(facts->height(), facts->minimumSizeHint().height()) << int(type);
        auto* lines = s.main.findChild<QTableView*>(QStringLiteral("DBGrid1"));
        EXPECT_GE(lines->viewport()->height() / lines->verticalHeader()->defaultSectionSize(), 5) << int(type);
    }
}

// "更换餐台" and "帐单合并" have keys, shown beside them in the board's pop-up,
// that work while the pop-up is closed.
TEST(ConsoleShell, MovingAndMergingBillsFromTheKeyboard)
{
    Venue v(fd::Engine::SQLite);
    Shell s(v);
    QStringList triggered;
    // Each triggered signal of N28 and N30 adds its name, so both the order and the count of
    // triggers are checked at 706.
    for (const char* name : {"N28", "N30"}) {
        QAction* a = s.main.command(QString::fromLatin1(name));
        QObject::connect(a, &QAction::triggered, &s.main, [&triggered, name] { triggered << QString::fromLatin1(name); });
    }
    EXPECT_EQ(s.main.command(QStringLiteral("N28"))->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(s.main.command(QStringLiteral("N30"))->shortcut(), QKeySequence(Qt::Key_F4));
    EXPECT_TRUE(s.main.findChild<QMenu*>(QStringLiteral("PopupMenu1"))->actions().contains(s.main.command(QStringLiteral("N28"))));
    s.main.show();
    // The window is made active and the list gets focus so the F3 and F4 shortcuts reach the
    // actions while PopupMenu1 stays closed.
    QApplication::setActiveWindow(&s.main);
    s.main.listView(0)->setFocus();
    QTest::keyClick(s.main.listView(0), Qt::Key_F3);
    QTest::keyClick(s.main.listView(0), Qt::Key_F4);
    EXPECT_EQ(triggered, (QStringList{QStringLiteral("N28"), QStringLiteral("N30")}));
}

// Leaving is what the operator just asked for: Enter on the question leaves.
TEST(ConsoleShell, EnterOnTheLeavingQuestionLeaves)
{
    Venue v(fd::Engine::SQLite);
    Shell s(v);
    s.main.show();
    v.session().notices->answer = {}; // the real box
    QMessageBox::StandardButton preset = QMessageBox::NoButton;
    // The zero-delay timer finds the visible QMessageBox among the top-level widgets, records its
    // default button and presses Return on it. Ok must be the default, and the exit must be
    // counted once.
    QTimer::singleShot(0, [&] {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                box = b;
        // A failed ASSERT_NE here returns from the lambda only, which leaves the box open.
        ASSERT_NE(box, nullptr);
        preset = box->standardButton(box->defaultButton());
        QTest::keyClick(box, Qt::Key_Return);
    });
    s.main.close();
    EXPECT_EQ(preset, QMessageBox::Ok);
    EXPECT_EQ(s.exits, 1);
}

} // namespace
