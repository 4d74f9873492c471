// A venue with no sample data: the manager enters the menu, a rate, an area,
// tables, staff and a taste through the base-data windows, and the cashier
// serves a table from it, opening to settling.
#include "app/controller.h"
#include "biz/login/login.h"
#include "biz/session.h"
#include "data/database.h"
#include "forms/basedata/tbaofang_add.h"
#include "forms/basedata/tfquanpin_guqing.h"
#include "forms/basedata/tshoupai_piliang.h"
#include "forms/basedata/tfjishi_add.h"
#include "forms/basedata/tfkouwei_shezhi.h"
#include "forms/basedata/tfshangpin_add.h"
#include "forms/basedata/tfuwuyuan_list.h"
#include "forms/basedata/tjichu_ziliao.h"
#include "forms/checkout/tjiezhang.h"
#include "forms/console/tmain.h"
#include "forms/dinein/tkaidan.h"
#include "forms/dinein/txiaofei.h"
#include "forms/login/tlogin.h"
#include "support/venue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using fd::Money;
using fdtest::Venue;

namespace {

// Turns a UTF-16 literal into a QString for the Chinese names below.
QString q(const char16_t* t) { return QString::fromUtf16(t); }

const QDateTime Start(QDate(2026, 12, 12), QTime(18, 0, 0));

// Finds a child of type T by object name. When none is found it records a failure naming the
// widget, then returns whatever findChild returned.
template <class T> T* child(QObject* parent, const char* name)
{
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}
void click(QObject* parent, const char* name) { child<QPushButton>(parent, name)->click(); }
void type(QObject* parent, const char* name, const QString& text) { child<QLineEdit>(parent, name)->setText(text); }

// What a manager does on a new venue, window by window.
void setUpThroughTheWindows(fd::Session& s)
{
    {
        // Button1 is clicked both before and after the fields are filled: once to begin the entry,
        // and again to save the 热菜 category with no waiter needed.
        fd::Tjichu_ziliao w(s);
        click(&w, "Button1");
        type(&w, "catName", q(u"热菜"));
        child<QComboBox>(&w, "catWaiter")->setCurrentText(q(u"不需要"));
        click(&w, "Button1");
    }
    // Both items go into 热菜. Their prices, 28 and 2, make the 28 + 2 × 2 = 32 expected at
    // checkout.
    const struct {
        const char16_t* name;
        const char* price;
    } items[] = {{u"宫保鸡丁", "28"}, {u"米饭", "2"}};
    for (const auto& i : items) {
        fd::TFshangpin_add editor(s, 0, q(u"热菜"));
        type(&editor, "Edit1", q(i.name));
        type(&editor, "Edit2", QString::fromLatin1(i.price));
        click(&editor, "Button1");
    }
    {
        // "统一估清" sets every estimate at once (new items start unlimited already).
        fd::TFquanpin_guqing soldOut(s);
        click(&soldOut, "Button1");
        soldOut.accept();
    }
    {
        // The timed rate charges 30. The 包间 area uses it, which is why the settled room charge
        // must be at least 30.
        fd::TFjishi_add rate(s, {});
        type(&rate, "Edit1", q(u"包间计时"));
        type(&rate, "Edit4", QStringLiteral("30"));
        click(&rate, "Button1");
        fd::Tbaofang_add area(s, {});
        type(&area, "Edit1", q(u"包间"));
        child<QComboBox>(&area, "ComboBox1")->setCurrentText(q(u"包间计时"));
        click(&area, "Button1");
        // Prefix B with range 1 to 2 gives the two tables whose count is asserted after setup. B1
        // is the one served.
        fd::Tshoupai_piliang tables(s);
        type(&tables, "Edit1", QStringLiteral("B"));
        type(&tables, "Edit2", QStringLiteral("1"));
        type(&tables, "Edit3", QStringLiteral("2"));
        click(&tables, "Button1");
    }
    {
        // Button2 is clicked both before and after filling in the name, the same pattern as the
        // category window.
        fd::Tfuwuyuan_list staff(s);
        click(&staff, "Button2");
        type(&staff, "Edit2", q(u"小王"));
        click(&staff, "Button2");
        fd::Tfkouwei_shezhi tastes(s);
        click(&tastes, "Button1");
        type(&tastes, "Edit1", q(u"微辣"));
        click(&tastes, "Button2");
    }
}

// Parameterised over both database engines by FD_INSTANTIATE_BOTH_ENGINES at the end.
class EmptyVenue : public fdtest::BothEngines {};

TEST_P(EmptyVenue, SetUpFromTheWindowsAndServed)
{
    Venue v(engine());
    fd::Db& db = v.db();
    // The first operator's name and password are the ones typed into the login window below.
    fd::login::createFirstOperator(db, q(u"店长"), QStringLiteral("pw"));
    v.clock.set(Start);
    setUpThroughTheWindows(v.session());
    ASSERT_EQ(db.scalar(QStringLiteral("select count(*) from 手牌表")).toLongLong(), 2)
        << v.messages.join(u'|').toStdString();

    fd::Controller app(v.session());
    fd::Tmain& main = app.mainWindow();
    // Closing the windows here must not end the test program.
    QObject::disconnect(&main, &fd::Tmain::exitConfirmed, nullptr, nullptr);
    fd::Tlogin& login = app.loginWindow();
    QObject::disconnect(&login, &fd::Tlogin::exitRequested, nullptr, nullptr);
    login.show();
    child<QComboBox>(&login, "ComboBox1")->setCurrentText(q(u"店长"));
    type(&login, "Edit2", QStringLiteral("pw"));
    click(&login, "BitBtn1");
    ASSERT_TRUE(main.isVisible()) << v.messages.join(u'|').toStdString();

    fd::Tkaidan* kaidan = main.kaidan();
    // The lists are cleared before the table is chosen, so the opening uses only B1 with two
    // guests.
    kaidan->clearLists();
    kaidan->tableNo = QStringLiteral("B1");
    kaidan->show();
    type(kaidan, "Edit1", QStringLiteral("2"));
    child<QCheckBox>(kaidan, "cb1")->setChecked(false);
    click(kaidan, "Button1");
    ASSERT_FALSE(kaidan->isVisible()) << v.messages.join(u'|').toStdString();

    fd::Txiaofei* order = main.xiaofei();
    order->tableNo = QStringLiteral("B1");
    order->mainTag = QStringLiteral("B1");
    order->show();
    const struct {
        const char16_t* item;
        const char* qty;
    } lines[] = {{u"宫保鸡丁", "1"}, {u"米饭", "2"}};
    for (const auto& l : lines) {
        // Each line selects the item, types its quantity and adds it. BitBtn3Click then commits
        // the order, and the rows are counted without the room-fee row.
        order->selectItem(q(l.item));
        type(order, "Edit1", QString::fromLatin1(l.qty));
        order->Button1Click();
    }
    order->BitBtn3Click();
    ASSERT_EQ(db.scalar(QStringLiteral("select count(*) from 店内消费记录 where 消费项目<>'房间费'")).toLongLong(), 2)
        << v.messages.join(u'|').toStdString();

    // An hour later, settled in cash: 28 + 2 x 2 and the room's time charge.
    v.clock.advance(60 * 60);
    // The clock has moved one hour ahead, so the room's timed charge is due at settlement.
    fd::Tjiezhang checkout(v.session(), main.guadanMima());
    checkout.tableNo = QStringLiteral("B1");
    // Routing currentSlotWanted to the main window's Button2Click lets checkout reach what it asks
    // the main window for.
    QObject::connect(&checkout, &fd::Tjiezhang::currentSlotWanted, &main, &fd::Tmain::Button2Click);
    checkout.show();
    // The messages are cleared first, so the check that follows sees only what checkout reported.
    v.messages.clear();
    checkout.Button1Click();
    ASSERT_TRUE(v.messages.contains(q(u"info:结帐完毕！！"))) << v.messages.join(u'|').toStdString();
    const Money room = Money::fromVariant(db.scalar(QStringLiteral("select 金额 from 消费详细 where 消费项目='房间费'")));
    EXPECT_GE(room, Money::fromInt(30));
    // The bill's total is the room charge plus 28 + 2 × 2 = 32. The three detail rows are the two
    // items and the room fee. Afterwards every table is back to 空闲.
    EXPECT_EQ(Money::fromVariant(db.scalar(QStringLiteral("select 消费金额 from 消费主表"))), room + Money::fromInt(32));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from 消费详细")).toLongLong(), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from 手牌表 where 使用状态<>'空闲'")).toLongLong(), 0);
}

FD_INSTANTIATE_BOTH_ENGINES(EmptyVenue);

} // namespace
