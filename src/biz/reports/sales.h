#pragma once
// What was sold, read from the settled bills (消费主表) and their lines
// (消费详细): totals per settlement day and their chart, the item lines, the
// totals per item, returned items and staff commissions. Read only; every
// value is bound.
#include "common/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace fd {
class Db;
}

namespace fd::reports {

// A period of bill times: "当日" is today's midnight to tomorrow's, "任意时间段"
// the first date's midnight to the midnight after the second date.
struct Period {
    QDateTime from;
    QDateTime to;
    static Period today(const QDate& today);
    static Period days(const QDate& first, const QDate& last);
};

struct DayTotal {
    QDate date;          // 结帐日期
    Money amountDue;     // 应收金额
    Money cash;          // 总现金
    Money voucher;       // 总代金卷
    Money creditCard;    // 信用卡总额
    Money storedValue;   // 会员卡总额
};

// "日销售汇总查询": per settlement day from `first` to `last`, both included.
std::vector<DayTotal> dayTotals(Db& db, const QDate& first, const QDate& last);

struct ChartBar {
    int number = 0;  // 1, 2, 3 in date order (编号2 of the scratch table)
    QDate date;      // 日期
    Money amount;    // 金额: the day's 应收, as "日销售汇总" counts it
};

// "日销售统计图": the day totals of 应收, the same figures as dayTotals (every
// bill of the day, credit, free and unpaid takeout ones included), also kept
// in the workstation's scratch table 收入统计临时表 (emptied first, refilled in
// one transaction).
std::vector<ChartBar> dayChart(Db& venue, Db& local, const QDate& first, const QDate& last);

// Limits an item query: to the items of a category, or one item.
struct ItemFilter {
    std::optional<QString> category; // 项目类别; with no item, every item of it
    QString item;                    // one item; "全部" or empty: the whole category
};

struct SoldLine {
    QString dailyNo;     // 流水号
    QString tableNo;     // 手牌号
    QString item;        // 消费项目
    Money price;         // 单价
    Money quantity;      // 消费数量
    Money amount;        // 金额
    QString technician;  // 技师
    Money commission;    // 提成
    QDateTime time;      // 消费日期
    QString returnReason; // 退菜原因
};

// "销售菜品流水查询": the lines of the bills timed in the period.
std::vector<SoldLine> soldLines(Db& db, const Period& period, const ItemFilter& filter);

struct ItemTotal {
    QString item;     // 消费项目
    Money quantity;   // 总数量
    Money amount;     // 总金额
};

// "销售菜品汇总查询": per item, of the bills timed in the period; `nameLike`
// (when not empty) keeps items whose name contains it.
std::vector<ItemTotal> itemTotals(Db& db, const Period& period, const ItemFilter& filter, const QString& nameLike);

// "堂食退菜明细查询": the returned lines ordered in the period.
std::vector<SoldLine> returnedLines(Db& db, const Period& period);

struct CommissionTotal {
    QString technician; // 技师
    Money quantity;     // 总数量
    Money commission;   // 总提成
};

// "提成查询": the lines that earned a commission and the totals per staff
// member; with days, the lines ordered from the first day's midnight to the
// end of the last day.
std::vector<SoldLine> commissionLines(Db& db, const std::optional<std::pair<QDate, QDate>>& days);
std::vector<CommissionTotal> commissionTotals(Db& db, const std::optional<std::pair<QDate, QDate>>& days);

// The items of a category, for the item choice.
QStringList itemsOf(Db& db, const QString& category);
QStringList itemCategories(Db& db);

} // namespace fd::reports
