/*
 * Checks how reservations show on the console's board, on both engines. setUp makes the 大厅 area,
 * three tables in the states 空闲, 脏台 and 停用, and one all-day slot. reserve books a table through
 * fd::reservation::reserve. A fdtest::Console or a full fd::Controller is then built on a fixed
 * clock, and loadSlots followed by Button2Click puts the board on the current slot before icons
 * are read through IconRole. Modal windows are driven from zero-delay timers that run inside their
 * loops, and every box lands in v.messages as kind:text.
 */
#include "app/controller.h"
#include "biz/console/reservation.h"
#include "biz/session.h"
#include "data/database.h"
#include "forms/console/tfgenggai_zhuangtai.h"
#include "forms/console/tfyuding_xinxi.h"
#include "forms/console/tmain.h"
#include "forms/console/tyuding.h"
#include "forms/members/tkehu_list.h"
#include "support/console.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

using fdtest::BothEngines;
using fdtest::Venue;
namespace res = fd::reservation;

namespace {

// The old slot rule cuts the day at 16:00; these moments fall in either half
// and on both sides of midnight, so nothing depends on when the suite runs.
const QDateTime Evening(QDate(2026, 12, 12), QTime(18, 30));
// oldSlot(Evening) is the 16:00-23:59 slot and oldSlot(Morning) is the 00:00-15:59 one, so the
// loops below cover both old-rule slots.
const QDateTime Morning(QDate(2027, 1, 1), QTime(0, 5));

// One table in each of three states, plus the slot 全天 spanning the whole day, which is what the
// board lists under the new rule.
void setUp(fd::Db& db)
{
    db.exec(QStringLiteral("insert into 包房区域 (包房区域) values ('大厅')"));
    const struct { const char* no; const char16_t* state; } tables[] = {
        {"A1", u"空闲"}, {"A2", u"脏台"}, {"A3", u"停用"}};
    for (const auto& t : tables)
        db.exec(QStringLiteral("insert into 手牌表 (手牌号, 包房区域, 使用状态) values (:t, '大厅', :s)"),
                {{QStringLiteral("t"), QString::fromLatin1(t.no)}, {QStringLiteral("s"), t.state}});
    db.exec(QStringLiteral("insert into 预定时间段 (时段名称,开始时间,结束时间) values ('全天',:f,:t)"),
            {{QStringLiteral("f"), QTime(0, 0)}, {QStringLiteral("t"), QTime(23, 59, 59)}});
}

// The slot the board shows at `now` under the old rule.
QString oldSlot(const QDateTime& now)
{
    // hour > 15 puts 16:00 onward in the evening slot: 15:59 gives 午市 and 18:30 gives 晚市. The text
    // is stored as the reservation's slot, and the reservation shows only on a board slot with the
    // same text.
    return now.time().hour() > 15 ? QStringLiteral("晚市时段：16:00-23:59") : QStringLiteral("午市时段：00:00-15:59");
}

// Books with a 19:00 arrival, held to 19:30 on the same date. An empty text from the result means
// the booking went through; otherwise the assertion stops the helper.
void reserve(Venue& v, const char* table, const QDate& date, const QString& slot)
{
    res::Request r;
    r.tableNo = QString::fromLatin1(table);
    r.guests = QStringLiteral("2");
    r.guestName = QStringLiteral("周");
    r.date = date;
    r.arrival = QTime(19, 0);
    r.holdDate = date;
    r.holdTime = QTime(19, 30);
    r.slotText = slot;
    ASSERT_EQ(res::reserve(v.session(), r).text(), QString());
}

// Reads the IconRole value of a table's item on the board.
int icon(fd::Tmain& m, const char* no) { return m.findItem(QString::fromLatin1(no))->data(fd::Tmain::IconRole).toInt(); }

// Selects the item in whichever area list holds it, as a click would.
void select(fd::Tmain& m, const char* no)
{
    QListWidget* l = nullptr;
    QListWidgetItem* it = m.findItem(QString::fromLatin1(no), &l);
    l->setCurrentItem(it);
    it->setSelected(true);
}

class ReservationBoard : public BothEngines {};

TEST_P(ReservationBoard, TomorrowShowsOnlyAfterQueryingTomorrow)
{
    for (const QDateTime& now : {Evening, Morning}) {
        Venue v(engine());
        setUp(v.db());
        reserve(v, "A1", now.date().addDays(1), oldSlot(now));
        fdtest::Console c(v, now);
        c.main.loadSlots();
        c.main.Button2Click();
        // A reservation for tomorrow leaves A1 free on the current slot.
        EXPECT_EQ(icon(c.main, "A1"), fd::board::IconFree);

        c.main.findChild<QDateEdit*>(QStringLiteral("dp1"))->setDate(now.date().addDays(1));
        c.main.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        // Querying a date other than now's raises this one message and switches to the reservation
        // view.
        EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:您查询的非本时间段，只显示餐台预定状态！！")});
        EXPECT_EQ(icon(c.main, "A1"), fd::board::IconReserved);
        // In the reservation view every table is free or reserved, whatever its state.
        EXPECT_EQ(icon(c.main, "A2"), fd::board::IconFree);

        // Button2 returns the board to now's date and slot, where states show again and A2 is
        // dirty.
        c.main.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
        EXPECT_EQ(c.main.findChild<QDateEdit*>(QStringLiteral("dp1"))->date(), now.date());
        EXPECT_EQ(icon(c.main, "A1"), fd::board::IconFree);
        EXPECT_EQ(icon(c.main, "A2"), fd::board::IconDirty);
    }
}

TEST_P(ReservationBoard, SwitchingTheSlotRuleHidesReservationsOfTheOtherRule)
{
    Venue v(engine());
    setUp(v.db());
    reserve(v, "A1", Evening.date(), oldSlot(Evening));
    fdtest::Console c(v, Evening);
    c.main.loadSlots();
    c.main.Button2Click();
    // The reservation carries the old rule's slot text. Once the new rule is set and the slots are
    // reloaded, the board's slot is 全天 and A1 shows free.
    EXPECT_EQ(icon(c.main, "A1"), fd::board::IconReserved);
    v.session().sz.reservationSlotRule = fd::SlotRule::New;
    c.main.loadSlots();
    c.main.Button2Click();
    EXPECT_EQ(c.main.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->currentText(),
              QStringLiteral("全天:00:00:00-23:59:59"));
    EXPECT_EQ(icon(c.main, "A1"), fd::board::IconFree);
}

TEST_P(ReservationBoard, FreeingADirtyTableReservedForNowShowsItReserved)
{
    for (const QDateTime& now : {Evening, Morning}) {
        Venue v(engine());
        setUp(v.db());
        reserve(v, "A2", now.date(), oldSlot(now));
        fdtest::Console c(v, now);
        c.main.loadSlots();
        c.main.Button2Click();
        // A reservation for now does not hide that A2 is dirty.
        EXPECT_EQ(icon(c.main, "A2"), fd::board::IconDirty);
        // The board looks at another day when the window is used: it comes back to now.
        c.main.findChild<QDateEdit*>(QStringLiteral("dp1"))->setDate(now.date().addDays(3));
        c.main.ensureSecondaryWindows();
        fd::TFgenggai_zhuangtai* w = c.main.genggaiZhuangtai();
        ASSERT_NE(w, nullptr);
        // setTable hands the window a table and the state the window is to assume; Button1 is
        // pressed from 脏台.
        w->setTable(QStringLiteral("A2"), QStringLiteral("脏台"));
        w->findChild<QPushButton*>(QStringLiteral("Button1"))->click(); // 变为空闲
        EXPECT_EQ(v.db().scalar(QStringLiteral("select 使用状态 from 手牌表 where 手牌号='A2'")).toString(),
                  QStringLiteral("空闲"));
        EXPECT_EQ(c.main.findChild<QDateEdit*>(QStringLiteral("dp1"))->date(), now.date());
        // Once freed, A2 shows reserved because it is booked for the current slot, on a board
        // brought back to now's date.
        EXPECT_EQ(icon(c.main, "A2"), fd::board::IconReserved);
        EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'|').toStdString();

        // Out of service and dirty again; an occupied table is refused.
        w->setTable(QStringLiteral("A2"), QStringLiteral("空闲"));
        w->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
        EXPECT_EQ(icon(c.main, "A2"), fd::board::IconOutOfService);
        // A3 is occupied in the database while the window is told 停用. Button3 must leave 占用 in
        // place.
        v.db().exec(QStringLiteral("update 手牌表 set 使用状态='占用' where 手牌号='A3'"));
        w->setTable(QStringLiteral("A3"), QStringLiteral("停用"));
        w->findChild<QPushButton*>(QStringLiteral("Button3"))->click();
        EXPECT_EQ(v.db().scalar(QStringLiteral("select 使用状态 from 手牌表 where 手牌号='A3'")).toString(),
                  QStringLiteral("占用"));
    }
}

TEST_P(ReservationBoard, PopupCommandsReserveListAndCancel)
{
    Venue v(engine());
    setUp(v.db());
    v.clock.set(Evening);
    // A full Controller builds the main window, so commands reach their handlers and open their
    // windows.
    fd::Controller app(v.session());
    fd::Tmain& m = app.mainWindow();
    m.loadSlots();
    m.Button2Click();

    // With no table selected, N23 only prompts.
    m.command(QStringLiteral("N23"))->trigger();
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:请选择餐台号！！")});
    v.messages.clear();

    select(m, "A1");
    m.command(QStringLiteral("N23"))->trigger();
    auto* w = m.findChild<fd::Tyuding*>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // The reservation window is non-modal, so the test drives it directly: Edit2 takes the guest
    // name and Button1 books.
    EXPECT_FALSE(w->isModal());
    w->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("周"));
    w->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    ASSERT_EQ(v.messages.size(), 1);
    EXPECT_TRUE(v.messages[0].startsWith(QStringLiteral("info:预定成功")));
    EXPECT_EQ(icon(m, "A1"), fd::board::IconReserved);
    // The window is gone only after deferred deletes are processed, which shows that it is deleted
    // later rather than at once after booking.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m.findChild<fd::Tyuding*>(), nullptr);
    v.messages.clear();

    bool listed = false;
    // N27 opens a modal list. This callback runs inside its loop: it checks the list is filtered
    // to A1 with one row, presses Button2 and closes the list. The confirm message is then
    // recorded and the reservation is gone.
    QTimer::singleShot(0, &m, [&] {
        auto* list = qobject_cast<fd::TFyuding_xinxi*>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        listed = true;
        EXPECT_TRUE(list->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());
        EXPECT_EQ(list->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(), QStringLiteral("A1"));
        auto* grid = list->findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
        EXPECT_EQ(grid->rowCount(), 1);
        list->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
        list->reject();
    });
    select(m, "A1"); // the refresh after the reservation cleared the selection
    m.command(QStringLiteral("N27"))->trigger();
    EXPECT_TRUE(listed);
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("confirm:确实要取消预定信息吗？")});
    EXPECT_EQ(v.db().scalar(QStringLiteral("select count(*) from 预定信息")).toLongLong(), 0);
    EXPECT_EQ(icon(m, "A1"), fd::board::IconFree);
}

TEST_P(ReservationBoard, AKnownCustomerChosenInTheCustomerListFillsTheReservation)
{
    Venue v(engine());
    setUp(v.db());
    v.clock.set(Evening);
    // Two customers, so the choice must pick the right one by id.
    v.db().exec(QStringLiteral("insert into 会员卡表 (姓名,联系电话) values ('甲','111')"));
    v.db().exec(QStringLiteral("insert into 会员卡表 (姓名,联系电话) values ('老顾客','13900000000')"));
    const qlonglong id =
        v.db().scalar(QStringLiteral("select id from 会员卡表 where 姓名='老顾客'")).toLongLong();
    fd::Controller app(v.session());
    fd::Tmain& m = app.mainWindow();
    m.loadSlots();
    m.Button2Click();
    select(m, "A1");
    m.command(QStringLiteral("N23"))->trigger();
    auto* w = m.findChild<fd::Tyuding*>();
    ASSERT_NE(w, nullptr);
    auto text = [w](const char* name) { return w->findChild<QWidget*>(QString::fromLatin1(name))->property("text"); };

    // Closing the list without a choice changes nothing; a double-click takes the row.
    for (const bool choose : {false, true}) {
        bool shown = false;
        // Button3 opens the customer list modally. Closing it without a choice leaves Label14 at
        // 空. A double-click on the chosen row closes the list and puts the customer's id in
        // Label14, with the name and phone in Edit2 and Edit3.
        QTimer::singleShot(0, &m, [&] {
            auto* list = qobject_cast<fd::Tkehu_list*>(QApplication::activeModalWidget());
            ASSERT_NE(list, nullptr);
            shown = true;
            EXPECT_EQ(list->pickMode, QStringLiteral("手工预定"));
            if (!choose) {
                list->reject();
                return;
            }
            ASSERT_TRUE(list->selectCustomer(id));
            list->DBGrid1DblClick();
            EXPECT_FALSE(list->isVisible());
        });
        w->findChild<QPushButton*>(QStringLiteral("Button3"))->click();
        EXPECT_TRUE(shown);
        EXPECT_EQ(text("Label14").toString(), choose ? QString::number(id) : QStringLiteral("空"));
    }
    EXPECT_EQ(text("Edit2").toString(), QStringLiteral("老顾客"));
    EXPECT_EQ(text("Edit3").toString(), QStringLiteral("13900000000"));

    // A known customer is not added again.
    w->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    ASSERT_EQ(v.messages.size(), 1);
    EXPECT_TRUE(v.messages[0].startsWith(QStringLiteral("info:预定成功")));
    // The count stays at 2: booking with a known customer adds no row to 会员卡表, and the phone is
    // copied into 预定信息.
    EXPECT_EQ(v.db().scalar(QStringLiteral("select count(*) from 会员卡表")).toLongLong(), 2);
    EXPECT_EQ(v.db().scalar(QStringLiteral("select 宾客电话 from 预定信息 where 宾客姓名='老顾客'")).toString(),
              QStringLiteral("13900000000"));
}

// Runs every ReservationBoard test on both engines.
FD_INSTANTIATE_BOTH_ENGINES(ReservationBoard);

} // namespace
