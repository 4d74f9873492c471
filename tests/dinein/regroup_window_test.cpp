/*
 * Drives the dine-in regrouping windows through the main window's commands and checks the
 * messages, the stored 手牌表 and 店内消费记录 rows, and the board afterwards. setUp seeds a fixed board.
 * App builds the controller and draws the board. select marks a table. run triggers a command by
 * name and, from a zero-delay timer, works the modal window that opens, then closes it. Each test
 * runs on both engines, and shown messages collect in v.messages with an "info:" prefix.
 */
#include "app/controller.h"
#include "biz/kitchen/tickets.h"
#include "biz/session.h"
#include "common/money.h"
#include "data/database.h"
#include "forms/console/tmain.h"
#include "forms/dinein/tfgenghuan_cantai.h"
#include "forms/dinein/tfxianzou_bujiezhang.h"
#include "forms/dinein/tfxujiao_yajin.h"
#include "forms/dinein/tzhangdan_chaifen.h"
#include "forms/dinein/tzhangdan_hebin.h"
#include "support/venue.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

using fd::Money;
using fdtest::BothEngines;
using fdtest::Venue;

namespace {

// Every SQL text, table number and expected caption goes through this, so the Chinese literals
// reach Qt as UTF-8.
QString q8(const char* text) { return QString::fromUtf8(text); }

// Group A1 (main) with A2, group B4 alone, A5 free; one dish line each.
void setUp(fd::Db& db)
{
    // The single area row; every table below refers to it through 包房区域.
    db.exec(q8("insert into 包房区域 (包房区域) values ('大厅')"));
    // A1 and A2 share the main tag A1, so they form one bill. An empty main tag makes a table
    // free.
    const struct {
        const char* table;
        const char* main;
    } tables[] = {{"A1", "A1"}, {"A2", "A1"}, {"B4", "B4"}, {"A5", ""}};
    for (const auto& t : tables) {
        // Open tables get status 占用, 2 guests, a deposit of 10 and an entry time an hour before
        // Venue::DefaultNow. A5, with its empty main tag, gets 空闲, zeros and a null time.
        const bool open = *t.main != 0;
        db.exec(q8("insert into 手牌表 (手牌号,包房区域,使用状态,主牌,人数,押金,进店时间) values (:t,'大厅',:s,:m,:n,:y,:d)"),
                {{q8("t"), q8(t.table)},
                 {q8("s"), open ? q8("占用") : q8("空闲")},
                 {q8("m"), q8(t.main)},
                 {q8("n"), Money::fromInt(open ? 2 : 0)},
                 {q8("y"), Money::fromInt(open ? 10 : 0)},
                 {q8("d"), open ? fd::SqlValue(Venue::DefaultNow.addSecs(-3600)) : fd::SqlValue()}});
        // Only open tables get a line: one 茶 at 8, with :p filling both 单价 and 金额. So the A1 bill
        // totals 16 (A1 + A2) and B4 totals 8, the figures the captions later show.
        if (open)
            db.exec(q8("insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额) values (:t,:m,'茶',:p,:n,:p)"),
                    {{q8("t"), q8(t.table)}, {q8("m"), q8(t.main)}, {q8("p"), Money::fromInt(8)}, {q8("n"), Money::fromInt(1)}});
    }
}

// The column name is spliced in with arg, while the table number is bound.
QString cell(fd::Db& db, const char* column, const char* table)
{
    return db.scalar(q8("select %1 from 手牌表 where 手牌号=:t").arg(q8(column)), {{q8("t"), q8(table)}}).toString();
}
// Read as Money so the comparison uses Money's text, e.g. "10", whatever form the engine stores.
QString deposit(fd::Db& db, const char* table)
{
    return db.scalarMoney(q8("select 押金 from 手牌表 where 手牌号=:t"), {{q8("t"), q8(table)}}).toString();
}

// findItem also reports, through l, which list widget holds the item. Both the current item and
// the selection are set on it.
void select(fd::Tmain& m, const char* no)
{
    QListWidget* l = nullptr;
    QListWidgetItem* it = m.findItem(q8(no), &l);
    // A fatal assertion here only leaves this helper; the calling test goes on.
    ASSERT_NE(it, nullptr) << no;
    l->setCurrentItem(it);
    it->setSelected(true);
}

// Triggers a pop-up command and lets `act` work the modal window it opens;
// false when no window of type W opened.
template <class W> bool run(fd::Tmain& m, const char* command, std::function<void(W*)> act)
{
    bool opened = false;
    // Owned here: a command that opens no window leaves no callback behind.
    QTimer timer;
    // The timeout is handled by the event loop that the modal window runs inside trigger(). That
    // is how act reaches the window while trigger() is still blocked.
    timer.setSingleShot(true);
    // A modal of another type leaves opened false and act uncalled.
    QObject::connect(&timer, &QTimer::timeout, &m, [&] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w)
            return;
        opened = true;
        act(w);
        // When act leaves the window open, for example after a refused click, reject() ends its
        // modal loop so trigger() can return; otherwise the test would hang.
        if (w->isVisible())
            w->reject();
    });
    // Started before trigger() so the zero-delay timeout is already queued when the modal loop
    // begins.
    timer.start(0);
    m.command(q8(command))->trigger();
    return opened;
}

struct App {
    explicit App(Venue& v) : app(v.session())
    {
        // Loads and draws the board before any test selects a table on it.
        m().loadSlots();
        m().Button2Click();
    }
    fd::Tmain& m() { return app.mainWindow(); }
    fd::Controller app;
};

class RegroupWindows : public BothEngines {};

TEST_P(RegroupWindows, TheTableCommandsCheckTheSelectedTable)
{
    Venue v(engine());
    setUp(v.db());
    App a(v);
    const struct {
        const char* command;
        const char* table;
        const char* message;
    } cases[] = {
        {"N28", nullptr, "请选择餐台号！！"},
        {"N28", "A5", "该餐台目前状态为：空闲，无法更换餐台"},
        {"N52", "A5", "该餐台目前状态为：空闲，无法结帐"},
        {"N64", "A5", "该餐台目前状态为：空闲，无法续交押金"},
    };
    for (const auto& c : cases) {
        // Cleared per case so each comparison sees only that command's message.
        v.messages.clear();
        a.m().Button2Click();
        if (c.table)
            select(a.m(), c.table);
        // Any QDialog counts as opened here, so false shows the command refused before showing a
        // window.
        EXPECT_FALSE(run<QDialog>(a.m(), c.command, [](QDialog*) {})) << c.command;
        EXPECT_EQ(v.messages, QStringList{q8("info:") + q8(c.message)}) << c.command;
    }

    // A5 was opened at another workstation after the board was drawn: said, the
    // board refreshed, and the window opens on the stored state.
    v.messages.clear();
    select(a.m(), "A5");
    // The board still shows A5 as free; only the stored row changes. N64 must then report the
    // stale board once and open on the stored state.
    v.db().exec(q8("update 手牌表 set 使用状态='占用', 主牌='A5' where 手牌号='A5'"));
    QString shown;
    EXPECT_TRUE(run<fd::TFxujiao_yajin>(a.m(), "N64", [&](fd::TFxujiao_yajin* w) {
        shown = w->findChild<QLabel*>(q8("Label2"))->text();
    }));
    EXPECT_EQ(shown, q8("A5"));
    EXPECT_EQ(v.messages, QStringList{q8("info:当前手牌状态没有刷新，该手牌已经在其他地点更换了状态")});
}

TEST_P(RegroupWindows, ChangeTableMovesTheGuestsAndRedrawsTheBoard)
{
    Venue v(engine());
    setUp(v.db());
    App a(v);
    select(a.m(), "A2");
    EXPECT_TRUE(run<fd::TFgenghuan_cantai>(a.m(), "N28", [&](fd::TFgenghuan_cantai* w) {
        auto* combo = w->findChild<QComboBox*>(q8("ComboBox1"));
        // One entry while nothing is chosen. The first Button1 click below is refused with the
        // message checked after run, and the window stays open.
        EXPECT_EQ(combo->count(), 1);
        EXPECT_EQ(combo->currentText(), QString());
        w->findChild<QPushButton*>(q8("Button1"))->click();
        combo->setCurrentText(q8("A5"));
        w->findChild<QPushButton*>(q8("Button1"))->click();
        EXPECT_FALSE(w->isVisible());
    }));
    EXPECT_EQ(v.messages, QStringList{q8("info:请选择更换后的手牌")});
    // A5 takes A2's main tag A1, so the moved guests stay in the A1 bill while A2 becomes free.
    EXPECT_EQ(cell(v.db(), "主牌", "A5"), q8("A1"));
    EXPECT_EQ(cell(v.db(), "使用状态", "A2"), q8("空闲"));
    // The board items' states are read without another Button2Click.
    EXPECT_EQ(a.m().findItem(q8("A5"))->data(fd::Tmain::StateRole).toString(), q8("占用"));
    EXPECT_EQ(a.m().findItem(q8("A2"))->data(fd::Tmain::StateRole).toString(), q8("空闲"));
}

TEST_P(RegroupWindows, DepositTopUpPayBackAndTextThatIsNoNumber)
{
    Venue v(engine());
    setUp(v.db());
    App a(v);
    // Every pass starts A2 at a deposit of 10, with Edit1 showing "0". "abc" is refused and leaves
    // 10, "50" gives 10 + 50 = 60, and "-50" pays back to 60 − 50 = 10, checked after the loop.
    for (const char* amount : {"abc", "50", "-50"}) {
        v.messages.clear();
        a.m().Button2Click();
        select(a.m(), "A2");
        EXPECT_TRUE(run<fd::TFxujiao_yajin>(a.m(), "N64", [&](fd::TFxujiao_yajin* w) {
            auto* edit = w->findChild<QLineEdit*>(q8("Edit1"));
            EXPECT_EQ(edit->text(), q8("0"));
            edit->setText(q8(amount));
            // Enter on the edit commits; no button is clicked.
            emit edit->returnPressed();
        }));
        if (q8(amount) == u"abc") {
            ASSERT_EQ(v.messages.size(), 1);
            EXPECT_NE(v.messages[0], q8("info:押金续交完毕"));
            EXPECT_EQ(deposit(v.db(), "A2"), q8("10"));
        } else {
            EXPECT_EQ(v.messages, QStringList{q8("info:押金续交完毕")});
        }
        if (q8(amount) == u"50") {
            EXPECT_EQ(deposit(v.db(), "A2"), q8("60"));
        }
    }
    EXPECT_EQ(deposit(v.db(), "A2"), q8("10"));
}

TEST_P(RegroupWindows, MergeTakesTheTargetFromTheMergeList)
{
    Venue v(engine());
    setUp(v.db());
    App a(v);
    // No table is selected: N30 lists every open bill.
    EXPECT_TRUE(run<fd::Tzhangdan_hebin>(a.m(), "N30", [&](fd::Tzhangdan_hebin* w) {
        auto* guests = w->findChild<QListWidget*>(q8("ListBox1"));
        auto* merge = w->findChild<QListWidget*>(q8("ListBox2"));
        auto* target = w->findChild<QLineEdit*>(q8("Edit1"));
        EXPECT_TRUE(target->isReadOnly());
        // Two bills, A1's group and B4: A1 and A2 count once, and free A5 is not listed.
        ASSERT_EQ(guests->count(), 2);
        // Row 0 both times; after two moves the merge list holds both, so a moved entry leaves the
        // guests list.
        for (int i = 0; i < 2; ++i) {
            guests->setCurrentRow(0);
            w->findChild<QPushButton*>(q8("Button1"))->click();
        }
        EXPECT_EQ(merge->count(), 2);
        // The read-only target follows the merge list: its first entry until another is clicked.
        EXPECT_EQ(target->text(), q8("A1"));
        emit merge->itemClicked(merge->item(1));
        EXPECT_EQ(target->text(), q8("B4"));
        // Moving a bill back out leaves the first of the list as the target.
        merge->setCurrentRow(1);
        w->findChild<QPushButton*>(q8("Button2"))->click();
        EXPECT_EQ(target->text(), q8("A1"));
        // With one bill left the merge is refused, and the window stays open.
        w->findChild<QPushButton*>(q8("Button3"))->click();
        EXPECT_TRUE(w->isVisible());
        guests->setCurrentRow(0);
        w->findChild<QPushButton*>(q8("Button1"))->click();
        emit merge->itemClicked(merge->item(1));
        w->findChild<QPushButton*>(q8("Button3"))->click();
        EXPECT_FALSE(w->isVisible());
    }));
    EXPECT_EQ(v.messages, (QStringList{q8("info:只有2个以上的帐单才可以合并！！"), q8("info:帐单合并完毕！！")}));
    // A2 follows its bill into B4 as well, not only the clicked tables.
    for (const char* t : {"A1", "A2", "B4"})
        EXPECT_EQ(cell(v.db(), "主牌", t), q8("B4")) << t;
}

TEST_P(RegroupWindows, SplitOnlySecondaryTables)
{
    Venue v(engine());
    setUp(v.db());
    App a(v);
    EXPECT_TRUE(run<fd::Tzhangdan_chaifen>(a.m(), "N32", [&](fd::Tzhangdan_chaifen* w) {
        auto* tree = w->findChild<QTreeWidget*>(q8("TreeView1"));
        QTreeWidgetItem* bill = tree->topLevelItem(0)->child(0);
        // Only the A1 bill, with its two tables, appears; B4 stands alone and is not offered.
        ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
        EXPECT_EQ(bill->text(0), q8("A1"));
        ASSERT_EQ(bill->childCount(), 2);
        auto* move = w->findChild<QPushButton*>(q8("Button1"));
        tree->setCurrentItem(bill);
        // On the bill node itself the move is refused; a table under it must be chosen.
        move->click();
        tree->setCurrentItem(bill->child(0)); // A1, the main table
        move->click();
        tree->setCurrentItem(bill->child(1));
        move->click();
        EXPECT_EQ(w->findChild<QListWidget*>(q8("ListBox1"))->item(0)->text(), q8("A2"));
        EXPECT_EQ(bill->childCount(), 1);
        // Commits the split: A2 becomes its own main in 手牌表 and on its 店内消费记录 line.
        w->findChild<QPushButton*>(q8("Button2"))->click();
    }));
    EXPECT_EQ(v.messages, (QStringList{q8("info:请点下一级的菜单"), q8("info:该餐台为主单，不能拆分，请选择副单拆分"),
                                       q8("info:帐单拆分完毕！！")}));
    EXPECT_EQ(cell(v.db(), "主牌", "A2"), q8("A2"));
    EXPECT_EQ(v.db().scalar(q8("select 主牌 from 店内消费记录 where 手牌号='A2'")).toString(), q8("A2"));
}

TEST_P(RegroupWindows, LeaveUnpaidHandsTheBillToAPartner)
{
    Venue v(engine());
    setUp(v.db());
    App a(v);
    select(a.m(), "B4");
    EXPECT_TRUE(run<fd::TFxianzou_bujiezhang>(a.m(), "N52", [&](fd::TFxianzou_bujiezhang* w) {
        // B4 is the only table of its bill, so no partner is offered and Button1 is refused.
        EXPECT_EQ(w->findChild<QComboBox*>(q8("ComboBox1"))->count(), 0);
        w->findChild<QPushButton*>(q8("Button1"))->click();
    }));
    EXPECT_EQ(v.messages, QStringList{q8("info:没有可寄托的主单")});
    a.m().Button2Click();
    select(a.m(), "A1");
    EXPECT_TRUE(run<fd::TFxianzou_bujiezhang>(a.m(), "N52", [&](fd::TFxianzou_bujiezhang* w) {
        EXPECT_EQ(w->findChild<QLabel*>(q8("Label4"))->text(), q8("A1"));
        // For A1 the only partner is A2, the other table of its bill.
        w->findChild<QComboBox*>(q8("ComboBox1"))->setCurrentIndex(0);
        w->findChild<QPushButton*>(q8("Button1"))->click();
    }));
    EXPECT_EQ(cell(v.db(), "使用状态", "A1"), q8("空闲"));
    EXPECT_EQ(cell(v.db(), "主牌", "A2"), q8("A2"));
    // A2 becomes its own main and takes A1's deposit: 10 + 10 = 20.
    EXPECT_EQ(deposit(v.db(), "A2"), q8("20"));
    EXPECT_EQ(a.m().findItem(q8("A1"))->data(fd::Tmain::StateRole).toString(), q8("空闲"));
}

// The captions of the board, by table.
QStringList captions(fd::Tmain& m, std::initializer_list<const char*> tables)
{
    // Each table passed must be on the board; the captions come back in the order asked.
    QStringList out;
    for (const char* t : tables)
        out << m.findItem(q8(t))->text();
    return out;
}

// After "帐单合并" the board and the detail panel show one bill: the main table
// with the bill's total, the others naming it, and the selected table's own
// lines beside the bill's tables and total.
TEST_P(RegroupWindows, AMergedBillShowsAsOneOnTheBoardAndInTheDetails)
{
    Venue v(engine());
    setUp(v.db());
    App a(v);
    // A1 and A2 were opened together: one bill already.
    EXPECT_EQ(captions(a.m(), {"A1", "A2", "B4"}), (QStringList{q8("A1:16元"), q8("A2→A1"), q8("B4:8元")}));
    // No target is clicked, so the first bill, A1, stays main. The total becomes 8 + 8 + 8 = 24,
    // and B4's caption then names A1.
    EXPECT_TRUE(run<fd::Tzhangdan_hebin>(a.m(), "N30", [&](fd::Tzhangdan_hebin* w) {
        auto* guests = w->findChild<QListWidget*>(q8("ListBox1"));
        for (int i = 0; i < 2; ++i) {
            guests->setCurrentRow(0);
            w->findChild<QPushButton*>(q8("Button1"))->click();
        }
        w->findChild<QPushButton*>(q8("Button3"))->click();
    }));
    EXPECT_EQ(v.messages, QStringList{q8("info:帐单合并完毕！！")});
    EXPECT_EQ(captions(a.m(), {"A1", "A2", "B4", "A5"}),
              (QStringList{q8("A1:24元"), q8("A2→A1"), q8("B4→A1"), q8("A5")}));
    select(a.m(), "B4");
    EXPECT_EQ(a.m().findChild<QLabel*>(q8("Label12"))->text(),
              q8("餐台：B4  本台消费：8元\n主牌：A1（A1、A2、B4）  总消费金额：24元"));
    // A table alone shows its own total as it always did.
    EXPECT_TRUE(run<fd::Tzhangdan_chaifen>(a.m(), "N32", [&](fd::Tzhangdan_chaifen* w) {
        auto* tree = w->findChild<QTreeWidget*>(q8("TreeView1"));
        QTreeWidgetItem* bill = tree->topLevelItem(0)->child(0);
        // B4 is found by its text, so the order of the bill's children does not matter.
        for (int i = bill->childCount() - 1; i >= 0; --i)
            if (bill->child(i)->text(0) == u"B4")
                tree->setCurrentItem(bill->child(i));
        w->findChild<QPushButton*>(q8("Button1"))->click();
        w->findChild<QPushButton*>(q8("Button2"))->click();
    }));
    EXPECT_EQ(captions(a.m(), {"A1", "A2", "B4"}), (QStringList{q8("A1:16元"), q8("A2→A1"), q8("B4:8元")}));
    select(a.m(), "B4");
    EXPECT_EQ(a.m().findChild<QLabel*>(q8("Label12"))->text(), q8("餐台：B4  总消费金额：8元"));
}

// The kitchen screens' cards follow the dishes: after "换台" they carry the new
// table, after "先走不结帐" the partner's; an earlier guest's ticket of the
// same table stays where it was.
TEST_P(RegroupWindows, KitchenCardsFollowTheDishesToTheirNewTable)
{
    Venue v(engine());
    setUp(v.db());
    // The id of A2's only line, so the "now" ticket points at the dish that will move.
    const qlonglong a2Row = v.db().scalar(q8("select ID from 店内消费记录 where 手牌号='A2'")).toLongLong();
    fd::kitchen::Ticket now{0, q8("厨房"), q8("A2"), q8("点菜"), Venue::DefaultNow, {}, {{a2Row, q8("茶"), Money::fromInt(1), {}, false}}};
    // Same table and dish but a day earlier, with an id offset from A2's line, so no move reaches
    // it.
    fd::kitchen::Ticket earlier{0, q8("厨房"), q8("A2"), q8("点菜"), Venue::DefaultNow.addDays(-1), {},
                                {{a2Row + 1000, q8("茶"), Money::fromInt(1), {}, false}}};
    fd::kitchen::recordTickets(v.db(), {earlier, now});
    const auto cards = [&] {
        QStringList out;
        for (const auto& t : fd::kitchen::allOpenTickets(v.db()))
            out << t.table;
        return out;
    };
    // The earlier ticket comes first in every list compared.
    ASSERT_EQ(cards(), (QStringList{q8("A2"), q8("A2")}));
    App a(v);
    select(a.m(), "A2");
    EXPECT_TRUE(run<fd::TFgenghuan_cantai>(a.m(), "N28", [&](fd::TFgenghuan_cantai* w) {
        w->findChild<QComboBox*>(q8("ComboBox1"))->setCurrentText(q8("A5"));
        w->findChild<QPushButton*>(q8("Button1"))->click();
    }));
    // Only the card whose line moved to A5 follows it.
    EXPECT_EQ(cards(), (QStringList{q8("A2"), q8("A5")}));
    a.m().Button2Click();
    select(a.m(), "A5");
    EXPECT_TRUE(run<fd::TFxianzou_bujiezhang>(a.m(), "N52", [&](fd::TFxianzou_bujiezhang* w) {
        auto* partner = w->findChild<QComboBox*>(q8("ComboBox1"));
        // A5 now shares main A1, so A1 is its only partner; the card then follows the dish to A1.
        ASSERT_EQ(partner->count(), 1);
        partner->setCurrentIndex(0);
        EXPECT_EQ(partner->currentText(), q8("A1"));
        w->findChild<QPushButton*>(q8("Button1"))->click();
    }));
    EXPECT_EQ(cards(), (QStringList{q8("A2"), q8("A1")}));
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'\n').toStdString();
}

// Runs every RegroupWindows test once per engine.
FD_INSTANTIATE_BOTH_ENGINES(RegroupWindows);

} // namespace
