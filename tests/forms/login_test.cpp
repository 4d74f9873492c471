/*
 * Drives the login window the way an operator would and checks what a login leaves behind. Each
 * test builds a venue database, adds operator rows with hashed passwords and optional rights
 * strings, and wraps the controller's login and main windows in a Screen. The test then fills in
 * the name and password and clicks the login button. It checks the windows, the session, the
 * stored rows and the message sink. After a successful login, null columns are mended and missing
 * rows are seeded; a refused login writes nothing. The caller ID choices persist in the local
 * tables, and the venue type from the settings text shapes the main window.
 */
#include "forms/common/ui.h"
#include "biz/login/login.h"
#include "common/password.h"
#include "app/controller.h"
#include "data/database.h"
#include "forms/console/tmain.h"
#include "forms/login/tfshouci_denglu.h"
#include "forms/login/tlogin.h"
#include "support/venue.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using fdtest::BothEngines;
using fdtest::Venue;

namespace {

// The rights value that every one of the nine right columns holds for an operator with full
// rights; the first-login and first-run tests compare the stored rights against nine copies of it.
const QString All = QString::fromUtf16(fd::AllRights);

// The login and main windows as the application controller makes and wires them.
struct Screen {
    // The controller owns both windows; main and login are references into it, so a Screen must
    // stay alive for as long as they are used.
    explicit Screen(Venue& v) : app(v.session()), main(app.mainWindow()), login(app.loginWindow())
    {
        // Recorded in place of ending the program.
        QObject::disconnect(&login, &fd::Tlogin::exitRequested, nullptr, nullptr);
        // The lambda has the login window as its context object, so the connection goes away with
        // the window, and the captured this never outlives the Screen that owns both.
        QObject::connect(&login, &fd::Tlogin::exitRequested, &login, [this] { exited = true; });
    }
    template <class T> T* find(const char* name) { return login.findChild<T*>(QString::fromLatin1(name)); }
    // Sets the name as combo text, so a name missing from the list can still be tried; the tests
    // read the outcome as soon as this returns.
    void attempt(const QString& user, const QString& password)
    {
        find<QComboBox>("ComboBox1")->setCurrentText(user);
        find<QLineEdit>("Edit2")->setText(password);
        find<QPushButton>("BitBtn1")->click();
    }
    // Declared before main and login because members are built in declaration order, and both
    // references are taken from app in the initializer list.
    fd::Controller app;
    fd::Tmain& main;
    fd::Tlogin& login;
    bool exited = false;
};

// Stores the password through hashPassword, as a real operator row would hold it. Rights fill
// right1, right2 and so on in order; for example, {"0111", "10"} sets right1 to 0111 and right2 to
// 10, and leaves the rest untouched. The column name is built into the text because a column
// cannot be a bound parameter.
void addOperator(fd::Db& db, const QString& user, const QString& password, const QStringList& rights = {})
{
    db.exec(QStringLiteral("insert into 登陆 (用户, 密码) values (:u, :p)"),
            {{QStringLiteral("u"), user}, {QStringLiteral("p"), fd::hashPassword(password)}});
    for (int k = 0; k < rights.size(); ++k)
        db.exec(QStringLiteral("update 登陆 set right%1=:r where 用户=:u").arg(k + 1),
                {{QStringLiteral("r"), rights[k]}, {QStringLiteral("u"), user}});
}

// Returns an empty list when no row matches the user, and otherwise exactly nine texts for right1
// to right9; an unset column reads as an empty string, which is why a refused login compares equal
// to nine empty strings.
QStringList storedRights(fd::Db& db, const QString& user)
{
    fd::Sql q(db, QStringLiteral("select * from 登陆 where 用户=:u"));
    q.bind(QStringLiteral("u"), user).exec();
    QStringList out;
    if (q.next())
        for (int k = 1; k <= 9; ++k)
            out << q.text(QStringLiteral("right%1").arg(k));
    return out;
}

// Each TEST_P below runs once for every engine that the instantiation at the end supplies, and
// engine() gives the current one to the Venue.
class Login : public BothEngines {};

// The operator is added with no rights at all, so right1 is empty and the login must treat that as
// every right.
TEST_P(Login, EmptyRight1GrantsAllAndWritesTheAllRightsValue)
{
    Venue v(engine());
    addOperator(v.db(), QStringLiteral("收银员"), QStringLiteral("pw"));
    Screen s(v);
    s.login.show();
    EXPECT_TRUE(s.find<QComboBox>("ComboBox1")->findText(QStringLiteral("收银员")) >= 0);
    s.attempt(QStringLiteral("收银员"), QStringLiteral("pw"));
    // All nine columns are written on this login, not only right1.
    EXPECT_EQ(storedRights(v.db(), QStringLiteral("收银员")), QStringList(9, All));
    EXPECT_EQ(v.session().op.name, QStringLiteral("收银员"));
    EXPECT_TRUE(s.main.isVisible());
    EXPECT_FALSE(s.login.isVisible());
    EXPECT_EQ(s.main.findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text(), QStringLiteral("操作员：收银员"));
    for (const char* n : {"N4", "N7", "N25", "N54"})
        EXPECT_TRUE(s.main.command(QString::fromLatin1(n))->isEnabled()) << n;
    EXPECT_TRUE(s.main.toolButton(QStringLiteral("ToolButton4"))->isEnabled());
    EXPECT_TRUE(s.find<QPushButton>("BitBtn1")->isEnabled());
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'|').toStdString();
}

// Each call to shownAtStart builds a fresh Screen and destroys it on return, so it reads the name
// the login window offers on a new start.
TEST_P(Login, TheLastOperatorOfTheWorkstationIsPreselected)
{
    Venue v(engine());
    addOperator(v.db(), QStringLiteral("admin"), QStringLiteral("pw"));
    addOperator(v.db(), QStringLiteral("收银员"), QStringLiteral("pw"));
    auto shownAtStart = [&] {
        Screen s(v);
        return s.find<QComboBox>("ComboBox1")->currentText();
    };
    // With no earlier login on this workstation, nothing is preselected even though two operators
    // exist.
    EXPECT_EQ(shownAtStart(), QString());
    {
        Screen s(v);
        s.attempt(QStringLiteral("收银员"), QStringLiteral("pw"));
        s.main.hide();
    }
    EXPECT_EQ(shownAtStart(), QStringLiteral("收银员"));
    {
        // A refused attempt changes nothing.
        Screen s(v);
        s.attempt(QStringLiteral("admin"), QStringLiteral("wrong"));
    }
    EXPECT_EQ(shownAtStart(), QStringLiteral("收银员"));
    // An operator removed since is not offered.
    v.db().exec(QStringLiteral("delete from 登陆 where 用户='收银员'"));
    // The remembered name is still stored, but it no longer matches a row, so the combo starts
    // empty.
    EXPECT_EQ(shownAtStart(), QString());
}

// The nine rights strings set right1 to right9 in order; right5 is passed as an empty string.
TEST_P(Login, RightsStringsEnableAndDisableCommands)
{
    Venue v(engine());
    // right5 empty: group 5 in full for this session, nothing written.
    addOperator(v.db(), QStringLiteral("a"), QStringLiteral("pw"),
                {QStringLiteral("0111"), QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("1111"), QString(),
                 QStringLiteral("11"), QStringLiteral("111111111"), QStringLiteral("11111"), QStringLiteral("11")});
    Screen s(v);
    s.login.show();
    s.attempt(QStringLiteral("a"), QStringLiteral("pw"));
    ASSERT_TRUE(s.main.isVisible());
    // right1 begins with 0, and N4 is expected off while the commands in the next loop stay on.
    EXPECT_FALSE(s.main.command(QStringLiteral("N4"))->isEnabled());
    for (const char* n : {"N5", "N21", "N45", "N16", "N18", "N22", "N36"})
        EXPECT_TRUE(s.main.command(QString::fromLatin1(n))->isEnabled()) << n;
    for (const char* n : {"ToolButton8", "ToolButton12", "ToolButton6"})
        EXPECT_TRUE(s.main.toolButton(QString::fromLatin1(n))->isEnabled()) << n;
    // right2 "10": 开单 and everything after it refused; right3 "1": only 商品采购.
    EXPECT_FALSE(s.main.toolButton(QStringLiteral("ToolButton4"))->isEnabled());
    EXPECT_FALSE(s.main.command(QStringLiteral("N8"))->isEnabled());
    EXPECT_FALSE(s.main.toolButton(QStringLiteral("ToolButton7"))->isEnabled());
    EXPECT_FALSE(s.main.command(QStringLiteral("N41"))->isEnabled());
    // Index 4 is right5: an empty group grants its rights for the session but is left empty in the
    // table, unlike the all-empty case above, where every column is written.
    EXPECT_EQ(storedRights(v.db(), QStringLiteral("a"))[4], QString());
    EXPECT_TRUE(v.session().hasRight(5, 2));
}

// Covers a trailing space, a password differing only in case, a name differing only in case, and
// an unknown name with an empty password; each must be refused.
TEST_P(Login, WrongNameOrPasswordIsRefusedAndWritesNothing)
{
    Venue v(engine());
    addOperator(v.db(), QStringLiteral("admin"), QStringLiteral("secret"));
    Screen s(v);
    s.login.show();
    for (const auto& [user, password] : {std::pair{QStringLiteral("admin"), QStringLiteral("secret ")},
                                         std::pair{QStringLiteral("admin"), QStringLiteral("Secret")},
                                         std::pair{QStringLiteral("Admin"), QStringLiteral("secret")},
                                         std::pair{QStringLiteral("nobody"), QString()}}) {
        // Cleared on each pass so that the check below sees exactly one message from this attempt
        // alone.
        v.messages.clear();
        s.attempt(user, password);
        EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:您无权登陆本系统！！")});
        EXPECT_FALSE(s.main.isVisible());
        EXPECT_TRUE(s.find<QPushButton>("BitBtn1")->isEnabled());
    }
    // Rights stay unwritten, so a refused attempt never reaches the step that grants an empty
    // right1 in full.
    EXPECT_EQ(storedRights(v.db(), QStringLiteral("admin")), QStringList(9, QString()));
    // A successful login seeds the 房间费 row into this table, so a count of zero shows that the
    // post-login steps never ran.
    EXPECT_EQ(v.db().scalar(QStringLiteral("select count(*) from 服务项目")).toLongLong(), 0); // no fix-ups ran
}

TEST_P(Login, PlainPasswordOfAnOlderDatabaseIsRewrittenHashed)
{
    Venue v(engine());
    // Inserted directly rather than through addOperator, so the stored password is the plain text
    // 123, not a hash.
    v.db().exec(QStringLiteral("insert into 登陆 (用户, 密码) values ('old', '123')"));
    Screen s(v);
    s.login.show();
    s.attempt(QStringLiteral("old"), QStringLiteral("123"));
    EXPECT_TRUE(s.main.isVisible());
    const QString stored = v.db().scalar(QStringLiteral("select 密码 from 登陆 where 用户='old'")).toString();
    EXPECT_TRUE(fd::isPasswordHash(stored));
    EXPECT_TRUE(fd::checkPassword(stored, QStringLiteral("123")).ok);
}

// Plants rows with nulls in the columns that a successful login mends, then checks each mended
// value and the rows it seeds when absent.
TEST_P(Login, FixupsMendNullsAndSeedWhatIsMissing)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addOperator(db, QStringLiteral("admin"), QStringLiteral("pw"));
    db.exec(QStringLiteral("insert into 手牌表 (手牌号, 使用状态, 押金) values ('A1', null, null)"));
    db.exec(QStringLiteral("insert into 手牌表 (手牌号, 使用状态, 人数, 押金) values ('A2', '占用', null, :d)"),
            {{QStringLiteral("d"), fd::Money::fromInt(50)}});
    // A3 already has 6 people, which must survive; only A2's null 人数 becomes 1.
    db.exec(QStringLiteral("insert into 手牌表 (手牌号, 使用状态, 人数) values ('A3', '占用', :n)"),
            {{QStringLiteral("n"), fd::Money::fromInt(6)}});
    db.exec(QStringLiteral("insert into 店内消费记录 (手牌号, 消费数量, 可退数量) values ('A2', :n, null)"),
            {{QStringLiteral("n"), fd::Money::fromInt(3)}});
    db.exec(QStringLiteral("insert into 服务项目 (项目名称, 当前库存) values ('茶', null)"));
    db.exec(QStringLiteral("insert into 会员卡表 (卡号, 支付金额) values ('001', null)"));
    db.exec(QStringLiteral("insert into 交班管理 (交接员工, 接班人) values ('前任', null)"));
    Screen s(v);
    s.login.show();
    s.attempt(QStringLiteral("admin"), QStringLiteral("pw"));
    ASSERT_TRUE(s.main.isVisible()) << v.messages.join(u'|').toStdString();

    // Reads the first column of the first row as text.
    auto one = [&](const QString& sql) { return db.scalar(sql).toString(); };
    EXPECT_EQ(one(QStringLiteral("select 使用状态 from 手牌表 where 手牌号='A1'")), QStringLiteral("空闲"));
    EXPECT_EQ(fd::Money::fromVariant(db.scalar(QStringLiteral("select 押金 from 手牌表 where 手牌号='A1'"))).toString(),
              QStringLiteral("0"));
    EXPECT_EQ(fd::Money::fromVariant(db.scalar(QStringLiteral("select 人数 from 手牌表 where 手牌号='A2'"))).toString(),
              QStringLiteral("1"));
    EXPECT_EQ(fd::Money::fromVariant(db.scalar(QStringLiteral("select 人数 from 手牌表 where 手牌号='A3'"))).toString(),
              QStringLiteral("6"));
    EXPECT_EQ(fd::Money::fromVariant(db.scalar(QStringLiteral("select 可退数量 from 店内消费记录"))).toString(),
              QStringLiteral("3"));
    EXPECT_EQ(fd::Money::fromVariant(db.scalar(QStringLiteral("select 库存总额 from 服务项目 where 项目名称='茶'")))
                  .toString(),
              QStringLiteral("0"));
    EXPECT_EQ(fd::Money::fromVariant(db.scalar(QStringLiteral("select 支付金额 from 会员卡表"))).toString(),
              QStringLiteral("0"));
    EXPECT_EQ(one(QStringLiteral("select 项目编号 from 服务项目 where 项目名称='房间费'")), QStringLiteral("9999"));
    // The null 接班人 is filled with the operator who just logged in.
    EXPECT_EQ(one(QStringLiteral("select 接班人 from 交班管理")), QStringLiteral("admin"));
    EXPECT_TRUE(fd::checkPassword(one(QStringLiteral("select 高级管理密码 from 酒店设置")), QStringLiteral("540615")).ok);

    // Named slots_ because Qt defines slots as a keyword macro.
    fd::Sql slots_(db, QStringLiteral("select 时段名称, 开始时间, 结束时间 from 预定时间段 order by 编号"));
    slots_.exec();
    QStringList got;
    while (slots_.next())
        got << slots_.text(QStringLiteral("时段名称")) + u' ' + slots_.time(QStringLiteral("开始时间")).toString() + u'-'
                   + slots_.time(QStringLiteral("结束时间")).toString();
    EXPECT_EQ(got, (QStringList{QStringLiteral("早餐 06:00:00-09:59:59"), QStringLiteral("午餐 10:00:00-14:59:59"),
                                QStringLiteral("晚餐 15:00:00-20:59:59"), QStringLiteral("夜宵 21:00:00-23:59:59")}));

    // A second login changes nothing that is already in place.
    s.login.show();
    s.attempt(QStringLiteral("admin"), QStringLiteral("pw"));
    // The second login leaves the four seeded slots and the single 房间费 row as they are.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from 预定时间段")).toLongLong(), 4);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from 服务项目 where 项目名称='房间费'")).toLongLong(), 1);
    // Expected to stay at 1 after the second login on the same main window.
    EXPECT_EQ(s.main.secondaryWindowGenerations(), 1);
}

TEST_P(Login, NonEmptySlotTableIsLeftAlone)
{
    Venue v(engine());
    addOperator(v.db(), QStringLiteral("admin"), QStringLiteral("pw"));
    // One row of any kind is enough to stop the four default slots from being seeded.
    v.db().exec(QStringLiteral("insert into 预定时间段 (时段名称) values ('全天')"));
    Screen s(v);
    s.login.show();
    s.attempt(QStringLiteral("admin"), QStringLiteral("pw"));
    EXPECT_EQ(v.db().scalar(QStringLiteral("select count(*) from 预定时间段")).toLongLong(), 1);
}

// The choices go to the workstation's local tables through v.local(), not to the venue database,
// and they are read back when the next login window opens.
TEST_P(Login, CallerIdChoicesAreStoredInTheLocalTables)
{
    Venue v(engine());
    addOperator(v.db(), QStringLiteral("admin"), QStringLiteral("pw"));
    {
        Screen s(v);
        s.login.show();
        EXPECT_FALSE(s.find<QCheckBox>("cb1")->isChecked());
        // The port list stays hidden until caller ID is ticked.
        EXPECT_TRUE(s.find<QComboBox>("ComboBox2")->isHidden());
        s.find<QCheckBox>("cb1")->click();
        EXPECT_FALSE(s.find<QComboBox>("ComboBox2")->isHidden());
        s.find<QComboBox>("ComboBox2")->setCurrentText(QStringLiteral("3"));
        s.find<QComboBox>("ComboBox3")->setCurrentText(QStringLiteral("四路"));
        s.attempt(QStringLiteral("admin"), QStringLiteral("pw"));
        // The session receives the choices only once the login succeeds.
        EXPECT_EQ(v.session().callerId.mode, QStringLiteral("来电登陆"));
        EXPECT_EQ(v.session().callerId.port, 3);
        EXPECT_EQ(v.local().scalar(QStringLiteral("select 编号 from 串口编号")).toString(), QStringLiteral("3"));
        EXPECT_EQ(v.local().scalar(QStringLiteral("select 路数 from 来电路数")).toString(), QStringLiteral("四路"));
    }
    {
        Screen s(v);
        s.login.show();
        EXPECT_TRUE(s.find<QCheckBox>("cb1")->isChecked());
        EXPECT_EQ(s.find<QComboBox>("ComboBox2")->currentText(), QStringLiteral("3"));
        // Ticking the recorder unticks caller ID.
        s.find<QCheckBox>("cb2")->click();
        EXPECT_FALSE(s.find<QCheckBox>("cb1")->isChecked());
        s.find<QComboBox>("ComboBox4")->setCurrentText(QStringLiteral("Q型"));
        s.find<QComboBox>("ComboBox5")->setCurrentText(QStringLiteral("8"));
        s.attempt(QStringLiteral("admin"), QStringLiteral("pw"));
        EXPECT_EQ(v.session().callerId.mode, QStringLiteral("录音登陆Q型"));
        EXPECT_EQ(v.session().callerId.recorderChannels, 8);
        // With caller ID off, the stored port becomes 0, which a later start reads as unticked.
        EXPECT_EQ(v.local().scalar(QStringLiteral("select 编号 from 串口编号")).toString(), QStringLiteral("0"));
        EXPECT_EQ(v.local().scalar(QStringLiteral("select 录音设备 from 录音设备")).toString(), QStringLiteral("Q型"));
    }
    // A damaged port value counts as caller ID off.
    v.local().exec(QStringLiteral("update 串口编号 set 编号='abc'"));
    Screen s(v);
    s.login.show();
    EXPECT_FALSE(s.find<QCheckBox>("cb1")->isChecked());
    EXPECT_TRUE(s.find<QCheckBox>("cb2")->isChecked());
}

// With no operator at all, showing the login window opens the first-run dialog modally; the
// zero-delay timer fires inside that dialog's event loop.
TEST_P(Login, FirstRunCreatesTheFirstOperator)
{
    Venue v(engine());
    Screen s(v);
    bool asked = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<fd::TFshouci_denglu*>(QApplication::activeModalWidget());
        // If no first-run dialog is up, asked stays false and the check after show fails.
        if (!d)
            return;
        asked = true;
        d->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("店长"));
        d->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("a1"));
        d->findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("a2"));
        d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click(); // refused: they differ
        d->findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("a1"));
        // The box is expected ticked by default; the sample-venue checks at the end depend on it.
        EXPECT_TRUE(d->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());
        d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
    s.login.show();
    EXPECT_TRUE(asked);
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:两次输入的密码不一致！")});
    // The operator just created is preselected, so no name has to be typed.
    EXPECT_EQ(s.find<QComboBox>("ComboBox1")->currentText(), QStringLiteral("店长"));
    s.attempt(QStringLiteral("店长"), QStringLiteral("a1"));
    EXPECT_TRUE(s.main.isVisible());
    EXPECT_EQ(storedRights(v.db(), QStringLiteral("店长")), QStringList(9, All));
    // The sample venue came with it: a working board at once.
    EXPECT_EQ(v.db().scalar(QStringLiteral("select count(*) from 手牌表")).toLongLong(), 30);
    // Forty items besides 房间费, which the login seeds separately; the next checks confirm a single
    // 房间费 row.
    EXPECT_EQ(v.db().scalar(QStringLiteral("select count(*) from 服务项目 where 项目名称<>'房间费'")).toLongLong(), 40);
    EXPECT_EQ(v.db().scalar(QStringLiteral("select 项目拼音 from 服务项目 where 项目名称='宫保鸡丁'")).toString(),
              QStringLiteral("gbjd"));
    EXPECT_EQ(v.db().scalar(QStringLiteral("select count(*) from 服务项目 where 项目名称='房间费'")).toLongLong(), 1);
}

TEST_P(Login, ClosingTheLoginWindowEndsTheProgram)
{
    Venue v(engine());
    addOperator(v.db(), QStringLiteral("admin"), QStringLiteral("pw"));
    Screen s(v);
    s.login.show();
    // The exit request is caught by the handler Screen installs, so exited records it instead of
    // the program ending.
    s.find<QPushButton>("BitBtn2")->click();
    EXPECT_TRUE(s.exited);
}

FD_INSTANTIATE_BOTH_ENGINES(Login);

// Runs on SQLite only, with a settings text whose company type and short name give the caption and
// decide which parts of the main window appear.
TEST(LoginVenue, VenueTypeShapesTheMainWindow)
{
    struct Case {
        const char16_t* venue;
        bool takeoutVisible;
        bool reservationVisible;
        bool depositVisible;
        const char16_t* f1;
    };
    const Case cases[] = {
        {u"餐饮", true, true, false, u"选台F1"},
        {u"茶楼", false, false, false, u"选台F1"},
        {u"洗浴", false, true, true, u"开手牌F1"},
        {u"美容院", false, true, true, u"开手牌F1"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh venue, because the company type is read from the settings text
        // the Venue is built with.
        Venue v(fd::Engine::SQLite,
                QStringLiteral("[公司类型]\r\n类型=%1\r\n[公司简称]\r\n类型=好客\r\n").arg(QString::fromUtf16(c.venue)));
        addOperator(v.db(), QStringLiteral("admin"), QStringLiteral("pw"));
        Screen s(v);
        s.login.show();
        // The caption is the short name, then the venue type, then 管理系统; for 餐饮 that gives
        // 好客餐饮管理系统.
        EXPECT_EQ(fd::ui::caption(&s.login), QStringLiteral("好客") + QString::fromUtf16(c.venue) + QStringLiteral("管理系统"));
        // The window system appends the display name to every title; the console's title names the system already.
        EXPECT_NE(QApplication::applicationDisplayName(), fd::ui::caption(&s.login));
        // The holder action stands in for the tool button in the toolbar, so its visibility is
        // what tells whether takeout is shown.
        EXPECT_EQ(!s.main.findChild<QAction*>(QStringLiteral("ToolButton7Holder"))->isVisible(), !c.takeoutVisible);
        EXPECT_EQ(s.main.command(QStringLiteral("N56"))->isVisible(), c.takeoutVisible);
        EXPECT_EQ(!s.main.findChild<QWidget*>(QStringLiteral("GroupBox6"))->isHidden(), c.reservationVisible);
        EXPECT_EQ(s.main.command(QStringLiteral("N64"))->isVisible(), c.depositVisible);
        EXPECT_EQ(s.main.toolButton(QStringLiteral("ToolButton4"))->text(), QString::fromUtf16(c.f1));
    }
}

} // namespace
