/*
 * Reads the table board's data from the venue database and turns it into page items. readTables
 * gathers three things: the reservations for the board's date and slot, the open line totals per
 * table, and the table rows. It merges them by table number into a Snapshot bucketed by area, and
 * readGroups adds the totals of bills shared by several occupied tables. fillPage builds captions
 * and icons from a Snapshot, which is either one loadSnapshot read for the whole venue and reused
 * across pages or one read for the page's own area, and then sorts the items. naturalCompare gives
 * the order of table numbers wherever they are listed.
 */
#include "board.h"
#include "common/gbk.h"
#include "data/database.h"

#include <QHash>
#include <algorithm>

namespace fd::board {

// Maps the stored 使用状态 word to its icon index; any other word, an empty one included, gives
// IconNone.
int iconForState(const QString& state)
{
    if (state == u"空闲") return IconFree;
    if (state == u"预定") return IconReserved;
    if (state == u"占用") return IconOccupied;
    if (state == u"脏台") return IconDirty;
    if (state == u"停用") return IconOutOfService;
    return IconNone;
}

namespace {
const QString OldLunch = QStringLiteral("午市时段：00:00-15:59");
const QString OldEvening = QStringLiteral("晚市时段：16:00-23:59");
} // namespace

QStringList slotTexts(Db& db, SlotRule rule)
{
    // Any rule other than New uses the two fixed day halves, whose 16:00 boundary matches the hour
    // test in the Db overload of currentSlotIndex.
    if (rule != SlotRule::New)
        return {OldLunch, OldEvening};
    QStringList out;
    Sql q(db, QStringLiteral("select * from 预定时间段 order by 编号"));
    q.exec();
    // Each text is built as name, colon, start, dash, end, with seconds: the exact shape the
    // QStringList overload of currentSlotIndex parses back.
    while (q.next())
        out << q.text(QStringLiteral("时段名称")) + u':' + q.time(QStringLiteral("开始时间")).toString(QStringLiteral("HH:mm:ss"))
                   + u'-' + q.time(QStringLiteral("结束时间")).toString(QStringLiteral("HH:mm:ss"));
    return out;
}

int currentSlotIndex(const QStringList& slots_, const QTime& time)
{
    // Slot ends are stored to the second: 14:59:59.5 still lies in the slot ending 14:59:59.
    const QTime now(time.hour(), time.minute(), time.second());
    // Later matches overwrite earlier ones, so with overlapping slots the last match in the list
    // wins; with no match the result stays 0.
    int found = 0;
    for (int i = 0; i < slots_.size(); ++i) {
        const QString& s = slots_[i];
        // "名称:hh:mm:ss-hh:mm:ss": the times are the eight characters either side of the last "-".
        const qsizetype dash = s.lastIndexOf(u'-');
        // Fewer than eight characters before the dash cannot hold a start time, so the item is
        // skipped.
        if (dash < 8)
            continue;
        // For "午市:11:00:00-14:59:59" this gives "11:00:00" before the last dash and "14:59:59"
        // after it; using the last dash keeps a name that itself contains a dash from shifting the
        // split.
        const QTime from = QTime::fromString(s.mid(dash - 8, 8), QStringLiteral("HH:mm:ss"));
        const QTime to = QTime::fromString(s.mid(dash + 1), QStringLiteral("HH:mm:ss"));
        // A slot whose end is earlier than its start never matches, so a slot crossing midnight is
        // not found.
        if (from.isValid() && to.isValid() && from <= now && now <= to)
            found = i;
    }
    return found;
}

int currentSlotIndex(Db& db, SlotRule rule, const QTime& now)
{
    if (rule == SlotRule::New)
        return currentSlotIndex(slotTexts(db, rule), now);
    // Under the old rule, hour 16 and later is the evening slot (index 1) and anything earlier is
    // lunch (index 0), matching the two fixed texts.
    return now.hour() > 15 ? 1 : 0;
}

QString captionAmount(const Money& amount)
{
    QString text = amount.toString();
    // A leading minus is skipped so that no comma lands right after it.
    const qsizetype start = text.startsWith(u'-') ? 1 : 0;
    qsizetype point = text.indexOf(u'.');
    if (point < 0)
        point = text.size();
    // Commas go in every three digits leftwards from the point. "12345.5" has its point at 5, so
    // one comma goes in at 2, giving "12,345.5". "-123" gets none, because position 1 is not past
    // the sign.
    for (qsizetype i = point - 3; i > start; i -= 3)
        text.insert(i, u',');
    return text;
}

int naturalCompare(QStringView a, QStringView b)
{
    auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype i = 0;
    qsizetype j = 0;
    // Walks both strings one run at a time, a run being a maximal stretch of digits or of
    // non-digits, and stops at the first run pair that differs or when either string ends.
    while (i < a.size() && j < b.size()) {
        const bool da = isDigit(a[i]);
        const bool db = isDigit(b[j]);
        qsizetype ei = i;
        qsizetype ej = j;
        while (ei < a.size() && isDigit(a[ei]) == da)
            ++ei;
        while (ej < b.size() && isDigit(b[ej]) == db)
            ++ej;
        QStringView ra = a.sliced(i, ei - i);
        QStringView rb = b.sliced(j, ej - j);
        int c = 0;
        // The value is compared only when both runs are digits; a digit run against a letter run
        // falls to the GBK text comparison.
        if (da && db) {
            // By value: leading zeros aside, the longer run is the larger number.
            while (ra.size() > 1 && ra.front() == u'0')
                ra = ra.sliced(1);
            while (rb.size() > 1 && rb.front() == u'0')
                rb = rb.sliced(1);
            // "A2" against "A10": the runs "A" tie, then "2" is shorter than "10", so A2 sorts
            // first. Runs of equal length compare character by character, which is numeric order
            // for digits.
            c = ra.size() != rb.size() ? (ra.size() < rb.size() ? -1 : 1) : ra.compare(rb);
        } else {
            c = gbkCompare(ra, rb);
        }
        if (c != 0)
            return c < 0 ? -1 : 1;
        i = ei;
        j = ej;
    }
    // When every run ties and one string has text left, the longer string sorts after, so "A1"
    // precedes "A1B".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    // Equal by value ("A01", "A1"): the text decides, so the order is total.
    const int c = gbkCompare(a, b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

QStringList areas(Db& db)
{
    return db.texts(QStringLiteral("select 包房区域 from 包房区域 order by id"));
}

QStringList tableNumbers(Db& db)
{
    // The query has no order by; the natural order comes from the sort below.
    QStringList out = db.texts(QStringLiteral("select 手牌号 from 手牌表"));
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return naturalCompare(a, b) < 0; });
    return out;
}

namespace {

const QString Occupied = QStringLiteral("占用");

// The 主牌 of the bills of two or more occupied tables, whatever their areas.
const QString SharedBills = QStringLiteral("select 主牌 from 手牌表 where 使用状态=:占用 and 主牌<>:空 "
                                           "group by 主牌 having count(*)>1");

// The shared bills with their open totals: two short reads, the second only
// when a bill is shared.
void readGroups(Db& db, QHash<QString, Money>& groups)
{
    // The empty 主牌 is bound and excluded, so tables without a main tag never form a group. Each
    // group starts at zero, so a group with no lines keeps a zero total.
    for (const QString& main : db.texts(SharedBills, {{QStringLiteral("占用"), Occupied}, {QStringLiteral("空"), u""}}))
        groups.insert(main, Money());
    if (groups.isEmpty())
        return;
    // The group query is embedded as a subquery, so both of its parameters must be bound again on
    // this statement.
    Sql q(db, QStringLiteral("select 主牌, sum(金额) as 总金额 from 店内消费记录 where 主牌 in (") + SharedBills +
                  QStringLiteral(") group by 主牌"));
    q.bind(QStringLiteral("占用"), Occupied).bind(QStringLiteral("空"), u"").exec();
    while (q.next())
        if (const auto it = groups.find(q.text(QStringLiteral("主牌"))); it != groups.end())
            *it = q.money(QStringLiteral("总金额"));
}

// The tables of the venue, or of one area, with their open totals and
// reservations. Three reads that each stay within one stretch of an index:
// the date and slot's reservations, the open lines by table with their
// amounts, and the tables. Point lookups per table would land on scattered
// pages of years of reservations instead.
Snapshot readTables(Db& db, const QDate& boardDate, const QString& slotText, const std::optional<QString>& area)
{
    // Used as a filter by both reads below, restricting them to the area's tables through 手牌表.
    const QString ofArea = QStringLiteral("手牌号 in (select 手牌号 from 手牌表 where 包房区域=:包房区域)");
    // By table number: its open total and whether it is reserved.
    struct Extra {
        Money total;
        bool reserved = false;
    };
    // Filled by the first two reads and joined to the table rows in memory. A table with no
    // reservation and no lines has no entry, so it keeps a zero total and reserved false.
    QHash<QString, Extra> extras;
    {
        Sql r(db, QStringLiteral("select 手牌号 from 预定信息 where 预定日期=:预定日期 and 时间段=:时间段")
                      + (area ? QStringLiteral(" and ") + ofArea : QString()));
        r.bind(QStringLiteral("预定日期"), boardDate).bind(QStringLiteral("时间段"), slotText);
        if (area)
            r.bind(QStringLiteral("包房区域"), *area);
        r.exec();
        while (r.next())
            extras[r.value(0).toString()].reserved = true;
    }
    {
        Sql t(db, QStringLiteral("select 手牌号, sum(金额) as 总金额 from 店内消费记录")
                      + (area ? QStringLiteral(" where ") + ofArea : QString()) + QStringLiteral(" group by 手牌号"));
        if (area)
            t.bind(QStringLiteral("包房区域"), *area);
        t.exec();
        while (t.next())
            if (const QVariant no = t.value(0); !no.isNull()) // lines of no table belong to none
                extras[no.toString()].total = t.money(QStringLiteral("总金额"));
    }
    Snapshot s;
    // Groups are read for the whole venue even when an area is given.
    readGroups(db, s.groups);
    Sql q(db, QStringLiteral("select 手牌号, 包房区域, 使用状态, 主牌 from 手牌表")
                  + (area ? QStringLiteral(" where 包房区域=:包房区域") : QString()) + QStringLiteral(" order by id"));
    if (area)
        q.bind(QStringLiteral("包房区域"), *area);
    q.exec();
    // page caches the current area's vector and is refreshed only when the area changes. That
    // refresh is the only insertion into s.areas, so the pointer is never used across an insertion
    // that could move the hash's values.
    std::vector<TableEntry>* page = nullptr;
    QString pageArea;
    while (q.next()) {
        TableEntry e;
        e.tableNo = q.value(0).toString();
        e.state = q.value(2).toString();
        e.mainTag = q.value(3).toString();
        if (const auto it = extras.constFind(e.tableNo); it != extras.constEnd()) {
            e.total = it->total;
            e.reserved = it->reserved;
        }
        // "未结帐金额" counts the open lines of known tables only.
        s.unsettled += e.total;
        // The total was added before this check, so a table with no area counts in unsettled even
        // though it is on no page.
        const QVariant areaName = q.value(1);
        if (areaName.isNull())
            continue; // on no page
        // Tables of one area mostly follow each other: the bucket is looked up on a change.
        if (!page || areaName.toString() != pageArea) {
            pageArea = areaName.toString();
            page = &s.areas[pageArea];
        }
        page->push_back(std::move(e));
    }
    return s;
}

// By the stored state word, GBK descending, as the board always grouped them
// (when asked), then by table number in natural order. The state words are
// encoded once per item rather than once per comparison.
void sortItems(std::vector<Item>& items, BoardSortOrder order)
{
    // Any order other than ByState sorts by table number alone.
    if (order != BoardSortOrder::ByState) {
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return naturalCompare(a.tableNo, b.tableNo) < 0; });
        return;
    }
    struct Keyed {
        QByteArray state;
        Item item;
    };
    // Items are moved into keyed and back, so items holds moved-from values until the final loop
    // refills every slot.
    std::vector<Keyed> keyed;
    keyed.reserve(items.size());
    for (Item& it : items) {
        QByteArray key = toGbk(it.storedState);
        keyed.push_back({std::move(key), std::move(it)});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        // QByteArray compare gives the byte order of the GBK encodings; returning c > 0 puts
        // greater words first, and ties fall to the table number. stable_sort keeps the id order
        // of items that are still equal.
        const int c = a.state.compare(b.state);
        if (c != 0)
            return c > 0;
        return naturalCompare(a.item.tableNo, b.item.tableNo) < 0;
    });
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i] = std::move(keyed[i].item);
}

} // namespace

Snapshot loadSnapshot(Db& db, const QDate& boardDate, const QString& slotText)
{
    // No area filter: every page bucket is filled, for fillPage to reuse.
    return readTables(db, boardDate, slotText, std::nullopt);
}

std::vector<Item> fillPage(Db& db, const PageQuery& pq, const Snapshot* snapshot)
{
    Snapshot own;
    // Without a snapshot only the requested area is read, so own holds at most that one bucket.
    if (!snapshot) {
        own = readTables(db, pq.boardDate, pq.slotText, pq.area);
        snapshot = &own;
    }
    // An area absent from the snapshot yields an empty page.
    static const std::vector<TableEntry> none;
    const auto found = snapshot->areas.constFind(pq.area);
    const std::vector<TableEntry>* tables = found != snapshot->areas.constEnd() ? &*found : &none;
    std::vector<Item> out;
    out.reserve(tables->size());
    for (const TableEntry& t : *tables) {
        Item it;
        it.tableNo = t.tableNo;
        it.mainTag = t.mainTag;
        it.caption = it.tableNo;
        // The reservation view ignores the stored state. Each table shows free unless it is
        // reserved for the board's date and slot, and storedState stays empty.
        if (pq.reservationView) {
            it.state = QStringLiteral("空闲");
            it.icon = IconFree;
            if (t.reserved) {
                it.state = QStringLiteral("预定");
                it.icon = IconReserved;
            }
        } else {
            it.state = t.state;
            it.storedState = it.state;
            it.icon = iconForState(it.state);
            // In the normal view a free table reserved for the slot shows as reserved; every other
            // state keeps its own word, whether reserved or not.
            if (it.state == u"空闲" && t.reserved) {
                it.state = QStringLiteral("预定");
                it.icon = IconReserved;
            } else if (it.state == u"占用") {
                // With A1 and A3 both occupied under 主牌 A1 and 120 open on that tag, A1's caption
                // carries the 120 and A3's reads "A3→A1". An unshared table shows its own total,
                // and a zero total leaves the bare number.
                const auto group = snapshot->groups.constFind(t.mainTag);
                const bool shared = group != snapshot->groups.constEnd();
                const Money total = shared ? *group : t.total;
                if (shared && t.mainTag != t.tableNo)
                    it.caption = it.tableNo + QStringLiteral("→") + t.mainTag;
                else if (!total.isZero())
                    it.caption = it.tableNo + u':' + captionAmount(total) + QStringLiteral("元");
            }
        }
        out.push_back(std::move(it));
    }
    // Items in the reservation view keep the tables' id order.
    if (!pq.reservationView)
        sortItems(out, pq.sortOrder);
    return out;
}

std::optional<Reservation> findReservation(Db& db, const QString& tableNo, const QDate& date, const QString& slotText)
{
    // Only the first matching row is read.
    Sql q(db, QStringLiteral("select * from 预定信息 where 手牌号=:手牌号 and 预定日期=:预定日期 and 时间段=:时间段"));
    q.bind(QStringLiteral("手牌号"), tableNo)
        .bind(QStringLiteral("预定日期"), date)
        .bind(QStringLiteral("时间段"), slotText)
        .exec();
    if (!q.next())
        return std::nullopt;
    Reservation r;
    r.guestName = q.text(QStringLiteral("宾客姓名"));
    r.guestPhone = q.text(QStringLiteral("宾客电话"));
    // 人数 is stored as Money, so it is shown through Money's text; null becomes an empty string.
    r.guests = q.isNull(QStringLiteral("人数")) ? QString() : q.money(QStringLiteral("人数")).toString();
    r.arrival = q.text(QStringLiteral("预抵时间"));
    r.holdUntil = q.text(QStringLiteral("保留时间"));
    r.note = q.text(QStringLiteral("备注"));
    return r;
}

std::optional<TableRow> readTable(Db& db, const QString& tableNo)
{
    Sql q(db, QStringLiteral("select * from 手牌表 where 手牌号=:手牌号"));
    q.bind(QStringLiteral("手牌号"), tableNo).exec();
    if (!q.next())
        return std::nullopt;
    TableRow t;
    t.tableNo = q.text(QStringLiteral("手牌号"));
    t.name = q.text(QStringLiteral("名称"));
    t.area = q.text(QStringLiteral("包房区域"));
    t.state = q.text(QStringLiteral("使用状态"));
    t.mainTag = q.text(QStringLiteral("主牌"));
    t.arrival = q.dateTime(QStringLiteral("进店时间"));
    t.guests = q.isNull(QStringLiteral("人数")) ? QString() : q.money(QStringLiteral("人数")).toString();
    t.note = q.text(QStringLiteral("备注"));
    return t;
}

QString areaTimeRate(Db& db, const QString& area)
{
    Sql q(db, QStringLiteral("select 计时标准 from 包房区域 where 包房区域=:包房区域"));
    q.bind(QStringLiteral("包房区域"), area).exec();
    // No row for the area gives an empty string.
    return q.next() ? q.text(QStringLiteral("计时标准")) : QString();
}

Money tableTotal(Db& db, const QString& tableNo)
{
    Sql q(db, QStringLiteral("select sum(金额) as cc from 店内消费记录 where 手牌号=:手牌号"));
    q.bind(QStringLiteral("手牌号"), tableNo).exec();
    return q.next() ? q.money(QStringLiteral("cc")) : Money();
}

BillGroup billGroup(Db& db, const QString& tableNo)
{
    BillGroup g;
    // Only an occupied table has a group. A free table or an unknown number leaves mainTag empty
    // and returns an empty group, with shared() false and a zero total.
    g.mainTag = db.scalar(QStringLiteral("select 主牌 from 手牌表 where 手牌号=:手牌号 and 使用状态=:占用"),
                          {{QStringLiteral("手牌号"), tableNo}, {QStringLiteral("占用"), Occupied}})
                    .toString();
    if (g.mainTag.isEmpty())
        return g;
    // Tables carrying the tag but not occupied are left out of the list.
    g.tables = db.texts(QStringLiteral("select 手牌号 from 手牌表 where 主牌=:主牌 and 使用状态=:占用"),
                        {{QStringLiteral("主牌"), g.mainTag}, {QStringLiteral("占用"), Occupied}});
    std::sort(g.tables.begin(), g.tables.end(),
              [](const QString& a, const QString& b) { return naturalCompare(a, b) < 0; });
    // The total is summed over lines by 主牌, not over the listed tables.
    Sql q(db, QStringLiteral("select sum(金额) as cc from 店内消费记录 where 主牌=:主牌"));
    q.bind(QStringLiteral("主牌"), g.mainTag).exec();
    if (q.next())
        g.total = q.money(QStringLiteral("cc"));
    return g;
}

QString elapsedText(const QDateTime& arrival, const QDateTime& now)
{
    if (!arrival.isValid())
        return QStringLiteral("已用时间：");
    // A workstation clock behind the arrival (another workstation opened the
    // table) shows no time used rather than a negative one.
    const qint64 minutes = std::max<qint64>(arrival.secsTo(now), 0) / 60;
    return QStringLiteral("已用时间：%1小时%2分钟").arg(minutes / 60).arg(minutes % 60);
}

} // namespace fd::board
