#pragma once
// Bills closed on credit ("堂食挂单", "外卖挂单", any 类型 containing "挂单"): the
// list of those still owed, and one such bill as the repayment shows it.
#include "biz/checkout/amountdue.h"
#include "biz/checkout/billheader.h"
#include "common/money.h"
#include "print/receipt.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace fd {
class Db;
}

namespace fd::checkout {

// 类型 of a credit bill, as a pattern, and the kinds a repayment writes.
inline constexpr char16_t CreditKinds[] = u"%挂单%";
inline constexpr char16_t TakeoutSettledBill[] = u"外卖结账";
inline constexpr char16_t WaivedBill[] = u"通用免单";

// A credit bill in the lists: "归还欠款" shows its 时间, "查询全部" its 会员卡号.
using CreditListRow = BillHeader;

// "归还欠款": every credit bill, only the member's when `memberName` is given.
std::vector<CreditListRow> owedBills(Db& db, const std::optional<QString>& memberName);
// "查询全部": credit bills timed between the two dates' midnights (a bill
// timed during the last day is not among them).
std::vector<CreditListRow> creditBillsBetween(Db& db, const QDate& from, const QDate& to);

struct OwedBill {
    QString dailyNo;      // 流水号
    qlonglong runningNo = 0; // 总流水号
    QString type;         // 类型
    QString tableNo;      // 手牌号, empty for takeout
    Money consumption;    // 消费金额
    Money discount;       // 优惠
    Money writeOff;       // 抹零
    Money rate;           // 打折比率 (10 when none stored)
    Money amountDue;      // 应收
    Money deposit;        // 押金
    Money discountable;   // its lines with 参与打折 "是"
    Money fixed;          // its lines with 参与打折 "否"
    std::vector<print::ReceiptLine> lines;
    bool stillCredit() const { return type.contains(u"挂单"); }
};

// The bill 流水号 `dailyNo` with its lines; nothing when there is none.
std::optional<OwedBill> loadOwedBill(Db& db, const QString& dailyNo);

} // namespace fd::checkout
