/*
 * Drives the reservation windows as an operator would, on both engines, by finding their widgets
 * by object name. The Venue's clock is set before a window is built, so the default date, time and
 * slot follow that clock. v.messages records every info and confirm prompt as "kind:text", and
 * v.confirmAnswer decides how confirmations are answered. Tyuding is checked for its defaults, for
 * reserving with and without success, for its customer buttons and for its Enter order.
 * TFyuding_xinxi is checked for filtering, for showing a row's note and for cancelling only the
 * chosen row after confirmation.
 */
#include "biz/console/reservation.h"
#include "biz/session.h"
#include "data/database.h"
#include "forms/console/tfyuding_xinxi.h"
#include "forms/console/tyuding.h"
#include "support/venue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

using fdtest::BothEngines;
using fdtest::Venue;
namespace res = fd::reservation;

namespace {

const QDate Day(2026, 12, 12);
const QString Lunch = QStringLiteral("午市时段：00:00-15:59");
const QString Evening = QStringLiteral("晚市时段：16:00-23:59");

// Area 包间, free tables A1 and A2, and the same two slot rows used by reservation_test, so the
// New-rule texts are "午餐:10:00:00-14:59:59" and "晚餐:15:00:00-20:59:59".
void setUp(fd::Db& db)
{
    db.exec(QStringLiteral("insert into 包房区域 (包房区域) values ('包间')"));
    for (const char* t : {"A1", "A2"})
        db.exec(QStringLiteral("insert into 手牌表 (手牌号, 包房区域, 使用状态) values (:t, '包间', '空闲')"),
                {{QStringLiteral("t"), QString::fromLatin1(t)}});
    db.exec(QStringLiteral("insert into 预定时间段 (时段名称,开始时间,结束时间) values ('午餐',:f,:t)"),
            {{QStringLiteral("f"), QTime(10, 0)}, {QStringLiteral("t"), QTime(14, 59, 59)}});
    db.exec(QStringLiteral("insert into 预定时间段 (时段名称,开始时间,结束时间) values ('晚餐',:f,:t)"),
            {{QStringLiteral("f"), QTime(15, 0)}, {QStringLiteral("t"), QTime(20, 59, 59)}});
}

// What a step tells the operator: empty when it was done.
QString reserve(Venue& v, const res::Request& r) { return res::reserve(v.session(), r).text(); }

// findChild searches every descendant and returns nullptr when no widget has that object name.
template <class T> T* child(QWidget& w, const char* name) { return w.findChild<T*>(QString::fromLatin1(name)); }

class ReservationWindows : public BothEngines {};

TEST_P(ReservationWindows, ShownWithDefaultsAndTheCurrentSlotOfEitherRule)
{
    Venue v(engine());
    setUp(v.db());
    // Each case gives a rule and a clock time, and the slot expected to be selected. Under Old,
    // 09:00 falls in the lunch text and 16:00 starts the evening text. At 23:30 under New, neither
    // slot covers the time, so the first slot is chosen.
    const struct {
        fd::SlotRule rule;
        QTime at;
        const char* slot;
    } cases[] = {
        {fd::SlotRule::Old, QTime(9, 0), "午市时段：00:00-15:59"},
        {fd::SlotRule::Old, QTime(16, 0), "晚市时段：16:00-23:59"},
        {fd::SlotRule::New, QTime(12, 0), "午餐:10:00:00-14:59:59"},
        {fd::SlotRule::New, QTime(15, 0), "晚餐:15:00:00-20:59:59"},
        {fd::SlotRule::New, QTime(23, 30), "午餐:10:00:00-14:59:59"}, // no slot holds the time: the first
    };
    for (const auto& c : cases) {
        // Rule and clock are set before the window is built, and every check reads it straight
        // after construction.
        v.session().sz.reservationSlotRule = c.rule;
        v.clock.set(QDateTime(Day, c.at));
        fd::Tyuding w(v.session(), QStringLiteral("A1"));
        EXPECT_EQ(child<QComboBox>(w, "ComboBox1")->currentText(), QString::fromUtf8(c.slot)) << c.slot;
        EXPECT_EQ(child<QComboBox>(w, "ComboBox1")->count(), 2);
        EXPECT_EQ(child<QLabel>(w, "Label10")->text(), QStringLiteral("A1"));
        EXPECT_EQ(child<QLabel>(w, "Label11")->text(), QStringLiteral("包间"));
        // "空" is the same text Button4 leaves after clearing a customer (351), so it means no
        // customer is chosen.
        EXPECT_EQ(child<QLabel>(w, "Label14")->text(), QStringLiteral("空"));
        // Edit1 defaults to "1". dp1 and dp2 take the clock's date and time, so dp2 differs for
        // each case.
        EXPECT_EQ(child<QLineEdit>(w, "Edit1")->text(), QStringLiteral("1"));
        EXPECT_EQ(child<QDateEdit>(w, "dp1")->date(), Day);
        EXPECT_EQ(child<QTimeEdit>(w, "dp2")->time(), c.at);
    }
}

TEST_P(ReservationWindows, ReserveTwiceThenAnotherSlot)
{
    Venue v(engine());
    fd::Db& db = v.db();
    setUp(db);
    // Each call builds a new window at 17:00, fills it and clicks Button1. It returns how many
    // times reserved was emitted and whether the window is still visible. Success means (1,
    // false); a refusal keeps the window open and emits nothing.
    auto reserve = [&](const QString& slot) {
        v.clock.set(QDateTime(Day, QTime(17, 0)));
        fd::Tyuding w(v.session(), QStringLiteral("A1"));
        QSignalSpy done(&w, &fd::Tyuding::reserved);
        w.show();
        child<QComboBox>(w, "ComboBox1")->setCurrentText(slot);
        child<QLineEdit>(w, "Edit1")->setText(QStringLiteral("6"));
        child<QLineEdit>(w, "Edit2")->setText(QStringLiteral("李女士"));
        child<QPlainTextEdit>(w, "Memo1")->setPlainText(QStringLiteral("生日"));
        child<QPushButton>(w, "Button1")->click();
        return std::pair{int(done.size()), w.isVisible()};
    };
    EXPECT_EQ(reserve(Evening), std::pair(1, false));
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:预定成功，如果要查看预定状态，请修改查询预定日期才能查询到，默认显示为当日的餐台信息！！")});
    v.messages.clear();
    // The same table and Evening slot on the same day is refused, and the window shows the message
    // instead of closing.
    EXPECT_EQ(reserve(Evening), std::pair(0, true));
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:该餐台在此时间段已经被预定！！")});
    v.messages.clear();
    EXPECT_EQ(reserve(Lunch), std::pair(1, false));
    const auto rows = res::list(db, {});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].guests, QStringLiteral("6"));
    EXPECT_EQ(rows[0].note, QStringLiteral("生日"));
    // The arrival comes from dp2, which defaulted to the 17:00 clock, not from a fixed time.
    EXPECT_EQ(rows[0].arrival, QDateTime(Day, QTime(17, 0)));
    // One new customer per reservation made for a typed name.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from 会员卡表")).toLongLong(), 2);
}

TEST_P(ReservationWindows, CustomerButtonsAndEnterOrder)
{
    Venue v(engine());
    setUp(v.db());
    v.clock.set(QDateTime(Day, QTime(17, 0)));
    fd::Tyuding w(v.session(), QStringLiteral("A1"));
    w.show();
    // Button3 only emits customerPickRequested and shows no message. setCustomer then fills
    // Label14 with the card number, and Button4 puts back "空" and empties Edit2 and Edit3.
    QSignalSpy pick(&w, &fd::Tyuding::customerPickRequested);
    child<QPushButton>(w, "Button3")->click();
    EXPECT_EQ(pick.count(), 1);
    EXPECT_TRUE(v.messages.isEmpty());
    w.setCustomer(QStringLiteral("8001"), QStringLiteral("老顾客"), QStringLiteral("139"));
    EXPECT_EQ(child<QLabel>(w, "Label14")->text(), QStringLiteral("8001"));
    child<QPushButton>(w, "Button4")->click();
    EXPECT_EQ(child<QLabel>(w, "Label14")->text(), QStringLiteral("空"));
    EXPECT_TRUE(child<QLineEdit>(w, "Edit2")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(w, "Edit3")->text().isEmpty());

    // The expected focus order for Enter: each Return on widget i must move focus to widget i + 1.
    // Seven widgets need six presses.
    QWidget* order[] = {child<QLineEdit>(w, "Edit2"), child<QLineEdit>(w, "Edit3"), child<QLineEdit>(w, "Edit1"),
                        child<QDateEdit>(w, "dp1"), child<QTimeEdit>(w, "dp2"), child<QComboBox>(w, "ComboBox1"),
                        child<QPushButton>(w, "Button1")};
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        QTest::keyClick(order[i], Qt::Key_Return);
        EXPECT_EQ(w.focusWidget(), order[i + 1]) << i;
    }
}

TEST_P(ReservationWindows, ListFiltersAndCancelsTheChosenRow)
{
    Venue v(engine());
    fd::Db& db = v.db();
    setUp(db);
    // A failed ASSERT_EQ inside this void lambda returns from the lambda only, and the test goes
    // on.
    auto add = [&](const char* table, const QString& slot, QDate date, const char* note) {
        res::Request r;
        r.tableNo = QString::fromLatin1(table);
        r.guests = QStringLiteral("2");
        r.date = date;
        r.arrival = QTime(18, 0);
        r.holdDate = date;
        r.holdTime = QTime(19, 0);
        r.note = QString::fromUtf8(note);
        r.slotText = slot;
        ASSERT_EQ(reserve(v, r), QString());
    };
    add("A1", Lunch, Day, "一");
    add("A1", Evening, Day, "二");
    add("A2", Evening, Day, "三");
    // Three of the four rows are on Day. Only A2's row is on the next day.
    add("A2", Evening, Day.addDays(1), "四");

    // At noon on Day, the list's default date range holds only Day's rows (see 399).
    v.clock.set(QDateTime(Day, QTime(12, 0)));
    fd::TFyuding_xinxi w(v.session());
    QSignalSpy cancelled(&w, &fd::TFyuding_xinxi::reservationCancelled);
    auto* grid = child<QTableWidget>(w, "DBGrid1");
    // prepare with a table ticks CheckBox1 and lists that table's two rows. prepare with an empty
    // string ticks CheckBox2 instead and clears Edit1.
    w.prepare(QStringLiteral("A1"));
    EXPECT_TRUE(child<QCheckBox>(w, "CheckBox1")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(w, "CheckBox2")->isChecked());
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("餐台号"));
    w.prepare(QString());
    EXPECT_FALSE(child<QCheckBox>(w, "CheckBox1")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w, "CheckBox2")->isChecked());
    EXPECT_TRUE(child<QLineEdit>(w, "Edit1")->text().isEmpty());
    ASSERT_EQ(grid->rowCount(), 3); // today only

    // Choose A1's evening row: the memo follows, and only that row goes.
    int chosen = -1;
    // The row is found by its table (column 0) and slot text (column 2), so the test does not
    // depend on the grid's row order.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0)->text() == u"A1" && grid->item(r, 2)->text() == Evening)
            chosen = r;
    ASSERT_GE(chosen, 0);
    grid->setCurrentCell(chosen, 1);
    EXPECT_EQ(child<QPlainTextEdit>(w, "Memo1")->toPlainText(), QStringLiteral("二"));
    // When the confirmation is answered no, Button2 removes nothing. The row is then reselected
    // before the click that is answered yes.
    v.confirmAnswer = false;
    child<QPushButton>(w, "Button2")->click();
    EXPECT_EQ(res::list(db, {}).size(), 4u);
    v.confirmAnswer = true;
    grid->setCurrentCell(chosen, 1);
    child<QPushButton>(w, "Button2")->click();
    // Both clicks asked the question, but only the second emitted reservationCancelled.
    EXPECT_EQ(v.messages, (QStringList{QStringLiteral("confirm:确实要取消预定信息吗？"),
                                       QStringLiteral("confirm:确实要取消预定信息吗？")}));
    EXPECT_EQ(cancelled.size(), 1);
    QStringList left;
    for (const auto& r : res::list(db, {}))
        left << r.note;
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("一"), QStringLiteral("三"), QStringLiteral("四")}));
    // The grid now shows Day's two remaining rows.
    EXPECT_EQ(grid->rowCount(), 2);
}

FD_INSTANTIATE_BOTH_ENGINES(ReservationWindows);

} // namespace
