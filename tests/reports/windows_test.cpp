// The handover and bill query windows: the figures the operator sees, the
// handover written and the console handing over to the login window, and a
// bill taken back from the list with both prompts answered.
#include "app/controller.h"
#include "forms/common/ui.h"
#include "forms/console/tmain.h"
#include "forms/login/tlogin.h"
#include "forms/reports/tdangri_yewu.h"
#include "forms/reports/tfcaipin_xiaoshou_huizong.h"
#include "forms/reports/tfjiaoban_guanli.h"
#include "forms/reports/tftuicai_chaxun.h"
#include "forms/reports/tfxiaoshou_caipin_chaxun.h"
#include "forms/reports/tfxiaoshou_tongjitu.h"
#include "forms/reports/tfyewu_huizong.h"
#include "forms/reports/tticheng_chaxun.h"
#include "reports_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace reportstest;

namespace {

// The venue clock is set to Now in SetUp, so every figure that depends on the time is fixed, such
// as the shift end 22:15:30 and the dates the query windows open on.
const QDate Today(2026, 12, 12);
const QDateTime Now(Today, QTime(22, 15, 30));

// Finds a named child widget of type T; a missing one is recorded as a non-fatal failure carrying
// its name, and the null pointer is still returned to the caller.
template <class T> T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Looks a QLabel up by its object name, given as a UTF-16 literal; unlike child it does not check
// the lookup first.
QString label(QWidget* w, const char16_t* field) { return w->findChild<QLabel*>(q(field))->text(); }

// A column of a grid, top to bottom.
QStringList column(QTableWidget* grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->item(r, c)->text();
    return out;
}

// Selects the first row whose column 0 equals first; when there is none, the failure is recorded
// and the selection is left as it was.
void selectRow(QTableWidget* grid, const QString& first)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0)->text() == first) {
            grid->selectRow(r);
            return;
        }
    ADD_FAILURE() << "no row " << first.toStdString();
}

// Each test gets a venue on SQLite, the clock at Now and an operator named 小李 with every rights
// group emptied.
class ReportWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        v.clock.set(Now);
        v.session().op.name = q(u"小李");
        // Deleting and editing bills succeed with these empty groups; the rights test fills in one
        // group itself.
        v.session().op.rights.fill(QString());
    }
    fd::Db& db() { return v.db(); }
    // Runs a one-value query and reads its result as an int, for counting rows.
    int count(const char16_t* sql) { return db().scalar(q(sql)).toInt(); }
    // Runs `act` on the window shown modally next; a window `act` left open is
    // closed, so a failing test ends instead of waiting for an operator.
    static void onModal(std::function<void(QWidget*)> act)
    {
        // A zero-delay timer fires only once the event loop runs again, which is inside the modal
        // window's own loop, so act reaches the window the following click opens; when no modal
        // window is up, nothing is done.
        QTimer::singleShot(0, [act] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                act(w);
                if (w->isVisible())
                    w->close();
            }
        });
    }
    // Built before SetUp runs, so the fixture's helpers and the windows share this one database
    // and session.
    fdtest::Venue v{fd::Engine::SQLite};
};

// The last handover left 50; this shift: cash 100 + deposit 20, a credit bill of
// 80 with 30 down, a card payment of 40, and a bill already handed over.
class HandoverWindow : public ReportWindows {
protected:
    // Worked figures: cash 100 + 20 + the 30 down = 150; credit 80 - 30 = 50 挂帐; 交接金额 = 前班结余 50 +
    // 150 = 200. Bill 04 is excluded from all of them.
    void SetUp() override
    {
        ReportWindows::SetUp();
        // This earlier handover gives the shift its start, 08:00, and 前班结余 its 50.
        db().exec(q(u"insert into 交班管理 (交班时间,交班日期,交接员工,交接金额) values (:t,:d,'老王',:a)"),
                  {{q(u"t"), QDateTime(Today, QTime(8, 0))}, {q(u"d"), Today}, {q(u"a"), m(u"50")}});
        addBill(db(), {u"01", u"堂食结账", {{q(u"现金收取"), u"100"}, {q(u"押金"), u"20"}, {q(u"应收"), u"120"}}});
        addBill(db(), {u"02", u"堂食挂单", {{q(u"应收"), u"80"}, {q(u"押金"), u"30"}}});
        addBill(db(), {u"03", u"堂食结账", {{q(u"会员卡收取"), u"40"}, {q(u"应收"), u"40"}}});
        // The last argument marks bill 04 as handed over already, so its 999 appears in no figure
        // and is not listed.
        addBill(db(), {u"04", u"堂食结账", {{q(u"现金收取"), u"999"}}, u"是"});
        // Bill 01's lines: 2 × 38 = 76 and 4 × 11 = 44, the amounts checked in the lines grid.
        addLines(db(), u"01", {{u"红烧肉", u"2", u"38"}, {u"啤酒", u"4", u"11"}});
    }
    // The handed-over flag of each bill, in serial order; before any handover it is 否,否,否,是.
    QString flags() { return db().texts(q(u"select 交班完毕 from 消费主表 order by 流水号")).join(u','); }
};

TEST_F(HandoverWindow, ShowsTheShiftAndTheAmountFollowsWhatIsTyped)
{
    fd::TFjiaoban_guanli w(v.session());
    w.show();
    // 营业款总额 equals 现金收入 here, and 交接金额 is 50 + 150 with nothing typed yet.
    const struct {
        const char16_t* field;
        const char16_t* want;
    } shown[] = {
        {u"当班时间", u"2026-12-12 08:00:00 至 2026-12-12 22:15:30"},
        {u"前班结余", u"50"},
        {u"现金收入", u"150"}, // 100 + 20 + the credit bill's 30
        {u"挂帐金额", u"50"},
        {u"储值卡收入", u"40"},
        {u"营业款总额", u"150"},
        {u"交接金额", u"200"},
        {u"交接员工", u"小李"},
    };
    for (const auto& f : shown)
        EXPECT_EQ(label(&w, f.field), q(f.want)) << q(f.field).toStdString();

    // Edit1 is subtracted and Edit2 added, and the amount is updated while typing, with no button
    // pressed.
    child<QLineEdit>(&w, "Edit1")->setText(q(u"120"));
    child<QLineEdit>(&w, "Edit2")->setText(q(u"10.5"));
    EXPECT_EQ(label(&w, u"交接金额"), q(u"90.5")); // 150 + 50 + 10.5 - 120
    // Half-typed text leaves the amount as it was.
    child<QLineEdit>(&w, "Edit2")->setText(q(u"1x"));
    EXPECT_EQ(label(&w, u"交接金额"), q(u"90.5"));

    // Button3 lists the shift's bills: three of them, since the handed-over bill 04 is left out.
    child<QPushButton>(&w, "Button3")->click();
    auto* bills = child<QTableWidget>(&w, "DBGrid1");
    EXPECT_EQ(column(bills, 0), (QStringList{q(u"堂食结账"), q(u"堂食挂单"), q(u"堂食结账")}));
    // Column 4 of the lines grid is quantity × price, 2 × 38 = 76 and 4 × 11 = 44.
    child<QPushButton>(&w, "Button4")->click();
    auto* lines = child<QTableWidget>(&w, "DBGrid2");
    EXPECT_EQ(column(lines, 1), (QStringList{q(u"红烧肉"), q(u"啤酒")}));
    EXPECT_EQ(column(lines, 4), (QStringList{q(u"76"), q(u"44")}));
    // Showing the window and listing raise no prompt.
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'\n').toStdString();
}

TEST_F(HandoverWindow, BadAmountIsRefusedWithNothingWritten)
{
    fd::TFjiaoban_guanli w(v.session());
    int handedOver = 0;
    QObject::connect(&w, &fd::TFjiaoban_guanli::handedOver, [&] { ++handedOver; });
    w.show();
    // Non-numeric text, empty text and a second decimal point each get exactly one message, and
    // the window stays open.
    for (const char16_t* bad : {u"十元", u"", u"1.2.3"}) {
        v.messages.clear();
        child<QLineEdit>(&w, "Edit1")->setText(q(bad));
        child<QPushButton>(&w, "Button1")->click();
        EXPECT_EQ(v.messages.size(), 1) << q(bad).toStdString();
        EXPECT_TRUE(w.isVisible());
    }
    // Nothing is written: only the earlier handover row exists and no bill flag has changed.
    EXPECT_EQ(handedOver, 0);
    EXPECT_EQ(count(u"select count(*) from 交班管理"), 1);
    EXPECT_EQ(flags(), q(u"否,否,否,是"));
}

TEST_F(HandoverWindow, PrintsWhatIsTicked)
{
    fd::TFjiaoban_guanli w(v.session());
    w.show();
    // With CheckBox3 unticked, two documents come out; Button5 prints without handing over.
    child<QCheckBox>(&w, "CheckBox3")->setChecked(false);
    child<QLineEdit>(&w, "Edit1")->setText(q(u"100"));
    child<QPushButton>(&w, "Button5")->click();
    ASSERT_EQ(v.capture.documents.size(), 2u);
    EXPECT_EQ(v.capture.documents[0].jobName, q(u"当班营业款"));
    EXPECT_EQ(v.capture.documents[1].jobName, q(u"交班帐单明细"));
    // Each printed row joins its caption and value with a tab.
    EXPECT_TRUE(v.capture.documents[0].rows.join(u'\n').contains(q(u"上交营业款：\t100")));
    // Printing hands nothing over.
    EXPECT_EQ(flags(), q(u"否,否,否,是"));
}

TEST_F(HandoverWindow, TheConsoleHandsOverAndReturnsToLogin)
{
    // With no operator at all the login window would ask for the first one.
    db().exec(q(u"insert into 登陆 (用户,密码,姓名) values ('小李','1','小李')"));
    // The controller owns both the console and the login window, which the test reads once the
    // handover is done.
    fd::Controller app(v.session());
    fd::Tmain& main = app.mainWindow();
    main.ensureSecondaryWindows();
    main.show();
    // A bill settled after the window opened is in the handover, shown in the
    // confirmation first: the shift ends at "确定交班".
    QString shown;
    // Queued before the click so that it runs inside the handover window, which opens modally; the
    // bill arriving and the clock moving one minute happen after that window has opened.
    onModal([&](QWidget* w) {
        shown = w->objectName();
        addBill(db(), {u"05", u"外卖结账", {{q(u"现金收取"), u"25"}}});
        v.clock.set(Now.addSecs(60));
        child<QLineEdit>(w, "Edit1")->setText(q(u"150"));
        child<QPushButton>(w, "Button1")->click();
    });
    // The click returns only once the modal handover window is closed, so everything act did has
    // happened by the following checks.
    main.toolButton(q(u"ToolButton3"))->click();
    EXPECT_EQ(shown, q(u"TFjiaoban_guanli"));
    ASSERT_EQ(v.messages.size(), 1) << v.messages.join(u'\n').toStdString();
    // Four bills (01, 02, 03 and the new 05; 04 was handed over earlier); cash 150 + 25 = 175;
    // 交接金额 = 50 + 175 - 150 = 75; the shift ends at the clock moved to 22:16:30.
    for (const char16_t* want : {u"confirm:有新的帐单", u"当班时间：2026-12-12 08:00:00 至 2026-12-12 22:16:30",
                                 u"帐单数：4", u"现金收入：175", u"上交营业款：150", u"交接金额：75"})
        EXPECT_TRUE(v.messages[0].contains(q(want))) << q(want).toStdString() << " in " << v.messages[0].toStdString();
    EXPECT_EQ(row(db(), q(u"select * from 交班管理 where 交接员工='小李'"),
                  {q(u"前班结余"), q(u"现金收入"), q(u"营业款总额"), q(u"上交营业款"), q(u"交接金额"), q(u"交班时间")}),
              q(u"50,175,175,150,75,2026-12-12 22:16:30"));
    // The new bill 05 is marked as well, along with the three bills of the shift.
    EXPECT_EQ(flags(), q(u"是,是,是,是,是"));
    // After the handover the console hides and the login window shows, with Edit2 empty.
    EXPECT_FALSE(main.isVisible());
    fd::Tlogin& login = app.loginWindow();
    EXPECT_TRUE(login.isVisible());
    EXPECT_TRUE(child<QLineEdit>(&login, "Edit2")->text().isEmpty());
}

// "确定交班" answered No writes nothing; the window stays for another look.
TEST_F(HandoverWindow, DeclinedConfirmationHandsNothingOver)
{
    fd::TFjiaoban_guanli w(v.session());
    int handedOver = 0;
    QObject::connect(&w, &fd::TFjiaoban_guanli::handedOver, [&] { ++handedOver; });
    w.show();
    // The venue answers every confirmation No from here on.
    v.confirmAnswer = false;
    child<QPushButton>(&w, "Button1")->click();
    ASSERT_EQ(v.messages.size(), 1);
    EXPECT_TRUE(v.messages[0].startsWith(q(u"confirm:确定按以下数字交班吗？"))) << v.messages[0].toStdString();
    // The question carries the same 200 the window showed.
    EXPECT_TRUE(v.messages[0].contains(q(u"交接金额：200"))) << v.messages[0].toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(handedOver, 0);
    EXPECT_EQ(count(u"select count(*) from 交班管理"), 1);
    EXPECT_EQ(flags(), q(u"否,否,否,是"));
    // A declined handover prints nothing either.
    EXPECT_TRUE(v.capture.documents.empty());
}

// Another workstation settles a bill while the confirmation is on the screen:
// the handover is refused with nothing written and the window shows the new
// figures; confirmed again, they are the ones stored.
TEST_F(HandoverWindow, ABillSettledWhileConfirmingIsShownNotStoredUnseen)
{
    QStringList asked;
    bool posted = false;
    fd::TFjiaoban_guanli w(v.session());
    w.show();
    // Confirmations are collected apart from the other messages; answering the first one inserts
    // bill 05, as another workstation would, before the window acts on the Yes.
    v.session().notices->answer = [&](fd::MessageKind kind, const QString&, const QString& text) {
        (kind == fd::MessageKind::Confirm ? asked : v.messages) << text;
        if (kind == fd::MessageKind::Confirm && !posted) {
            posted = true;
            addBill(db(), {u"05", u"外卖结账", {{q(u"现金收取"), u"25"}}});
        }
        return true;
    };
    child<QPushButton>(&w, "Button1")->click();
    ASSERT_EQ(asked.size(), 1);
    // The first question still showed the old 150; the refusal follows as an ordinary message.
    EXPECT_TRUE(asked[0].contains(q(u"现金收入：150"))) << asked[0].toStdString();
    ASSERT_EQ(v.messages.size(), 1);
    EXPECT_TRUE(v.messages[0].contains(q(u"请核对新的数字"))) << v.messages[0].toStdString();
    EXPECT_EQ(count(u"select count(*) from 交班管理"), 1);
    EXPECT_EQ(flags(), q(u"否,否,否,是,否"));
    EXPECT_TRUE(w.isVisible());
    // The window refreshed itself: 150 + 25 = 175 and 交接金额 50 + 175 = 225.
    EXPECT_EQ(label(&w, u"现金收入"), q(u"175"));
    EXPECT_EQ(label(&w, u"交接金额"), q(u"225"));

    // Confirmed a second time with no new bill arriving, the refreshed figures are stored and the
    // window closes.
    child<QPushButton>(&w, "Button1")->click();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1].contains(q(u"现金收入：175"))) << asked[1].toStdString();
    EXPECT_EQ(row(db(), q(u"select * from 交班管理 where 交接员工='小李'"), {q(u"现金收入"), q(u"交接金额")}),
              q(u"175,225"));
    EXPECT_EQ(flags(), q(u"是,是,是,是,是"));
    EXPECT_FALSE(w.isVisible());
}

// The ticked printouts come out on the printer once the shift is handed over,
// listing the bills it closed.
TEST_F(HandoverWindow, TheHandoverPrintsWhatIsTicked)
{
    fd::TFjiaoban_guanli w(v.session());
    w.show();
    // Unticking CheckBox2 leaves 交班菜品明细 printed, where PrintsWhatIsTicked, which unticked
    // CheckBox3, got 交班帐单明细.
    child<QCheckBox>(&w, "CheckBox2")->setChecked(false);
    child<QLineEdit>(&w, "Edit1")->setText(q(u"100"));
    child<QPushButton>(&w, "Button1")->click();
    // Every bill ends up 是, bill 04 included, which already was.
    EXPECT_EQ(flags(), q(u"是,是,是,是"));
    ASSERT_EQ(v.capture.documents.size(), 2u);
    EXPECT_EQ(v.capture.documents[0].jobName, q(u"当班营业款"));
    EXPECT_EQ(v.capture.documents[1].jobName, q(u"交班菜品明细"));
    for (const auto& d : v.capture.documents) {
        EXPECT_FALSE(d.preview) << d.jobName.toStdString();
        // 默认打印机 is the only printer the capture is given by default.
        EXPECT_EQ(d.printer, q(u"默认打印机"));
    }
    EXPECT_TRUE(v.capture.documents[0].rows.join(u'\n').contains(q(u"上交营业款：\t100")));
    // Columns are name, price, quantity and amount: 38 × 2 = 76.
    EXPECT_TRUE(v.capture.documents[1].rows.join(u'\n').contains(q(u"红烧肉\t38\t2\t76")))
        << v.capture.documents[1].rows.join(u'\n').toStdString();
}

// "日销售汇总" and "日销售统计图" show the same 应收 for a day with a credit
// bill and an unpaid takeout, and say what it counts; no caption is a column name.
TEST_F(ReportWindows, TheDailySummaryAndChartShowTheSameAmountDue)
{
    // 应收 over the day: 120 + 80 + 45 = 245, the credit bill and the unpaid takeout included.
    addBill(db(), {u"01", u"堂食结账", {{q(u"应收"), u"120"}, {q(u"实收"), u"120"}, {q(u"现金收取"), u"120"}}});
    addBill(db(), {u"02", u"堂食挂单", {{q(u"应收"), u"80"}, {q(u"实收"), u"0"}}});
    addBill(db(), {u"03", u"外卖未收", {{q(u"应收"), u"45"}}});
    fd::TFyewu_huizong summary(v.session());
    summary.show();
    auto* summaryGrid = child<QTableWidget>(&summary, "DBGrid1");
    ASSERT_EQ(summaryGrid->rowCount(), 1);
    // The caption reads 应收金额, not the column name 应收.
    EXPECT_EQ(summaryGrid->horizontalHeaderItem(1)->text(), q(u"应收金额"));
    EXPECT_EQ(summaryGrid->item(0, 1)->text(), q(u"245"));

    fd::TFxiaoshou_tongjitu chart(v.session());
    chart.show();
    // The chart window fills its grid only when Button1 is pressed.
    child<QPushButton>(&chart, "Button1")->click();
    auto* chartGrid = child<QTableWidget>(&chart, "DBGrid1");
    ASSERT_EQ(chartGrid->rowCount(), 1);
    QStringList captions;
    for (int c = 0; c < chartGrid->columnCount(); ++c)
        captions << chartGrid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(captions, (QStringList{q(u"序号"), q(u"日期"), q(u"应收金额")}));
    EXPECT_EQ(chartGrid->item(0, 2)->text(), q(u"245"));
    // Both windows explain the amount with the same text, and that text names 外卖未收.
    EXPECT_EQ(child<QLabel>(&summary, "Label1")->text(), child<QLabel>(&chart, "Label1")->text());
    EXPECT_TRUE(child<QLabel>(&chart, "Label1")->text().contains(q(u"外卖未收")));
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'\n').toStdString();
}

// Today's bills and yesterday's; bill A paid 30 from card 8001 and took stock.
class BillQueryWindow : public ReportWindows {
protected:
    // Stock of 红烧肉 is 10 at a cost of 12.5, totalling 125; card 8001 holds 70. Bill A took 30 from
    // the card, bill B is on credit, and Y falls at yesterday 23:59:59 and is already handed over.
    void SetUp() override
    {
        ReportWindows::SetUp();
        db().exec(q(u"insert into 服务项目 (项目名称,项目类别,参与库存计算,单位成本,当前库存,库存总额) values "
                    u"('红烧肉','热菜','是',:c,:n,:v)"),
                  {{q(u"c"), m(u"12.5")}, {q(u"n"), m(u"10")}, {q(u"v"), m(u"125")}});
        db().exec(q(u"insert into 会员卡表 (卡号,姓名,储值金额) values ('8001','王芳',:b)"), {{q(u"b"), m(u"70")}});
        addBill(db(), {u"A", u"堂食结账", {{q(u"会员卡收取"), u"30"}, {q(u"现金收取"), u"46"}}, u"否",
                       QDateTime(Today, QTime(12, 0)), u"8001", 3});
        addLines(db(), u"A", {{u"红烧肉", u"2", u"38"}});
        addBill(db(), {u"B", u"堂食挂单", {{q(u"应收"), u"18"}}, u"否", QDateTime(Today, QTime(19, 0)), nullptr, 4});
        addLines(db(), u"B", {{u"啤酒", u"2", u"9"}});
        addBill(db(), {u"Y", u"堂食结账", {{q(u"现金收取"), u"10"}}, u"是",
                       QDateTime(Today.addDays(-1), QTime(23, 59, 59)), nullptr, 2});
    }
    // The serial numbers the list shows, from column 0.
    QStringList listed(fd::Tdangri_yewu& w) { return column(child<QTableWidget>(&w, "DBGrid1"), 0); }
    // The card balance as text, compared after parsing it as Money.
    QString card() { return db().scalar(q(u"select 储值金额 from 会员卡表 where 卡号='8001'")).toString(); }
};

TEST_F(BillQueryWindow, TodayKindsAndPeriodWithTheLinesOfTheSelectedBill)
{
    fd::Tdangri_yewu w(v.session());
    w.show();
    // Called directly: by default the query covers today, so A and B are listed and Y, from
    // yesterday, is not.
    w.Button1Click();
    EXPECT_EQ(listed(w), (QStringList{q(u"A"), q(u"B")}));

    // CheckBox1 switches the kind filter on; 挂帐帐单 leaves only B.
    child<QCheckBox>(&w, "CheckBox1")->setChecked(true);
    child<QComboBox>(&w, "ComboBox1")->setCurrentText(q(u"挂帐帐单"));
    w.Button1Click();
    EXPECT_EQ(listed(w), QStringList{q(u"B")});
    child<QCheckBox>(&w, "CheckBox1")->setChecked(false);

    // A period from yesterday 23:00 to today 12:00, both ends included.
    child<QRadioButton>(&w, "RadioButton2")->setChecked(true);
    child<QDateEdit>(&w, "DateTimePicker1")->setDate(Today.addDays(-1));
    child<QTimeEdit>(&w, "DateTimePicker3")->setTime(QTime(23, 0));
    child<QTimeEdit>(&w, "DateTimePicker4")->setTime(QTime(12, 0));
    w.Button1Click();
    EXPECT_EQ(listed(w), (QStringList{q(u"Y"), q(u"A")}));

    auto* grid = child<QTableWidget>(&w, "DBGrid1");
    // Selecting a row fills the lines grid and the total, 2 × 38 = 76.
    selectRow(grid, q(u"A"));
    auto* lines = child<QTableWidget>(&w, "DBGrid2");
    EXPECT_EQ(column(lines, 0), QStringList{q(u"红烧肉")});
    EXPECT_EQ(child<QLabel>(&w, "Label1")->text(), q(u"金额合计：76"));
    EXPECT_EQ(w.selectedBill(), q(u"A"));

    // Printed again: the stored bill, in the preview.
    child<QPushButton>(&w, "Button2")->click();
    ASSERT_EQ(v.capture.documents.size(), 1u);
    EXPECT_TRUE(v.capture.documents[0].preview);

    QString asked;
    QObject::connect(&w, &fd::Tdangri_yewu::editBillRequested, [&](const QString& no) { asked = no; });
    // Editing goes out as a signal carrying the selected serial number.
    child<QPushButton>(&w, "Button3")->click();
    EXPECT_EQ(asked, q(u"A"));
}

// "查询" picks no bill: printing again, editing and deleting wait for the
// operator's choice, also after he unselects the row he picked.
TEST_F(BillQueryWindow, NothingActsOnABillTheOperatorDidNotPick)
{
    fd::Tdangri_yewu w(v.session());
    w.show();
    QString asked;
    QObject::connect(&w, &fd::Tdangri_yewu::editBillRequested, [&](const QString& no) { asked = no; });
    auto* grid = child<QTableWidget>(&w, "DBGrid1");
    // Pressing print-again, edit and delete each gives three refusals per round.
    const auto pressEach = [&] {
        for (const char* b : {"Button2", "Button3", "Button4"})
            child<QPushButton>(&w, b)->click();
    };
    w.Button1Click();
    EXPECT_EQ(listed(w), (QStringList{q(u"A"), q(u"B")}));
    EXPECT_TRUE(grid->selectedItems().isEmpty());
    EXPECT_EQ(child<QTableWidget>(&w, "DBGrid2")->rowCount(), 0);
    pressEach();

    selectRow(grid, q(u"A"));
    grid->clearSelection(); // the cursor stays on the row
    pressEach();

    const QString pick = q(u"info:请选择帐单");
    // Two rounds of three buttons: six refusals, and nothing printed, edited or deleted.
    EXPECT_EQ(v.messages, (QStringList{pick, pick, pick, pick, pick, pick}));
    EXPECT_TRUE(v.capture.documents.empty());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(count(u"select count(*) from 消费主表"), 3);
}

TEST_F(BillQueryWindow, DeletingABillAsksTwiceAndGivesBackCardAndStock)
{
    fd::Tdangri_yewu w(v.session());
    w.show();
    const QStringList warned{q(u"info:请谨慎使用该权限，一般操作员请不要设置该权限"),
                             q(u"confirm:确实要删除该结账订单吗？")};

    // Nothing listed yet; then the question answered no.
    child<QPushButton>(&w, "Button4")->click();
    EXPECT_EQ(v.messages, QStringList{q(u"info:请选择帐单")});
    w.Button1Click();
    selectRow(child<QTableWidget>(&w, "DBGrid1"), q(u"A"));
    v.messages.clear();
    v.confirmAnswer = false;
    child<QPushButton>(&w, "Button4")->click();
    // Answered No, the same two prompts appear and A is kept.
    EXPECT_EQ(v.messages, warned);
    EXPECT_EQ(count(u"select count(*) from 消费主表 where 流水号='A'"), 1);

    v.messages.clear();
    v.confirmAnswer = true;
    child<QPushButton>(&w, "Button4")->click();
    EXPECT_EQ(v.messages, warned);
    EXPECT_EQ(listed(w), QStringList{q(u"B")});
    EXPECT_EQ(count(u"select count(*) from 消费主表 where 流水号='A'"), 0);
    EXPECT_EQ(count(u"select count(*) from 消费详细 where 流水号='A'"), 0);
    // Given back: card 70 + 30 = 100; stock 10 + 2 = 12 and value 125 + 2 × 12.5 = 150.
    EXPECT_EQ(fd::Money::parse(card()), m(u"100"));
    EXPECT_EQ(row(db(), q(u"select * from 服务项目 where 项目名称='红烧肉'"), {q(u"当前库存"), q(u"库存总额")}),
              q(u"12,150"));
}

TEST_F(BillQueryWindow, WithoutTheRightsNothingIsDeletedOrEdited)
{
    v.session().op.rights[1] = q(u"1111011110"); // right 5 (delete) and 10 (edit) of group 2 withheld
    fd::Tdangri_yewu w(v.session());
    w.show();
    // The edit button is disabled from the start; the delete button stays enabled and refuses only
    // when pressed.
    EXPECT_FALSE(child<QPushButton>(&w, "Button3")->isEnabled());
    w.Button1Click();
    selectRow(child<QTableWidget>(&w, "DBGrid1"), q(u"A"));
    v.messages.clear();
    child<QPushButton>(&w, "Button4")->click();
    // The refusal comes alone, before the warning and the question, and the card keeps its 70.
    EXPECT_EQ(v.messages, QStringList{q(u"info:该用户没有删除订单的权利")});
    EXPECT_EQ(count(u"select count(*) from 消费主表"), 3);
    EXPECT_EQ(fd::Money::parse(card()), m(u"70"));
}

TEST_F(BillQueryWindow, ABillAnotherStationDeletedIsSaidAndTheListRefreshed)
{
    fd::Tdangri_yewu w(v.session());
    w.show();
    w.Button1Click();
    selectRow(child<QTableWidget>(&w, "DBGrid1"), q(u"A"));
    // Deleted underneath the window, which still lists A and has it selected.
    ASSERT_TRUE(fd::reports::deleteBill(v.session(), q(u"A")).ok());
    v.messages.clear();
    child<QPushButton>(&w, "Button4")->click();
    // The warning and the question come first; the third message says the bill is gone.
    ASSERT_EQ(v.messages.size(), 3);
    EXPECT_EQ(v.messages[2], q(u"info:没有找到流水号A"));
    EXPECT_EQ(listed(w), QStringList{q(u"B")});
    EXPECT_EQ(fd::Money::parse(card()), m(u"100")); // given back once
}

TEST_F(ReportWindows, CommissionsOpenOnTodayAndAnyPeriodOnAsking)
{
    // 茶水 is left with no 技师, and the update gives every 足疗 line, today's and yesterday's, a
    // commission of 20.
    addBill(db(), {u"A", u"堂食结账", {}, u"是", QDateTime(Today, QTime(12, 0))});
    addLines(db(), u"A", {{u"足疗", u"1", u"98"}, {u"茶水", u"1", u"10"}}, QDateTime(Today, QTime(12, 0)));
    addBill(db(), {u"Y", u"堂食结账", {}, u"是", QDateTime(Today.addDays(-1), QTime(23, 0))});
    addLines(db(), u"Y", {{u"足疗", u"2", u"98"}}, QDateTime(Today.addDays(-1), QTime(23, 0)));
    db().exec(q(u"update 消费详细 set 技师='小张', 提成=:p where 消费项目='足疗'"), {{q(u"p"), m(u"20")}});

    fd::Tticheng_chaxun w(v.session());
    w.show();
    auto* lines = child<QTableWidget>(&w, "DBGrid1");
    auto* totals = child<QTableWidget>(&w, "DBGrid2");
    EXPECT_TRUE(child<QCheckBox>(&w, "CheckBox1")->isChecked());
    // Opening with CheckBox1 ticked shows today's only: A's one 足疗 line.
    EXPECT_EQ(column(lines, 0), QStringList{q(u"A")});
    EXPECT_EQ(column(totals, 2), QStringList{q(u"20")});

    child<QCheckBox>(&w, "CheckBox1")->setChecked(false);
    child<QPushButton>(&w, "Button1")->click();
    child<QPushButton>(&w, "Button2")->click();
    EXPECT_EQ(column(lines, 0), (QStringList{q(u"Y"), q(u"A")}));
    // Quantities 1 + 2 = 3; commissions 20 + 20 = 40, one 20 for each line, whatever its quantity.
    EXPECT_EQ(column(totals, 1), QStringList{q(u"3")});
    EXPECT_EQ(column(totals, 2), QStringList{q(u"40")});
}

// Every query window opens again on the session's today whatever dates the
// operator left, refuses to export an empty result, and 退出 closes it.
TEST_F(ReportWindows, QueryWindowsReopenOnTodayExportNothingEmptyAndQuit)
{
    // make builds each window as a QDialog; exportButton is null for the chart, which has no
    // export.
    struct Case {
        const char* window;
        std::function<std::unique_ptr<QDialog>(fd::Session&)> make;
        const char* exportButton; // none where the grid is printed instead
        const char* quitButton;
    };
    const Case cases[] = {
        {"TFtuicai_chaxun", [](fd::Session& s) { return std::make_unique<fd::TFtuicai_chaxun>(s); }, "Button2",
         "Button3"},
        {"TFxiaoshou_caipin_chaxun",
         [](fd::Session& s) { return std::make_unique<fd::TFxiaoshou_caipin_chaxun>(s); }, "Button2", "Button3"},
        {"TFyewu_huizong", [](fd::Session& s) { return std::make_unique<fd::TFyewu_huizong>(s); }, "Button2",
         "Button3"},
        {"TFcaipin_xiaoshou_huizong",
         [](fd::Session& s) { return std::make_unique<fd::TFcaipin_xiaoshou_huizong>(s); }, "Button2", "Button4"},
        {"TFxiaoshou_tongjitu", [](fd::Session& s) { return std::make_unique<fd::TFxiaoshou_tongjitu>(s); },
         nullptr, "Button4"},
        {"Tticheng_chaxun", [](fd::Session& s) { return std::make_unique<fd::Tticheng_chaxun>(s); }, "Button3",
         "Button5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // Reset for every case, since the previous case moved the clock a day on.
        v.clock.set(Now);
        v.messages.clear();
        const auto w = c.make(v.session());
        EXPECT_EQ(w->objectName(), QString::fromLatin1(c.window));
        w->show();
        auto* first = child<QDateEdit>(w.get(), "DateTimePicker1");
        auto* last = child<QDateEdit>(w.get(), "DateTimePicker2");
        EXPECT_EQ(first->date(), Today);
        EXPECT_EQ(last->date(), Today);
        // Moved away from today so the reopening below shows that the dates are reset.
        first->setDate(Today.addDays(-7));
        last->setDate(Today.addDays(-3));

        if (c.exportButton) {
            child<QPushButton>(w.get(), c.exportButton)->click();
            // This fixture adds no bills, so every export has an empty result to refuse.
            EXPECT_TRUE(v.messages.join(u'\n').contains(q(u"没有查询结果"))) << v.messages.join(u'\n').toStdString();
        }
        auto* quit = child<QPushButton>(w.get(), c.quitButton);
        EXPECT_EQ(quit->text(), q(u"退出"));
        quit->click();
        EXPECT_FALSE(w->isVisible());

        // A day later on the session clock, shown again, both pickers follow the clock rather than
        // the dates left in them.
        v.clock.set(Now.addDays(1));
        w->show();
        EXPECT_EQ(first->date(), Today.addDays(1));
        EXPECT_EQ(last->date(), Today.addDays(1));
        w->close();
    }
}

} // namespace
