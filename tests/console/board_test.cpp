/*
 * Exercises the console's table board form, fd::Tmain, on both database engines. The helpers
 * insert areas, tables (手牌表), order lines (店内消费记录) and reservations (预定信息) straight into the
 * venue's database. Board then builds the form at the fixed time Now and refreshes it once. Tests
 * read captions, icon and state roles, labels, grid cells and emitted signals. Since the
 * constructor does the first refresh, data must be inserted before Board is built, and later
 * database changes only show after a refresh, a query or a click handler.
 */
#include "biz/console/board.h"
#include "biz/kitchen/tickets.h"
#include "data/database.h"
#include "forms/console/tmain.h"
#include "support/console.h"

#include <QAction>
#include <QDateEdit>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

using fd::Money;
using fdtest::BothEngines;
using fdtest::Venue;

namespace {

// Noon on a fixed date. The lunch slot 00:00-15:59 used by the reservations below contains it.
const QDateTime Now(QDate(2026, 12, 12), QTime(12, 0, 0));

// Seats 2 guests. An invalid arrival is stored as SQL null rather than as an invalid date-time;
// mainTag goes to 主牌.
void addTable(fd::Db& db, const QString& no, const QString& area, const QString& state, const QString& mainTag = {},
              const QDateTime& arrival = {})
{
    db.exec(QStringLiteral("insert into 手牌表 (手牌号, 包房区域, 使用状态, 主牌, 进店时间, 人数) "
                           "values (:no, :area, :state, :main, :arrival, :n)"),
            {{QStringLiteral("no"), no},
             {QStringLiteral("n"), Money::fromInt(2)},
             {QStringLiteral("area"), area},
             {QStringLiteral("state"), state},
             {QStringLiteral("main"), mainTag},
             {QStringLiteral("arrival"), arrival.isValid() ? fd::SqlValue(arrival) : fd::SqlValue()}});
}

// One unit, with price and amount both set to the given amount. 主牌 is set to the table number, and
// the taste is empty.
void addLine(fd::Db& db, const QString& table, const char* item, const char* amount)
{
    db.exec(QStringLiteral("insert into 店内消费记录 (手牌号, 主牌, 消费项目, 单价, 消费数量, 金额, 口味) "
                           "values (:t, :t, :item, :a, :n, :a, '')"),
            {{QStringLiteral("t"), table}, {QStringLiteral("n"), Money::fromInt(1)}, {QStringLiteral("item"), item}, {QStringLiteral("a"), Money::parse(QString::fromUtf8(amount))}});
}

void addArea(fd::Db& db, const QString& area)
{
    db.exec(QStringLiteral("insert into 包房区域 (包房区域) values (:a)"), {{QStringLiteral("a"), area}});
}

struct Board : fdtest::Console {
    explicit Board(Venue& v) : Console(v, Now)
    {
        // The slots must be loaded before Button2Click, which picks today's current slot from them
        // before refreshing.
        main.loadSlots();
        main.Button2Click(); // today, current slot, refresh
    }
    // The list widget of board page i, counted from 0.
    QListWidget* list(int i) { return main.listView(i); }
    QStringList captions(int i)
    {
        QStringList out;
        for (int r = 0; r < list(i)->count(); ++r)
            out << list(i)->item(r)->text();
        return out;
    }
    // Searches every page and returns nullptr for a table that is not on the board. icon() and
    // select() dereference the result, so they take shown tables only.
    QListWidgetItem* item(const QString& no) { return main.findItem(no); }
    int icon(const QString& no) { return item(no)->data(fd::Tmain::IconRole).toInt(); }
    QString label(const char* name) { return main.findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    // Makes the item current and selected in whichever list holds it, the state a click leaves
    // before the click and popup handlers read it.
    void select(const QString& no)
    {
        QListWidget* l = nullptr;
        QListWidgetItem* it = main.findItem(no, &l);
        l->setCurrentItem(it);
        it->setSelected(true);
    }
};

// Runs each TEST_P once per database engine, through FD_INSTANTIATE_BOTH_ENGINES at the end.
class TableBoard : public BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
    }
};

TEST_P(TableBoard, CaptionsIconsAndTheUnsettledTotal)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addArea(db, QStringLiteral("大厅"));
    addArea(db, QStringLiteral("包间"));
    addTable(db, QStringLiteral("A1"), QStringLiteral("大厅"), QStringLiteral("占用"), QStringLiteral("A1"), Now);
    addTable(db, QStringLiteral("A2"), QStringLiteral("大厅"), QStringLiteral("占用"), QStringLiteral("A2"), Now);
    addTable(db, QStringLiteral("A3"), QStringLiteral("大厅"), QStringLiteral("空闲"));
    addTable(db, QStringLiteral("A4"), QStringLiteral("大厅"), QStringLiteral("停用"));
    addTable(db, QStringLiteral("A5"), QStringLiteral("大厅"), QStringLiteral("脏台"));
    addTable(db, QStringLiteral("A6"), QStringLiteral("大厅"), QStringLiteral("预定"));
    addTable(db, QStringLiteral("A7"), QStringLiteral("大厅"), QStringLiteral("空闲"));
    addTable(db, QStringLiteral("B1"), QStringLiteral("包间"), QStringLiteral("空闲"));
    addLine(db, QStringLiteral("A1"), "宫保鸡丁", "100");
    addLine(db, QStringLiteral("A1"), "茶", "28.5");
    addLine(db, QStringLiteral("A2"), "赠品", "0");
    addLine(db, QStringLiteral("ZZ"), "不明", "1000"); // a line of a table that no longer exists
    // A reservation today in the slot that holds Now, so A7, stored as 空闲, shows as 预定.
    db.exec(QStringLiteral("insert into 预定信息 (手牌号, 预定日期, 时间段, 宾客姓名) values ('A7', :d, :s, '王')"),
            {{QStringLiteral("d"), Now.date()}, {QStringLiteral("s"), u"午市时段：00:00-15:59"}});
    Board b(v);

    // Only A1 shows an amount, 100 + 28.5 = 128.5. A2's only line is 0, so its caption is the bare
    // number.
    EXPECT_EQ(b.captions(0), (QStringList{QStringLiteral("A1:128.5元"), QStringLiteral("A2"), QStringLiteral("A3"),
                                          QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("A6"),
                                          QStringLiteral("A7")}));
    EXPECT_EQ(b.captions(1), QStringList{QStringLiteral("B1")});
    // Icons expected per state: 0 free, 1 reserved, 2 occupied, 20 dirty, 21 disabled. A7's state
    // role reads 预定 although the row stores 空闲.
    const struct { const char* no; int icon; const char16_t* state; } expected[] = {
        {"A1", 2, u"占用"}, {"A2", 2, u"占用"}, {"A3", 0, u"空闲"}, {"A4", 21, u"停用"},
        {"A5", 20, u"脏台"}, {"A6", 1, u"预定"}, {"A7", 1, u"预定"},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(b.icon(QString::fromLatin1(e.no)), e.icon) << e.no;
        EXPECT_EQ(b.item(QString::fromLatin1(e.no))->data(fd::Tmain::StateRole).toString(), QString::fromUtf16(e.state));
        EXPECT_EQ(b.item(QString::fromLatin1(e.no))->data(fd::Tmain::TableNoRole).toString(), QString::fromLatin1(e.no));
    }
    // Only lines of tables that exist count, so ZZ's 1000 is left out: 128.5.
    EXPECT_EQ(b.main.findChild<QLabel*>(QStringLiteral("StatusPanel3"))->text(), QStringLiteral("未结帐金额：128.5元"));
    auto* tabs = b.main.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("大厅"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("包间"));
    // There are only two areas, so the third tab is hidden.
    EXPECT_FALSE(tabs->isTabVisible(2));
}

TEST_P(TableBoard, SortByStateThenNumberAndAtMostTenPages)
{
    Venue v(engine());
    fd::Db& db = v.db();
    for (int i = 1; i <= 11; ++i)
        addArea(db, QStringLiteral("区%1").arg(i));
    const struct { const char* no; const char16_t* state; } tables[] = {
        {"A1", u"空闲"}, {"A2", u"占用"}, {"A10", u"停用"}, {"A3", u"脏台"}, {"A4", u"占用"}, {"A5", u"预定"},
    };
    for (const auto& t : tables)
        addTable(db, QString::fromLatin1(t.no), QStringLiteral("区1"), QString::fromUtf16(t.state));
    addTable(db, QStringLiteral("K1"), QStringLiteral("区11"), QStringLiteral("空闲"));
    // By state, the expected order is occupied (A2, A4), dirty (A3), reserved (A5), disabled
    // (A10), free (A1), with numbers ordered within each state.
    v.session().sz.boardSortOrder = fd::BoardSortOrder::ByState;
    Board b(v);
    EXPECT_EQ(b.captions(0), (QStringList{QStringLiteral("A2"), QStringLiteral("A4"), QStringLiteral("A3"),
                                          QStringLiteral("A5"), QStringLiteral("A10"), QStringLiteral("A1")}));
    auto* tabs = b.main.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    // Ten areas get a page and the eleventh gets none, so K1 in 区11 is not on the board.
    EXPECT_TRUE(tabs->isTabVisible(9));
    EXPECT_EQ(tabs->tabText(9), QStringLiteral("区10"));
    EXPECT_EQ(b.main.findItem(QStringLiteral("K1")), nullptr);

    v.session().sz.boardSortOrder = fd::BoardSortOrder::ByTable;
    b.main.shuaxinmain();
    // By table the order is numeric: A10 comes after A5, not after A1 as plain text ordering would
    // put it. shuaxinmain re-reads the board with the new order.
    EXPECT_EQ(b.captions(0), (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"),
                                          QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("A10")}));
}

TEST_P(TableBoard, ReservationViewShowsAnotherDatesReservations)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addArea(db, QStringLiteral("大厅"));
    addTable(db, QStringLiteral("A1"), QStringLiteral("大厅"), QStringLiteral("占用"), QStringLiteral("A1"), Now);
    addTable(db, QStringLiteral("A2"), QStringLiteral("大厅"), QStringLiteral("空闲"));
    addLine(db, QStringLiteral("A1"), "茶", "10");
    const QDate tomorrow = Now.date().addDays(1);
    db.exec(QStringLiteral("insert into 预定信息 (手牌号, 预定日期, 时间段, 宾客姓名, 宾客电话, 人数, 备注) "
                           "values ('A2', :d, :s, '李四', '138', :n, '靠窗')"),
            {{QStringLiteral("d"), tomorrow}, {QStringLiteral("n"), Money::fromInt(6)}, {QStringLiteral("s"), u"午市时段：00:00-15:59"}});
    Board b(v);
    // Tomorrow's reservation leaves today's board alone.
    EXPECT_EQ(b.icon(QStringLiteral("A2")), 0); // not today's
    b.main.findChild<QDateEdit*>(QStringLiteral("dp1"))->setDate(tomorrow);
    // Querying another date shows only reservation states, and says so once.
    b.main.Button1Click();
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:您查询的非本时间段，只显示餐台预定状态！！")});
    EXPECT_EQ(b.captions(0), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));
    // The occupied A1 shows as free, with no amount in its caption.
    EXPECT_EQ(b.icon(QStringLiteral("A1")), 0);
    EXPECT_EQ(b.icon(QStringLiteral("A2")), 1);
    b.select(QStringLiteral("A2"));
    // Clicking the reserved table fills the detail labels from tomorrow's reservation.
    b.main.ListViewClick(b.list(0));
    EXPECT_EQ(b.label("Label14"), QStringLiteral("预定"));
    EXPECT_EQ(b.label("Label4"), QStringLiteral("姓名：李四"));
    EXPECT_EQ(b.label("Label6"), QStringLiteral("人数：6"));
    // The evening slot of tomorrow holds nothing.
    b.main.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(1);
    b.main.shuaxinmain();
    EXPECT_EQ(b.icon(QStringLiteral("A2")), 0);
    // Button2Click goes back to today's current slot, so A1's amount shows again.
    b.main.Button2Click();
    EXPECT_EQ(b.captions(0), (QStringList{QStringLiteral("A1:10元"), QStringLiteral("A2")}));
}

// The refresh reads the whole venue at once and a page switch reads its area
// alone: both show the same items, and the status bar counts the open lines of
// every known table, shown on a page or not.
TEST_P(TableBoard, APageReadAloneShowsWhatTheWholeRefreshShows)
{
    Venue v(engine());
    fd::Db& db = v.db();
    for (int i = 1; i <= 11; ++i)
        addArea(db, QStringLiteral("区%1").arg(i));
    const struct { const char* no; const char* area; const char16_t* state; } tables[] = {
        {"A1", "区1", u"占用"}, {"A2", "区1", u"空闲"}, {"A3", "区1", u"占用"}, {"B1", "区2", u"占用"},
        {"B2", "区2", u"空闲"}, {"B3", "区2", u"脏台"}, {"K1", "区11", u"占用"},
    };
    for (const auto& t : tables)
        addTable(db, QString::fromLatin1(t.no), QString::fromUtf8(t.area), QString::fromUtf16(t.state),
                 QString::fromLatin1(t.no), Now);
    // A table of no area is on no page, but its lines are open all the same.
    db.exec(QStringLiteral("insert into 手牌表 (手牌号, 使用状态) values ('X1', '占用')"));
    addLine(db, QStringLiteral("A1"), "宫保鸡丁", "1234.5");
    addLine(db, QStringLiteral("A1"), "茶", "0.5");
    addLine(db, QStringLiteral("A3"), "赠品", "0");
    addLine(db, QStringLiteral("B1"), "茶", "20");
    addLine(db, QStringLiteral("K1"), "茶", "7");
    addLine(db, QStringLiteral("X1"), "茶", "3");
    addLine(db, QStringLiteral("ZZ"), "不明", "1000"); // a line of a table that no longer exists
    const QString lunch = QStringLiteral("午市时段：00:00-15:59");
    for (const char* no : {"A2", "B2", "B3"})
        db.exec(QStringLiteral("insert into 预定信息 (手牌号, 预定日期, 时间段, 宾客姓名) values (:n, :d, :s, '王')"),
                {{QStringLiteral("n"), QString::fromLatin1(no)}, {QStringLiteral("d"), Now.date()}, {QStringLiteral("s"), lunch}});
    db.exec(QStringLiteral("insert into 预定信息 (手牌号, 预定日期, 时间段, 宾客姓名) values ('A2', :d, :s, '李')"),
            {{QStringLiteral("d"), Now.date().addDays(1)}, {QStringLiteral("s"), lunch}});
    v.session().sz.boardSortOrder = fd::BoardSortOrder::ByState;
    Board b(v);
    // 1234.5 + 0.5 + 0 + 20 + 7 + 3 = 1265. K1 and X1 count though unshown; ZZ does not.
    EXPECT_EQ(b.main.findChild<QLabel*>(QStringLiteral("StatusPanel3"))->text(), QStringLiteral("未结帐金额：1265元"));

    // Each shown item as caption|state|icon.
    const auto shown = [&](int page) {
        QStringList out;
        for (int r = 0; r < b.list(page)->count(); ++r) {
            const QListWidgetItem* it = b.list(page)->item(r);
            out << QStringLiteral("%1|%2|%3").arg(it->text(), it->data(fd::Tmain::StateRole).toString(),
                                                  it->data(fd::Tmain::IconRole).toString());
        }
        return out;
    };
    // Checks pages 1 and 2 as the full refresh left them, then rebuilds each from its area alone
    // with tianconglistv and checks that nothing changed.
    const auto bothWays = [&](const QStringList& page1, const QStringList& page2) {
        EXPECT_EQ(shown(0), page1);
        EXPECT_EQ(shown(1), page2);
        b.main.tianconglistv(b.list(0), QStringLiteral("区1"));
        b.main.tianconglistv(b.list(1), QStringLiteral("区2"));
        EXPECT_EQ(shown(0), page1);
        EXPECT_EQ(shown(1), page2);
    };
    // The amount shows with a thousands separator, 1,235. A2 and B2 are reserved today; B3's dirty
    // state wins over its reservation.
    bothWays({QStringLiteral("A1:1,235元|占用|2"), QStringLiteral("A3|占用|2"), QStringLiteral("A2|预定|1")},
             {QStringLiteral("B1:20元|占用|2"), QStringLiteral("B3|脏台|20"), QStringLiteral("B2|预定|1")});

    // Tomorrow's lunch: only the reservations show.
    b.main.findChild<QDateEdit*>(QStringLiteral("dp1"))->setDate(Now.date().addDays(1));
    b.main.Button1Click();
    // The expected order here is by table number even with ByState set. Only A2's reservation for
    // tomorrow shows; every other table, occupied or dirty, shows as free.
    bothWays({QStringLiteral("A1|空闲|0"), QStringLiteral("A2|预定|1"), QStringLiteral("A3|空闲|0")},
             {QStringLiteral("B1|空闲|0"), QStringLiteral("B2|空闲|0"), QStringLiteral("B3|空闲|0")});
    // The total still counts today's open lines, whichever date is on view.
    EXPECT_EQ(b.main.findChild<QLabel*>(QStringLiteral("StatusPanel3"))->text(), QStringLiteral("未结帐金额：1265元"));
}

TEST_P(TableBoard, DetailsOfAnOccupiedTable)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addArea(db, QStringLiteral("大厅"));
    // Its 主牌 is A9, not its own number, and it arrived 2 hours 5 minutes 59 seconds before Now.
    addTable(db, QStringLiteral("A1"), QStringLiteral("大厅"), QStringLiteral("占用"), QStringLiteral("A9"),
             Now.addSecs(-(2 * 3600 + 5 * 60 + 59)));
    addLine(db, QStringLiteral("A1"), "宫保鸡丁", "18.5");
    addLine(db, QStringLiteral("A1"), "米饭", "2");
    Board b(v);
    b.select(QStringLiteral("A1"));
    b.main.ListViewClick(b.list(0));
    EXPECT_EQ(b.label("Label13"), QStringLiteral("A1"));
    EXPECT_EQ(b.label("Label2"), QStringLiteral("所属区域：大厅"));
    EXPECT_EQ(b.label("Label14"), QStringLiteral("占用"));
    EXPECT_EQ(b.label("Label15"), QStringLiteral("A9"));
    // The seconds are dropped, so 2:05:59 reads as 2 hours 5 minutes.
    EXPECT_EQ(b.label("Label17"), QStringLiteral("已用时间：2小时5分钟"));
    EXPECT_EQ(b.label("Label6"), QStringLiteral("人数：2"));
    // 18.5 + 2 = 20.5.
    EXPECT_EQ(b.label("Label12"), QStringLiteral("餐台：A1  总消费金额：20.5元"));

    auto* grid = b.main.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    auto* model = qobject_cast<QStandardItemModel*>(grid->model());
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->item(0, 0)->text(), QStringLiteral("宫保鸡丁"));
    EXPECT_EQ(model->item(0, 2)->text(), QStringLiteral("18.5"));
    // Only the taste is editable, and an edit is saved.
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(model->item(0, c)->isEditable(), c == 1) << c;
    // Editing the taste cell writes 口味 straight to the line's database row.
    model->item(0, 1)->setText(QStringLiteral("微辣"));
    EXPECT_EQ(db.scalar(QStringLiteral("select 口味 from 店内消费记录 where 消费项目='宫保鸡丁'")).toString(),
              QStringLiteral("微辣"));

    // A dish whose kitchen ticket a screen marked done shows as served.
    const qlonglong chicken = db.scalar(QStringLiteral("select ID from 店内消费记录 where 消费项目='宫保鸡丁'")).toLongLong();
    // A ticket for the 厨房 screen carrying the chicken line by its ID.
    fd::kitchen::Ticket ticket{0, QStringLiteral("厨房"), QStringLiteral("A1"), QStringLiteral("点菜"), Now, {},
                               {{chicken, QStringLiteral("宫保鸡丁"), Money::fromInt(1), {}, false}}};
    fd::kitchen::recordTickets(db, {ticket});
    // Recorded but not yet marked done, so no tooltip shows.
    b.main.ListViewClick(b.list(0));
    EXPECT_TRUE(model->item(0, 0)->toolTip().isEmpty());
    ASSERT_TRUE(fd::kitchen::markDone(v.session(), QStringLiteral("厨房"),
                                      fd::kitchen::openTickets(db, QStringLiteral("厨房")).at(0).id)
                    .ok());
    b.main.ListViewClick(b.list(0));
    // Only the line whose ticket was marked done shows as served; the rice line keeps no tooltip.
    EXPECT_EQ(model->item(0, 0)->toolTip(), QStringLiteral("已上菜"));
    EXPECT_TRUE(model->item(1, 0)->toolTip().isEmpty());

    // Once the area has a time rate, showing the table works its room charge out
    // again: 2 hours 5 minutes, by started hours at 20.
    db.exec(QStringLiteral("insert into 计时设置 (名称,计费时间片,不足计费单位的计算方法,多少分钟内特殊价格) "
                           "values ('小时',:n,'按一个计费单位',:z)"),
            {{QStringLiteral("n"), Money::fromInt(60)}, {QStringLiteral("z"), Money()}});
    db.exec(QStringLiteral("insert into 计费时间段 (名称,开始时间,结束时间,单价) values ('小时',:s,:e,:p)"),
            {{QStringLiteral("s"), QStringLiteral("00:00:00")}, {QStringLiteral("e"), QStringLiteral("24:00:00")},
             {QStringLiteral("p"), Money::fromInt(20)}});
    // The room charge line starts at 0 and is recomputed when the table is shown.
    addLine(db, QStringLiteral("A1"), "房间费", "0");
    auto roomCharge = [&] {
        return Money::fromVariant(db.scalar(QStringLiteral("select 金额 from 店内消费记录 where 消费项目='房间费'")));
    };
    b.main.ListViewClick(b.list(0));
    EXPECT_EQ(roomCharge(), Money()); // the area has no time rate yet
    db.exec(QStringLiteral("update 包房区域 set 计时标准='小时'"));
    b.main.ListViewClick(b.list(0));
    // 2 hours 5 minutes is 3 started hours, and 3 × 20 = 60.
    EXPECT_EQ(roomCharge(), Money::fromInt(60));
}

TEST_P(TableBoard, DoubleClickChecksStaleStateAndRights)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addArea(db, QStringLiteral("大厅"));
    addTable(db, QStringLiteral("A1"), QStringLiteral("大厅"), QStringLiteral("空闲"));
    addTable(db, QStringLiteral("A2"), QStringLiteral("大厅"), QStringLiteral("脏台"));
    Board b(v);
    QSignalSpy open(&b.main, &fd::Tmain::openTableRequested);
    QSignalSpy order(&b.main, &fd::Tmain::orderingRequested);
    QSignalSpy status(&b.main, &fd::Tmain::statusWindowRequested);

    b.select(QStringLiteral("A1"));
    // A free table asks to be opened, with its number as the first argument.
    b.main.ListViewDblClick(b.list(0));
    ASSERT_EQ(open.count(), 1);
    EXPECT_EQ(open.at(0).at(0).toString(), QStringLiteral("A1"));

    // Another workstation opened A1 meanwhile.
    db.exec(QStringLiteral("update 手牌表 set 使用状态='占用', 主牌='A1' where 手牌号='A1'"));
    b.select(QStringLiteral("A1"));
    b.main.ListViewDblClick(b.list(0));
    // The handler rereads the state: it reports the stale board, asks for ordering on A1, and
    // refreshes the item to occupied.
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:当前手牌状态没有刷新，该手牌已经在其他地点更换了状态")});
    ASSERT_EQ(order.count(), 1);
    EXPECT_EQ(order.at(0).at(1).toString(), QStringLiteral("A1"));
    EXPECT_EQ(b.icon(QStringLiteral("A1")), 2); // refreshed

    // With rights group 1 set to "10", ordering on an occupied table is refused with a message,
    // and no second signal is emitted.
    v.session().op.rights[1] = QStringLiteral("10");
    v.messages.clear();
    b.select(QStringLiteral("A1"));
    b.main.ListViewDblClick(b.list(0));
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:该操作员没有该权限")});
    EXPECT_EQ(order.count(), 1);

    b.select(QStringLiteral("A2"));
    b.main.ListViewDblClick(b.list(0));
    ASSERT_EQ(status.count(), 1);
    // A dirty table asks for the status window, with its state as the second argument.
    EXPECT_EQ(status.at(0).at(1).toString(), QStringLiteral("脏台"));
}

TEST_P(TableBoard, PopupByStoredStateAndRefreshOne)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addArea(db, QStringLiteral("大厅"));
    addTable(db, QStringLiteral("A1"), QStringLiteral("大厅"), QStringLiteral("空闲"));
    Board b(v);
    b.select(QStringLiteral("A1"));
    // For a free table the menu shows N8 and hides N10 and N11.
    ASSERT_TRUE(b.main.PopupMenu1Popup(b.list(0)));
    EXPECT_TRUE(b.main.command(QStringLiteral("N8"))->isVisible());
    EXPECT_FALSE(b.main.command(QStringLiteral("N10"))->isVisible());
    EXPECT_FALSE(b.main.command(QStringLiteral("N11"))->isVisible());

    // This workstation opens it and refreshes the one table: no stale message after.
    db.exec(QStringLiteral("update 手牌表 set 使用状态='占用', 主牌='A1' where 手牌号='A1'"));
    // Refreshing the one table with its new state keeps the board in step, so the popup below
    // finds nothing stale.
    b.main.shuaxindange(QStringLiteral("A1"), QStringLiteral("占用"));
    EXPECT_EQ(b.icon(QStringLiteral("A1")), 2);
    b.select(QStringLiteral("A1"));
    // With rights "01", the menu for the occupied table shows N10 but disables it, and disables
    // N52, while N11 stays enabled.
    v.session().op.rights[1] = QStringLiteral("01");
    ASSERT_TRUE(b.main.PopupMenu1Popup(b.list(0)));
    EXPECT_TRUE(v.messages.isEmpty());
    EXPECT_FALSE(b.main.command(QStringLiteral("N8"))->isVisible());
    EXPECT_TRUE(b.main.command(QStringLiteral("N10"))->isVisible());
    EXPECT_TRUE(b.main.command(QStringLiteral("N11"))->isEnabled());
    EXPECT_FALSE(b.main.command(QStringLiteral("N10"))->isEnabled());
    EXPECT_FALSE(b.main.command(QStringLiteral("N52"))->isEnabled());
}

FD_INSTANTIATE_BOTH_ENGINES(TableBoard);

// Each slot is written as name:start-end, and a time matches the slot whose range holds it, ends
// included.
TEST(BoardSlots, CurrentSlotOfTheNewRule)
{
    const QStringList slots_ = {QStringLiteral("早餐:06:00:00-09:59:59"), QStringLiteral("午餐:10:00:00-14:59:59"),
                                QStringLiteral("晚餐:15:00:00-20:59:59"), QStringLiteral("夜宵:21:00:00-23:59:59")};
    EXPECT_EQ(fd::board::currentSlotIndex(slots_, QTime(6, 0, 0)), 0);
    EXPECT_EQ(fd::board::currentSlotIndex(slots_, QTime(14, 59, 59)), 1);
    EXPECT_EQ(fd::board::currentSlotIndex(slots_, QTime(15, 0, 0)), 2);
    EXPECT_EQ(fd::board::currentSlotIndex(slots_, QTime(23, 30, 0)), 3);
    // 03:00 is in no slot, and an empty list has none: both give 0.
    EXPECT_EQ(fd::board::currentSlotIndex(slots_, QTime(3, 0, 0)), 0); // none: 0
    EXPECT_EQ(fd::board::currentSlotIndex(QStringList{}, QTime(3, 0, 0)), 0);
    // With no opening time only the label prefix is shown.
    EXPECT_EQ(fd::board::elapsedText(QDateTime(), Now), QStringLiteral("已用时间："));
    // A workstation whose clock is behind the one that opened the table.
    EXPECT_EQ(fd::board::elapsedText(Now.addSecs(65 * 60), Now), QStringLiteral("已用时间：0小时0分钟"));
    // 59 seconds is under a minute, so it reads as 0 minutes.
    EXPECT_EQ(fd::board::elapsedText(Now.addSecs(-59), Now), QStringLiteral("已用时间：0小时0分钟"));
}

} // namespace
