#pragma once
// The settled bills of a day or a period ("业务查询"): the list with each bill's
// lines, a receipt printed again, and a bill taken back (deleted with its stock
// and stored value restored).
#include "biz/checkout/billheader.h"
#include "common/money.h"
#include "common/result.h"
#include "print/printer.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace fd {
class Db;
class Session;
}

namespace fd::reports {

enum class BillKind {
    All,           // "全部帐单"
    Free,          // "免费帐单": 类型 contains "免单"
    Credit,        // "挂帐帐单": 类型 contains "挂单"
    TakeoutUnpaid, // "外卖未收": 类型 is exactly that
    Settled,       // "结帐帐单": every other bill
};

struct BillQuery {
    QDateTime from;  // 时间 from, inclusive
    QDateTime to;    // 时间 to, inclusive
    BillKind kind = BillKind::All;
};

// "当日": from today's midnight to tomorrow's.
BillQuery todaysBills(const QDate& today, BillKind kind);

using BillRow = checkout::BillHeader;

// The bills timed in the period, by 总流水号.
std::vector<BillRow> findBills(Db& db, const BillQuery& query);

struct BillLineRow {
    QString item;        // 消费项目
    Money price;         // 单价
    Money quantity;      // 消费数量
    Money amount;        // 金额
    QString technician;  // 技师
    QDateTime time;      // 消费日期
};

std::vector<BillLineRow> billDetail(Db& db, const QString& dailyNo);

// "补偿打印": the bill's receipt as it was stored, once, in the preview.
Result<print::Outcome> reprintBill(Session& session, const QString& dailyNo);

struct DeletedBill {
    QString dailyNo;
    Money refunded;   // put back on the card
    QString cardNo;
    int lines = 0;
};

// "删除": needs right 5 of group 2. In one transaction: the bill leaves
// 消费主表 (a bill already gone is refused, so two stations cannot both refund
// it), what its card paid goes back on the card, the stock its lines took is
// given back, and its lines are deleted. The table's open consumption is not
// touched.
Result<DeletedBill> deleteBill(Session& session, const QString& dailyNo);

} // namespace fd::reports
