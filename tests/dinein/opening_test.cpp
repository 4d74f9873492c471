/*
 * Checks table opening for both engines. openTable marks the main table and its group tables as
 * occupied and writes an entry-fee line and a room-fee line. A table that is not free is refused,
 * and nothing is written. The venue puts A1 in a room area with a fee and an hourly rate and A2 to
 * A4 in the hall. A PostgreSQL-only test holds locks from a second connection to show the busy
 * path. The remaining tests drive the open-table window through modal windows worked from a
 * zero-delay timer, and the administrator password prompt behind grantRight.
 */
#include "biz/console/board.h"
#include "biz/dinein/opening.h"
#include "biz/login/login.h"
#include "common/money.h"
#include "data/database.h"
#include "forms/common/ui.h"
#include "forms/common/tguadan_mima.h"
#include "forms/console/tmain.h"
#include "forms/dinein/tkaidan.h"
#include "support/console.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using fd::Money;
using fdtest::BothEngines;
using fdtest::Venue;

namespace {

// A fixed time, so the stored arrival time and the board's date can be compared exactly.
const QDateTime Now(QDate(2026, 12, 12), QTime(18, 30, 0));

// An empty entryFee stores a null fee; any other text is parsed as money, so "0" and "0.00" store
// zero.
void setUpVenue(fd::Db& db, const char* entryFee = "30", const char* rate = "小时")
{
    db.exec(QStringLiteral("insert into 包房区域 (包房区域, 计时标准, 收取浴资) values ('包间', :rate, :fee)"),
            {{QStringLiteral("rate"), QString::fromUtf8(rate)},
             {QStringLiteral("fee"), QString::fromUtf8(entryFee).isEmpty() ? fd::SqlValue()
                                                                            : fd::SqlValue(Money::parse(QString::fromUtf8(entryFee)))}});
    db.exec(QStringLiteral("insert into 包房区域 (包房区域) values ('大厅')"));
    // All four tables start free with a zero deposit; only A1 is in the room area.
    for (const char* t : {"A1", "A2", "A3", "A4"})
        db.exec(QStringLiteral("insert into 手牌表 (手牌号, 包房区域, 使用状态, 押金) values (:t, :a, '空闲', :d)"),
                {{QStringLiteral("t"), QString::fromLatin1(t)},
                 {QStringLiteral("d"), Money()},
                 {QStringLiteral("a"), QString::fromLatin1(t) == u"A1" ? QStringLiteral("包间") : QStringLiteral("大厅")}});
}

// Four guests, a 100 deposit, a note, and a fixed tick that reappears as the room-fee line's time
// code.
fd::dinein::OpenRequest request(const char* table, QStringList group = {})
{
    fd::dinein::OpenRequest r;
    r.tableNo = QString::fromLatin1(table);
    r.guests = Money::fromInt(4);
    r.deposit = Money::fromInt(100);
    r.note = QStringLiteral("生日");
    r.group = std::move(group);
    r.now = Now;
    r.tick = 123456;
    return r;
}

qlonglong count(fd::Db& db, const QString& sql) { return db.scalar(sql).toLongLong(); }

class Opening : public BothEngines {};

TEST_P(Opening, AloneAndWithAGroup)
{
    Venue v(engine());
    fd::Db& db = v.db();
    setUpVenue(db);
    const auto r = fd::dinein::openTable(v.session(), request("A1", {QStringLiteral("A3"), QStringLiteral("A2")}));
    ASSERT_TRUE(r.ok()) << r.text().toStdString();
    // The opened list keeps the request's order (main table, then A3, then A2) and is not sorted.
    EXPECT_EQ(r->opened, (QStringList{QStringLiteral("A1"), QStringLiteral("A3"), QStringLiteral("A2")}));
    fd::Sql q(db, QStringLiteral("select * from 手牌表 where 手牌号 in ('A1','A2','A3') order by 手牌号"));
    q.exec();
    int rows = 0;
    while (q.next()) {
        ++rows;
        EXPECT_EQ(q.text(QStringLiteral("使用状态")), QStringLiteral("占用"));
        EXPECT_EQ(q.text(QStringLiteral("主牌")), QStringLiteral("A1"));
        EXPECT_EQ(q.dateTime(QStringLiteral("进店时间")), Now);
        EXPECT_EQ(q.money(QStringLiteral("人数")).toString(), QStringLiteral("4"));
        EXPECT_EQ(q.text(QStringLiteral("备注")), QStringLiteral("生日"));
        // Only the main table carries the deposit; group tables get 0, while guests, note and main
        // table are copied to all of them.
        EXPECT_EQ(q.money(QStringLiteral("押金")).toString(),
                  q.text(QStringLiteral("手牌号")) == u"A1" ? QStringLiteral("100") : QStringLiteral("0"));
    }
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(count(db, QStringLiteral("select count(*) from 手牌表 where 手牌号='A4' and 使用状态='空闲'")), 1);

    // Exactly the two opening lines, both on the main table.
    fd::Sql lines(db, QStringLiteral("select * from 店内消费记录 order by ID"));
    lines.exec();
    ASSERT_TRUE(lines.next());
    EXPECT_EQ(lines.text(QStringLiteral("消费项目")), QStringLiteral("浴资"));
    EXPECT_EQ(lines.money(QStringLiteral("单价")).toString(), QStringLiteral("30"));
    EXPECT_EQ(lines.money(QStringLiteral("消费数量")).toString(), QStringLiteral("1"));
    EXPECT_EQ(lines.money(QStringLiteral("金额")).toString(), QStringLiteral("30"));
    EXPECT_EQ(lines.text(QStringLiteral("参与打折")), QStringLiteral("否"));
    EXPECT_EQ(lines.text(QStringLiteral("新老")), QStringLiteral("老单"));
    EXPECT_EQ(lines.text(QStringLiteral("主牌")), QStringLiteral("A1"));
    ASSERT_TRUE(lines.next());
    EXPECT_EQ(lines.text(QStringLiteral("消费项目")), QStringLiteral("房间费"));
    EXPECT_EQ(lines.text(QStringLiteral("项目编号")), QStringLiteral("9999"));
    EXPECT_EQ(lines.money(QStringLiteral("金额")).toString(), QStringLiteral("0"));
    EXPECT_EQ(lines.money(QStringLiteral("消费数量")).toString(), QStringLiteral("0"));
    EXPECT_EQ(lines.text(QStringLiteral("退菜")), QStringLiteral("否"));
    EXPECT_EQ(lines.integer(QStringLiteral("时间编码")), 123456);
    EXPECT_EQ(lines.text(QStringLiteral("手牌号")), QStringLiteral("A1"));
    EXPECT_FALSE(lines.next());
}

TEST_P(Opening, NoEntryFeeLineForZeroAndNoTimeLineWithoutRate)
{
    // Each case uses a fresh venue. A zero or missing fee writes no entry-fee line, and an empty
    // rate writes no room-fee line, so no lines exist at all.
    for (const char* fee : {"0", "0.00", ""}) {
        Venue v(engine());
        fd::Db& db = v.db();
        setUpVenue(db, fee, "");
        ASSERT_TRUE(fd::dinein::openTable(v.session(), request("A1")).ok());
        EXPECT_EQ(count(db, QStringLiteral("select count(*) from 店内消费记录")), 0) << fee;
    }
}

TEST_P(Opening, ATableNoLongerFreeIsRefusedAndNothingIsWritten)
{
    Venue v(engine());
    fd::Db& db = v.db();
    setUpVenue(db);
    // Another workstation, on its own connection, opens A2 first.
    auto other = engine() == fd::Engine::SQLite ? fd::Db::openSqlite(db.location())
                                                : fd::Db::openPostgres([&] {
                                                      fd::PgParams p = fdtest::pgAdminParams();
                                                      p.database = db.location();
                                                      return p;
                                                  }());
    fdtest::DbSession otherSession(*other);
    ASSERT_TRUE(fd::dinein::openTable(otherSession, request("A2")).ok());

    auto r = fd::dinein::openTable(v.session(), request("A2"));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.code(), fd::Refusal::Code::Conflict);
    EXPECT_EQ(r.text(), QStringLiteral("该餐台目前状态为：占用，无法开餐台"));
    // A group whose second table was taken leaves the main table free too.
    r = fd::dinein::openTable(v.session(), request("A1", {QStringLiteral("A3"), QStringLiteral("A2")}));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.text(), QStringLiteral("该餐台目前状态为：占用，无法开餐台"));
    EXPECT_EQ(count(db, QStringLiteral("select count(*) from 手牌表 where 使用状态='占用'")), 1);
    EXPECT_EQ(count(db, QStringLiteral("select count(*) from 店内消费记录")), 0);

    // A reserved table may be opened; a dirty one may not.
    db.exec(QStringLiteral("update 手牌表 set 使用状态='预定' where 手牌号='A3'"));
    db.exec(QStringLiteral("update 手牌表 set 使用状态='脏台' where 手牌号='A4'"));
    EXPECT_TRUE(fd::dinein::openTable(v.session(), request("A3")).ok());
    r = fd::dinein::openTable(v.session(), request("A4"));
    EXPECT_EQ(r.text(), QStringLiteral("该餐台目前状态为：脏台，无法开餐台"));
}

// Another workstation holding a table in a long transaction: the counter's
// opening gives up on the lock in the server's lock time-out (a few seconds, not
// the statement's 15) with the "busy" explanation and writes nothing, and the
// board's refresh reads straight past the held lock.
TEST(OpeningOnTheServer, AHeldTableIsBusyAndTheBoardStillRefreshes)
{
    if (!fdtest::pgConfigured())
        GTEST_SKIP() << "no PostgreSQL server";
    Venue v(fd::Engine::PostgreSQL);
    fd::Db& db = v.db();
    setUpVenue(db);
    fd::PgParams p = fdtest::pgAdminParams();
    p.database = db.location();
    auto other = fd::Db::openPostgres(p);
    // A 300 ms lock wait on the counter's connection, so the refused opening returns quickly.
    db.setLockTimeout(300);
    {
        // hold keeps the other connection's table lock and its row lock on A2 until the block
        // ends.
        fd::Transaction hold(*other);
        other->execRaw(QStringLiteral("lock table 消费主表 in share row exclusive mode"));
        other->exec(QStringLiteral("select 手牌号 from 手牌表 where 手牌号='A2' for update"));
        try {
            (void)fd::dinein::openTable(v.session(), request("A2"));
            ADD_FAILURE() << "the opening did not wait for the held table";
        } catch (const fd::DbError& e) {
            EXPECT_EQ(e.fault, fd::DbFault::Busy) << e.text.toStdString();
            EXPECT_EQ(fd::explainDbError(e), QStringLiteral("其他工作站正在使用这些数据，这次操作没有保存。请稍后再试。"));
        }
        // The board is loaded while the locks are still held and still lists the hall's three
        // tables.
        const auto snapshot = fd::board::loadSnapshot(db, Now.date(), QString());
        EXPECT_EQ(snapshot.areas.value(QStringLiteral("大厅")).size(), 3u);
    }
    // Once hold is gone, nothing is occupied and no line was written, and A2 can now be opened.
    EXPECT_EQ(count(db, QStringLiteral("select count(*) from 手牌表 where 使用状态='占用'")), 0);
    EXPECT_EQ(count(db, QStringLiteral("select count(*) from 店内消费记录")), 0);
    EXPECT_TRUE(fd::dinein::openTable(v.session(), request("A2")).ok());
}

TEST_P(Opening, TextThatIsNotANumberWritesNothing)
{
    Venue v(engine());
    fd::Db& db = v.db();
    setUpVenue(db);
    // Non-numeric guests, non-numeric deposit and empty guests are each refused as invalid.
    for (auto [guests, deposit] : {std::pair{"abc", "0"}, std::pair{"2", "abc"}, std::pair{"", "0"}}) {
        const auto numbers = fd::dinein::readOpenNumbers(QString::fromLatin1(guests), QString::fromLatin1(deposit));
        EXPECT_EQ(numbers.code(), fd::Refusal::Code::Invalid) << guests << " / " << deposit;
    }
    // An empty deposit counts as 0.
    const auto numbers = fd::dinein::readOpenNumbers(QStringLiteral("4"), QString());
    ASSERT_TRUE(numbers.ok());
    EXPECT_TRUE(numbers->deposit.isZero());
    auto req = request("A1");
    req.deposit = numbers->deposit;
    EXPECT_TRUE(fd::dinein::openTable(v.session(), req).ok());
    EXPECT_EQ(count(db, QStringLiteral("select count(*) from 手牌表 where 使用状态='占用'")), 1);
}

FD_INSTANTIATE_BOTH_ENGINES(Opening);

// --- the windows ------------------------------------------------------------

struct Console : fdtest::Console {
    explicit Console(Venue& v) : fdtest::Console(v, Now)
    {
        main.ensureSecondaryWindows();
        // Where the open-table window goes on to ordering, in place of the ordering window.
        QObject::disconnect(main.kaidan(), &fd::Tkaidan::orderingWanted, &main, nullptr);
        QObject::connect(main.kaidan(), &fd::Tkaidan::orderingWanted, &main,
                         [this](const QString& t, const QString& m) { ordering << t + u'/' + m; });
        main.shuaxinmain();
    }
    QStringList ordering;
};

// Runs `fill` on the next modal window, then shows the open-table window for `table`.
template <class F> void openWith(Console& c, const char* table, F fill)
{
    // openTableWindow blocks in the modal window's loop, where this timer fires. The cast skips
    // any other modal window, and if there is none, fill never runs.
    QTimer::singleShot(0, [fill] {
        if (auto* w = qobject_cast<fd::Tkaidan*>(QApplication::activeModalWidget()))
            fill(w);
    });
    c.main.openTableWindow(QString::fromLatin1(table));
}

TEST(OpenTableWindow, GroupListsAndGoingOnToOrdering)
{
    Venue v(fd::Engine::SQLite);
    setUpVenue(v.db());
    Console c(v);
    QStringList freeListed;
    openWith(c, "A1", [&](fd::Tkaidan* w) {
        auto* group = w->findChild<QListWidget*>(QStringLiteral("ListBox1"));
        for (int i = 0; i < group->count(); ++i)
            freeListed << group->item(i)->text();
        w->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->click();
        // The free list excludes A1 and shows A2, A3, A4, so row 1 is A3. A3 joins the group and
        // the guests are set to 3.
        group->setCurrentRow(1); // A3
        w->moveToGroup();
        w->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("3"));
        w->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    EXPECT_EQ(freeListed, (QStringList{QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("A4")}));
    EXPECT_EQ(c.ordering, QStringList{QStringLiteral("A1/A1")});
    EXPECT_EQ(v.db().scalar(QStringLiteral("select 主牌 from 手牌表 where 手牌号='A3'")).toString(), QStringLiteral("A1"));
    // Confirming asks to go on to ordering for A1 with main table A1, makes A1 the main table of
    // A3, and shows A3 with icon role 2.
    EXPECT_EQ(c.main.findItem(QStringLiteral("A3"))->data(fd::Tmain::IconRole).toInt(), 2);

    // With cb1 unticked the window just closes.
    openWith(c, "A2", [&](fd::Tkaidan* w) {
        // With cb1 unticked, confirming still opens A2 but asks for no ordering.
        w->findChild<QCheckBox*>(QStringLiteral("cb1"))->setChecked(false);
        w->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    EXPECT_EQ(c.ordering.size(), 1);
    EXPECT_EQ(v.db().scalar(QStringLiteral("select 使用状态 from 手牌表 where 手牌号='A2'")).toString(), QStringLiteral("占用"));
}

TEST(OpenTableWindow, EnterConfirmsFromAnyField)
{
    Venue v(fd::Engine::SQLite);
    setUpVenue(v.db());
    Console c(v);
    // Each field uses its own table, so every Enter must open a fresh table. If the window is
    // still shown afterwards, reject ends its loop so the next case can run.
    const struct { const char* table; const char* field; } cases[] = {
        {"A1", "Edit1"}, {"A2", "Edit7"}, {"A3", "Edit2"}, {"A4", "CheckBox1"}};
    for (const auto& k : cases) {
        openWith(c, k.table, [&](fd::Tkaidan* w) {
            w->findChild<QCheckBox*>(QStringLiteral("cb1"))->setChecked(false);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(w->findChild<QWidget*>(QString::fromLatin1(k.field)), &enter);
            if (w->isVisible())
                w->reject();
        });
        EXPECT_EQ(v.db().scalar(QStringLiteral("select 使用状态 from 手牌表 where 手牌号=:t"),
                                {{QStringLiteral("t"), QString::fromLatin1(k.table)}}).toString(),
                  QStringLiteral("占用")) << k.field;
    }
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'|').toStdString();
}

TEST(OpenTableWindow, RefusalsWriteNothing)
{
    Venue v(fd::Engine::SQLite);
    setUpVenue(v.db());
    Console c(v);
    // With rights[1] set to "10", confirming is refused for lack of the right. After clearing it,
    // the next attempt gets past that check and is refused for the non-numeric guest count, in a
    // message quoting the text.
    v.session().op.rights[1] = QStringLiteral("10");
    openWith(c, "A1", [](fd::Tkaidan* w) {
        w->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        // reject ends the modal loop so openTableWindow returns after the refusal.
        w->reject();
    });
    v.session().op.rights[1].clear();
    openWith(c, "A1", [](fd::Tkaidan* w) {
        w->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("四"));
        w->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        w->reject();
    });
    ASSERT_EQ(v.messages.size(), 2);
    EXPECT_EQ(v.messages[0], QStringLiteral("info:该操作员没有该权限"));
    EXPECT_TRUE(v.messages[1].startsWith(QStringLiteral("info:“四”"))) << v.messages[1].toStdString();
    EXPECT_EQ(v.db().scalar(QStringLiteral("select count(*) from 手牌表 where 使用状态='占用'")).toLongLong(), 0);
    EXPECT_TRUE(c.ordering.isEmpty());

    // The pop-up command: nothing selected, then an occupied table.
    v.messages.clear();
    // The pop-up command, first with no table selected, then with A2 made occupied by a direct
    // update, refreshed and selected on its own tab page.
    c.main.N8Click();
    v.db().exec(QStringLiteral("update 手牌表 set 使用状态='占用', 主牌='A2' where 手牌号='A2'"));
    c.main.shuaxinmain();
    QListWidget* list = nullptr;
    QListWidgetItem* item = c.main.findItem(QStringLiteral("A2"), &list);
    c.main.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentWidget(list->parentWidget());
    list->setCurrentItem(item);
    item->setSelected(true);
    c.main.N8Click();
    EXPECT_EQ(v.messages, (QStringList{QStringLiteral("info:请选择餐台号！！"),
                                       QStringLiteral("info:该餐台目前状态为：占用，无法开餐台")}));
}

TEST(AdministratorPrompt, GrantsWithTheRightPasswordOnly)
{
    Venue v(fd::Engine::SQLite);
    // runFixups sets the administrator password that the prompt checks against.
    fd::login::runFixups(v.db(), QStringLiteral("540615"));
    fd::Tguadan_mima prompt(v.session());
    // The window that asks for the right.
    QWidget window;
    fd::ui::belongsTo(&window, v.session());
    // The typed entries run on the next turn of the event loop, inside the prompt's modal loop.
    // "<cancel>" rejects the prompt; every other entry is typed into Edit1 and confirmed.
    auto answer = [&](QStringList typed) {
        QTimer::singleShot(0, [&prompt, typed] {
            for (const QString& t : typed) {
                if (t == u"<cancel>") {
                    prompt.reject();
                    return;
                }
                prompt.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(t);
                prompt.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
            }
        });
    };
    v.session().op.rights[1] = QStringLiteral("11111111");
    // The operator lacks right (2, 9), so the prompt opens. The entry with a trailing space is
    // wrong, and the cancel then refuses the right.
    answer({QStringLiteral("540615 "), QStringLiteral("<cancel>")});
    EXPECT_FALSE(fd::grantRight(&window, v.session(), &prompt, 2, 9));
    EXPECT_EQ(v.messages, (QStringList{QStringLiteral("info:该操作员没有该权限"), QStringLiteral("info:密码错误！！")}));
    answer({QStringLiteral("540615")});
    EXPECT_TRUE(fd::grantRight(&window, v.session(), &prompt, 2, 9));
    // grant() reads 1 after a correct password and 0 again after a cancelled new showing.
    EXPECT_EQ(prompt.grant(), 1);
    // A new show starts from 0 again.
    answer({QStringLiteral("<cancel>")});
    EXPECT_FALSE(fd::grantRight(&window, v.session(), &prompt, 2, 9));
    EXPECT_EQ(prompt.grant(), 0);
    // A held right needs no prompt.
    v.messages.clear();
    // Right (2, 8) is held, so grantRight succeeds without a prompt or a message.
    EXPECT_TRUE(fd::grantRight(&window, v.session(), &prompt, 2, 8));
    EXPECT_TRUE(v.messages.isEmpty());
}

} // namespace
