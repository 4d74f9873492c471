// "异常操作报表" over a day prepared by hand: the totals per day, operator and
// action, the operators above the threshold marked, the chart and the rows
// behind a total; reading it needs right 1/1. "审计校验" from the console.
#include "app/controller.h"
#include "biz/audit/audit.h"
#include "forms/console/tmain.h"
#include "forms/reports/barchart.h"
#include "forms/reports/tfyichang_baobiao.h"
#include "support/venue.h"

#include <QAction>
#include <QChartView>
#include <QDateEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace audit = fd::audit;
using fd::Money;

namespace {

// Builds a QString from a UTF-16 literal, so the Chinese names and statements in this file stay
// readable.
QString q(const char16_t* t) { return QString::fromUtf16(t); }

// Runs on both engines, and every test starts from the same hand-made journal of six rows: one on
// 11 Dec, four on 12 Dec and one on 13 Dec.
class AuditReport : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        if (HasFatalFailure())
            return;
        v = std::make_unique<fdtest::Venue>(engine());
        // 12 Dec: 张三 deletes two bills (100 and 30) and reprints one; 李四
        // corrects a bill from 80 to 50. 11 Dec: 张三 deletes one of 20.
        v->clock.set(QDateTime(QDate(2026, 12, 11), QTime(22, 0)));
        // Each add is a minute after the one before, so the four 12 Dec rows fall at 12:00 to
        // 12:03, and the bills count up from B1 here to B6 on 13 Dec.
        add(u"张三", audit::Action::BillDeleted, "20", "0");
        v->clock.set(QDateTime(QDate(2026, 12, 12), QTime(12, 0)));
        add(u"张三", audit::Action::BillDeleted, "100", "0");
        add(u"李四", audit::Action::BillCorrected, "80", "50");
        add(u"张三", audit::Action::BillDeleted, "30", "0");
        add(u"张三", audit::Action::ReceiptReprinted, "30", "30");
        // Outside the period asked for.
        v->clock.set(QDateTime(QDate(2026, 12, 13), QTime(0, 0)));
        // At 00:00 on 13 Dec, just past the end of a period that ends on 12 Dec, so no total may
        // count it.
        add(u"李四", audit::Action::BillDeleted, "999", "0");
        // Puts the clock back, so a row a test journals later carries the venue's default time.
        v->clock.set(fdtest::Venue::DefaultNow);
    }
    // Journals one row under `op` instead of the session's operator; `bills` numbers each row's
    // bill, and the clock moves a minute after every row.
    void add(const char16_t* op, audit::Action action, const char* before, const char* after)
    {
        audit::Entry e;
        e.action = action;
        e.operatorName = q(op);
        e.bill = QStringLiteral("B%1").arg(++bills);
        e.before = Money::parse(QString::fromUtf8(before));
        e.after = Money::parse(QString::fromUtf8(after));
        audit::journal(v->db(), v->session(), e);
        v->clock.advance(60);
    }
    int bills = 0;
    std::unique_ptr<fdtest::Venue> v;
};

// Joins the texts of one grid row with '|', column by column, so a whole row is compared at once.
QString cells(const QTableWidget* grid, int row)
{
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c)
        out << grid->item(row, c)->text();
    return out.join(u'|');
}

TEST_P(AuditReport, TotalsPerDayOperatorAndAction)
{
    // Covers 11 and 12 Dec inclusive; the 13 Dec row stays out.
    const auto totals = audit::actionTotals(v->session(), QDate(2026, 12, 11), QDate(2026, 12, 12));
    ASSERT_TRUE(totals.ok());
    QStringList shown;
    for (const audit::ActionTotal& t : *totals)
        shown << QStringLiteral("%1 %2 %3 %4 %5").arg(t.day.toString(Qt::ISODate), t.op, t.action).arg(t.count)
                     .arg(t.amount.toString());
    // The amount is 原金额 minus 新金额, summed per day, operator and action: the deletions 100+30 give
    // 130, the correction 80→50 gives 30, the reprint 30→30 gives 0.
    EXPECT_EQ(shown, (QStringList{q(u"2026-12-11 张三 删除账单 1 20"), q(u"2026-12-12 张三 删除账单 2 130"),
                                  q(u"2026-12-12 张三 重打小票 1 0"), q(u"2026-12-12 李四 更正账单 1 30")}));
    // An operator counts as above only when the total over every day is strictly greater: 张三 has
    // 1+2+1 = 4, over 3 but not over 4; 李四 has 1.
    EXPECT_EQ(audit::operatorsAbove(*totals, 3), QStringList{q(u"张三")});
    EXPECT_EQ(audit::operatorsAbove(*totals, 4), QStringList());

    // Only 张三's deletions on 12 Dec, in journal order: B2 (100), then B4 (30); B1 is on 11 Dec.
    const auto rows = audit::journalLines(v->session(), QDate(2026, 12, 12), q(u"张三"), q(u"删除账单"));
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].bill, q(u"B2"));
    EXPECT_EQ((*rows)[1].before, Money::fromInt(30));

    // With the first position of group 1's rights set to 0, right 1/1 is gone, and both the totals
    // and the chain check are refused with the same text.
    v->session().op.rights[0] = QStringLiteral("0111");
    EXPECT_EQ(audit::actionTotals(v->session(), QDate(2026, 12, 11), QDate(2026, 12, 12)).text(), q(u"该操作员没有该权限"));
    EXPECT_EQ(audit::checkChain(v->session()).text(), q(u"该操作员没有该权限"));
}

TEST_P(AuditReport, TheWindowMarksTheOperatorsAboveTheThreshold)
{
    fd::TFyichang_baobiao w(v->session());
    w.show();
    w.findChild<QRadioButton*>(QStringLiteral("RadioButton2"))->setChecked(true);
    w.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2026, 12, 12));
    w.findChild<QDateEdit*>(QStringLiteral("DateTimePicker2"))->setDate(QDate(2026, 12, 12));
    // Threshold 2 over 12 Dec alone: 张三 did three actions there, 李四 one.
    w.findChild<QSpinBox*>(QStringLiteral("SpinEdit1"))->setValue(2);
    w.Button1Click();
    auto* totals = w.findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
    ASSERT_EQ(totals->rowCount(), 3);
    EXPECT_EQ(cells(totals, 0), q(u"2026-12-12|张三|删除账单|2|130"));
    EXPECT_EQ(cells(totals, 2), q(u"2026-12-12|李四|更正账单|1|30"));
    // 张三 did three, above 2: his rows are marked, 李四's are not.
    EXPECT_NE(totals->item(0, 0)->background(), totals->item(2, 0)->background());
    // The mark covers every cell of the operator's rows: row 0's first cell and row 1's fourth
    // share one background.
    EXPECT_EQ(totals->item(0, 0)->background(), totals->item(1, 3)->background());
    auto* chart = w.findChild<QChartView*>(QStringLiteral("DBChart1"));
    EXPECT_EQ(fd::reportsui::barLabels(chart), (QStringList{q(u"张三"), q(u"李四")}));
    // One bar per operator, counting all their actions in the period, not the amounts.
    EXPECT_EQ(fd::reportsui::barValues(chart), (std::vector<double>{3, 1}));

    // The current row is the first total; double-clicking fills DBGrid2 with the rows behind it,
    // B2 and B4, with the bill in column 6 and the old amount in column 7.
    totals->setCurrentCell(0, 0);
    w.DBGrid1DblClick();
    auto* rows = w.findChild<QTableWidget*>(QStringLiteral("DBGrid2"));
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->item(0, 6)->text(), q(u"B2"));
    EXPECT_EQ(rows->item(1, 7)->text(), q(u"30"));
}

FD_INSTANTIATE_BOTH_ENGINES(AuditReport);

} // namespace

namespace {

// "审计校验" from the console: the result in a plain box while the chain is
// whole, in an error box naming the place once it is not.
TEST(AuditCommand, TheConsoleSaysWhetherTheChainIsWhole)
{
    fdtest::Venue v(fd::Engine::SQLite);
    v.session().op.rights.fill(QString());
    // The same reprint entry journaled twice takes places 1 and 2 of the chain.
    audit::Entry e;
    e.action = audit::Action::ReceiptReprinted;
    audit::journal(v.db(), v.session(), e);
    audit::journal(v.db(), v.session(), e);
    fd::Controller app(v.session());
    // The console action is found by its command key; null would mean the console has no entry
    // under it.
    QAction* command = app.mainWindow().command(QStringLiteral("N72"));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), q(u"审计校验"));
    command->trigger();
    // The venue records each message box as its kind and its text, so one intact check reads as
    // one info line.
    EXPECT_EQ(v.messages, QStringList{q(u"info:审计记录完整：共2条记录，没有发现改动。")});
    v.messages.clear();
    // Editing row 2 directly breaks the chain just after place 1, and the box becomes an error.
    v.db().exec(q(u"update 操作日志 set 操作员='李四' where 序号=2"));
    command->trigger();
    EXPECT_EQ(v.messages, QStringList{q(u"error:第1条记录之后的数据被改动过")});
}

} // namespace
