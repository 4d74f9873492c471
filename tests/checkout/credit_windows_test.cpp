// The credit windows: the list with both tabs, the repayment window's figures,
// card and free bill, a failed repayment kept open and logged once, the split
// windows of the repayment and of the checkout, and the console's commands.
#include "app/controller.h"
#include "biz/checkout/amountdue.h"
#include "credit_support.h"
#include "forms/checkout/splitpayment.h"
#include "forms/checkout/tguadan_chaxun.h"
#include "forms/checkout/tguadan_jiezhang.h"
#include "forms/checkout/tguadan_lianhe_jiezhang.h"
#include "forms/checkout/tlianhe_jiezhang.h"
#include "forms/console/tmain.h"
#include "support/statementcut.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace credittest;
using fd::Money;

namespace {

// Fixture for the credit and joint-checkout windows, on SQLite only. It sets the clock to Now,
// clears the rights strings and uses half-up rounding. It adds two credit bills: A1 with 100
// discountable tea, 50 undiscounted beer and a 20 deposit, and C1 from May 2024 for 李雷. It also
// adds cards 8001 and 8002.
class CreditWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        v.clock.set(Now);
        v.session().op.rights.fill(QString());
        v.session().sz.roundingMode = fd::RoundingMode::HalfUp;
        addCreditBill(db(), q(u"202612100001"), 7, q(u"A1"), {{u"茶", u"100", u"是"}, {u"啤酒", u"50", u"否"}}, u"20");
        addCreditBill(db(), q(u"202405140001"), 8, q(u"C1"), {{u"茶", u"10", u"是"}}, u"0", q(u"李雷"),
                      QDateTime(QDate(2024, 5, 14), QTime(10, 0)));
        addCards(db());
    }
    fd::Db& db() { return v.db(); }
    template <class T> static T* child(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    static QString text(QWidget* w, const char* name) { return child<QLineEdit>(w, name)->text(); }
    // setText alone does not emit textEdited, so the signal is sent by hand to run what the window
    // does on a typed change.
    static void type(QWidget* w, const char* name, const QString& value)
    {
        QLineEdit* e = child<QLineEdit>(w, name);
        e->setText(value);
        emit e->textEdited(value);
    }
    // The figures of the repayment window: 应收, 实收, payment, 找零.
    static QString figures(QWidget* w)
    {
        return QStringList{text(w, "Edit9"), text(w, "Edit11"), text(w, "Edit12"), text(w, "Edit13")}.join(u',');
    }
    QStringList bugLog()
    {
        // A missing file means nothing has been logged yet, hence the empty list.
        QFile f(v.home().file(q(u"bug.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // Runs `act` on the window shown modally next, then lets it go on.
    static void onModal(std::function<void(QWidget*)> act)
    {
        // A zero-delay timer fires only once an event loop runs, which is inside the modal loop
        // the caller's next action opens. The action then finds that window as the active modal
        // widget. If no modal window is open at that moment, nothing runs.
        QTimer::singleShot(0, [act] {
            if (QWidget* w = QApplication::activeModalWidget())
                act(w);
        });
    }
    fdtest::Venue v{fd::Engine::SQLite};
};

TEST_F(CreditWindows, TheListShowsWhatIsOwedAndRepaysFromIt)
{
    fd::Tguadan_chaxun list(v.session(), nullptr);
    int settled = 0;
    QObject::connect(&list, &fd::Tguadan_chaxun::settled, [&] { ++settled; });
    list.show();
    auto* rows = child<QTreeWidget>(&list, "ListView1");
    const auto listed = [&] {
        QStringList out;
        for (int i = 0; i < rows->topLevelItemCount(); ++i)
            out << rows->topLevelItem(i)->text(0) + u'/' + rows->topLevelItem(i)->text(1) + u'/' +
                       rows->topLevelItem(i)->text(4);
        return out;
    };
    // Lists each unpaid credit bill as number/amount/member. The filter box with a name then
    // narrows the list to that member's bill.
    list.Button5Click();
    EXPECT_EQ(listed(), (QStringList{q(u"202405140001/10/李雷"), q(u"202612100001/150/张三")}));
    child<QCheckBox>(&list, "CheckBox1")->setChecked(true);
    child<QLineEdit>(&list, "Edit2")->setText(q(u"张三"));
    list.Button5Click();
    EXPECT_EQ(listed(), QStringList{q(u"202612100001/150/张三")});

    v.messages.clear();
    // With no row chosen, only a prompt appears and no repayment window opens.
    list.Button6Click();
    EXPECT_EQ(v.messages, QStringList{q(u"info:请选择一个挂单号！！")});

    // Repaid in cash from the list: the bill drops out of it.
    rows->setCurrentItem(rows->topLevelItem(0));
    QString shown;
    // The window owes 150 less the 20 deposit, so 130 is taken in cash by Button1. The settled
    // signal then fires once.
    onModal([&](QWidget* w) {
        shown = w->objectName() + u':' + figures(w);
        child<QPushButton>(w, "Button1")->click();
    });
    v.messages.clear();
    list.Button6Click();
    EXPECT_EQ(shown, q(u"Tguadan_jiezhang:150,130,130,0"));
    EXPECT_EQ(v.messages, QStringList{q(u"info:结帐完毕！！")});
    EXPECT_EQ(settled, 1);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(count(db(), q(u"select count(*) from 消费主表 where 类型='堂食结账' and 收现金=:v"), {{q(u"v"), m(u"130")}}), 1);

    // "查询全部": the end date is not extended by a day.
    auto* from = child<QDateEdit>(&list, "DateTimePicker1");
    auto* to = child<QDateEdit>(&list, "DateTimePicker2");
    EXPECT_EQ(from->date(), Now.date());
    from->setDate(QDate(2024, 5, 1));
    to->setDate(QDate(2024, 5, 14));
    // The 10:00 bill of 14 May 2024 falls outside a range ending on 14 May and inside one ending
    // on 15 May.
    list.Button3Click();
    EXPECT_EQ(child<QTableWidget>(&list, "DBGrid1")->rowCount(), 0);
    to->setDate(QDate(2024, 5, 15));
    list.Button3Click();
    ASSERT_EQ(child<QTableWidget>(&list, "DBGrid1")->rowCount(), 1);
    EXPECT_EQ(child<QTableWidget>(&list, "DBGrid1")->item(0, 0)->text(), q(u"202405140001"));
}

TEST_F(CreditWindows, RepaymentByCardAndFreeBill)
{
    fd::Tguadan_jiezhang w(v.session(), nullptr);
    w.dailyNo = q(u"202612100001");
    w.show();
    EXPECT_EQ(figures(&w), q(u"150,130,130,0"));
    EXPECT_EQ(text(&w, "Edit10"), q(u"20"));

    // Rate 8 of card 8001: 应收 130 from D 100 and N 50, the card pays 110.
    child<QCheckBox>(&w, "CheckBox1")->click();
    child<QLineEdit>(&w, "Edit1")->setText(q(u"8001"));
    // 130 less the 20 deposit is 110, paid from the stored balance. So the payment box turns
    // read-only and the card number is locked.
    EXPECT_EQ(figures(&w), q(u"130,110,110,0"));
    EXPECT_EQ(text(&w, "Edit7"), q(u"20"));
    EXPECT_EQ(child<QLabel>(&w, "Label12")->text(), q(u"储值支付"));
    EXPECT_TRUE(child<QLineEdit>(&w, "Edit12")->isReadOnly());
    EXPECT_FALSE(child<QLineEdit>(&w, "Edit1")->isEnabled());

    // "免单" without the right: the prompt is missing, the box stays unticked.
    v.session().op.rights[1] = q(u"1111111101");
    v.messages.clear();
    child<QCheckBox>(&w, "CheckBox2")->click();
    EXPECT_FALSE(child<QCheckBox>(&w, "CheckBox2")->isChecked());
    EXPECT_EQ(v.messages, QStringList{q(u"info:该操作员没有该权限")});
    EXPECT_EQ(figures(&w), q(u"130,110,110,0"));
    v.session().op.rights.fill(QString());
    // Ticking 免单 sets 实收 and payment to 0; unticking restores the card figures.
    child<QCheckBox>(&w, "CheckBox2")->click();
    EXPECT_EQ(figures(&w), q(u"130,0,0,0"));
    child<QCheckBox>(&w, "CheckBox2")->click();
    EXPECT_EQ(figures(&w), q(u"130,110,110,0"));

    v.messages.clear();
    child<QPushButton>(&w, "Button1")->click();
    EXPECT_EQ(v.messages, QStringList{q(u"info:结帐完毕！！")});
    EXPECT_FALSE(w.isVisible());
    // Balance 500 − 110 = 390 and points 10 + 110 = 120. The last-use time is Now's day with no
    // time part.
    EXPECT_EQ(card(db(), u"8001"), q(u"390,120,2026-12-12 00:00:00"));
    EXPECT_EQ(v.capture.documents.size(), 1u); // "打印" ticked by default
}

TEST_F(CreditWindows, AFailedRepaymentIsLoggedOnceAndTheWindowStays)
{
    fd::Tguadan_jiezhang w(v.session(), nullptr);
    w.dailyNo = q(u"202612100001");
    w.show();
    const QStringList before = dump(db(), {u"消费主表", u"会员卡表"});
    v.messages.clear();
    {
        // The third statement of the posting fails. Neither table changes, the window stays open
        // with its values, and one line with Now's time and the error text goes to bug.txt.
        fdtest::FailAtStatement cut(db(), 3);
        child<QPushButton>(&w, "Button1")->click();
    }
    EXPECT_EQ(v.messages, QStringList{q(u"info:结帐信息错误！！")});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(dump(db(), {u"消费主表", u"会员卡表"}), before);
    const QStringList log = bugLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].endsWith(q(u"：磁盘已满"))) << log[0].toStdString();
    EXPECT_TRUE(log[0].startsWith(q(u"2026-12-12 20:00:05"))) << log[0].toStdString();

    // With the console listening the line goes there instead.
    QStringList logged;
    // Once postingFailed has a listener, the error goes there and bug.txt gets no second line.
    QObject::connect(&w, &fd::Tguadan_jiezhang::postingFailed, [&](const QString& e) { logged << e; });
    {
        fdtest::FailAtStatement cut(db(), 3);
        child<QPushButton>(&w, "Button1")->click();
    }
    EXPECT_EQ(logged, QStringList{q(u"磁盘已满")});
    EXPECT_EQ(bugLog().size(), 1);

    // The same window then settles with the values it kept.
    child<QPushButton>(&w, "Button1")->click();
    EXPECT_FALSE(w.isVisible());
    // Without a cut, the kept values settle the bill, and only the 2024 bill stays on credit.
    EXPECT_EQ(count(db(), q(u"select count(*) from 消费主表 where 类型 like '%挂单%'")), 1);
}

TEST_F(CreditWindows, SplitRepaymentClosesBothWindows)
{
    fd::Tguadan_jiezhang w(v.session(), nullptr);
    w.dailyNo = q(u"202612100001");
    w.show();
    child<QCheckBox>(&w, "CheckBox1")->click();
    child<QLineEdit>(&w, "Edit1")->setText(q(u"8002")); // balance 30
    QStringList seen;
    // Card 8002 has rate 10 and 30 stored, so 130 is due and the card alone falls short. The card
    // takes its whole 30, leaving 100. Ticking cash presets that 100, and typing 200 leaves -100
    // outstanding, shown as 100 change.
    onModal([&](QWidget* s) {
        auto* panel = s->findChild<fd::SplitPaymentPanel*>();
        seen << text(panel, "Edit1") + u'/' + text(panel, "Edit2") + u'/' + text(panel, "Edit8");
        child<QCheckBox>(panel, "cb4")->click();
        child<QLineEdit>(panel, "Edit8")->setText(q(u"8002"));
        emit child<QLineEdit>(panel, "Edit8")->returnPressed(); // the whole balance proposed
        seen << text(panel, "Edit6") + u'/' + text(panel, "Edit2");
        child<QCheckBox>(panel, "cb1")->click(); // presets the rest
        type(panel, "Edit3", q(u"200"));
        seen << text(panel, "Edit2") + u'/' + child<QLabel>(panel, "Label11")->text();
        child<QPushButton>(panel, "Button1")->click();
    });
    v.messages.clear();
    child<QPushButton>(&w, "Button3")->click();
    EXPECT_EQ(seen, (QStringList{q(u"150/130/8002"), q(u"30/100"), q(u"-100/100")}));
    EXPECT_EQ(v.messages, QStringList{q(u"info:结帐完毕！！")});
    EXPECT_FALSE(w.isVisible());
    // 实收 150 is 100 cash plus 30 from the card plus the 20 deposit.
    EXPECT_EQ(row(db(), q(u"select * from 消费主表 where 流水号='202612100001'"),
                  {q(u"类型"), q(u"实收"), q(u"现金收取"), q(u"收现金"), q(u"找零"), q(u"会员卡收取")}),
              q(u"堂食结账,150,100,200,100,30"));
    EXPECT_EQ(card(db(), u"8002"), q(u"0,150,2026-12-12 00:00:00"));
}

TEST_F(CreditWindows, JointCheckoutWindowSettlesTheGroup)
{
    const QDateTime arrived(QDate(2026, 12, 12), QTime(18, 0));
    db().exec(q(u"insert into 手牌表 (手牌号,使用状态,主牌,进店时间,人数,押金) values ('B1','占用','B1',:a,:n,:d)"),
              {{q(u"a"), arrived}, {q(u"n"), Money::fromInt(2)}, {q(u"d"), m(u"10")}});
    db().exec(q(u"insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,参与打折,退菜,新老) "
                u"values ('B1','B1','茶',:a,:n,:a,'是','否','老单')"),
              {{q(u"a"), m(u"90")}, {q(u"n"), Money::fromInt(1)}});
    // The request is built by hand for group B1: 90 due, rate 10 with nothing off, a 10 deposit
    // and 80 left to pay. The group rows come from loadBillGroup.
    fd::checkout::CheckoutRequest r;
    r.tableNo = r.mainTag = q(u"B1");
    r.group = fd::checkout::loadBillGroup(db(), r.mainTag);
    r.consumption = r.amountDue = m(u"90");
    r.rate = Money::fromInt(10);
    r.deposit = m(u"10");
    r.netDue = r.payment = m(u"80");
    r.now = Now;
    fd::Tlianhe_jiezhang w(v.session(), r);
    int settled = 0;
    QObject::connect(&w, &fd::Tlianhe_jiezhang::settled, [&] { ++settled; });
    w.show();
    fd::SplitPaymentPanel* panel = w.panel();
    EXPECT_EQ(text(panel, "Edit1") + u'/' + text(panel, "Edit2"), q(u"90/80"));
    EXPECT_FALSE(child<QCheckBox>(panel, "cb4")->isEnabled()); // no card in the checkout

    // A voucher over the amount without cash: refused, nothing written.
    child<QCheckBox>(panel, "cb2")->click();
    type(panel, "Edit4", q(u"90"));
    v.messages.clear();
    child<QPushButton>(panel, "Button1")->click();
    EXPECT_EQ(v.messages, QStringList{q(u"info:合计金额不正确！！")});
    EXPECT_EQ(count(db(), q(u"select count(*) from 消费主表 where 手牌号='B1'")), 0);
    EXPECT_TRUE(w.isVisible());

    // Unticked, the voucher pays nothing; cash pays the rest with change.
    child<QCheckBox>(panel, "cb2")->click();
    EXPECT_EQ(text(panel, "Edit4"), q(u"0"));
    child<QCheckBox>(panel, "cb1")->click();
    // Ticking cash presets the 80 left; typing 100 then shows 20 change.
    EXPECT_EQ(text(panel, "Edit3"), q(u"80"));
    type(panel, "Edit3", q(u"100"));
    EXPECT_EQ(child<QLabel>(panel, "Label11")->text(), q(u"20"));
    v.messages.clear();
    child<QPushButton>(panel, "Button1")->click();
    EXPECT_EQ(v.messages, QStringList{q(u"info:结帐完毕！！")});
    EXPECT_EQ(settled, 1);
    EXPECT_FALSE(w.isVisible());
    // 实收 90 is 80 cash plus the 10 deposit, and the table is freed to 空闲 afterwards.
    EXPECT_EQ(row(db(), q(u"select * from 消费主表 where 手牌号='B1'"),
                  {q(u"类型"), q(u"应收"), q(u"实收"), q(u"现金收取"), q(u"收现金"), q(u"找零"), q(u"押金")}),
              q(u"堂食结账,90,90,80,100,20,10"));
    EXPECT_EQ(count(db(), q(u"select count(*) from 手牌表 where 手牌号='B1' and 使用状态='空闲'")), 1);
}

TEST_F(CreditWindows, TheConsoleOpensTheList)
{
    fd::Controller app(v.session());
    fd::Tmain& main = app.mainWindow();
    main.ensureSecondaryWindows();
    // The menu command and the tool button must each open the credit list modally. The hook
    // records the list's name and closes it so the call returns.
    for (bool toolButton : {false, true}) {
        QString shown;
        onModal([&](QWidget* w) {
            shown = w->objectName();
            w->close();
        });
        if (toolButton)
            main.toolButton(q(u"ToolButton12"))->click();
        else
            main.command(q(u"N22"))->trigger();
        EXPECT_EQ(shown, q(u"Tguadan_chaxun")) << toolButton;
    }
}

} // namespace
