/*
 * Tests the dine-in ordering code in two ways: through the row arithmetic and business functions
 * in fd::dinein, and through the Txiaofei window as a cashier would use it. Each window test seeds
 * a menu with setUpMenu and then builds an Ordering. Ordering fixes the clock, shows the
 * technician column, and wires the window to a Tguadan_mima prompt and a scripted technician
 * chooser. Rows are read back from the database through tableRows, so the expectations check what
 * was written, not only what the window shows. Modal dialogs are answered by zero-delay timers
 * queued before the call that opens them, and the OrderingWindow cases run once per database
 * engine.
 */
#include "biz/dinein/ordering.h"
#include "common/money.h"
#include "data/database.h"
#include "forms/common/tguadan_mima.h"
#include "forms/dinein/tftuidan_yuanyin.h"
#include "forms/dinein/txiaofei.h"
#include "forms/dinein/txuanze_jishi.h"
#include "support/statementcut.h"
#include "support/venue.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using fd::Money;
using fdtest::BothEngines;
using fdtest::Venue;

namespace {

// Builds Money from a UTF-8 literal so the tables below can hold decimal values as text without
// losing digits.
Money m(const char* s) { return Money::parse(QString::fromUtf8(s)); }
// Fixed ordering time that prepared() puts on the venue clock, so written timestamps and the
// return requests built from Now agree.
const QDateTime Now(QDate(2026, 12, 12), QTime(19, 0, 0));

TEST(OrderRows, AmountsStockAndCommission)
{
    const struct { const char* price; const char* qty; const char* cost; const char* perUnit;
                   const char* amount; const char* stock; const char* commission; } cases[] = {
        {"2.4445", "0.5", "1", "0", "1.2222", "0.5", "0"},
        {"18.50", "2", "7.25", "0", "37", "14.5", "0"},
        {"88", "1.5", "0.3333", "12.5", "132", "0.5", "18.75"},
        {"0.0003", "0.5", "0.0003", "0.0003", "0.0002", "0.0002", "0.0002"},
        {"10", "-2", "3", "0", "-20", "-6", "0"},
    };
    // Each case is streamed with its price and quantity, so a failing row can be identified among
    // the five.
    for (const auto& c : cases) {
        const fd::dinein::RowAmounts a = fd::dinein::rowAmounts(m(c.price), m(c.qty), m(c.cost), m(c.perUnit));
        EXPECT_EQ(a.amount.toString(), QString::fromLatin1(c.amount)) << c.price << " x " << c.qty;
        EXPECT_EQ(a.stockAmount.toString(), QString::fromLatin1(c.stock)) << c.price << " x " << c.qty;
        EXPECT_EQ(a.commission.toString(), QString::fromLatin1(c.commission)) << c.price << " x " << c.qty;
    }
}

// Seeds four categories and five items. Two fixtures are hidden from the ordering lists: 花生 in 配料
// and the 房间费 row, which has only a name and number. Two technicians of different grades and a
// commission only for the 高级 grade on 足浴 let the tests tell the two grades apart. Two tables, one
// 占用 and one 预定, cover both starting states.
void setUpMenu(fd::Db& db)
{
    db.exec(QStringLiteral("insert into 美容类别 (类别, 是否参与打折, 后厨打印机, 是否需要服务生) values "
                           "('热菜', '是', '厨房', '不需要'), ('酒水', '否', '', '不需要'), ('足疗', '是', '', '需要'), "
                           "('配料', '否', '', '不需要')"));
    const struct { const char* name; const char* code; const char* cat; const char* price; const char* pinyin;
                   const char* tracked; const char* stock; const char* cost; } items[] = {
        {"宫保鸡丁", "0001", "热菜", "18.5", "gbjd", "否", "99999999", "6"}, // an unlimited estimate
        {"啤酒", "0002", "酒水", "8", "pj", "是", "2", "3"},
        {"足浴", "0003", "足疗", "88", "zy", "否", "99999999", "0"},
        {"花生", "0004", "配料", "1", "hs", "是", "100", "0.5"},
        {"无编号", "", "热菜", "5", "wbh", "否", "99999999", "0"},
    };
    // The bound values go through m() for price, stock and cost, so the database receives Money
    // rather than text.
    for (const auto& i : items)
        db.exec(QStringLiteral("insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格, 项目拼音, 参与库存计算, 当前库存, 单位成本) "
                               "values (:n, :c, :cat, :p, :py, :t, :s, :cost)"),
                {{QStringLiteral("n"), QString::fromUtf8(i.name)}, {QStringLiteral("c"), QString::fromUtf8(i.code)},
                 {QStringLiteral("cat"), QString::fromUtf8(i.cat)}, {QStringLiteral("p"), m(i.price)},
                 {QStringLiteral("py"), QString::fromUtf8(i.pinyin)}, {QStringLiteral("t"), QString::fromUtf8(i.tracked)},
                 {QStringLiteral("s"), m(i.stock)}, {QStringLiteral("cost"), m(i.cost)}});
    // Only name and number are set here; the listing test expects this row never to appear.
    db.exec(QStringLiteral("insert into 服务项目 (项目名称, 项目编号) values ('房间费', '9999')"));
    db.exec(QStringLiteral("insert into 服务员列表 (姓名, 职称, 状态) values ('小王', '高级', '闲'), ('小李', '初级', '闲')"));
    // Only the 高级 grade has a commission for 足浴, so choosing 小李 (初级) later finds none.
    db.exec(QStringLiteral("insert into 服务项目提成 (项目名称, 技师类型, 提成) values ('足浴', '高级', :c)"),
            {{QStringLiteral("c"), m("12.5")}});
    db.exec(QStringLiteral("insert into 手牌表 (手牌号, 使用状态, 主牌) values ('A1', '占用', 'A1'), ('A2', '预定', '')"));
    db.exec(QStringLiteral("insert into 口味 (口味编号, 口味) values (1, '微辣')"));
    // The seed mode refuses any quantity above the stock, estimates included.
    db.exec(QStringLiteral("update 库存减少模式 set 允许负数='是'"));
}

// Answers the technician question with whatever the test set.
struct Technicians : fd::TechnicianChooser {
    // An empty answer stands for a cancelled chooser; the test at 230 expects nothing to be added
    // then.
    QString chooseTechnician() override { return technician; }
    QString technician = QStringLiteral("小王");
};

// Test harness around one Txiaofei window. Members are built in declaration order: technicians,
// then prompt, then window. This order matters because the window is handed the addresses of both.
// prepared(v) runs inside prompt's initializer, so the clock and the technician column are set
// before the window is constructed.
struct Ordering {
    explicit Ordering(Venue& v, const char* table = "A1", const char* mainTag = "A1")
        : prompt(prepared(v)), window(v.session(), &prompt, nullptr, &technicians), technician(technicians.technician)
    {
        window.tableNo = QString::fromLatin1(table);
        window.mainTag = QString::fromLatin1(mainTag);
        // refreshes and slotResets count the two signals, so tests can check how often a commit or
        // a table change was announced.
        QObject::connect(&window, &fd::Txiaofei::boardChanged, &window, [this] { ++refreshes; });
        QObject::connect(&window, &fd::Txiaofei::currentSlotWanted, &window, [this] { ++slotResets; });
        window.show();
    }
    ~Ordering() { window.hide(); }
    // The venue's session at the ordering time, with the technician column shown.
    static fd::Session& prepared(Venue& v)
    {
        // Ordering time is pinned to Now so rows written by the window carry a known time.
        v.clock.set(Now);
        v.session().sz.showTechnician = fd::TechnicianColumn::Shown;
        return v.session();
    }
    // Works like the cashier: picks the item, types the quantity in Edit1 and presses Button1.
    // Refusals show up in v.messages, not as return values.
    void add(const char* item, const char* qty = "1")
    {
        window.selectItem(QString::fromUtf8(item));
        window.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QString::fromUtf8(qty));
        window.Button1Click();
    }
    // Returns the first column of every top-level entry in ListView1, which is the item list the
    // search and category box filter.
    QStringList listed()
    {
        QStringList out;
        auto* list = window.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0);
        return out;
    }
    Technicians technicians;
    fd::Tguadan_mima prompt;
    fd::Txiaofei window;
    // Alias of technicians.technician, so a test can change the next chooser answer through
    // o.technician.
    QString& technician;
    int refreshes = 0;
    int slotResets = 0;
};

// Reads the rows of one table back from the database, independent of the window's own grid.
std::vector<fd::dinein::OrderRow> rows(fd::Db& db, const char* table = "A1")
{
    return fd::dinein::tableRows(db, QString::fromLatin1(table));
}

class OrderingWindow : public BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
    }
};

// Category box and list skip 配料 and the 房间费 item. Searching "000" matches by number: 0001, 0002
// and 0003, but not 花生's 0004, so the expected count is 3.
TEST_P(OrderingWindow, ListsLeaveOutIngredientsAndTheRoomCharge)
{
    Venue v(engine());
    setUpMenu(v.db());
    Ordering o(v);
    auto* cats = o.window.findChild<QComboBox*>(QStringLiteral("ComboBox2"));
    QStringList catNames;
    for (int i = 0; i < cats->count(); ++i)
        catNames << cats->itemText(i);
    EXPECT_EQ(catNames, (QStringList{QStringLiteral("全部"), QStringLiteral("热菜"), QStringLiteral("酒水"),
                                     QStringLiteral("足疗")}));
    EXPECT_FALSE(o.listed().contains(QStringLiteral("花生")));
    EXPECT_FALSE(o.listed().contains(QStringLiteral("房间费")));
    EXPECT_TRUE(o.listed().contains(QStringLiteral("宫保鸡丁")));
    auto* search = o.window.findChild<QLineEdit*>(QStringLiteral("Edit2"));
    search->setText(QStringLiteral("gb"));
    o.window.Edit2Change();
    EXPECT_EQ(o.listed(), QStringList{QStringLiteral("宫保鸡丁")});
    search->setText(QStringLiteral("000"));
    o.window.Edit2Change();
    EXPECT_EQ(o.listed().size(), 3); // by number, still without 花生 (0004)
}

// After an item is added from a search, the search box is cleared. The list then shows the
// category that was selected before the search, whether that is the whole list or one category.
TEST_P(OrderingWindow, TheListShowsTheCategoryAgainAfterASearchedDishIsAdded)
{
    Venue v(engine());
    setUpMenu(v.db());
    Ordering o(v);
    auto* search = o.window.findChild<QLineEdit*>(QStringLiteral("Edit2"));
    auto* cats = o.window.findChild<QComboBox*>(QStringLiteral("ComboBox2"));
    const QStringList all = o.listed();
    // Searched from the whole list, then from a chosen category.
    search->setText(QStringLiteral("pj"));
    o.window.Edit2Change();
    o.add("啤酒");
    EXPECT_EQ(search->text(), QString());
    EXPECT_EQ(o.listed(), all);

    // 热菜 is chosen so the searched item, 啤酒 in 酒水, is outside the category. This proves the list
    // goes back to the category and not to the search result.
    cats->setCurrentText(QStringLiteral("热菜"));
    o.window.ComboBox2Change();
    const QStringList hot = o.listed();
    ASSERT_TRUE(hot.contains(QStringLiteral("宫保鸡丁")));
    ASSERT_FALSE(hot.contains(QStringLiteral("啤酒")));
    search->setText(QStringLiteral("pj"));
    o.window.Edit2Change();
    EXPECT_EQ(o.listed(), QStringList{QStringLiteral("啤酒")});
    o.add("啤酒");
    EXPECT_EQ(o.listed(), hot);
    // Emptying the box by hand shows the category too.
    search->setText(QStringLiteral("gb"));
    o.window.Edit2Change();
    search->clear();
    o.window.Edit2Change();
    EXPECT_EQ(o.listed(), hot);
    // Two 啤酒 rows were added across the two searches; clearing the box by hand must not add any.
    EXPECT_EQ(rows(v.db()).size(), 2u);
}

// Worked values: 宫保鸡丁 18.5 x 2 = 37 with stock amount 6 x 2 = 12. 足浴 88 x 1.5 = 132 with
// commission 12.5 x 1.5 = 18.75 for the 高级 technician 小王. The test also expects the chosen
// technician to be marked 忙.
TEST_P(OrderingWindow, AddingRowsWithTheirValues)
{
    Venue v(engine());
    setUpMenu(v.db());
    Ordering o(v);
    o.add("宫保鸡丁", "2");
    o.add("足浴", "1.5");
    const auto r = rows(v.db());
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].amount.toString(), QStringLiteral("37"));
    EXPECT_EQ(r[0].state, QStringLiteral("即起"));
    EXPECT_EQ(r[0].newOld, QStringLiteral("新单"));
    // A fresh row can be returned in full: returnable starts equal to the quantity.
    EXPECT_EQ(r[0].returnable.toString(), QStringLiteral("2"));
    EXPECT_EQ(r[0].discount, QStringLiteral("是"));
    EXPECT_EQ(r[1].technician, QStringLiteral("小王"));
    EXPECT_EQ(r[1].amount.toString(), QStringLiteral("132"));
    fd::Sql q(v.db(), QStringLiteral("select * from 店内消费记录 order by ID"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("打印机")), QStringLiteral("厨房"));
    EXPECT_EQ(q.money(QStringLiteral("库存金额")).toString(), QStringLiteral("12"));
    EXPECT_EQ(q.text(QStringLiteral("主牌")), QStringLiteral("A1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.money(QStringLiteral("提成")).toString(), QStringLiteral("18.75"));
    EXPECT_EQ(v.db().scalar(QStringLiteral("select 状态 from 服务员列表 where 姓名='小王'")).toString(), QStringLiteral("忙"));

    // No commission for the grade: said, and the row carries 0.
    o.technician = QStringLiteral("小李");
    o.add("足浴");
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:没有找到该服务和该技术级别对应的提成金额")});
    EXPECT_EQ(rows(v.db()).back().technician, QStringLiteral("小李"));
    // Cancelling the chooser adds nothing.
    o.technician.clear();
    o.add("足浴");
    // Still 3: the cancelled chooser and the earlier rows; the 小李 row counts even without a
    // commission.
    EXPECT_EQ(rows(v.db()).size(), 3u);
    // Refusals before anything is written.
    v.messages.clear();
    // A non-numeric quantity and an item with an empty number are both refused with a message. The
    // row count checked below shows nothing was written.
    o.add("宫保鸡丁", "两");
    o.add("无编号");
    EXPECT_EQ(v.messages, (QStringList{QStringLiteral("info:“两”不是有效的数值"), QStringLiteral("info:该项目编号为空")}));
    EXPECT_EQ(rows(v.db()).size(), 3u);
}

// Three settings in turn. In mode 点单 with negatives off, a quantity over stock is refused with a
// hint. With negatives on, a tracked item asks for confirmation first. An untracked item (宫保鸡丁,
// 参与库存计算='否') asks nothing.
TEST_P(OrderingWindow, StockChecksByMode)
{
    Venue v(engine());
    setUpMenu(v.db());
    fd::Db& db = v.db();
    Ordering o(v);
    // 点单, negative not allowed: 3 of a stock of 2 is refused.
    db.exec(QStringLiteral("update 库存减少模式 set 模式='点单', 允许负数='否'"));
    o.add("啤酒", "3");
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:点单数量大于库存数量（啤酒库存2），请在 库存管理→商品采购 中入库，"
                                                     "或在 基础资料→基础资料设置→报表设置 中勾选“允许为负数”")});
    EXPECT_TRUE(rows(db).empty());
    // Negative allowed: a stocked item asks first; cancelling adds nothing.
    db.exec(QStringLiteral("update 库存减少模式 set 允许负数='是'"));
    v.messages.clear();
    // v.confirmAnswer scripts the answer to the confirmation; false means the cashier declined.
    v.confirmAnswer = false;
    o.add("啤酒", "3");
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("confirm:库存估清数量要小于点单数量，确实要继续吗？")});
    EXPECT_TRUE(rows(db).empty());
    v.confirmAnswer = true;
    o.add("啤酒", "3");
    EXPECT_EQ(rows(db).size(), 1u);
    // Not stocked: no question at all.
    v.messages.clear();
    o.add("宫保鸡丁", "3");
    EXPECT_TRUE(v.messages.isEmpty());
}

// An estimate of 1 sells once: the second portion is refused when it is added,
// whatever the stock switches say, and telling where the estimate is set.
TEST_P(OrderingWindow, AnEstimateOfOneSellsOnce)
{
    Venue v(engine());
    setUpMenu(v.db());
    fd::Db& db = v.db();
    // Lowers the estimate from the unlimited seed to 1, so a second portion is over the limit.
    db.exec(QStringLiteral("update 服务项目 set 当前库存=:n where 项目名称='宫保鸡丁'"), {{QStringLiteral("n"), m("1")}});
    const auto estimate = [&] {
        return db.scalarMoney(QStringLiteral("select 当前库存 from 服务项目 where 项目名称='宫保鸡丁'")).toString();
    };
    const QString none = QStringLiteral("info:宫保鸡丁估清数量不足（剩余0），请在 库存管理→菜品估清 中设置");
    {
        Ordering o(v);
        o.add("宫保鸡丁");
        // The second add is refused even though the first row is uncommitted and the stored
        // estimate still reads 1.
        o.add("宫保鸡丁"); // the first is not committed yet, but is counted
        EXPECT_EQ(v.messages, QStringList{none});
        EXPECT_EQ(estimate(), QStringLiteral("1"));
        // Closing commits the row, which lowers the stored estimate from 1 to 0 and hides the
        // window.
        o.window.BitBtn3Click();
        EXPECT_FALSE(o.window.isVisible());
    }
    EXPECT_EQ(estimate(), QStringLiteral("0"));
    // With the estimate at 0, a new window refuses the item under both values of 允许负数, so the
    // estimate check does not depend on that switch.
    for (const char* allowNegative : {"是", "否"}) {
        db.exec(QStringLiteral("update 库存减少模式 set 允许负数=:a"), {{QStringLiteral("a"), QString::fromUtf8(allowNegative)}});
        v.messages.clear();
        Ordering o(v, "A1", "A1");
        o.add("宫保鸡丁");
        EXPECT_EQ(v.messages, QStringList{none}) << allowNegative;
    }
    // Only the one committed row exists after all the refusals.
    EXPECT_EQ(rows(db).size(), 1u);
}

// Another station took the last portion while the window was open: closing it
// is refused, nothing goes to the kitchen, and the window stays to change the row.
TEST_P(OrderingWindow, ClosingPastTheEstimateKeepsTheWindowOpen)
{
    Venue v(engine());
    setUpMenu(v.db());
    fd::Db& db = v.db();
    db.exec(QStringLiteral("update 服务项目 set 当前库存=:n where 项目名称='宫保鸡丁'"), {{QStringLiteral("n"), m("1")}});
    Ordering o(v);
    o.add("宫保鸡丁");
    // Simulates another station using the last portion after this row was added but before it is
    // committed.
    db.exec(QStringLiteral("update 服务项目 set 当前库存=:n where 项目名称='宫保鸡丁'"), {{QStringLiteral("n"), m("0")}});
    o.window.BitBtn3Click();
    EXPECT_TRUE(o.window.isVisible());
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:宫保鸡丁估清数量不足（剩余0），请在 库存管理→菜品估清 中设置")});
    EXPECT_EQ(rows(db).at(0).newOld, QStringLiteral("新单"));
    // No 厨显单 rows and no boardChanged signal: the failed close sent nothing on.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from 厨显单")).toInt(), 0);
    EXPECT_EQ(o.refreshes, 0);
}

// Ordering at a 预定 table turns it 占用 and emits currentSlotWanted once. An empty main tag is
// refused with a message.
TEST_P(OrderingWindow, AReservedTableBecomesOccupied)
{
    Venue v(engine());
    setUpMenu(v.db());
    Ordering o(v, "A2", "A2");
    o.add("宫保鸡丁");
    EXPECT_EQ(v.db().scalar(QStringLiteral("select 使用状态 from 手牌表 where 手牌号='A2'")).toString(), QStringLiteral("占用"));
    EXPECT_EQ(o.slotResets, 1);
    Ordering noMain(v, "A1", "");
    noMain.add("宫保鸡丁");
    EXPECT_EQ(v.messages.back(), QStringLiteral("info:主牌不能为空"));
}

// Adding a technician's item to a reserved table writes three things; a failure
// after any statement of the step leaves none of them.
TEST_P(OrderingWindow, AddingIsAllOrNothing)
{
    Venue v(engine());
    setUpMenu(v.db());
    fd::Db& db = v.db();
    v.clock.set(Now);
    fd::dinein::AddRowRequest request;
    request.tableNo = request.mainTag = QStringLiteral("A2");
    request.itemName = QStringLiteral("足浴");
    request.quantity = m("1");
    request.technician = QStringLiteral("小王");
    // Snapshot of the three effects: A2's row count, 小王's status and A2's table state.
    auto state = [&] {
        return QStringList{QString::number(rows(db, "A2").size()),
                           db.scalar(QStringLiteral("select 状态 from 服务员列表 where 姓名='小王'")).toString(),
                           db.scalar(QStringLiteral("select 使用状态 from 手牌表 where 手牌号='A2'")).toString()};
    };
    const QStringList before = state();
    ASSERT_EQ(before, (QStringList{QStringLiteral("0"), QStringLiteral("闲"), QStringLiteral("预定")}));
    const QStringList done{QStringLiteral("1"), QStringLiteral("忙"), QStringLiteral("占用")};
    bool cut = true;
    for (int failAt = 1; cut; ++failAt) {
        ASSERT_LT(failAt, 50) << "the step never finished";
        fdtest::FailAtStatement failure(db, failAt);
        try {
            const auto added = fd::dinein::addRow(v.session(), request);
            EXPECT_TRUE(added.ok()) << added.text().toStdString();
        } catch (const fd::DbError&) {
            // A thrown DbError is expected only when the failure actually fired on this pass.
            EXPECT_TRUE(failure.cut());
        }
        cut = failure.cut();
        // A cut finds nothing written, or, after the commit's own statement,
        // everything: never a part.
        if (cut && state() != before) {
            EXPECT_EQ(state(), done) << "cut after statement " << failAt;
            break;
        }
    }
    // Reached either after the break above or after a pass with no cut, where addRow ran to its
    // end.
    EXPECT_EQ(state(), done);
    EXPECT_EQ(rows(db, "A2")[0].technician, QStringLiteral("小王"));
}

// Worked values: 5 x 18.5 first, gift on makes the amount 0 and the label 不赠. Changing the
// quantity to 4 keeps the row free. Gift off gives 4 x 18.5 = 74. Editing the grid's quantity cell
// to 5 gives 92.5 and returnable 5.
TEST_P(OrderingWindow, GiftsReturnsAndQuantityEdits)
{
    Venue v(engine());
    setUpMenu(v.db());
    fd::Db& db = v.db();
    Ordering o(v);
    o.add("宫保鸡丁", "5");
    const qlonglong id = rows(db)[0].id;
    // Gift on and off.
    auto* gift = o.window.findChild<QPushButton*>(QStringLiteral("BitBtn2"));
    EXPECT_EQ(gift->text(), QStringLiteral("赠菜"));
    o.window.BitBtn2Click();
    EXPECT_EQ(rows(db)[0].amount.toString(), QStringLiteral("0"));
    EXPECT_EQ(gift->text(), QStringLiteral("不赠"));
    EXPECT_EQ(o.window.gridModel()->item(0, 1)->text(), QStringLiteral("宫保鸡丁（赠）"));
    // A free row stays free when its quantity changes.
    EXPECT_TRUE(fd::dinein::changeQuantity(v.session(), {id, m("4")}).ok());
    EXPECT_EQ(rows(db)[0].amount.toString(), QStringLiteral("0"));
    o.window.BitBtn2Click();
    EXPECT_EQ(rows(db)[0].amount.toString(), QStringLiteral("74"));
    EXPECT_EQ(o.window.gridModel()->item(0, 1)->text(), QStringLiteral("宫保鸡丁"));
    EXPECT_EQ(rows(db)[0].gift, QStringLiteral("否"));
    // A new row's quantity is edited in the grid.
    auto* model = o.window.gridModel();
    // Setting the model item's text is enough: the test expects the edit to reach the database
    // without any further call.
    model->item(0, 3)->setText(QStringLiteral("5"));
    EXPECT_EQ(rows(db)[0].amount.toString(), QStringLiteral("92.5"));
    EXPECT_EQ(rows(db)[0].returnable.toString(), QStringLiteral("5"));

    // Committed: the quantity is refused, a return of 2 of 5 works, 4 more is refused.
    db.exec(QStringLiteral("update 店内消费记录 set 新老='老单'"));
    EXPECT_EQ(fd::dinein::changeQuantity(v.session(), {id, m("3")}).text(), QStringLiteral("历史订单不能修改数量，请进行退单或者重新点菜"));
    // Returning 2 of 5 adds a row of -2 with amount 2 x -18.5 = -37, carries the reason in the 口味
    // field, and lowers the original's returnable to 3. A later return of 4 exceeds those 3 and is
    // refused.
    EXPECT_TRUE(fd::dinein::returnRow(v.session(), {id, m("2"), QStringLiteral("太咸"), Now, 1, {}}).ok());
    auto r = rows(db);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].returnable.toString(), QStringLiteral("3"));
    EXPECT_EQ(r[1].quantity.toString(), QStringLiteral("-2"));
    EXPECT_EQ(r[1].amount.toString(), QStringLiteral("-37"));
    EXPECT_EQ(r[1].taste, QStringLiteral("太咸"));
    EXPECT_EQ(r[1].returned, QStringLiteral("退菜"));
    EXPECT_EQ(r[1].state, QStringLiteral("退菜"));
    EXPECT_EQ(r[1].newOld, QStringLiteral("新单"));
    EXPECT_EQ(fd::dinein::returnRow(v.session(), {id, m("4"), QString(), Now, 1, {}}).text(), QStringLiteral("退单数量大于可退数量"));
    // The return row itself cannot change quantity, be deleted or be returned again. All these
    // refusals leave the row count at 2.
    EXPECT_EQ(fd::dinein::changeQuantity(v.session(), {r[1].id, m("1")}).text(), QStringLiteral("退菜数量不可以修改，因为将影响到原单的可退数量"));
    EXPECT_EQ(fd::dinein::deleteNewRow(v.session(), r[1].id).text(), QStringLiteral("已经退菜了，不能再退了"));
    EXPECT_EQ(fd::dinein::returnRow(v.session(), {r[1].id, m("1"), QString(), Now, 1, {}}).text(), QStringLiteral("已经退菜了，不能再退了"));
    EXPECT_EQ(rows(db).size(), 2u);
    // Hurrying: a new row, a row with nothing left to return.
    EXPECT_EQ(fd::dinein::checkHurry(r[1]).text(), QStringLiteral("新单未结束点菜，不能催单"));
    // Clears returnable on the local copy only, to reach the zero-returnable refusal without
    // another database change.
    r[0].returnable = Money();
    EXPECT_EQ(fd::dinein::checkHurry(r[0]).text(), QStringLiteral("可退数量为0，不能催单"));
}

// F3 is "删菜F3" on a new row and "退菜F3" on an ordered one, from anywhere in
// the window: on the row highlighted in the list.
TEST_P(OrderingWindow, DeletingAndReturningFromTheKeyboard)
{
    Venue v(engine());
    setUpMenu(v.db());
    fd::Db& db = v.db();
    Ordering o(v);
    o.add("宫保鸡丁", "2");
    o.add("啤酒", "1");
    auto* button = o.window.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    auto* search = o.window.findChild<QLineEdit*>(QStringLiteral("Edit2"));
    o.window.selectRow(0);
    EXPECT_EQ(button->text(), QStringLiteral("删菜F3"));
    QTest::keyClick(search, Qt::Key_F3);
    ASSERT_EQ(rows(db).size(), 1u);
    EXPECT_EQ(rows(db)[0].item, QStringLiteral("啤酒"));

    db.exec(QStringLiteral("update 店内消费记录 set 新老='老单'"));
    o.window.selectRow(0);
    EXPECT_EQ(button->text(), QStringLiteral("退菜F3"));
    // Queued before the key press: the reason dialog's modal loop runs this timer, which picks a
    // reason and confirms. A return of 1 is expected, giving the -1 row below.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<fd::TFtuidan_yuanyin*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentText(QStringLiteral("上错了"));
        d->Button1Click();
    });
    QTest::keyClick(search, Qt::Key_F3);
    const auto r = rows(db);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].quantity.toString(), QStringLiteral("-1"));
    EXPECT_EQ(r[1].taste, QStringLiteral("上错了"));
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'|').toStdString();
}

// The return reasons read whole, in the box and in its list.
TEST(ReturnReasonWindow, ReasonsAreReadWhole)
{
    // Runs only on SQLite: it tests dialog layout, not data access.
    Venue v(fd::Engine::SQLite);
    v.db().exec(QStringLiteral("insert into 退菜原因 (退菜原因) values ('上错'), ('客人等太久不要了，已经和客人确认过')"));
    fd::TFtuidan_yuanyin d(v.session());
    d.setLimit(QStringLiteral("2"));
    d.show();
    // Forces layout now so the widths below are final without running the event loop.
    d.layout()->activate(); // what the event loop does next
    auto* box = d.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    ASSERT_EQ(box->count(), 2);
    // The longest reason must fit the closed box, and each entry must fit the popup's viewport.
    const int longest = box->fontMetrics().horizontalAdvance(box->itemText(1));
    EXPECT_GE(box->width(), longest);
    box->showPopup();
    QAbstractItemView* list = box->view();
    for (int r = 0; r < box->count(); ++r)
        EXPECT_GE(list->viewport()->width(), list->sizeHintForIndex(list->model()->index(r, 0)).width()) << r;
    box->hidePopup();
    d.reject();
}

// The operator's rights string is limited and an administrator password is set. The gift is
// refused and its prompt cancelled. The return is refused, then allowed by typing the password
// into the prompt. The two messages are one refusal for each attempt.
TEST_P(OrderingWindow, RightsForGiftsAndReturnsWithTheAdministratorPrompt)
{
    Venue v(engine());
    setUpMenu(v.db());
    fd::Db& db = v.db();
    db.exec(QStringLiteral("update 酒店设置 set 高级管理密码='管理'"));
    v.session().op.rights[1] = QStringLiteral("11111000000");
    Ordering o(v);
    o.add("宫保鸡丁", "2");
    db.exec(QStringLiteral("update 店内消费记录 set 新老='老单'"));
    o.window.selectRow(0);
    // Gift without the right: refused, the prompt cancelled.
    QTimer::singleShot(0, [&] { o.prompt.reject(); });
    o.window.BitBtn2Click();
    EXPECT_EQ(rows(db)[0].amount.toString(), QStringLiteral("37"));
    // Return without the right, granted by the password; the reason dialog returns 1.
    QTimer::singleShot(0, [&] {
        o.prompt.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("管理"));
        o.prompt.Button1Click();
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<fd::TFtuidan_yuanyin*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentText(QStringLiteral("客人不要"));
            d->Button1Click();
        });
    });
    o.window.BitBtn1Click();
    const auto r = rows(db);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].taste, QStringLiteral("客人不要"));
    // The original 2 less the returned 1.
    EXPECT_EQ(r[0].returnable.toString(), QStringLiteral("1"));
    EXPECT_EQ(v.messages, (QStringList{QStringLiteral("info:该操作员没有该权限"), QStringLiteral("info:该操作员没有该权限")}));
}

// Closing commits once and emits boardChanged once. On a reopened window, Button2Click commits the
// new row and emits checkoutWanted with table/main, but no second boardChanged, so refreshes stays
// 1.
TEST_P(OrderingWindow, ClosingCommitsOnce)
{
    Venue v(engine());
    setUpMenu(v.db());
    Ordering o(v);
    o.add("宫保鸡丁");
    o.window.BitBtn3Click();
    EXPECT_EQ(rows(v.db())[0].newOld, QStringLiteral("老单"));
    EXPECT_EQ(o.refreshes, 1);
    // "结帐F5": commits and hands over.
    QStringList handed;
    QObject::connect(&o.window, &fd::Txiaofei::checkoutWanted, &o.window,
                     [&](const QString& t, const QString& mtag) { handed << t + u'/' + mtag; });
    o.window.show();
    o.add("宫保鸡丁");
    o.window.Button2Click();
    EXPECT_EQ(handed, QStringList{QStringLiteral("A1/A1")});
    EXPECT_EQ(rows(v.db())[1].newOld, QStringLiteral("老单"));
    EXPECT_EQ(o.refreshes, 1);
}

// A commit that fails is reported and rolled back; "结帐F5" then stays in the
// ordering window instead of settling rows the kitchen never got, and closing
// the window later commits them.
TEST_P(OrderingWindow, NoCheckoutAfterAFailedCommit)
{
    Venue v(engine());
    setUpMenu(v.db());
    Ordering o(v);
    QStringList handed;
    QObject::connect(&o.window, &fd::Txiaofei::checkoutWanted, &o.window,
                     [&](const QString& t, const QString& mtag) { handed << t + u'/' + mtag; });
    o.add("宫保鸡丁");
    v.messages.clear();
    // The hook throws on every statement, so the commit inside Button2Click fails; it is removed
    // right after so later reads work.
    v.db().setStatementHook([] { throw fd::DbError(QStringLiteral("磁盘已满")); });
    o.window.Button2Click();
    v.db().setStatementHook({});
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_TRUE(o.window.isVisible());
    ASSERT_EQ(v.messages.size(), 1);
    // The failure is reported once as an error and the row stays 新单, which the test takes as the
    // rollback.
    EXPECT_TRUE(v.messages[0].startsWith(QStringLiteral("error:"))) << v.messages[0].toStdString();
    EXPECT_EQ(rows(v.db())[0].newOld, QStringLiteral("新单"));

    // With the hook gone, closing commits the rows but never hands over to checkout.
    o.window.BitBtn3Click();
    EXPECT_EQ(rows(v.db())[0].newOld, QStringLiteral("老单"));
    EXPECT_TRUE(handed.isEmpty());
}

// Runs every OrderingWindow case once per engine supplied by BothEngines.
FD_INSTANTIATE_BOTH_ENGINES(OrderingWindow);

} // namespace
