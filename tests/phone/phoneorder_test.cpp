// Phone-order windows: one per caller number, opened by a call or "外卖快开",
// a reservation or a takeout order taken in them, and the call's log row
// completed when they close.
#include "app/controller.h"
#include "biz/phone/poller.h"
#include "data/database.h"
#include "forms/console/tmain.h"
#include "forms/phone/txiaoshou2.h"
#include "forms/takeout/txiaoshou.h"
#include "takeout/support.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

using fdtest::q;

namespace {

class PhoneOrders : public ::testing::Test {
protected:
    void SetUp() override
    {
        totest::setUpMenu(v.db());
        v.session().sz.printAfterOpening = q(u"不打印");
        v.session().callerId = {q(u"来电登陆"), q(u"一路"), 1, 0};
        v.db().exec(q(u"insert into 会员卡表 (姓名,联系电话,联系地址,客户地区,职位) "
                      u"values ('王五','13800138000','北京路','城东','经理')"));
        if (v.db().scalar(q(u"select count(*) from 手牌表")).toInt() == 0)
            v.db().exec(q(u"insert into 手牌表 (手牌号,名称,使用状态) values ('A1','A1','空闲')"));
        auto b = std::make_unique<fd::phone::SimCallerIdBox>();
        box = b.get();
        app.startCallerId(std::move(b));
    }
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

    fdtest::Venue v{fd::Engine::SQLite};
    fd::Controller app{v.session()};
    fd::phone::SimCallerIdBox* box = nullptr;
};

} // namespace

TEST_F(PhoneOrders, ACallOpensOneWindowPerNumberAndClosingCompletesItsRow)
{
    ring(u"013800138000");
    fd::Txiaoshou2* w = app.phoneOrder(q(u"13800138000"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->parentWidget(), nullptr);
    EXPECT_EQ(w->objectName(), q(u"a13800138000"));
    EXPECT_EQ(w->windowTitle(), q(u"订餐：13800138000"));
    EXPECT_EQ(w->ComboBox7->currentText(), q(u"王五"));
    EXPECT_EQ(w->Editzw->text(), q(u"经理"));
    EXPECT_NE(w->Label14->text(), q(u"空"));

    // The same number again: the same window, no second row.
    ring(u"13800138000");
    EXPECT_EQ(app.phoneOrder(q(u"13800138000")), w);
    ring(u"18900000000");
    fd::Txiaoshou2* other = app.phoneOrder(q(u"18900000000"));
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, w);
    EXPECT_EQ(other->Label14->text(), q(u"空"));
    EXPECT_EQ(log(), (QStringList{q(u"13800138000|直接关闭|"), q(u"18900000000|直接关闭|")}));

    w->close();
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
    v.session().sz.afterCallAction = q(u"包厢预定");
    ring(u"18900000000");
    fd::Txiaoshou2* w = app.phoneOrder(q(u"18900000000"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->PageControl1->currentIndex(), int(fd::Txiaoshou2::Reservation));
    w->ComboBox7->setEditText(q(u"新客"));
    w->Editzw->setText(q(u"主任"));
    w->ComboBox10->setEditText(q(u"人民路3号"));
    const int customers = count(u"select count(*) from 会员卡表");
    const QString table = w->ComboBox6->currentText();
    ASSERT_FALSE(table.isEmpty());
    w->ComboBox8->setEditText(q(u"晚市时段：16:00-23:59"));

    // Refusals write nothing.
    w->Edit1->clear();
    w->Button4Click();
    EXPECT_EQ(v.messages.takeLast(), q(u"info:人数不能为空"));
    EXPECT_EQ(count(u"select count(*) from 预定信息"), 0);
    EXPECT_EQ(count(u"select count(*) from 会员卡表"), customers);

    w->Edit1->setText(q(u"4"));
    w->Button4Click();
    EXPECT_EQ(app.phoneOrder(q(u"18900000000")), nullptr); // closed at once
    EXPECT_EQ(count(u"select count(*) from 预定信息 where 宾客电话='18900000000' and 时间段='晚市时段：16:00-23:59'"), 1);
    EXPECT_EQ(v.db().scalar(q(u"select 职位 from 会员卡表 where 联系电话='18900000000'")).toString(), q(u"主任"));
    const QStringList rows = log();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith(q(u"18900000000|订包厢|时间段：晚市时段：16:00-23:59  预抵时间："))) << rows[0].toStdString();

    // The same table, date and slot again is refused; the window stays open.
    ring(u"13800138000");
    fd::Txiaoshou2* again = app.phoneOrder(q(u"13800138000"));
    ASSERT_NE(again, nullptr);
    again->ComboBox6->setCurrentText(table);
    again->ComboBox8->setEditText(q(u"晚市时段：16:00-23:59"));
    again->Button4Click();
    EXPECT_EQ(v.messages.takeLast(), q(u"info:该餐台在此时间段已经被预定！！"));
    EXPECT_EQ(app.phoneOrder(q(u"13800138000")), again);
    again->ComboBox8->setEditText(q(u"午市时段：00:00-15:59"));
    again->Button4Click();
    EXPECT_EQ(count(u"select count(*) from 预定信息"), 2);
}

TEST_F(PhoneOrders, ATakeoutOrderTakenInTheWindowLandsLikeATicket)
{
    v.session().sz.afterCallAction = q(u"外卖订餐");
    ring(u"13800138000");
    fd::Txiaoshou2* w = app.phoneOrder(q(u"13800138000"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->PageControl1->currentIndex(), int(fd::Txiaoshou2::Takeout));
    fd::Txiaoshou* t = w->ticket();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Edit1->text(), q(u"13800138000"));
    EXPECT_EQ(t->Edit2->text(), q(u"王五"));
    const auto found = t->ListView1->findItems(q(u"啤酒-8元"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    t->ListView1->setCurrentItem(found.front());
    t->addCurrentItem();
    // Switching tabs keeps the lines.
    w->openTab(fd::Txiaoshou2::Reservation);
    w->openTab(fd::Txiaoshou2::Takeout);
    ASSERT_EQ(t->lines().size(), 1u);
    t->BitBtn1Click();
    EXPECT_EQ(v.messages.takeLast(), q(u"info:订单录入完毕！！"));
    EXPECT_EQ(v.db().scalar(q(u"select 类型 from 消费主表 where 电话='13800138000'")).toString(), q(u"外卖未收"));
    EXPECT_EQ(count(u"select count(*) from 消费详细"), 1);
    EXPECT_EQ(app.phoneOrder(q(u"13800138000")), w); // stays open
    w->close();
    EXPECT_EQ(log(), QStringList{q(u"13800138000|订外卖|")});
}

TEST_F(PhoneOrders, QuickOpenLogsNoCall)
{
    app.quickOrder(q(u"  "));
    EXPECT_EQ(v.messages.takeLast(), q(u"info:请输入电话号码"));
    app.quickOrder(q(u"013800138000"));
    fd::Txiaoshou2* w = app.phoneOrder(q(u"13800138000"));
    ASSERT_NE(w, nullptr);
    app.quickOrder(q(u"13800138000"));
    EXPECT_EQ(app.phoneOrder(q(u"13800138000")), w);
    EXPECT_TRUE(log().isEmpty());
    w->close();
    EXPECT_TRUE(log().isEmpty());
}
