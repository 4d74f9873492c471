// Phone-order windows: one per caller number, opened by a call or "外卖快开",
// a reservation or a takeout order taken in them, and the call's log row
// completed when they close.
#include "app/controller.h"
#include "biz/phone/poller.h"
#include "data/database.h"
#include "forms/console/tmain.h"
#include "forms/members/tkehu_list.h"
#include "forms/phone/txiaoshou2.h"
#include "forms/takeout/txiaoshou.h"
#include "takeout/support.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

using fdtest::q;

namespace {

// Each test gets a SQLite venue with a menu, one known customer 王五, and a controller polling a
// simulated box that ring feeds.
class PhoneOrders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setUpMenu provides the menu the takeout tab orders from; the tests pick 啤酒-8元 from it.
        totest::setUpMenu(v.db());
        // Opening an order prints nothing.
        v.session().sz.printAfterOpening = fd::PrintOutput::None;
        v.session().callerId = {q(u"来电登陆"), q(u"一路"), 1, 0};
        v.db().exec(q(u"insert into 会员卡表 (姓名,联系电话,联系地址,客户地区,职位) "
                      u"values ('王五','13800138000','北京路','城东','经理')"));
        // A 手牌表 row is added only when the table is empty.
        if (v.db().scalar(q(u"select count(*) from 手牌表")).toInt() == 0)
            v.db().exec(q(u"insert into 手牌表 (手牌号,名称,使用状态) values ('A1','A1','空闲')"));
        // The controller takes ownership of the box, and box keeps a raw pointer to it for ring.
        auto b = std::make_unique<fd::phone::SimCallerIdBox>();
        box = b.get();
        app.startCallerId(std::move(b));
    }
    // Injects a number and polls once; the tests look at the windows and the log right afterwards,
    // so the call is handled inside pollOnce.
    void ring(const char16_t* number)
    {
        box->inject(q(number));
        app.callerIdPoller()->pollOnce();
    }
    QStringList log()
    {
        fd::Sql s(v.db(), q(u"select 电话号码,处理结果,备注 from 来电历史记录表 order by 编号"));
        s.exec();
        QStringList out;
        while (s.next())
            out << s.text(q(u"电话号码")) + u'|' + s.text(q(u"处理结果")) + u'|' + s.text(q(u"备注"));
        return out;
    }
    int count(const char16_t* sql) { return v.db().scalar(q(sql)).toInt(); }
    // The takeout tab of a caller's window, with one line ordered.
    fd::Txiaoshou2* takeoutFor(const char16_t* number)
    {
        // The action is set before the ring, so the window opens on its takeout tab.
        v.session().sz.afterCallAction = fd::AfterCallAction::TakeoutOrder;
        ring(number);
        // Windows are looked up by callerNumber of the raw number.
        fd::Txiaoshou2* w = app.phoneOrder(fd::phone::callerNumber(q(number)));
        // Returns nullptr instead of asserting, because gtest's ASSERT macros only work in
        // functions returning void; the callers assert on the result.
        if (!w || !w->ticket())
            return nullptr;
        fd::Txiaoshou* t = w->ticket();
        const auto found = t->ListView1->findItems(q(u"啤酒-8元"), Qt::MatchExactly);
        if (found.size() != 1)
            return nullptr;
        t->ListView1->setCurrentItem(found.front());
        t->addCurrentItem();
        return w;
    }
    // Finds a child of the given type by its object name, or returns nullptr.
    template <class T>
    T* in(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QString::fromLatin1(name));
    }

    fdtest::Venue v{fd::Engine::SQLite};
    fd::Controller app{v.session()};
    fd::phone::SimCallerIdBox* box = nullptr;
};

} // namespace

TEST_F(PhoneOrders, ACallOpensOneWindowPerNumberAndClosingCompletesItsRow)
{
    // The leading zero is dropped, so the window for 013800138000 is found under 13800138000.
    ring(u"013800138000");
    fd::Txiaoshou2* w = app.phoneOrder(q(u"13800138000"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->parentWidget(), nullptr);
    // The object name is "a" followed by the number.
    EXPECT_EQ(w->objectName(), q(u"a13800138000"));
    EXPECT_EQ(w->windowTitle(), q(u"订餐：13800138000"));
    EXPECT_EQ(w->ComboBox7->currentText(), q(u"王五"));
    EXPECT_EQ(w->Editzw->text(), q(u"经理"));
    // Label14 holds the customer's id, or 空 when the caller is not a customer, as the other window
    // shows below.
    EXPECT_NE(w->Label14->text(), q(u"空"));

    // The same number again: the same window, no second row.
    ring(u"13800138000");
    EXPECT_EQ(app.phoneOrder(q(u"13800138000")), w);
    ring(u"18900000000");
    fd::Txiaoshou2* other = app.phoneOrder(q(u"18900000000"));
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, w);
    EXPECT_EQ(other->Label14->text(), q(u"空"));
    // One row per number, both still 直接关闭 with an empty remark.
    EXPECT_EQ(log(), (QStringList{q(u"13800138000|直接关闭|"), q(u"18900000000|直接关闭|")}));

    w->close();
    // Closing removes the window from the controller, and with nothing done in it the row stays
    // 直接关闭.
    EXPECT_EQ(app.phoneOrder(q(u"13800138000")), nullptr);
    EXPECT_EQ(log()[0], q(u"13800138000|直接关闭|"));
    // Freed: the next call from the number is a new call.
    ring(u"13800138000");
    EXPECT_NE(app.phoneOrder(q(u"13800138000")), nullptr);
    EXPECT_EQ(log().size(), 3);
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'|').toStdString();
}

TEST_F(PhoneOrders, AReservationLandsInTheReservationsAndClosesTheWindow)
{
    // RoomReservation opens new windows on the reservation tab.
    v.session().sz.afterCallAction = fd::AfterCallAction::RoomReservation;
    ring(u"18900000000");
    fd::Txiaoshou2* w = app.phoneOrder(q(u"18900000000"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->PageControl1->currentIndex(), int(fd::Txiaoshou2::Reservation));
    // A caller who is not yet a customer, given a name, a position and an address.
    w->ComboBox7->setEditText(q(u"新客"));
    w->Editzw->setText(q(u"主任"));
    w->ComboBox10->setEditText(q(u"人民路3号"));
    const int customers = count(u"select count(*) from 会员卡表");
    const QString table = w->ComboBox6->currentText();
    ASSERT_FALSE(table.isEmpty());
    w->ComboBox8->setEditText(q(u"晚市时段：16:00-23:59"));

    // Refusals write nothing.
    w->Edit1->clear();
    // Button4 saves the reservation; with no guest count it is refused.
    w->Button4Click();
    EXPECT_EQ(v.messages.takeLast(), q(u"info:人数不能为空"));
    EXPECT_EQ(count(u"select count(*) from 预定信息"), 0);
    EXPECT_EQ(count(u"select count(*) from 会员卡表"), customers);

    w->Edit1->setText(q(u"4"));
    w->Button4Click();
    EXPECT_EQ(app.phoneOrder(q(u"18900000000")), nullptr); // closed at once
    EXPECT_EQ(count(u"select count(*) from 预定信息 where 宾客电话='18900000000' and 时间段='晚市时段：16:00-23:59'"), 1);
    // The new caller is stored as a customer with the position typed in.
    EXPECT_EQ(v.db().scalar(q(u"select 职位 from 会员卡表 where 联系电话='18900000000'")).toString(), q(u"主任"));
    const QStringList rows = log();
    ASSERT_EQ(rows.size(), 1);
    // The call's row gets the result 订包厢 and a remark with the slot and the arrival time.
    EXPECT_TRUE(rows[0].startsWith(q(u"18900000000|订包厢|时间段：晚市时段：16:00-23:59  预抵时间："))) << rows[0].toStdString();

    // The same table, date and slot again is refused; the window stays open.
    ring(u"13800138000");
    fd::Txiaoshou2* again = app.phoneOrder(q(u"13800138000"));
    ASSERT_NE(again, nullptr);
    // The same table and slot as the first reservation, on the same date.
    again->ComboBox6->setCurrentText(table);
    again->ComboBox8->setEditText(q(u"晚市时段：16:00-23:59"));
    again->Button4Click();
    EXPECT_EQ(v.messages.takeLast(), q(u"info:该餐台在此时间段已经被预定！！"));
    EXPECT_EQ(app.phoneOrder(q(u"13800138000")), again);
    // A different slot for the same table is accepted, so there are two reservations.
    again->ComboBox8->setEditText(q(u"午市时段：00:00-15:59"));
    again->Button4Click();
    EXPECT_EQ(count(u"select count(*) from 预定信息"), 2);
}

TEST_F(PhoneOrders, ATakeoutOrderTakenInTheWindowLandsLikeATicket)
{
    v.session().sz.afterCallAction = fd::AfterCallAction::TakeoutOrder;
    ring(u"13800138000");
    fd::Txiaoshou2* w = app.phoneOrder(q(u"13800138000"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->PageControl1->currentIndex(), int(fd::Txiaoshou2::Takeout));
    fd::Txiaoshou* t = w->ticket();
    ASSERT_NE(t, nullptr);
    // The ticket's phone and name start from the caller and the customer found.
    EXPECT_EQ(t->Edit1->text(), q(u"13800138000"));
    EXPECT_EQ(t->Edit2->text(), q(u"王五"));
    const auto found = t->ListView1->findItems(q(u"啤酒-8元"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    t->ListView1->setCurrentItem(found.front());
    t->addCurrentItem();
    // Switching tabs keeps the lines.
    w->openTab(fd::Txiaoshou2::Reservation);
    w->openTab(fd::Txiaoshou2::Takeout);
    // Switching tabs back and forth keeps the one line ordered.
    ASSERT_EQ(t->lines().size(), 1u);
    // F1 saves whichever tab is open.
    w->openTab(fd::Txiaoshou2::Reservation);
    QTest::keyClick(w, Qt::Key_F1);
    EXPECT_EQ(v.messages.takeLast(), q(u"info:订单录入完毕！！"));
    // The order is stored as unpaid takeout: its type is 外卖未收 and no row is marked paid.
    EXPECT_EQ(v.db().scalar(q(u"select 类型 from 消费主表 where 电话='13800138000'")).toString(), q(u"外卖未收"));
    EXPECT_EQ(count(u"select count(*) from 消费主表 where 交款完毕"), 0);
    // One detail line, with 提成 at 0.
    EXPECT_EQ(count(u"select count(*) from 消费详细 where 提成=0"), 1);
    EXPECT_EQ(app.phoneOrder(q(u"13800138000")), w); // stays open
    // Ordering is over: the panel and the menu are locked, printing is open.
    EXPECT_FALSE(in<QWidget>(w, "Panel1")->isEnabled());
    EXPECT_FALSE(t->GroupBox2->isEnabled());
    EXPECT_TRUE(t->BitBtn2->isEnabled());
    w->close();
    // Closing completes the call's row as 订外卖.
    EXPECT_EQ(log(), QStringList{q(u"13800138000|订外卖|")});
}

TEST_F(PhoneOrders, QuickOpenLogsNoCall)
{
    // A blank number is refused with a prompt and opens nothing.
    app.quickOrder(q(u"  "));
    EXPECT_EQ(v.messages.takeLast(), q(u"info:请输入电话号码"));
    app.quickOrder(q(u"013800138000"));
    fd::Txiaoshou2* w = app.phoneOrder(q(u"13800138000"));
    ASSERT_NE(w, nullptr);
    // A second quick open of the same number brings back the window already open.
    app.quickOrder(q(u"13800138000"));
    EXPECT_EQ(app.phoneOrder(q(u"13800138000")), w);
    // A quick-opened window logs no call, and closing it completes none.
    EXPECT_TRUE(log().isEmpty());
    w->close();
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(PhoneOrders, TheTakeoutTabShowsTheCallersBoxesOnceUnderTheirOwnNames)
{
    fd::Txiaoshou2* w = takeoutFor(u"13800138000");
    ASSERT_NE(w, nullptr);
    // Every box showing the caller's phone or name, visible on screen: the panel's only.
    const auto showing = [w](const QString& text) {
        QStringList names;
        for (QLineEdit* e : w->findChildren<QLineEdit*>())
            if (e->isVisible() && e->text() == text)
                names << (e->objectName().isEmpty() ? e->parentWidget()->objectName() : e->objectName());
        return names;
    };
    // The phone appears only in the panel's Edit9 and the name only in ComboBox7; no other visible
    // box shows either.
    EXPECT_EQ(showing(q(u"13800138000")), QStringList{q(u"Edit9")});
    EXPECT_EQ(showing(q(u"王五")), QStringList{q(u"ComboBox7")});
    // The tab's own boxes; the area comes from the customer found.
    fd::Txiaoshou* t = w->ticket();
    for (const char* name : {"ComboBox9", "ComboBox4", "ComboBox2", "ComboBox1", "ComboBox3", "ComboBox5"})
        EXPECT_TRUE(in<QComboBox>(t, name) && in<QComboBox>(t, name)->isVisible()) << name;
    for (const char* name : {"Edit2", "Edit12", "Editdz", "Edit10"})
        EXPECT_TRUE(in<QLineEdit>(t, name) && in<QLineEdit>(t, name)->isVisible()) << name;
    // The area box is filled from the customer found: 城东.
    EXPECT_EQ(in<QComboBox>(t, "ComboBox4")->currentText(), q(u"城东"));
    EXPECT_EQ(in<QGroupBox>(t, "GroupBox2")->title(), q(u"当前购物信息"));

    // Another customer of the grid: the order follows the panel.
    w->ComboBox7->setEditText(q(u"王五二"));
    w->ComboBox10->setEditText(q(u"南京路"));
    // Saving takes the name and the address from the panel, while the customer's stored area stays
    // 城东.
    w->saveTakeout();
    EXPECT_EQ(v.messages.takeLast(), q(u"info:订单录入完毕！！"));
    EXPECT_EQ(v.db().scalar(q(u"select 会员姓名 from 消费主表")).toString(), q(u"王五二"));
    EXPECT_EQ(v.db().scalar(q(u"select 地址 from 消费主表")).toString(), q(u"南京路"));
    EXPECT_EQ(v.db().scalar(q(u"select 客户地区 from 会员卡表 where 联系电话='13800138000'")).toString(), q(u"城东"));
}

TEST_F(PhoneOrders, ASaveIsRefusedInTheOrderOfItsChecksAndWritesNothing)
{
    struct Case {
        bool line;
        const char16_t* phone;
        const char16_t* name;
        const char16_t* said;
    };
    // The checks run in this order: an empty cart is reported before an empty phone, and an empty
    // phone before a blank name, so each case meets only its own check.
    const Case cases[] = {
        {false, u"", u"", u"info:购物车不能空！！"},
        {true, u"", u"", u"info:客户电话不能空！！"},
        {true, u"18900000000", u"  ", u"info:客户姓名不能空！！"},
    };
    v.session().sz.afterCallAction = fd::AfterCallAction::TakeoutOrder;
    for (const Case& c : cases) {
        // Each case rings again, because the window of the case before was closed at its end.
        ring(u"18900000000");
        fd::Txiaoshou2* w = app.phoneOrder(q(u"18900000000"));
        ASSERT_NE(w, nullptr);
        if (c.line) {
            fd::Txiaoshou* t = w->ticket();
            // Adds the first menu item to the cart.
            t->ListView1->setCurrentRow(0);
            t->addCurrentItem();
        }
        w->Edit9->setText(q(c.phone));
        w->ComboBox7->setEditText(q(c.name));
        const int customers = count(u"select count(*) from 会员卡表");
        w->saveTakeout();
        EXPECT_EQ(v.messages.takeLast(), q(c.said));
        EXPECT_EQ(count(u"select count(*) from 消费主表"), 0);
        EXPECT_EQ(count(u"select count(*) from 会员卡表"), customers);
        // The save button stays enabled after a refusal.
        EXPECT_TRUE(w->ticket()->BitBtn1->isEnabled());
        w->close();
    }
    // Without the takeout tab there is nothing in the cart.
    v.session().sz.afterCallAction = fd::AfterCallAction::RoomReservation;
    ring(u"18900000000");
    app.phoneOrder(q(u"18900000000"))->saveTakeout();
    EXPECT_EQ(v.messages.takeLast(), q(u"info:购物车不能空！！"));
}

TEST_F(PhoneOrders, EnterWalksTheTakeoutBoxesInTheirOrder)
{
    fd::Txiaoshou2* w = takeoutFor(u"13800138000");
    ASSERT_NE(w, nullptr);
    fd::Txiaoshou* t = w->ticket();
    // Each pair is a box and the box that Return moves focus to; the area box leads back to the
    // panel's name box.
    const std::pair<QWidget*, QWidget*> steps[] = {
        {in<QWidget>(t, "ComboBox4"), w->ComboBox7},               // area -> name
        {in<QWidget>(t, "ComboBox2"), in<QWidget>(t, "ComboBox3")}, // payment -> hours
        {in<QWidget>(t, "ComboBox3"), in<QWidget>(t, "ComboBox5")}, // hours -> minutes
        {in<QWidget>(t, "ComboBox5"), in<QWidget>(t, "Edit2")},     // minutes -> the time
        {in<QWidget>(t, "Edit2"), in<QWidget>(t, "ComboBox1")},     // the time -> courier
    };
    for (const auto& [from, to] : steps) {
        ASSERT_TRUE(from && to);
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Return);
        EXPECT_EQ(w->focusWidget(), to) << from->objectName().toStdString();
    }
}

TEST_F(PhoneOrders, AnEmptyPhoneBoxPicksFromTheCustomerList)
{
    // Gives 王五 a 客户单位 and a 客户备注, so that the pick below can be seen to copy them.
    const qlonglong id = v.db().scalar(q(u"select id from 会员卡表 where 姓名='王五'")).toLongLong();
    v.db().exec(q(u"update 会员卡表 set 客户单位='东风厂',客户备注='来电自带' where id=:id"), {{q(u"id"), id}});
    ring(u"18900000000");
    ring(u"13700000000");
    fd::Txiaoshou2* first = app.phoneOrder(q(u"18900000000"));
    fd::Txiaoshou2* second = app.phoneOrder(q(u"13700000000"));
    ASSERT_TRUE(first && second);
    // With the phone boxes empty, Button6 opens the customer list as a modal dialog.
    first->Edit9->clear();
    second->Edit9->clear();
    bool shown = false;
    // The timer fires inside the list's modal loop, once first->Button6Click below has opened it.
    QTimer::singleShot(0, first, [&] {
        auto* list = qobject_cast<fd::Tkehu_list*>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        shown = true;
        EXPECT_EQ(list->pickMode, q(u"销售2"));
        // The second window asks while the list is open: the list now picks for it.
        second->Button6Click();
        EXPECT_EQ(QApplication::activeModalWidget(), list);
        // Picking by double click fills the second window, the one the list now picks for.
        ASSERT_TRUE(list->selectCustomer(id));
        list->DBGrid1DblClick();
    });
    first->Button6Click();
    EXPECT_TRUE(shown);
    // The first window is left as it was: no phone, and 空 for the customer.
    EXPECT_EQ(first->Edit9->text(), QString());
    EXPECT_EQ(first->Label14->text(), q(u"空"));
    EXPECT_EQ(second->Label14->text(), QString::number(id));
    EXPECT_EQ(second->ComboBox7->currentText(), q(u"王五"));
    EXPECT_EQ(second->Edit9->text(), q(u"13800138000"));
    EXPECT_EQ(second->Editzw->text(), q(u"经理"));
    // Unit, remark, address and area all come from the customer's row.
    EXPECT_EQ(second->Editdw->text(), q(u"东风厂"));
    EXPECT_EQ(second->ComboBoxkhbz->currentText(), q(u"来电自带"));
    EXPECT_EQ(second->ComboBox10->currentText(), q(u"北京路"));
    EXPECT_EQ(second->area(), q(u"城东"));
}

TEST_F(PhoneOrders, ACallWhileACounterDialogIsOpenGetsAUsableWindow)
{
    // A window of the counter's with a dialog over it.
    QWidget counter;
    // The button belongs to counter and is deleted with it.
    auto* counterButton = new QPushButton(q(u"x"), &counter);
    counter.resize(200, 100);
    counter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&counter));
    // A click through the window system, as the operator's mouse would give it.
    const auto click = [](QPushButton* b) {
        QSignalSpy clicked(b, &QPushButton::clicked);
        // The press goes through the window system, so the dialog's modality decides whether the
        // button receives it; the spy counts the clicks it got.
        QTest::mouseClick(b->window()->windowHandle(), Qt::LeftButton, {}, b->mapTo(b->window(), b->rect().center()));
        return clicked.size();
    };

    // The dialog is a child of counter, so while exec runs it blocks input to counter.
    QDialog dialog(&counter);
    bool ran = false;
    // Runs inside the dialog's exec loop.
    QTimer::singleShot(0, &dialog, [&] {
        ran = true;
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        ring(u"13800138000");
        fd::Txiaoshou2* w = app.phoneOrder(q(u"13800138000"));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        auto* find = in<QPushButton>(w, "Button6");
        // The phone order window has no parent and takes the click, while the counter under the
        // dialog does not.
        EXPECT_EQ(click(find), 1);
        EXPECT_EQ(click(counterButton), 0);
        // Rejecting ends exec, so the test goes on after it.
        dialog.reject();
    });
    dialog.exec();
    EXPECT_TRUE(ran);
    // With the dialog gone, the counter's button takes clicks again.
    EXPECT_EQ(click(counterButton), 1);
}
