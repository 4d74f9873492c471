#include "timecharge.h"
#include "regroup.h"

#include "data/database.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace fd::dinein {

namespace {

constexpr qint64 MinuteMs = 60 * 1000;
constexpr qint64 HourMs = 60 * MinuteMs;
constexpr qint64 DayMs = 24 * HourMs;
constexpr int DaySeconds = 24 * 60 * 60;

// Stored date-times are wall-clock times without a zone; counting on the plain
// calendar keeps a stay's length and its day boundaries free of any zone rules.
qint64 wallMs(const QDateTime& dt)
{
    return dt.date().toJulianDay() * DayMs + dt.time().msecsSinceStartOfDay();
}

// Units by time slices over `ms` of charged time: half a unit up to the slice plus
// half an hour, then whole hours with up to two further half units.
Money sliceUnits(qint64 ms, qint64 freeMs, qint64 sliceMs)
{
    const Money half = Money::fromInt(1) / Money::fromInt(2);
    if (freeMs >= ms)
        return {};
    if (ms <= sliceMs + 30 * MinuteMs)
        return half;
    if (ms > HourMs) {
        const qint64 k = ms / HourMs;
        Money u = Money::fromInt(k);
        if (ms > k * HourMs + sliceMs)
            u += half;
        if (ms > k * HourMs + sliceMs + 30 * MinuteMs)
            u += half;
        return u;
    }
    return Money::fromInt(1);
}

// Milliseconds of [from, to) that fall inside the band [start, end) of each
// calendar day; a stay longer than a day or across midnight collects the band of
// every day it touches.
qint64 bandOverlapMs(qint64 from, qint64 to, int startSec, int endSec)
{
    qint64 total = 0;
    if (to <= from)
        return 0;
    // A band that ends before it starts (22:00 to 02:00) runs into the next day;
    // the band begun the day before the arrival counts too.
    const qint64 endOffset = endSec <= startSec ? qint64(endSec) * 1000 + DayMs : qint64(endSec) * 1000;
    for (qint64 day = from / DayMs - 1; day <= to / DayMs; ++day) {
        const qint64 lo = std::max(from, day * DayMs + qint64(startSec) * 1000);
        const qint64 hi = std::min(to, day * DayMs + endOffset);
        if (hi > lo)
            total += hi - lo;
    }
    return total;
}

} // namespace

std::optional<int> bandSeconds(const QString& text)
{
    const QStringList parts = text.trimmed().split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    int fields[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        fields[i] = parts[i].toInt(&ok);
        if (!ok || fields[i] < 0)
            return std::nullopt;
    }
    if (fields[0] > 24 || fields[1] > 59 || fields[2] > 59)
        return std::nullopt;
    const int total = fields[0] * 3600 + fields[1] * 60 + fields[2];
    if (total > DaySeconds)
        return std::nullopt;
    return total;
}

std::optional<TimeCharge> computeTimeCharge(const TimeRate& rate, const QDateTime& arrival, const QDateTime& now)
{
    const bool wholeUnit = rate.method == QStringView(MethodWholeUnit);
    const bool halfHour = rate.method == QStringView(MethodHalfHour);
    const bool slice = rate.method == QStringView(MethodSlice);
    if (!(wholeUnit || halfHour || slice) || !arrival.isValid() || !now.isValid())
        return std::nullopt;
    const std::optional<int> start = bandSeconds(rate.bandStart);
    const std::optional<int> end = bandSeconds(rate.bandEnd);
    if (!start || !end)
        return std::nullopt;

    const qint64 a = wallMs(arrival);
    const qint64 n = wallMs(now);
    const qint64 freeMs = qint64(rate.freeMinutes) * MinuteMs;
    const qint64 sliceMs = qint64(rate.sliceMinutes) * MinuteMs;
    const Money price = rate.hourlyPrice;
    TimeCharge c;

    if (*start == 0 && *end == DaySeconds) {
        // A workstation clock behind the arrival counts as no time yet, never as negative hours.
        const qint64 elapsed = std::max<qint64>(0, n - a);
        qint64 hours = elapsed / HourMs;
        const qint64 restMinutes = (elapsed - hours * HourMs) / MinuteMs;
        if (wholeUnit || halfHour) {
            if (freeMs > elapsed)
                hours = 0;
            if (halfHour && restMinutes <= 30)
                hours -= 1;
            c.units = Money::fromInt(hours + 1);
        } else {
            c.units = sliceUnits(elapsed, freeMs, sliceMs);
        }
        c.amount = price * c.units;
        c.quantity = c.units;
        c.unitPrice = price;
        return c;
    }

    const qint64 inside = bandOverlapMs(a, n, *start, *end);
    if (slice) {
        c.units = sliceUnits(inside, freeMs, sliceMs);
    } else if (freeMs >= inside) {
        c.units = Money();
    } else if (wholeUnit) {
        c.units = Money::fromInt((inside + HourMs - 1) / HourMs);
    } else {
        // Whole hours, plus one when the part over them exceeds half an hour: the
        // same rule as the whole-day band.
        const qint64 hours = inside / HourMs;
        c.units = Money::fromInt(hours + (inside - hours * HourMs > 30 * MinuteMs ? 1 : 0));
    }
    c.amount = price * c.units;
    c.quantity = Money::fromInt(1);
    c.unitPrice = c.amount;
    return c;
}

std::optional<TimeRate> areaTimeRate(Db& db, const QString& area)
{
    Sql a(db, QStringLiteral("select 计时标准 from 包房区域 where 包房区域=:包房区域"));
    a.bind(QStringLiteral("包房区域"), area).exec();
    if (!a.next())
        return std::nullopt;
    const QString name = a.text(QStringLiteral("计时标准"));
    if (name.isEmpty())
        return std::nullopt;

    Sql s(db, QStringLiteral("select * from 计时设置 where 名称=:名称"));
    s.bind(QStringLiteral("名称"), name).exec();
    if (!s.next())
        return std::nullopt;
    TimeRate rate;
    rate.method = s.text(QStringLiteral("不足计费单位的计算方法"));
    rate.sliceMinutes = int(s.integer(QStringLiteral("计费时间片")));
    rate.freeMinutes = int(s.integer(QStringLiteral("多少分钟内特殊价格")));

    // Read as text: the end of the last band of the day is "24:00:00", which the
    // server's time type keeps but a time-of-day value cannot hold.
    Sql b(db, QStringLiteral("select cast(开始时间 as text) as 开始时间, cast(结束时间 as text) as 结束时间, 单价 "
                             "from 计费时间段 where 名称=:名称"));
    b.bind(QStringLiteral("名称"), name).exec();
    if (!b.next())
        return std::nullopt;
    rate.bandStart = b.text(QStringLiteral("开始时间"));
    rate.bandEnd = b.text(QStringLiteral("结束时间"));
    rate.hourlyPrice = b.money(QStringLiteral("单价"));
    return rate;
}

bool roomTimeCharge(Db& db, qlonglong rowId, const QString& tableNo, const QDateTime& now)
{
    Sql t(db, QStringLiteral("select 包房区域, 进店时间 from 手牌表 where 手牌号=:手牌号"));
    t.bind(QStringLiteral("手牌号"), tableNo).exec();
    if (!t.next())
        return false;
    const QString area = t.text(QStringLiteral("包房区域"));
    const QDateTime arrival = t.dateTime(QStringLiteral("进店时间"));
    if (!arrival.isValid())
        return false;
    const std::optional<TimeRate> rate = areaTimeRate(db, area);
    if (!rate)
        return false;
    const std::optional<TimeCharge> c = computeTimeCharge(*rate, arrival, now);
    if (!c)
        return false;
    return db.exec(QStringLiteral("update 店内消费记录 set 金额=:金额, 消费数量=:消费数量, 单价=:单价 "
                                  "where ID=:ID and 手牌号=:手牌号 and 消费项目=:消费项目"),
                   {{QStringLiteral("金额"), c->amount},
                    {QStringLiteral("消费数量"), c->quantity},
                    {QStringLiteral("单价"), c->unitPrice},
                    {QStringLiteral("ID"), rowId},
                    {QStringLiteral("手牌号"), tableNo},
                    {QStringLiteral("消费项目"), QString::fromUtf16(RoomChargeItem)}})
        > 0;
}

namespace {

// Return lines carry the item's name too, with negative amounts; they keep what
// the return wrote. Lines with no 退菜 at all are ordinary lines. A line fixed
// when its table left keeps the charge taken then.
int recomputeWhere(Db& db, const QString& column, const QString& value, const QDateTime& now)
{
    std::vector<std::pair<qlonglong, QString>> rows;
    {
        Sql q(db, QStringLiteral("select ID, 手牌号 from 店内消费记录 where %1=:值 and 消费项目=:消费项目 "
                                 "and (退菜 is null or 退菜<>:退菜) and (状态 is null or 状态<>:状态) order by ID")
                      .arg(column));
        q.bind(QStringLiteral("值"), value)
            .bind(QStringLiteral("消费项目"), QString::fromUtf16(RoomChargeItem))
            .bind(QStringLiteral("退菜"), QStringLiteral("退菜"))
            .bind(QStringLiteral("状态"), QString::fromUtf16(FixedRoomCharge))
            .exec();
        while (q.next())
            rows.emplace_back(q.integer(QStringLiteral("ID")), q.text(QStringLiteral("手牌号")));
    }
    Transaction tx(db);
    int written = 0;
    for (const auto& [id, table] : rows)
        written += roomTimeCharge(db, id, table, now) ? 1 : 0;
    tx.commit();
    return written;
}

} // namespace

int recomputeTableRoomCharges(Db& db, const QString& tableNo, const QDateTime& now)
{
    return recomputeWhere(db, QStringLiteral("手牌号"), tableNo, now);
}

int recomputeGroupRoomCharges(Db& db, const QString& mainTag, const QDateTime& now)
{
    return recomputeWhere(db, QStringLiteral("主牌"), mainTag, now);
}

} // namespace fd::dinein
