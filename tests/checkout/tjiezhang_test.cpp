#include "biz/login/login.h"
#include "app/controller.h"
#include "data/database.h"
#include "forms/common/ui.h"
#include "forms/checkout/tfkuaisu_jiezhang.h"
#include "forms/checkout/tjiezhang.h"
#include "forms/common/tguadan_mima.h"
#include "forms/console/tmain.h"
#include "forms/dinein/txiaofei.h"
#include "support/console.h"
#include "support/venue.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using fd::Money;
using fdtest::Venue;

namespace {

const QDateTime Now(QDate(2026, 12, 12), QTime(20, 0, 0));

// The venue's session at the checkout time, with the switches these tests use.
void setUpSession(Venue& v, fd::VenueType venueType = fd::VenueType::Restaurant)
{
    v.clock.set(Now);
    fd::Session& r = v.session();
    r.sz.venueType = venueType;
    r.sz.roundingMode = fd::RoundingMode::HalfUp;
    r.sz.printAfterOpening = fd::PrintOutput::Preview;
    r.sz.printBillAfterOrdering = false;
    r.sz.showTechnician = fd::TechnicianColumn::Shown;
    r.op.rights.fill(QString());
}

// Group A1 (A1 and A2, each charged by the hour from its own arrival), a free
// table A3 and another group B1. Discountable 100, fixed 10 plus the two room
// charges, one row in neither total; deposits 30.
void setUpVenue(fd::Db& db)
{
    fd::login::runFixups(db, QStringLiteral("540615"));
    db.exec(QStringLiteral("insert into 包房区域 (包房区域,计时标准) values ('包间','R1')"));
    db.exec(QStringLiteral("insert into 计时设置 (名称,计费时间片,不足计费单位的计算方法,多少分钟内特殊价格) "
                           "values ('R1',:n,'按一个计费单位',:z)"),
            {{QStringLiteral("n"), Money::fromInt(15)}, {QStringLiteral("z"), Money()}});
    db.exec(QStringLiteral("insert into 计费时间段 (名称,开始时间,结束时间,单价) values ('R1',:s,:e,:p)"),
            {{QStringLiteral("s"), QStringLiteral("00:00:00")}, {QStringLiteral("e"), QStringLiteral("24:00:00")},
             {QStringLiteral("p"), Money::fromInt(20)}});
    const struct {
        const char* table;
        const char* main;
        const char* state;
        int minutesAgo;
        int deposit;
    } tables[] = {{"A1", "A1", "占用", 130, 30}, {"A2", "A1", "占用", 40, 0}, {"A3", "", "空闲", 0, 0},
                  {"B1", "B1", "占用", 10, 0}};
    for (const auto& t : tables)
        db.exec(QStringLiteral("insert into 手牌表 (手牌号,包房区域,使用状态,主牌,进店时间,押金) "
                               "values (:t,'包间',:s,:m,:a,:d)"),
                {{QStringLiteral("t"), t.table},
                 {QStringLiteral("s"), QString::fromUtf8(t.state)},
                 {QStringLiteral("m"), t.main},
                 {QStringLiteral("a"), t.minutesAgo ? fd::SqlValue(Now.addSecs(-60 * t.minutesAgo)) : fd::SqlValue()},
                 {QStringLiteral("d"), Money::fromInt(t.deposit)}});
    const struct {
        const char* table;
        const char* main;
        const char* item;
        const char* amount;
        const char* flag;
    } rows[] = {{"A1", "A1", "房间费", "0", "否"}, {"A1", "A1", "茶", "40", "是"}, {"A1", "A1", "啤酒", "10", "否"},
                {"A2", "A1", "房间费", "0", "否"}, {"A2", "A1", "果盘", "60", "是"}, {"A2", "A1", "赠品", "15", "赠"},
                {"B1", "B1", "茶", "500", "是"}};
    for (const auto& r : rows)
        db.exec(QStringLiteral("insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,参与打折,退菜) "
                               "values (:t,:m,:i,:a,:n,:a,:f,'否')"),
                {{QStringLiteral("t"), r.table},
                 {QStringLiteral("m"), r.main},
                 {QStringLiteral("i"), QString::fromUtf8(r.item)},
                 {QStringLiteral("a"), Money::parse(QString::fromUtf8(r.amount))},
                 {QStringLiteral("n"), Money::fromInt(1)},
                 {QStringLiteral("f"), QString::fromUtf8(r.flag)}});
    db.exec(QStringLiteral("insert into 会员卡表 (卡号,姓名,会员卡类型,折扣率,储值金额) values "
                           "('8001','王芳','金卡',:r1,:b1),('8002','李雷','银卡',:r2,:b2)"),
            {{QStringLiteral("r1"), Money::fromInt(8)}, {QStringLiteral("b1"), Money::fromInt(50)},
             {QStringLiteral("r2"), Money::fromInt(9)}, {QStringLiteral("b2"), Money::fromInt(1000)}});
    db.exec(QStringLiteral("insert into 服务员列表 (姓名) values ('小张'),('小李')"));
}

// One checkout window on group A1 with the administrator prompt, not modal.
struct Checkout {
    explicit Checkout(Venue& v) : prompt(v.session()), w(v.session(), &prompt)
    {
        QObject::connect(&w, &fd::Tjiezhang::currentSlotWanted, &w, [this] { ++refreshed; });
    }
    void open(const char* table = "A1")
    {
        w.tableNo = QString::fromLatin1(table);
        w.setPaymentCaption(QString::fromUtf16(fd::CustomerCaption));
        w.show();
    }
    QLineEdit* edit(const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QCheckBox* box(const char* name) { return w.findChild<QCheckBox*>(QString::fromLatin1(name)); }
    QString caption() { return w.findChild<QLabel*>(QStringLiteral("Label7"))->text(); }
    // 消费金额, 会员优惠, 抹零, 应收金额, 实收金额, payment, 找零.
    QStringList amounts()
    {
        QStringList out;
        for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit6", "Edit7", "Edit8"})
            out << edit(name)->text();
        return out;
    }
    // What an operator types or pastes into a box.
    void type(const char* name, const QString& text)
    {
        QLineEdit* e = edit(name);
        e->setText(text);
        emit e->textEdited(text);
    }
    // Answers the administrator prompt once it is shown; empty cancels.
    void answer(const QString& password)
    {
        QTimer::singleShot(0, [this, password] {
            if (password.isEmpty()) {
                prompt.reject();
                return;
            }
            prompt.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(password);
            prompt.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        });
    }
    fd::Tguadan_mima prompt;
    fd::Tjiezhang w;
    int refreshed = 0;
};

QStringList list(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

QString amountOf(fd::Db& db, const char* table, const char* item)
{
    return Money::fromVariant(db.scalar(QStringLiteral("select 金额 from 店内消费记录 where 手牌号=:t and 消费项目=:i"),
                                        {{QStringLiteral("t"), table}, {QStringLiteral("i"), QString::fromUtf8(item)}}))
        .toString();
}

TEST(CheckoutWindow, ShowingLoadsTheGroupWithEachTablesTimeCharge)
{
    Venue v(fd::Engine::SQLite);
    setUpVenue(v.db());
    setUpSession(v, fd::VenueType::Bath);
    {
        Checkout c(v);
        c.open("A2"); // any table of the group settles the whole group
        EXPECT_EQ(c.w.mainTag, QStringLiteral("A1"));
        // A1 stayed 2 h 10 min (3 hours at 20), A2 40 min (1 hour).
        EXPECT_EQ(amountOf(v.db(), "A1", "房间费"), QStringLiteral("60"));
        EXPECT_EQ(amountOf(v.db(), "A2", "房间费"), QStringLiteral("20"));
        auto* grid = c.w.findChild<QTableView*>(QStringLiteral("DBGrid1"));
        EXPECT_EQ(grid->model()->rowCount(), 6);
        EXPECT_EQ(c.w.findChild<QLabel*>(QStringLiteral("Label9"))->text(), QStringLiteral("205"));
        EXPECT_FALSE(grid->isColumnHidden(5));
        // Discountable 100, fixed 90 (the 赠 row counts in neither), deposit 30.
        EXPECT_EQ(c.amounts(), list({"190", "0", "0", "190", "160", "160", "0"}));
        EXPECT_EQ(c.edit("Edit5")->text(), QStringLiteral("30"));
        EXPECT_TRUE(c.edit("Edit5")->isVisibleTo(&c.w));
        EXPECT_EQ(c.w.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("结账手牌"));
        EXPECT_EQ(c.caption(), QStringLiteral("顾客支付"));
        EXPECT_TRUE(c.box("CheckBox4")->isChecked());
        EXPECT_TRUE(c.w.findChild<QWidget*>(QStringLiteral("Panel1"))->isVisibleTo(&c.w));

        // A technician chosen in the grid goes with the rows handed to posting, not
        // into the open bill.
        auto* model = static_cast<QStandardItemModel*>(grid->model());
        model->item(1, 5)->setText(QStringLiteral("小张"));
        EXPECT_EQ(c.w.request().group.rows[1].technician, QStringLiteral("小张"));
        c.w.reject();
    }
    EXPECT_TRUE(v.db().scalar(QStringLiteral("select 技师 from 店内消费记录 where 消费项目='茶' and 主牌='A1'"))
                    .toString()
                    .isEmpty());
    EXPECT_EQ(amountOf(v.db(), "B1", "茶"), QStringLiteral("500"));

    // Elsewhere: no deposit shown, no technicians, no discount controls without
    // the right, and "打印" off by the printing switches.
    setUpSession(v);
    v.session().sz.showTechnician = fd::TechnicianColumn::Hidden;
    v.session().op.rights[1] = QStringLiteral("1111111111");
    for (auto [afterOpening, afterOrdering] : {std::pair{"不打印", "不打印"}, std::pair{"打印预览", "打印"}}) {
        v.session().sz.setWord(u"开单后打印", QString::fromUtf8(afterOpening));
        v.session().sz.setWord(u"点菜结束打印账单", QString::fromUtf8(afterOrdering));
        Checkout c(v);
        c.open();
        EXPECT_FALSE(c.edit("Edit5")->isVisibleTo(&c.w));
        EXPECT_EQ(c.w.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("结帐餐台："));
        EXPECT_TRUE(c.w.findChild<QTableView*>(QStringLiteral("DBGrid1"))->isColumnHidden(5));
        EXPECT_FALSE(c.w.findChild<QWidget*>(QStringLiteral("Panel1"))->isVisibleTo(&c.w));
        EXPECT_FALSE(c.box("CheckBox4")->isChecked()) << afterOpening;
        c.w.reject();
    }
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'|').toStdString();
}

TEST(CheckoutWindow, MemberCardCaptionsAndAmounts)
{
    Venue v(fd::Engine::SQLite);
    setUpVenue(v.db());
    setUpSession(v);
    Checkout c(v);
    c.open();
    c.type("Edit3", QStringLiteral("5"));
    c.box("CheckBox1")->click();
    EXPECT_TRUE(c.w.findChild<QWidget*>(QStringLiteral("GroupBox1"))->isVisibleTo(&c.w));
    EXPECT_EQ(c.edit("Edit15")->text(), QStringLiteral("0"));

    // A card found: rate 8 on the discountable 100, the write-off cleared, the
    // card pays its balance of 50 and the rest shows as owed.
    c.edit("Edit11")->setText(QStringLiteral("8001"));
    EXPECT_TRUE(c.edit("Edit11")->isReadOnly());
    EXPECT_EQ(c.edit("Edit12")->text(), QStringLiteral("王芳"));
    EXPECT_EQ(c.edit("Edit13")->text(), QStringLiteral("金卡"));
    EXPECT_EQ(c.edit("Edit14")->text(), QStringLiteral("8"));
    EXPECT_EQ(c.caption(), QStringLiteral("储值支付"));
    EXPECT_EQ(c.w.paymentMode(), fd::checkout::PaymentMode::StoredValue);
    EXPECT_TRUE(c.edit("Edit7")->isReadOnly());
    // Read-only boxes look it, also when they become read-only later.
    auto looksReadOnly = [&](const char* name) {
        const QPalette p = c.edit(name)->palette();
        return p.color(QPalette::Base) == p.color(QPalette::Window);
    };
    EXPECT_TRUE(looksReadOnly("Edit7"));
    EXPECT_TRUE(looksReadOnly("Edit4"));
    EXPECT_FALSE(looksReadOnly("Edit3"));
    EXPECT_EQ(c.amounts(), list({"190", "20", "0", "170", "140", "50", "-90"}));
    // A write-off keeps the card's rule.
    c.type("Edit3", QStringLiteral("20"));
    EXPECT_EQ(c.amounts(), list({"190", "20", "20", "150", "120", "50", "-70"}));

    // Unticking goes back to cash without any discount.
    c.box("CheckBox1")->click();
    EXPECT_EQ(c.caption(), QStringLiteral("现金支付"));
    EXPECT_FALSE(c.edit("Edit7")->isReadOnly());
    EXPECT_EQ(c.w.paymentMode(), fd::checkout::PaymentMode::Cash);
    EXPECT_FALSE(looksReadOnly("Edit7"));
    EXPECT_EQ(c.amounts(), list({"190", "0", "0", "190", "160", "160", "0"}));

    // A card with enough balance; then a number that is no card.
    c.box("CheckBox1")->click();
    c.edit("Edit11")->setText(QStringLiteral("8002"));
    EXPECT_EQ(c.amounts(), list({"190", "10", "0", "180", "150", "150", "0"}));
    c.box("CheckBox1")->click();
    c.box("CheckBox1")->click();
    c.edit("Edit11")->setText(QStringLiteral("123"));
    EXPECT_FALSE(c.edit("Edit11")->isReadOnly()); // three digits: not looked up yet
    emit c.edit("Edit11")->editingFinished();
    EXPECT_EQ(c.caption(), QStringLiteral("顾客支付"));
    EXPECT_FALSE(c.edit("Edit11")->isReadOnly());
    EXPECT_FALSE(c.edit("Edit7")->isReadOnly());
    EXPECT_EQ(c.edit("Edit15")->text(), QStringLiteral("0"));
    EXPECT_EQ(c.amounts(), list({"190", "0", "0", "190", "160", "160", "0"}));
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'|').toStdString();
}

TEST(CheckoutWindow, WriteOffPaymentAndWholeBillDiscount)
{
    Venue v(fd::Engine::SQLite);
    setUpVenue(v.db());
    setUpSession(v);
    Checkout c(v);
    c.open();
    c.type("Edit3", QStringLiteral("5.5")); // 184.5 rounds to the even 184
    EXPECT_EQ(c.amounts(), list({"190", "0", "5.5", "184", "154", "154", "0"}));
    c.type("Edit7", QStringLiteral("200"));
    EXPECT_EQ(c.edit("Edit8")->text(), QStringLiteral("46"));
    c.type("Edit7", QStringLiteral("-")); // still being typed
    EXPECT_EQ(c.edit("Edit8")->text(), QStringLiteral("46"));

    // Text that is not a number is refused and the box goes back.
    c.type("Edit7", QStringLiteral("200"));
    // It is said beside the box, with no message box, until a good keystroke.
    for (const char* box : {"Edit3", "Edit7", "Edit9"}) {
        auto* hint = c.w.findChild<QLabel*>(QString::fromLatin1(box) + QStringLiteral("Hint"));
        ASSERT_NE(hint, nullptr) << box;
        const QStringList before = c.amounts();
        c.type(box, QStringLiteral("abc"));
        EXPECT_EQ(c.amounts(), before) << box;
        EXPECT_EQ(hint->text(), QStringLiteral("“abc”不是有效的数值")) << box;
        c.type(box, c.edit(box)->text());
        EXPECT_EQ(hint->text(), QString()) << box;
    }
    EXPECT_EQ(c.edit("Edit9")->text(), QStringLiteral("0"));
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'|').toStdString();
    v.messages.clear();

    // The whole-bill discount works on the discountable part only.
    c.w.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentText(QStringLiteral("7"));
    c.w.findChild<QPushButton*>(QStringLiteral("Button3"))->click();
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:只有项目类型设置为参与打折的才可以打折")});
    EXPECT_EQ(c.amounts(), list({"190", "30", "5.5", "154", "124", "124", "0"}));
    EXPECT_EQ(c.edit("Edit14")->text(), QStringLiteral("7"));
    EXPECT_EQ(c.w.request().rate.toString(), QStringLiteral("7"));
}

TEST(CheckoutWindow, CreditAndFreeBillNeedTheirRightsOrThePassword)
{
    Venue v(fd::Engine::SQLite);
    setUpVenue(v.db());
    setUpSession(v);
    v.session().op.rights[1] = QStringLiteral("11111110011"); // no "挂单", no "免单"
    Checkout c(v);
    c.open();
    c.type("Edit3", QStringLiteral("10"));
    c.type("Edit7", QStringLiteral("200"));
    const QStringList before = c.amounts();

    // Cancelling the prompt leaves everything as it was.
    c.answer({});
    c.box("CheckBox2")->click();
    EXPECT_FALSE(c.box("CheckBox2")->isChecked());
    EXPECT_EQ(c.amounts(), before);
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:该操作员没有该权限")});

    // With the password: printed, nothing paid now, write-off and payment locked;
    // the amount due loses the write-off.
    c.box("CheckBox4")->setChecked(false);
    c.answer(QStringLiteral("540615"));
    c.box("CheckBox2")->click();
    EXPECT_TRUE(c.box("CheckBox2")->isChecked());
    EXPECT_TRUE(c.box("CheckBox4")->isChecked());
    EXPECT_EQ(c.amounts(), list({"190", "0", "0", "190", "0", "0", "0"}));
    EXPECT_TRUE(c.edit("Edit3")->isReadOnly());
    EXPECT_TRUE(c.edit("Edit7")->isReadOnly());
    c.box("CheckBox4")->click(); // a bill on credit is always printed
    EXPECT_TRUE(c.box("CheckBox4")->isChecked());

    // A free bill replaces the credit; unticking it asks for the amount again.
    c.answer(QStringLiteral("540615"));
    c.box("CheckBox3")->click();
    EXPECT_TRUE(c.box("CheckBox3")->isChecked());
    EXPECT_FALSE(c.box("CheckBox2")->isChecked());
    EXPECT_EQ(c.amounts(), list({"190", "0", "0", "190", "0", "0", "0"}));
    c.box("CheckBox3")->click();
    EXPECT_FALSE(c.edit("Edit3")->isReadOnly());
    EXPECT_FALSE(c.edit("Edit7")->isReadOnly());
    EXPECT_EQ(c.amounts(), list({"190", "0", "0", "190", "160", "160", "0"}));
    EXPECT_EQ(v.messages, QStringList(3, QStringLiteral("info:该操作员没有该权限")));

    // A member whose card still holds money cannot put the bill on credit (the
    // group has a deposit).
    v.session().op.rights[1].clear();
    v.messages.clear();
    c.box("CheckBox1")->click();
    c.edit("Edit11")->setText(QStringLiteral("8001"));
    const QStringList member = c.amounts();
    c.box("CheckBox2")->click();
    EXPECT_FALSE(c.box("CheckBox2")->isChecked());
    EXPECT_EQ(c.amounts(), member);
    c.box("CheckBox1")->click();
    c.box("CheckBox1")->click();
    c.edit("Edit11")->setText(QStringLiteral("8002"));
    c.box("CheckBox2")->click();
    EXPECT_FALSE(c.box("CheckBox2")->isChecked());
    EXPECT_EQ(v.messages, (QStringList{QStringLiteral("info:会员卡余额还有，不能挂单，您可以进行会员充值！！"),
                                       QStringLiteral("info:会员卡余额完全可以支付，不能挂单！！")}));
}

TEST(CheckoutWindow, ACreditGrantedByThePasswordIsCheckedAgainWhenPosted)
{
    Venue v(fd::Engine::SQLite);
    setUpVenue(v.db());
    setUpSession(v);
    v.session().op.rights[1] = QStringLiteral("11111110111"); // no "挂单"
    Checkout c(v);
    c.open();
    c.answer(QStringLiteral("540615"));
    c.box("CheckBox2")->click();
    ASSERT_TRUE(c.box("CheckBox2")->isChecked());
    v.messages.clear();
    v.confirmAnswer = true;
    c.w.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    EXPECT_EQ(v.messages, (QStringList{QStringLiteral("confirm:确实要挂帐吗？"), QStringLiteral("info:结帐完毕！！")}));
    EXPECT_EQ(v.db().scalar(QStringLiteral("select count(*) from 消费主表 where 类型='堂食挂单'")).toLongLong(), 1);
    EXPECT_EQ(c.refreshed, 1);
}

// Settling itself is tested with the posting.
TEST(CheckoutWindow, JointCheckoutOpensItsWindowWithTheCheckoutsFigures)
{
    Venue v(fd::Engine::SQLite);
    setUpVenue(v.db());
    setUpSession(v);
    Checkout c(v);
    c.open();
    auto* joint = c.w.findChild<QPushButton*>(QStringLiteral("Button4"));
    v.session().op.rights[1] = QStringLiteral("11011111111");
    joint->click();
    EXPECT_EQ(v.messages, list({"info:该操作员没有该权限"}));
    v.session().op.rights[1].clear();

    // The split window gets 应收 as 结算金额 and what is left after the deposit
    // as 目前还应付; leaving it keeps the checkout open.
    QString shown;
    QTimer::singleShot(0, [&] {
        if (auto* w = QApplication::activeModalWidget(); w && w->objectName() == u"Tlianhe_jiezhang") {
            shown = w->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text() + u'/' +
                    w->findChild<QLineEdit*>(QStringLiteral("Edit2"))->text() + u'/' +
                    QString::number(w->findChild<QCheckBox*>(QStringLiteral("cb4"))->isEnabled());
            w->findChild<QPushButton*>(QStringLiteral("Button2"))->click(); // 退出
        }
    });
    joint->click();
    EXPECT_EQ(shown, QStringLiteral("190/160/0"));
    EXPECT_TRUE(c.w.isVisible());

    // Neither a bill on credit nor a free bill is paid over several means.
    c.box("CheckBox2")->click();
    EXPECT_FALSE(joint->isEnabled());
    c.box("CheckBox2")->click();
    EXPECT_TRUE(joint->isEnabled());
    c.box("CheckBox3")->click();
    EXPECT_FALSE(joint->isEnabled());
    c.box("CheckBox3")->click();
    EXPECT_TRUE(joint->isEnabled());
}

// --- opening --------------------------------------------------------------------

// Runs `fill` on the checkout window once it is shown modally; records its table.
struct ModalCheckout {
    ModalCheckout()
    {
        QTimer::singleShot(0, [this] {
            if (auto* w = qobject_cast<fd::Tjiezhang*>(QApplication::activeModalWidget())) {
                opened = w->tableNo + u'/' + w->mainTag + u'/' +
                         w->findChild<QLabel*>(QStringLiteral("Label7"))->text();
                w->reject();
            }
        });
    }
    QString opened;
};

TEST(CheckoutOpening, FromTheBoardWithItsRefusals)
{
    Venue v(fd::Engine::SQLite);
    setUpVenue(v.db());
    setUpSession(v);
    int refreshed = 0;
    const auto refresh = [&] { ++refreshed; };
    // The board the checkout is opened from.
    QWidget board;
    fd::ui::belongsTo(&board, v.session());

    EXPECT_FALSE(fd::checkoutFromBoard(&board, v.session(), QString(), QString(), false, refresh));
    // The board still shows A3 occupied: reported, refreshed, and refused by the
    // state it really has.
    EXPECT_FALSE(fd::checkoutFromBoard(&board, v.session(), QStringLiteral("A3"), QStringLiteral("占用"), false, refresh));
    EXPECT_EQ(refreshed, 1);
    // A reservation shown is not checked for staleness.
    EXPECT_FALSE(fd::checkoutFromBoard(&board, v.session(), QStringLiteral("A3"), QStringLiteral("预定"), false, refresh));
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(v.messages, list({"info:请选择餐台号！！", "info:当前手牌状态没有刷新，该手牌已经在其他地点更换了状态",
                                "info:该餐台目前状态为：空闲，无法结帐", "info:该餐台目前状态为：空闲，无法结帐"}));

    v.messages.clear();
    EXPECT_TRUE(fd::checkoutFromBoard(&board, v.session(), QStringLiteral("A2"), QStringLiteral("占用"), false, refresh));
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'|').toStdString();

    // The console opens it: from the board's pop-up (the group read from the
    // table) and from the ordering window's hand-over.
    fdtest::Console c(v);
    c.main.ensureSecondaryWindows();
    ModalCheckout fromBoard;
    c.main.openCheckoutWindow(QStringLiteral("A2"));
    EXPECT_EQ(fromBoard.opened, QStringLiteral("A2/A1/顾客支付"));
    ModalCheckout fromOrdering;
    emit c.main.xiaofei()->checkoutWanted(QStringLiteral("B1"), QStringLiteral("B1"));
    EXPECT_EQ(fromOrdering.opened, QStringLiteral("B1/B1/顾客支付"));
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'|').toStdString();
}

TEST(CheckoutOpening, QuickChooserListsOccupiedTablesAndClosesFirst)
{
    Venue v(fd::Engine::SQLite);
    setUpVenue(v.db());
    setUpSession(v);
    fd::TFkuaisu_jiezhang k(v.session());
    QStringList chosen;
    QObject::connect(&k, &fd::TFkuaisu_jiezhang::checkoutChosen, &k, [&](const QString& t, const QString& mainTag) {
        EXPECT_FALSE(k.isVisible());
        chosen << t + u'/' + mainTag;
    });
    k.show();
    auto* grid = k.findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
    QStringList listed;
    for (int r = 0; r < grid->rowCount(); ++r)
        listed << grid->item(r, 0)->text() + u'/' + grid->item(r, 1)->text();
    EXPECT_EQ(listed, list({"A1/A1", "A2/A1", "B1/B1"}));

    auto* typed = k.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    for (const char* t : {"Z9", "A3"}) {
        typed->setText(QString::fromLatin1(t));
        emit typed->returnPressed();
    }
    EXPECT_TRUE(k.isVisible());
    EXPECT_EQ(v.messages, list({"info:没有找到该手牌号", "info:该餐台目前状态为：空闲，无法结帐"}));
    typed->setText(QStringLiteral("A2"));
    k.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    EXPECT_EQ(chosen, QStringList{QStringLiteral("A2/A1")});

    k.show();
    grid->setCurrentCell(2, 0);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(chosen, list({"A2/A1", "B1/B1"}));
}

// "会员消费F3" and "挂单F4": the member and credit choices from the keyboard,
// wherever the focus is, as a click on their box.
TEST(CheckoutWindow, MemberAndCreditChoicesFromTheKeyboard)
{
    Venue v(fd::Engine::SQLite);
    setUpVenue(v.db());
    setUpSession(v);
    Checkout c(v);
    c.open("B1");
    EXPECT_EQ(c.box("CheckBox1")->text(), QStringLiteral("会员消费F3"));
    EXPECT_EQ(c.box("CheckBox2")->text(), QStringLiteral("挂单F4"));
    QTest::keyClick(c.edit("Edit7"), Qt::Key_F3);
    EXPECT_TRUE(c.box("CheckBox1")->isChecked());
    EXPECT_TRUE(c.w.findChild<QGroupBox*>(QStringLiteral("GroupBox1"))->isVisibleTo(&c.w));
    QTest::keyClick(c.edit("Edit7"), Qt::Key_F3);
    EXPECT_FALSE(c.box("CheckBox1")->isChecked());
    QTest::keyClick(c.edit("Edit7"), Qt::Key_F4);
    EXPECT_TRUE(c.box("CheckBox2")->isChecked());
    EXPECT_TRUE(c.box("CheckBox4")->isChecked()); // a bill on credit is always printed
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'|').toStdString();
}

// F5 on the board brings the chooser up on the table picked there, so Enter
// settles that bill; with none picked, or a table with no bill, Enter settles
// nothing and the number is typed.
TEST(CheckoutOpening, QuickChooserStartsOnTheTablePickedOnTheBoard)
{
    const struct {
        const char* picked;
        const char* current;
        const char* settled;
    } cases[] = {{"B1", "B1", "B1/B1/顾客支付"}, {"A2", "A2", "A2/A1/顾客支付"}, {"A3", "", ""}, {"", "", ""}};
    for (const auto& c : cases) {
        Venue v(fd::Engine::SQLite);
        setUpVenue(v.db());
        setUpSession(v);
        fdtest::Console console(v, Now);
        console.main.ensureSecondaryWindows();
        console.main.FormShow();
        const QString picked = QString::fromLatin1(c.picked);
        if (!picked.isEmpty()) {
            QListWidget* list = nullptr;
            QListWidgetItem* item = console.main.findItem(picked, &list);
            ASSERT_NE(item, nullptr) << c.picked;
            list->setCurrentItem(item);
        }
        QString current = QStringLiteral("?");
        QString settled;
        bool focusOnNumber = false;
        QTimer::singleShot(0, [&] {
            auto* k = qobject_cast<fd::TFkuaisu_jiezhang*>(QApplication::activeModalWidget());
            ASSERT_NE(k, nullptr);
            auto* grid = k->findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
            const QList<QTableWidgetItem*> chosen = grid->selectedItems();
            current = chosen.isEmpty() ? QString() : grid->item(chosen.first()->row(), 0)->text();
            focusOnNumber = k->focusWidget() == k->findChild<QLineEdit*>(QStringLiteral("Edit1"));
            QTimer::singleShot(0, [&] {
                if (auto* w = qobject_cast<fd::Tjiezhang*>(QApplication::activeModalWidget())) {
                    settled = w->tableNo + u'/' + w->mainTag + u'/' + w->findChild<QLabel*>(QStringLiteral("Label7"))->text();
                    w->reject();
                }
            });
            QTest::keyClick(grid, Qt::Key_Return);
            if (k->isVisible())
                k->reject();
        });
        EXPECT_TRUE(console.main.hotKey(Qt::Key_F5));
        EXPECT_EQ(current, QString::fromLatin1(c.current)) << c.picked;
        EXPECT_EQ(settled, QString::fromUtf8(c.settled)) << c.picked;
        EXPECT_EQ(focusOnNumber, current.isEmpty()) << c.picked;
        EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'|').toStdString();
    }
}

} // namespace
