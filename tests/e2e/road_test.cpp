// The road of a dine-in table through the windows, as a cashier walks it: log in,
// open a table with a second one in its group, order, close the ordering window,
// settle with a member card, then check the database by hand-computed figures.
#include "biz/dinein/ordering.h"
#include "biz/login/login.h"
#include "app/controller.h"
#include "data/database.h"
#include "data/sample.h"
#include "forms/checkout/tjiezhang.h"
#include "forms/console/tmain.h"
#include "forms/dinein/tkaidan.h"
#include "forms/dinein/tftuidan_yuanyin.h"
#include "forms/dinein/txiaofei.h"
#include "forms/dinein/txuanze_jishi.h"
#include "forms/login/tlogin.h"
#include "support/venue.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

using fd::Money;
using fdtest::BothEngines;
using fdtest::Venue;

namespace {

const QDateTime Start(QDate(2026, 12, 12), QTime(18, 0, 0));

template <class T> T* child(QObject* parent, const char* name)
{
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

Money money(fd::Db& db, const QString& sql) { return db.scalarMoney(sql); }

// Runs `fill` on the modal window of type T as soon as it is up.
template <class T, class F> void whenModal(F fill, int tries = 250)
{
    QTimer::singleShot(20, [fill, tries] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()))
            fill(w);
        else if (tries > 0)
            whenModal<T>(fill, tries - 1);
    });
}

class Road : public BothEngines {};

TEST_P(Road, OpenOrderSettle)
{
    Venue v(engine());
    fd::Db& db = v.db();
    fd::loadSampleVenue(db);
    fd::login::createFirstOperator(db, QStringLiteral("收银"), QStringLiteral("pw"));
    v.clock.set(Start);

    // Log in, through the windows the application wires.
    fd::Controller app(v.session());
    fd::Tmain& main = app.mainWindow();
    // Closing the windows here must not end the test program.
    QObject::disconnect(&main, &fd::Tmain::exitConfirmed, nullptr, nullptr);
    fd::Tlogin& login = app.loginWindow();
    QObject::disconnect(&login, &fd::Tlogin::exitRequested, nullptr, nullptr);
    login.show();
    child<QComboBox>(&login, "ComboBox1")->setCurrentText(QStringLiteral("收银"));
    child<QLineEdit>(&login, "Edit2")->setText(QStringLiteral("pw"));
    child<QPushButton>(&login, "BitBtn1")->click();
    ASSERT_TRUE(main.isVisible()) << v.messages.join(u'|').toStdString();

    // Open B1 (timed room) with B2 in its group; go on to ordering by hand below.
    fd::Tkaidan* kaidan = main.kaidan();
    kaidan->clearLists();
    kaidan->tableNo = QStringLiteral("B1");
    kaidan->show();
    child<QCheckBox>(kaidan, "CheckBox1")->click();
    auto* free = child<QListWidget>(kaidan, "ListBox1");
    free->setCurrentItem(free->findItems(QStringLiteral("B2"), Qt::MatchExactly).value(0));
    kaidan->moveToGroup();
    child<QLineEdit>(kaidan, "Edit1")->setText(QStringLiteral("4"));
    child<QCheckBox>(kaidan, "cb1")->setChecked(false);
    child<QPushButton>(kaidan, "Button1")->click();
    ASSERT_FALSE(kaidan->isVisible()) << v.messages.join(u'|').toStdString();

    // Order: a stocked drink, the recipe dish, a massage by a technician, rice given free.
    v.clock.advance(5 * 60);
    fd::Txiaofei* order = main.xiaofei();
    order->tableNo = QStringLiteral("B1");
    order->mainTag = QStringLiteral("B1");
    order->show();
    auto add = [&](const char16_t* item, const char* qty) {
        order->selectItem(QString::fromUtf16(item));
        child<QLineEdit>(order, "Edit1")->setText(QString::fromLatin1(qty));
        order->Button1Click();
    };
    add(u"青岛啤酒", "2");
    add(u"宫保鸡丁", "1");
    // The massage asks who did it.
    whenModal<fd::Txuanze_jishi>([](fd::Txuanze_jishi* d) {
        auto* grid = d->findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
        const auto found = grid->findItems(QStringLiteral("李娜"), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        grid->setCurrentCell(found[0]->row(), 0);
        d->Button1Click();
    });
    add(u"足底按摩", "1");
    add(u"米饭", "2");
    order->BitBtn2Click(); // the rice (the last row) is free
    const int ticketsBefore = int(v.capture.documents.size());
    order->BitBtn3Click();  // 结束点菜: kitchen tickets and stock
    EXPECT_GT(int(v.capture.documents.size()), ticketsBefore);

    // Return one beer with a reason.
    order->show();
    order->selectRow(1); // row 0 is the room charge put on at opening
    whenModal<fd::TFtuidan_yuanyin>([](fd::TFtuidan_yuanyin* d) {
        d->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("1"));
        d->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentText(QStringLiteral("客人不要了"));
        d->Button1Click();
    });
    order->BitBtn1Click();
    order->BitBtn3Click();
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from 店内消费记录 where 新老='新单'")).toLongLong(), 0);

    // Settle 70 minutes after opening with card 8001 (rate 8.8).
    v.clock.advance(65 * 60);
    fd::Tjiezhang checkout(v.session(), main.guadanMima());
    checkout.tableNo = QStringLiteral("B1");
    QObject::connect(&checkout, &fd::Tjiezhang::currentSlotWanted, &main, &fd::Tmain::Button2Click);
    checkout.show();
    child<QCheckBox>(&checkout, "CheckBox1")->click();
    child<QLineEdit>(&checkout, "Edit11")->setText(QStringLiteral("8001"));
    checkout.cardLookup();
    v.messages.clear();
    checkout.Button1Click();
    ASSERT_TRUE(v.messages.contains(QStringLiteral("info:结帐完毕！！"))) << v.messages.join(u'|').toStdString();

    // The header, by hand: discountable 28 + 88 + 0 = 116, fixed 16 - 8 + 60 = 68;
    // discount 116 x 1.2 / 10 = 13.92; due 184 - 13.92 = 170.08, rounded 170.
    fd::Sql h(db, QStringLiteral("select * from 消费主表"));
    h.exec();
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.text(QStringLiteral("类型")), QStringLiteral("堂食结账"));
    EXPECT_EQ(h.text(QStringLiteral("流水号")), QStringLiteral("202612120001"));
    EXPECT_EQ(h.money(QStringLiteral("消费金额")).toString(), QStringLiteral("184"));
    EXPECT_EQ(h.money(QStringLiteral("优惠")).toString(), QStringLiteral("13.92"));
    EXPECT_EQ(h.money(QStringLiteral("应收")).toString(), QStringLiteral("170"));
    EXPECT_EQ(h.money(QStringLiteral("会员卡收取")).toString(), QStringLiteral("170"));
    EXPECT_EQ(h.text(QStringLiteral("会员卡号")), QStringLiteral("8001"));
    EXPECT_EQ(h.text(QStringLiteral("手牌号")), QStringLiteral("B1"));
    EXPECT_FALSE(h.next());

    // One line per row: beer, its return, the dish, the massage, the rice, the room.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from 消费详细")).toLongLong(), 6);
    EXPECT_EQ(money(db, QStringLiteral("select 金额 from 消费详细 where 消费项目='房间费'")).toString(), QStringLiteral("60"));
    EXPECT_EQ(money(db, QStringLiteral("select sum(金额) from 消费详细")).toString(), QStringLiteral("184"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from 店内消费记录")).toLongLong(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from 手牌表 where 使用状态<>'空闲'")).toLongLong(), 0);

    // Stock: the beer 120 - 2 + 1; the dish's ingredients by its recipe.
    auto stock = [&](const char16_t* item) {
        return money(db, QStringLiteral("select 当前库存 from 服务项目 where 项目名称='%1'").arg(QString::fromUtf16(item)))
            .toString();
    };
    EXPECT_EQ(stock(u"青岛啤酒"), QStringLiteral("119"));
    EXPECT_EQ(stock(u"鸡肉"), QStringLiteral("49.5"));
    EXPECT_EQ(stock(u"花生米"), QStringLiteral("19.9"));
    EXPECT_EQ(stock(u"干辣椒"), QStringLiteral("9.95"));

    // The card paid 170 and earned as many points.
    EXPECT_EQ(money(db, QStringLiteral("select 储值金额 from 会员卡表 where 卡号='8001'")).toString(), QStringLiteral("830"));
    EXPECT_EQ(money(db, QStringLiteral("select 当前积分 from 会员卡表 where 卡号='8001'")).toString(), QStringLiteral("170"));

    // The receipt went to the default printer with the bill's figures.
    bool receipt = false;
    for (const auto& d : v.capture.documents)
        if (d.rows.join(u'\n').contains(QStringLiteral("170")) && d.rows.join(u'\n').contains(QStringLiteral("B1")))
            receipt = true;
    EXPECT_TRUE(receipt);
}

FD_INSTANTIATE_BOTH_ENGINES(Road);

} // namespace
