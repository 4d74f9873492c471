#pragma once
// The time charge of a room or table: the "房间费" line of an open bill is
// recomputed from the table's arrival, the current time and the time rate of
// the table's area.
#include "common/money.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace fd {
class Db;
}

namespace fd::dinein {

// The words stored in 计时设置.不足计费单位的计算方法.
inline constexpr char16_t MethodWholeUnit[] = u"按一个计费单位";
inline constexpr char16_t MethodHalfHour[] = u"不足半个小时不收，超过半个小时按一个计费单位";
inline constexpr char16_t MethodSlice[] = u"按时间片";

inline constexpr char16_t RoomChargeItem[] = u"房间费";

// One rate with its hourly band, as stored.
struct TimeRate {
    QString method;        // 不足计费单位的计算方法
    int sliceMinutes = 15; // 计费时间片
    int freeMinutes = 0;   // 多少分钟内特殊价格
    QString bandStart;     // 开始时间, "hh:mm:ss"
    QString bandEnd;       // 结束时间, "hh:mm:ss"; "24:00:00" is midnight of the next day
    Money hourlyPrice;     // 单价, per hour
};

// What is written to the "房间费" line.
struct TimeCharge {
    Money units;     // charging units (hours; 0.5 steps with time slices)
    Money amount;    // 金额 = price × units
    Money quantity;  // 消费数量: the units for the whole-day band, 1 for a partial band
    Money unitPrice; // 单价: the hourly price for the whole-day band, the whole amount for a partial band
};

// Seconds since midnight of "hh:mm:ss" (seconds optional), up to 24:00:00; nothing
// for an empty or malformed text.
std::optional<int> bandSeconds(const QString& text);

// The charge for a stay from `arrival` to `now`. The band "00:00:00"-"24:00:00"
// charges the whole stay; any other band only the hours of the stay inside the
// band on each calendar day the stay touches. Nothing when the band texts are
// missing or malformed, the method is not one of the three words, or the
// arrival is unknown: the caller then leaves the line as it is.
std::optional<TimeCharge> computeTimeCharge(const TimeRate& rate, const QDateTime& arrival, const QDateTime& now);

// The rate of an area: 包房区域.计时标准, its 计时设置 row and its 计费时间段 row.
// Nothing when the area has no rate, the rate no 计时设置 row or no band row.
std::optional<TimeRate> areaTimeRate(Db& db, const QString& area);

// Recomputes the "房间费" line `rowId` (店内消费记录.ID) of table `tableNo` at
// `now` from the table's 进店时间 and its area's rate, writing 金额, 消费数量
// and 单价. Returns false and leaves the line unchanged when there is nothing to
// charge by (no rate, no band, no arrival). Throws DbError.
bool roomTimeCharge(Db& db, qlonglong rowId, const QString& tableNo, const QDateTime& now);

// Every "房间费" line of table `tableNo` that is not a return line (the table
// board, for the table shown). Returns the number of lines written.
int recomputeTableRoomCharges(Db& db, const QString& tableNo, const QDateTime& now);

// Every "房间费" line of the bill group `mainTag` (店内消费记录.主牌) that is not
// a return line, each by its own table (the checkout). One transaction.
int recomputeGroupRoomCharges(Db& db, const QString& mainTag, const QDateTime& now);

} // namespace fd::dinein
