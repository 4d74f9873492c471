/*
 * Tests the reservation functions against both database engines, with no window involved. Each
 * test starts from a fresh Venue and calls setUp to create one area, three free tables and two
 * time-slot rows. The request helper builds a complete valid Request, so a test changes only the
 * field it is about. The reserve and cancel wrappers turn a step's result into the text the
 * operator would see, where an empty string means the step was done. The tests cover refusing a
 * duplicate table, date and slot, showing a reservation on the board, input checks, when a
 * customer record is created, and cancelling one row by id under the list's filters.
 */
#include "biz/console/board.h"
#include "biz/console/reservation.h"
#include "biz/session.h"
#include "data/database.h"
#include "support/venue.h"

#include <gtest/gtest.h>

using fdtest::BothEngines;
using fdtest::Venue;
namespace res = fd::reservation;

namespace {

// Fixed dates: nothing here depends on the day or hour the suite runs at.
const QDate Day(2026, 12, 12);
// With the rows seeded by setUp, slotTexts under the Old rule yields exactly these two texts
// (checked at 78); they are not built from the seeded slot rows.
const QString Lunch = QStringLiteral("午市时段：00:00-15:59");
const QString Evening = QStringLiteral("晚市时段：16:00-23:59");

// Seeds area 大厅, free tables A1 to A3 and two slot rows. Under the New rule these rows give the
// texts "午餐:10:00:00-14:59:59" and "晚餐:15:00:00-20:59:59", as asserted at 77.
void setUp(fd::Db& db)
{
    db.exec(QStringLiteral("insert into 包房区域 (包房区域) values ('大厅')"));
    for (const char* t : {"A1", "A2", "A3"})
        db.exec(QStringLiteral("insert into 手牌表 (手牌号, 包房区域, 使用状态) values (:t, '大厅', '空闲')"),
                {{QStringLiteral("t"), QString::fromLatin1(t)}});
    // The end times stop at the 59th second, so the New-rule text shows 14:59:59 rather than
    // 15:00:00 and the two slots do not touch.
    const struct { const char16_t* name; QTime from; QTime to; } slots_[] = {
        {u"午餐", QTime(10, 0), QTime(14, 59, 59)},
        {u"晚餐", QTime(15, 0), QTime(20, 59, 59)},
    };
    for (const auto& s : slots_)
        db.exec(QStringLiteral("insert into 预定时间段 (时段名称,开始时间,结束时间) values (:n,:f,:t)"),
                {{QStringLiteral("n"), s.name}, {QStringLiteral("f"), s.from}, {QStringLiteral("t"), s.to}});
}

// Every field is filled with a valid value, so a refusal can come only from what the caller
// changes. guests is text, which lets the bad-input test pass "四" or "2.5". Arrival is 18:00 and
// hold is 18:30 on the same date, and list rows return these as the QDateTime values checked at 95
// and 96.
res::Request request(const char* table, const QString& slot, QDate date = Day)
{
    res::Request r;
    r.tableNo = QString::fromLatin1(table);
    r.guests = QStringLiteral("4");
    r.guestName = QStringLiteral("王先生");
    r.guestPhone = QStringLiteral("13800000000");
    r.date = date;
    r.arrival = QTime(18, 0);
    r.holdDate = date;
    r.holdTime = QTime(18, 30);
    r.note = QStringLiteral("靠窗");
    r.slotText = slot;
    return r;
}

// What a step tells the operator: empty when it was done.
QString reserve(Venue& v, const res::Request& r) { return res::reserve(v.session(), r).text(); }
// The id is the Row::id read back from res::list, which is how a caller picks one exact row.
QString cancel(Venue& v, qlonglong id) { return res::cancel(v.session(), id).text(); }

// The table name is joined into the statement text, so this helper is only given the fixed literal
// names used in these tests.
qlonglong count(fd::Db& db, const char* table)
{
    return db.scalar(QStringLiteral("select count(*) from ") + QString::fromUtf8(table)).toLongLong();
}

// Gives one string per row, such as "A1/2026-12-12/" followed by the slot text, so a whole list
// and its order can be compared in one assertion.
QStringList tables(const std::vector<res::Row>& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << r.tableNo + u'/' + r.date.toString(Qt::ISODate) + u'/' + r.slotText;
    return out;
}

// BothEngines makes each TEST_P run once per engine (instantiated at 221), and engine() returns
// the engine for the current run.
class Reservations : public BothEngines {};

TEST_P(Reservations, SameTableAndSlotTwiceIsRefusedUnderBothRules)
{
    Venue v(engine());
    fd::Db& db = v.db();
    setUp(db);
    const QStringList newSlots = fd::board::slotTexts(db, fd::SlotRule::New);
    ASSERT_EQ(newSlots, (QStringList{QStringLiteral("午餐:10:00:00-14:59:59"), QStringLiteral("晚餐:15:00:00-20:59:59")}));
    EXPECT_EQ(fd::board::slotTexts(db, fd::SlotRule::Old), (QStringList{Lunch, Evening}));
    const QString taken = QStringLiteral("该餐台在此时间段已经被预定！！");
    // The same five requests run first with the Old texts and then with the New ones. Each pass
    // has four successes and one refusal, which gives 2 × 4 = 8 rows at 87. The second pass is not
    // blocked by the first pass's A1 evening row because the two rules produce different slot
    // texts.
    for (const QStringList& slots_ : {QStringList{Lunch, Evening}, newSlots}) {
        EXPECT_EQ(reserve(v, request("A1", slots_[1])), QString());
        EXPECT_EQ(reserve(v, request("A1", slots_[1])), taken);
        EXPECT_EQ(reserve(v, request("A1", slots_[0])), QString()); // another slot
        EXPECT_EQ(reserve(v, request("A2", slots_[1])), QString()); // another table
        EXPECT_EQ(reserve(v, request("A1", slots_[1], Day.addDays(1))), QString()); // another day
    }
    EXPECT_EQ(count(db, "预定信息"), 8);
    // The table's own state is left as it was.
    EXPECT_EQ(db.scalar(QStringLiteral("select 使用状态 from 手牌表 where 手牌号='A1'")).toString(), QStringLiteral("空闲"));

    // The filter's fields, in order, are: filter by table, the table, filter by date, from, and to
    // (the same order is used at 213-216). A2 got one evening row per pass, which gives 2 rows.
    const auto rows = res::list(db, {true, QStringLiteral("A2"), false, {}, {}});
    ASSERT_EQ(rows.size(), 2u);
    // Both A2 rows came from identical requests, so checking rows[0] holds whichever row the list
    // puts first.
    EXPECT_EQ(rows[0].guests, QStringLiteral("4"));
    EXPECT_EQ(rows[0].guestName, QStringLiteral("王先生"));
    EXPECT_EQ(rows[0].arrival, QDateTime(Day, QTime(18, 0)));
    EXPECT_EQ(rows[0].holdUntil, QDateTime(Day, QTime(18, 30)));
    EXPECT_EQ(rows[0].note, QStringLiteral("靠窗"));
}

TEST_P(Reservations, BoardShowsAReservationOnlyForItsDateAndRule)
{
    Venue v(engine());
    fd::Db& db = v.db();
    setUp(db);
    EXPECT_EQ(reserve(v, request("A3", Evening, Day.addDays(1))), QString());
    // Whether A3 shows reserved, read for the whole venue and for its page alone.
    const auto reserved = [&](const QDate& day, const QString& slot) {
        bool inSnapshot = false;
        const fd::board::Snapshot snapshot = fd::board::loadSnapshot(db, day, slot);
        for (const auto& tables : snapshot.areas)
            for (const auto& t : tables)
                inSnapshot = inSnapshot || (t.tableNo == QStringLiteral("A3") && t.reserved);
        fd::board::PageQuery page;
        page.area = QStringLiteral("大厅");
        page.reservationView = true;
        page.boardDate = day;
        page.slotText = slot;
        bool onPage = false;
        for (const auto& item : fd::board::fillPage(db, page))
            onPage = onPage || (item.tableNo == QStringLiteral("A3") && item.icon == fd::board::IconReserved);
        EXPECT_EQ(inSnapshot, onPage);
        return inSnapshot;
    };
    // The reservation is for the next day, so Day must show A3 as not reserved even though the
    // slot is the same.
    EXPECT_FALSE(reserved(Day, Evening));
    EXPECT_TRUE(reserved(Day.addDays(1), Evening));
    // Under the rule "新" the slot texts differ, so the reservation is not found.
    const QStringList newSlots = fd::board::slotTexts(db, fd::SlotRule::New);
    for (const QString& s : newSlots)
        EXPECT_FALSE(reserved(Day.addDays(1), s));
    // findReservation matches on the exact table, date and Old-rule slot text it was stored under.
    const auto shown = fd::board::findReservation(db, QStringLiteral("A3"), Day.addDays(1), Evening);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->guests, QStringLiteral("4"));
}

TEST_P(Reservations, BadRequestsAreRefusedAndWriteNothing)
{
    Venue v(engine());
    fd::Db& db = v.db();
    setUp(db);
    // Each case breaks one input. Empty or blank guests give the "empty" message. Words, 0,
    // negatives and fractions give the positive-integer message. A null slot, an empty table and
    // the unknown table ZZ each get their own message.
    const struct {
        const char* guests;
        const char* table;
        QString slot;
        const char* message;
    } cases[] = {
        {"", "A1", Lunch, "人数不能为空"},
        {"  ", "A1", Lunch, "人数不能为空"},
        {"四", "A1", Lunch, "人数必须是大于0的整数"},
        {"0", "A1", Lunch, "人数必须是大于0的整数"},
        {"-2", "A1", Lunch, "人数必须是大于0的整数"},
        {"2.5", "A1", Lunch, "人数必须是大于0的整数"},
        {"4", "A1", QString(), "时间段不能为空"},
        {"4", "", Lunch, "请选择餐台号！！"},
        {"4", "ZZ", Lunch, "该餐台不存在"},
    };
    for (const auto& c : cases) {
        res::Request r = request(c.table, c.slot);
        r.guests = QString::fromUtf8(c.guests);
        // The streamed guests and table values name the failing case in the test output.
        EXPECT_EQ(reserve(v, r), QString::fromUtf8(c.message)) << c.guests << " " << c.table;
    }
    // A refused request must add neither a reservation nor a customer record.
    EXPECT_EQ(count(db, "预定信息"), 0);
    EXPECT_EQ(count(db, "会员卡表"), 0);
}

TEST_P(Reservations, ACustomerRecordIsAddedOnlyForANewGuestWithANameOrPhone)
{
    Venue v(engine());
    fd::Db& db = v.db();
    setUp(db);
    // A customerNo marks a known guest, so no record is added even though a name and phone are
    // set.
    res::Request known = request("A1", Lunch);
    known.customerNo = QStringLiteral("8001");
    EXPECT_EQ(reserve(v, known), QString());
    res::Request nobody = request("A2", Lunch);
    nobody.guestName.clear();
    nobody.guestPhone.clear();
    EXPECT_EQ(reserve(v, nobody), QString());
    EXPECT_EQ(count(db, "会员卡表"), 0);
    // A phone alone is enough to add a record. The record keeps the phone and leaves the card
    // number empty (checked at 185 and 186).
    res::Request phoneOnly = request("A3", Lunch);
    phoneOnly.guestName.clear();
    EXPECT_EQ(reserve(v, phoneOnly), QString());
    ASSERT_EQ(count(db, "会员卡表"), 1);
    fd::Sql q(db, QStringLiteral("select * from 会员卡表"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("联系电话")), QStringLiteral("13800000000"));
    EXPECT_EQ(q.text(QStringLiteral("卡号")), QString());
}

TEST_P(Reservations, CancelRemovesExactlyTheChosenRow)
{
    Venue v(engine());
    fd::Db& db = v.db();
    setUp(db);
    // Same table and date in both slots, and the same slot on the next day: rows a
    // text-built delete by table or date would confuse.
    ASSERT_EQ(reserve(v, request("A1", Lunch)), QString());
    // Four rows in total: A1 in both slots on Day, A1 in the evening on the next day, and A2 in
    // the evening on Day.
    ASSERT_EQ(reserve(v, request("A1", Evening)), QString());
    ASSERT_EQ(reserve(v, request("A1", Evening, Day.addDays(1))), QString());
    ASSERT_EQ(reserve(v, request("A2", Evening)), QString());
    const auto all = res::list(db, {});
    ASSERT_EQ(all.size(), 4u);
    const auto chosen = std::find_if(all.begin(), all.end(), [](const res::Row& r) {
        return r.tableNo == u"A1" && r.date == Day && r.slotText == Evening;
    });
    ASSERT_NE(chosen, all.end());
    EXPECT_EQ(cancel(v, chosen->id), QString());
    // After the cancel, the other three rows remain, listed in this order: both of Day's rows,
    // then the next day's.
    EXPECT_EQ(tables(res::list(db, {})),
              (QStringList{QStringLiteral("A1/2026-12-12/") + Lunch, QStringLiteral("A2/2026-12-12/") + Evening,
                           QStringLiteral("A1/2026-12-13/") + Evening}));
    // A second cancel of the same id is refused with the already-cancelled message.
    EXPECT_EQ(cancel(v, chosen->id), QStringLiteral("该预定信息已经被取消"));

    // The list's filters: by table, by a date range, both.
    EXPECT_EQ(res::list(db, {true, QStringLiteral("A1"), false, {}, {}}).size(), 2u);
    EXPECT_EQ(res::list(db, {false, {}, true, Day.addDays(1), Day.addDays(3)}).size(), 1u);
    EXPECT_EQ(res::list(db, {true, QStringLiteral("A2"), true, Day, Day}).size(), 1u);
    EXPECT_EQ(res::list(db, {true, QStringLiteral("A2"), true, Day.addDays(1), Day.addDays(1)}).size(), 0u);
    // Text that would break a concatenated statement is only a value here.
    EXPECT_EQ(res::list(db, {true, QStringLiteral("A1' or '1'='1"), false, {}, {}}).size(), 0u);
}

FD_INSTANTIATE_BOTH_ENGINES(Reservations);

} // namespace
