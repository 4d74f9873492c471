// The live board as the clock, the server and the operator move under it: it
// follows the clock, survives failures, keeps its details current and answers
// the keyboard.
#include "biz/console/board.h"
#include "data/database.h"
#include "forms/console/tmain.h"
#include "forms/dinein/txiaofei.h"
#include "support/console.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using fd::Money;
using fdtest::BothEngines;
using fdtest::Venue;

namespace {

// Turns a UTF-16 literal into a QString. Every Chinese table, column and value in these tests goes
// through it, so the text reaches the database as written.
QString q(const char16_t* s) { return QString::fromUtf16(s); }

// Adds one area row. The board gives each area its own list, which the tests reach as listView(0)
// and listView(1) in insertion order.
void addArea(fd::Db& db, const QString& area)
{
    db.exec(q(u"insert into 包房区域 (包房区域) values (:a)"), {{q(u"a"), area}});
}

// Adds one table row. Only the state 占用 gets a 主牌, which is its own number; every other state gets
// an empty one. An invalid arrival is stored as null, and 人数 is always 2. Example: addTable(db,
// "A2", 大厅, 空闲) stores an empty 主牌 and a null 进店时间.
void addTable(fd::Db& db, const QString& no, const QString& area, const QString& state, const QDateTime& arrival = {},
              const QString& note = {})
{
    const bool occupied = state == u"占用";
    db.exec(q(u"insert into 手牌表 (手牌号, 包房区域, 使用状态, 主牌, 进店时间, 人数, 备注) "
              u"values (:no, :area, :state, :main, :arrival, :n, :note)"),
            {{q(u"no"), no},
             {q(u"area"), area},
             {q(u"state"), state},
             {q(u"main"), occupied ? no : QString()},
             {q(u"arrival"), arrival.isValid() ? fd::SqlValue(arrival) : fd::SqlValue()},
             {q(u"n"), Money::fromInt(2)},
             {q(u"note"), note}});
}

// Adds one order line of quantity 1 whose 单价 and 金额 are both `amount`, with :t bound to both 手牌号
// and 主牌. A table's total on the board is the sum of these lines: lines of 20 and 88 give the 108元
// checked in DetailsFollowEveryChange.
void addLine(fd::Db& db, const QString& table, const QString& item, const Money& amount)
{
    db.exec(q(u"insert into 店内消费记录 (手牌号, 主牌, 消费项目, 单价, 消费数量, 金额, 口味) "
              u"values (:t, :t, :item, :a, :n, :a, '')"),
            {{q(u"t"), table}, {q(u"n"), Money::fromInt(1)}, {q(u"item"), item}, {q(u"a"), amount}});
}

// The console on a venue whose clock stands at `start`, the board on its
// current slot as a show leaves it.
struct Live : fdtest::Console {
    Live(Venue& v, const QDateTime& start) : Console(v, start)
    {
        // Slots are loaded before Button2Click, so the slot box has entries when the board is put
        // on the current slot. The reservation tests call the pair in the same order.
        main.loadSlots();
        main.Button2Click();
    }
    // findItem searches every area's list. icon reads the IconRole value, which the tests compare
    // with the fd::board Icon constants.
    QListWidgetItem* item(const QString& no) { return main.findItem(no); }
    int icon(const QString& no) { return item(no)->data(fd::Tmain::IconRole).toInt(); }
    // Looks a label up by object name. The tests check Label13 and Label14 as the selected table's
    // number and state, and Label12 as its total.
    QString label(const char* name) { return main.findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    QComboBox* slotBox() { return main.findChild<QComboBox*>(QStringLiteral("ComboBox1")); }
    QDateEdit* dateBox() { return main.findChild<QDateEdit*>(QStringLiteral("dp1")); }
    // The details grid's model. Its row count follows the selected table's order lines.
    QStandardItemModel* grid()
    {
        return qobject_cast<QStandardItemModel*>(main.findChild<QTableView*>(QStringLiteral("DBGrid1"))->model());
    }
    // findItem reports the list that holds the item, so the current item and selection land in the
    // right area's list before the tests call the click handlers.
    void select(const QString& no)
    {
        QListWidget* l = nullptr;
        QListWidgetItem* it = main.findItem(no, &l);
        l->setCurrentItem(it);
        it->setSelected(true);
    }
};

// Each TEST_P below runs once per engine through FD_INSTANTIATE_BOTH_ENGINES further down.
class LiveBoard : public BothEngines {};

// The clock passes a slot end or midnight with the board open; whatever the
// operator does next shows the new slot with the tables as they are.
TEST_P(LiveBoard, FollowsTheClockAcrossSlotsAndMidnight)
{
    // A fixed day keeps every case independent of the date the suite runs on.
    const QDate day(2026, 12, 12);
    // startSlot and laterSlot are indices into ComboBox1. Under the old rule, index 0 is before
    // 16:00 and index 1 is from 16:00: 15:59:59 gives 0, 16:00:01 gives 1, and 00:00:01 past
    // midnight gives 0 again. Under the new rule, the indices follow the four rows inserted below.
    const struct Case {
        const char* name;
        fd::SlotRule rule;
        QDateTime start;
        QDateTime later;
        int startSlot;
        int laterSlot;
    } cases[] = {
        {"old rule at 16:00", fd::SlotRule::Old, QDateTime(day, QTime(15, 59, 59)), QDateTime(day, QTime(16, 0, 1)), 0, 1},
        // 14:59:59.5 lies in the slot that ends 14:59:59.
        {"new rule slot end", fd::SlotRule::New, QDateTime(day, QTime(14, 59, 59, 500)),
         QDateTime(day, QTime(15, 0, 0, 500)), 1, 2},
        {"midnight", fd::SlotRule::Old, QDateTime(day, QTime(23, 59, 59)), QDateTime(day.addDays(1), QTime(0, 0, 1)), 1, 0},
    };
    // Four ways the board can be made to look again. Each must notice that the clock has moved and
    // switch to the later slot.
    const struct Entry {
        const char* name;
        std::function<void(Live&)> act;
    } entries[] = {
        {"refresh", [](Live& b) { b.main.shuaxinmain(); }},
        {"click", [](Live& b) { b.select(QStringLiteral("A1")); b.main.ListViewClick(b.main.listView(0)); }},
        {"timer", [](Live& b) { b.main.Timer2Timer(); }},
        {"query", [](Live& b) { b.main.Button1Click(); }},
    };
    // Three cases by four entries give twelve runs, each on a fresh Venue, so no state is shared
    // between runs.
    for (const Case& c : cases) {
        for (const Entry& e : entries) {
            SCOPED_TRACE(std::string(c.name) + " / " + e.name);
            Venue v(engine());
            fd::Db& db = v.db();
            // Set before Live is built, so loadSlots lists the slots of this rule.
            v.session().sz.reservationSlotRule = c.rule;
            // These rows become indices 0 to 3 in the new rule's slot box: 14:59:59.5 falls in 午餐
            // (index 1) and 15:00:00.5 in 晚餐 (index 2).
            const char16_t* slotRows[][3] = {{u"早餐", u"06:00:00", u"09:59:59"}, {u"午餐", u"10:00:00", u"14:59:59"},
                                             {u"晚餐", u"15:00:00", u"20:59:59"}, {u"夜宵", u"21:00:00", u"23:59:59"}};
            for (const auto& r : slotRows)
                db.exec(q(u"insert into 预定时间段 (时段名称, 开始时间, 结束时间) values (:n, :f, :t)"),
                        {{q(u"n"), q(r[0])},
                         {q(u"f"), QTime::fromString(q(r[1]), QStringLiteral("HH:mm:ss"))},
                         {q(u"t"), QTime::fromString(q(r[2]), QStringLiteral("HH:mm:ss"))}});
            addArea(db, q(u"大厅"));
            // A1 is occupied from the start with a line of 10, and A2 is free. After the clock
            // moves, A1 must still show occupied with the caption A1:10元.
            addTable(db, QStringLiteral("A1"), q(u"大厅"), q(u"占用"), c.start);
            addTable(db, QStringLiteral("A2"), q(u"大厅"), q(u"空闲"));
            addLine(db, QStringLiteral("A1"), q(u"茶"), Money::fromInt(10));
            Live b(v, c.start);
            // Checked before the reservation is added. A2 can then only show reserved once the
            // board has reached the later slot, whose text is read from the box itself.
            ASSERT_EQ(b.slotBox()->currentIndex(), c.startSlot);
            // A2 is reserved for the slot the clock moves into.
            db.exec(q(u"insert into 预定信息 (手牌号, 预定日期, 时间段, 宾客姓名) values ('A2', :d, :s, '王')"),
                    {{q(u"d"), c.later.date()}, {q(u"s"), b.slotBox()->itemText(c.laterSlot)}});
            // The spies count the requests made by the double-click at the end of each run.
            QSignalSpy open(&b.main, &fd::Tmain::openTableRequested);
            QSignalSpy order(&b.main, &fd::Tmain::orderingRequested);

            // Only the clock moves here; nothing on the board acts until e.act runs.
            v.clock.set(c.later);
            e.act(b);
            EXPECT_EQ(b.dateBox()->date(), c.later.date());
            EXPECT_EQ(b.slotBox()->currentIndex(), c.laterSlot);
            EXPECT_EQ(b.icon(QStringLiteral("A1")), fd::board::IconOccupied);
            EXPECT_EQ(b.item(QStringLiteral("A1"))->text(), QStringLiteral("A1:10元"));
            EXPECT_EQ(b.icon(QStringLiteral("A2")), fd::board::IconReserved);
            // Following the clock must raise no box.
            EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'|').toStdString();

            // The double-click on A1 must ask for ordering and not for opening, which shows the
            // board still treats A1 as occupied after the move.
            b.select(QStringLiteral("A1"));
            b.main.ListViewDblClick(b.main.listView(0));
            EXPECT_EQ(open.count(), 0);
            EXPECT_EQ(order.count(), 1);
            EXPECT_EQ(b.label("Label14"), q(u"占用"));
        }
    }
}

// An explicitly chosen date survives a refresh: with the clock at 16:00, shuaxinmain keeps
// tomorrow, where A1 shows free. The later query names today and slot 1 while the clock reads
// 00:00:01 the next day. It must be taken as asking for the live board: the date follows the
// clock, slot 0 is shown, A1 shows occupied and no message is raised.
TEST_P(LiveBoard, ADateTheOperatorChoseStaysUntilTheCurrentSlotIsAskedFor)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addArea(db, q(u"大厅"));
    addTable(db, QStringLiteral("A1"), q(u"大厅"), q(u"占用"), Venue::DefaultNow);
    const QDateTime start(QDate(2026, 12, 12), QTime(15, 0, 0));
    Live b(v, start);
    const QDate tomorrow = start.date().addDays(1);
    b.dateBox()->setDate(tomorrow);
    v.clock.set(start.addSecs(3600));
    b.main.shuaxinmain();
    EXPECT_EQ(b.dateBox()->date(), tomorrow);
    EXPECT_EQ(b.icon(QStringLiteral("A1")), fd::board::IconFree); // tomorrow's reservations only
    // Choosing today's current slot again is the live board.
    b.dateBox()->setDate(start.date());
    // Date and slot are chosen before the clock passes midnight at the next line, so the query
    // carries a choice the clock has already left.
    b.slotBox()->setCurrentIndex(1);
    v.clock.set(QDateTime(start.date().addDays(1), QTime(0, 0, 1)));
    b.main.Button1Click();
    EXPECT_TRUE(v.messages.isEmpty());
    EXPECT_EQ(b.dateBox()->date(), tomorrow);
    EXPECT_EQ(b.slotBox()->currentIndex(), 0);
    EXPECT_EQ(b.icon(QStringLiteral("A1")), fd::board::IconOccupied);
}

// A background refresh that fails says so once, in the status bar and the error
// log, never in a box; the board carries on when the database answers again.
TEST_P(LiveBoard, TimerReportsAFailureOnceAndCarriesOn)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addArea(db, q(u"大厅"));
    addTable(db, QStringLiteral("A1"), q(u"大厅"), q(u"占用"), Venue::DefaultNow);
    Live b(v, Venue::DefaultNow);
    auto* status = b.main.findChild<QLabel*>(QStringLiteral("StatusPanel2"));
    auto* log = b.main.findChild<QPlainTextEdit*>(QStringLiteral("Memobugrz"));
    const QString logBefore = log->toPlainText();

    // Renaming 手牌表 makes the board's queries fail. clearStatements follows each rename before the
    // board queries again.
    db.execRaw(q(u"alter table 手牌表 rename to 手牌表旧"));
    db.clearStatements();
    b.main.Timer2Timer();
    const QString logAfter = log->toPlainText();
    // The first failing tick writes to Memobugrz and fills StatusPanel2.
    EXPECT_GT(logAfter.size(), logBefore.size());
    EXPECT_FALSE(status->text().isEmpty());
    // Two more failing ticks must add nothing to the log and raise no box.
    for (int tick = 0; tick < 2; ++tick)
        b.main.Timer2Timer();
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'|').toStdString();
    EXPECT_EQ(log->toPlainText(), logAfter);
    ASSERT_NE(b.item(QStringLiteral("A1")), nullptr); // the page keeps what it showed

    // A command the operator gives gets a box with words, never an empty one.
    b.main.shuaxinmain();
    ASSERT_EQ(v.messages.size(), 1);
    EXPECT_TRUE(v.messages[0].startsWith(QStringLiteral("error:")));
    EXPECT_GT(v.messages[0].size(), QStringLiteral("error:").size());
    ASSERT_NE(b.item(QStringLiteral("A1")), nullptr);

    // With the table restored and every table freed, one tick must clear the status text and show
    // A1 free.
    db.execRaw(q(u"alter table 手牌表旧 rename to 手牌表"));
    db.clearStatements();
    db.exec(q(u"update 手牌表 set 使用状态='空闲'"));
    b.main.Timer2Timer();
    EXPECT_TRUE(status->text().isEmpty());
    EXPECT_EQ(b.icon(QStringLiteral("A1")), fd::board::IconFree);
}

// The server ends the board's session under it: the next tick is made on a new
// connection and shows what changed, with no box.
TEST_P(LiveBoard, TimerCarriesOnAfterTheServerDropsTheConnection)
{
    if (engine() != fd::Engine::PostgreSQL)
        GTEST_SKIP() << "a file database has no server to lose";
    Venue v(engine());
    fd::Db& db = v.db();
    addArea(db, q(u"大厅"));
    addTable(db, QStringLiteral("A1"), q(u"大厅"), q(u"空闲"));
    Live b(v, Venue::DefaultNow);
    auto* status = b.main.findChild<QLabel*>(QStringLiteral("StatusPanel2"));
    // The change is made before the connection is dropped, so A1 can only show occupied if a later
    // tick reads it over a new connection.
    db.exec(q(u"update 手牌表 set 使用状态='占用'"));
    // A second connection, built from the keywords in FRONTDESK_TEST_PG, sends
    // pg_terminate_backend for the pid that db reports as its own backend.
    auto admin = fd::Db::openPostgres(fd::PgParams::fromKeywords(QString::fromLocal8Bit(qgetenv("FRONTDESK_TEST_PG"))));
    const qlonglong pid = db.scalar(q(u"select pg_backend_pid()")).toLongLong();
    admin->scalar(q(u"select pg_terminate_backend(:p)"), {{q(u"p"), pid}});

    // Two ticks are given. After them, no box may have been raised, the status must not read
    // ConnectionLostText, and A1 must show occupied.
    for (int tick = 0; tick < 2; ++tick)
        b.main.Timer2Timer();
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'|').toStdString();
    EXPECT_NE(status->text(), QString::fromUtf16(fd::ConnectionLostText));
    EXPECT_EQ(b.icon(QStringLiteral("A1")), fd::board::IconOccupied);
}

// Every change made through another window shows in the selected table's
// details as soon as that window hands back.
TEST_P(LiveBoard, DetailsFollowEveryChange)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addArea(db, q(u"大厅"));
    addTable(db, QStringLiteral("A1"), q(u"大厅"), q(u"空闲"));
    Live b(v, Venue::DefaultNow);
    b.select(QStringLiteral("A1"));
    // The click loads A1's details, and Label14 reads its state.
    b.main.ListViewClick(b.main.listView(0));
    ASSERT_EQ(b.label("Label14"), q(u"空闲"));

    // Opened: the opening window refreshes the one table.
    db.exec(q(u"update 手牌表 set 使用状态='占用', 主牌='A1', 进店时间=:t, 备注='生日' where 手牌号='A1'"),
            {{q(u"t"), Venue::DefaultNow}});
    addLine(db, QStringLiteral("A1"), q(u"茶"), Money::fromInt(20));
    addLine(db, QStringLiteral("A1"), q(u"鱼"), Money::fromInt(88));
    // shuaxindange gets the table and its new state. The two lines give 20 + 88 = 108元 in Label12
    // and two grid rows.
    b.main.shuaxindange(QStringLiteral("A1"), q(u"占用"));
    EXPECT_EQ(b.label("Label14"), q(u"占用"));
    EXPECT_EQ(b.grid()->rowCount(), 2);
    EXPECT_EQ(b.label("Label12"), q(u"餐台：A1  总消费金额：108元"));

    // A return inside the ordering window.
    b.main.ensureSecondaryWindows();
    bool ordered = false;
    // openOrderingWindow blocks in the window's modal loop, so this zero-delay timer runs inside
    // it: it deletes the 鱼 line and rejects. ASSERT_NE here leaves only the lambda, and `ordered`
    // then stays false. After the return, the total reads 20 in the grid, in Label12 and in the
    // caption.
    QTimer::singleShot(0, &b.main, [&] {
        auto* w = qobject_cast<fd::Txiaofei*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        ordered = true;
        db.exec(q(u"delete from 店内消费记录 where 消费项目='鱼'"));
        w->reject();
    });
    b.main.openOrderingWindow(QStringLiteral("A1"), QStringLiteral("A1"));
    EXPECT_TRUE(ordered);
    EXPECT_EQ(b.grid()->rowCount(), 1);
    EXPECT_EQ(b.label("Label12"), q(u"餐台：A1  总消费金额：20元"));
    EXPECT_EQ(b.item(QStringLiteral("A1"))->text(), QStringLiteral("A1:20元"));
    // An occupied table's lines are editable in column 1.
    EXPECT_TRUE(b.grid()->item(0, 1)->isEditable());

    // Settled: the checkout goes back to the current slot. The freed table shows
    // no lines, nothing to edit and not the last guests' note.
    db.exec(q(u"update 手牌表 set 使用状态='空闲', 主牌='', 进店时间=null where 手牌号='A1'"));
    b.main.Button2Click();
    EXPECT_EQ(b.label("Label14"), q(u"空闲"));
    EXPECT_EQ(b.grid()->rowCount(), 0);
    EXPECT_EQ(b.main.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText(), QString());

    // A status change through its window refreshes the board.
    db.exec(q(u"update 手牌表 set 使用状态='脏台' where 手牌号='A1'"));
    b.main.shuaxinmain();
    EXPECT_EQ(b.label("Label14"), q(u"脏台"));
    // For a 脏台 table, no cell in column 1 may be editable. With no rows, the loop checks nothing.
    for (int r = 0; r < b.grid()->rowCount(); ++r)
        EXPECT_FALSE(b.grid()->item(r, 1)->isEditable());
}

TEST_P(LiveBoard, ArrowKeysMoveTheDetailsAndEnterActs)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addArea(db, q(u"大厅"));
    addTable(db, QStringLiteral("A1"), q(u"大厅"), q(u"空闲"));
    addTable(db, QStringLiteral("A2"), q(u"大厅"), q(u"占用"), Venue::DefaultNow);
    Live b(v, Venue::DefaultNow);
    // The window is shown at a set size so the list lays its items out and takes key clicks.
    // Key_Right then goes from A1 to A2.
    b.main.resize(1024, 700);
    b.main.show();
    QListWidget* list = b.main.listView(0);
    QSignalSpy open(&b.main, &fd::Tmain::openTableRequested);
    QSignalSpy order(&b.main, &fd::Tmain::orderingRequested);

    b.select(QStringLiteral("A1"));
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_EQ(b.label("Label13"), QStringLiteral("A2"));
    EXPECT_EQ(b.label("Label14"), q(u"占用"));
    // Return on the occupied A2 asks for ordering, with A2 as the first argument.
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(order.count(), 1);
    EXPECT_EQ(order.at(0).at(0).toString(), QStringLiteral("A2"));

    QTest::keyClick(list, Qt::Key_Left);
    EXPECT_EQ(b.label("Label13"), QStringLiteral("A1"));
    EXPECT_EQ(b.label("Label14"), q(u"空闲"));
    // Enter on the free A1 asks to open it, and the ordering count stays 1.
    QTest::keyClick(list, Qt::Key_Enter);
    ASSERT_EQ(open.count(), 1);
    EXPECT_EQ(open.at(0).at(0).toString(), QStringLiteral("A1"));
    EXPECT_EQ(order.count(), 1);
    b.main.hide();
}

TEST_P(LiveBoard, CaptionsShowWholeTotalsAndTablesSortNaturally)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addArea(db, q(u"大厅"));
    addArea(db, q(u"包间"));
    // Inserted out of order; the list must read A1, A2, A3, A10.
    for (const char* no : {"A10", "A3", "A1", "A2"})
        addTable(db, QString::fromLatin1(no), q(u"大厅"), q(u"占用"), Venue::DefaultNow);
    // A number GBK cannot encode must not empty the board.
    addTable(db, q(u"B\U0001F600"), q(u"包间"), q(u"空闲"));
    addTable(db, QStringLiteral("B2"), q(u"包间"), q(u"空闲"));
    addLine(db, QStringLiteral("A3"), q(u"宴席"), Money::parse(u"12345.5"));
    addLine(db, QStringLiteral("A2"), q(u"茶"), Money::fromInt(150));
    addLine(db, QStringLiteral("A10"), q(u"包场"), Money::parse(u"1234567.25"));
    Live b(v, Venue::DefaultNow);
    b.main.resize(1024, 700);
    b.main.show();
    QListWidget* list = b.main.listView(0);
    QStringList captions;
    for (int i = 0; i < list->count(); ++i)
        captions << list->item(i)->text();
    // A1 has no lines and shows its number only. Totals keep only the fractional digits they need
    // and group thousands, so 12345.5 shows as 12,345.5.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("A1"), QStringLiteral("A2:150元"), QStringLiteral("A3:12,345.5元"),
                                     QStringLiteral("A10:1,234,567.25元")}));
    // Each item must be at least as wide as its caption's text, so even the longest caption is not
    // cut.
    const QFontMetrics metrics(list->font());
    for (int i = 0; i < list->count(); ++i)
        EXPECT_GE(list->visualItemRect(list->item(i)).width(), metrics.horizontalAdvance(list->item(i)->text()))
            << list->item(i)->text().toStdString();
    // The second area's list holds both B tables, the one GBK cannot encode included.
    EXPECT_EQ(b.main.listView(1)->count(), 2);
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'|').toStdString();
    b.main.hide();
}

TEST_P(LiveBoard, NoteOfTheSelectedTable)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addArea(db, q(u"大厅"));
    addTable(db, QStringLiteral("A1"), q(u"大厅"), q(u"占用"), Venue::DefaultNow);
    addTable(db, QStringLiteral("A2"), q(u"大厅"), q(u"空闲"));
    Live b(v, Venue::DefaultNow);
    auto* memo = b.main.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    auto* save = b.main.findChild<QPushButton*>(QStringLiteral("Button8"));
    // Reads 备注 straight from the database, so the test sees what Button8 actually wrote.
    const auto note = [&](const char* no) {
        return db.scalar(q(u"select 备注 from 手牌表 where 手牌号=:n"), {{q(u"n"), QString::fromLatin1(no)}}).toString();
    };

    // Nothing is selected yet, so saving only prompts.
    save->click();
    EXPECT_EQ(v.messages, QStringList{q(u"info:请选择餐台号！！")});

    b.select(QStringLiteral("A1"));
    b.main.ListViewClick(b.main.listView(0));
    memo->setPlainText(q(u"靠窗"));
    v.messages.clear();
    save->click();
    EXPECT_EQ(v.messages, QStringList{q(u"info:手牌：A1备注修改完毕")});
    EXPECT_EQ(note("A1"), q(u"靠窗"));

    // A2 is free, so saving is refused with its state in the message, and 备注 keeps its empty
    // value.
    b.select(QStringLiteral("A2"));
    b.main.ListViewClick(b.main.listView(0));
    memo->setPlainText(q(u"不该写"));
    v.messages.clear();
    save->click();
    EXPECT_EQ(v.messages, QStringList{q(u"info:该餐台目前状态为：空闲，无法修改备注")});
    EXPECT_EQ(note("A2"), QString());
}

FD_INSTANTIATE_BOTH_ENGINES(LiveBoard);

TEST(BoardText, CaptionAmountsAndNaturalOrder)
{
    // Whole amounts show no decimals, the sign is kept, and integer digits are grouped by three:
    // 1234 gives 1,234 and -1234.5 gives -1,234.5.
    const struct { const char16_t* amount; const char16_t* shown; } amounts[] = {
        {u"0", u"0"},           {u"150", u"150"},         {u"1234", u"1,234"},
        {u"12345.5", u"12,345.5"}, {u"1234567.25", u"1,234,567.25"}, {u"-1234.5", u"-1,234.5"},
        {u"-123", u"-123"},
    };
    for (const auto& a : amounts)
        EXPECT_EQ(fd::board::captionAmount(Money::parse(QString::fromUtf16(a.amount))), QString::fromUtf16(a.shown));

    // Each list is in order; every pair compares accordingly.
    const QStringList ordered[] = {
        {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A9"), QStringLiteral("A10"), QStringLiteral("A100"),
         QStringLiteral("B1")},
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("A")},
        {QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("A1B"), QStringLiteral("A1B2")},
        {q(u"包间2"), q(u"包间10"), q(u"大厅1")},
        {QStringLiteral("A01"), QStringLiteral("A1"), QStringLiteral("A002")},
    };
    // Every pair (i, j) in a list is compared, so both orders and each string against itself are
    // checked, and the result must be exactly -1, 0 or 1. Digit runs compare by value (A9 before
    // A10), digits sort before letters, and a prefix sorts first. A01 and A1 have equal value yet
    // still differ, with A01 first.
    for (const QStringList& list : ordered)
        for (int i = 0; i < list.size(); ++i)
            for (int j = 0; j < list.size(); ++j)
                EXPECT_EQ(fd::board::naturalCompare(list[i], list[j]), i < j ? -1 : i > j ? 1 : 0)
                    << list[i].toStdString() << " " << list[j].toStdString();
}

} // namespace
