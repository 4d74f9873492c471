#pragma once
// Where guests sit: areas (包房区域), their time-charge rates (计时设置 with one
// band in 计费时间段) and the tables (手牌表).
#include "common/money.h"
#include "common/result.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace fd {
class Session;
}

namespace fd::basedata {

// ---- areas ----

struct Area {
    QString name; // 包房区域
    QString rate; // 计时标准: a rate's 名称, or empty
    Money bathFee; // 收取浴资
};
std::vector<Area> areas(Session& s);
QStringList areaNames(Session& s);
// Adds (original empty) or rewrites the area `original`; a new name moves the
// area's tables with it, in the same transaction. Returns the refusal text.
Result<void> saveArea(Session& s, const QString& original, const Area& a);
void deleteArea(Session& s, const QString& name);

// ---- rates ----

// The words stored in 不足计费单位的计算方法.
inline constexpr char16_t RoundWholeUnit[] = u"按一个计费单位";
inline constexpr char16_t RoundHalfHour[] = u"不足半个小时不收，超过半个小时按一个计费单位";
inline constexpr char16_t RoundSlices[] = u"按时间片";

struct Rate {
    QString name;
    int freeMinutes = 0;           // 多少分钟内特殊价格
    QString method = QString::fromUtf16(RoundWholeUnit); // 不足计费单位的计算方法
    int sliceMinutes = 15;         // 计费时间片
    bool halfHourAsHalf = false;   // 不足半小时按半小时收取
    int startHour = 0;             // the band, on the hour: 0..23
    int endHour = 24;              //                        1..24
    std::optional<Money> price;    // 单价 per hour; nothing when there is no band
};
std::vector<Rate> rates(Session& s);
QStringList rateNames(Session& s);
// The rate as the editor shows it; a rate without a band shows the whole day
// and no price.
std::optional<Rate> rate(Session& s, const QString& name);
// Writes the rate row and replaces only this rate's band, in one transaction.
Result<void> saveRate(Session& s, const QString& original, const Rate& r);
void deleteRate(Session& s, const QString& name);

// ---- tables ----

struct Table {
    qlonglong id = 0;
    QString no;   // 手牌号
    QString area; // 包房区域
    QString name; // 名称
    QString state; // 使用状态
};
std::vector<Table> tables(Session& s);

struct BatchRequest {
    QString prefix;
    QString from, to; // as typed
    QString area;
};
// Adds prefix+from .. prefix+to, free with deposit 0, all in one transaction;
// refused before anything is written when a number already exists. Gives the
// numbers added.
Result<QStringList> addTables(Session& s, const BatchRequest& r);
Result<void> addTable(Session& s, const Table& t);
// Refused while the table has rows in 店内消费记录.
Result<void> updateTable(Session& s, qlonglong id, const Table& t);
Result<void> deleteTable(Session& s, qlonglong id);

} // namespace fd::basedata
