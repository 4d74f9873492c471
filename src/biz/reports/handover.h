#pragma once
// The shift handover: the money taken since the last handover, from the bills
// not yet handed over, the row that records it and the bills it closes.
#include "biz/checkout/billheader.h"
#include "common/money.h"
#include "common/result.h"
#include "print/printer.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

namespace fd {
class Db;
class Session;
}

namespace fd::reports {

// 交班完毕 of a bill: open until a handover counts it.
inline constexpr char16_t OpenBill[] = u"否";
inline constexpr char16_t HandedOverBill[] = u"是";

struct HandoverFigures {
    QDateTime shiftStart;  // the last handover's 交班时间 (2000-01-01 01:00 when none)
    QDateTime shiftEnd;
    Money carried;         // 前班结余: the last handover's 交接金额
    Money cash;            // 现金收入: 现金收取 + 押金
    Money credit;          // 挂帐金额: 应收 - 押金 of the credit bills
    Money storedValue;     // 储值卡收入
    Money voucher;         // 代金卷收入
    Money creditCard;      // 信用卡收入
    int bills = 0;         // the bills counted

    // 营业款总额: what the shift took in money (credit and stored value are not money).
    Money takings() const { return cash + voucher + creditCard; }
    // 当班时间 as shown and stored: "start 至 end".
    QString shiftText() const;
};

// 交接金额: what the next shift starts with.
Money handoverAmount(const HandoverFigures& f, Money handedIn, Money handedDown);

// The figures of the open bills now, for the window; nothing is written.
HandoverFigures currentFigures(Db& db, const QDateTime& now);

struct HandoverRequest {
    Money handedIn;    // 上交营业款
    Money handedDown;  // 下放营业款
};

struct HandedOver {
    HandoverFigures figures; // as counted and stored
    Money handedIn;
    Money handedDown;
    Money amount;            // 交接金额
    QString operatorName;    // 交接员工
};

// Hands the shift over in one transaction: the open bills are taken, summed and
// marked handed over together, so exactly the bills counted are closed; a bill
// another workstation posts meanwhile stays open for the next shift. The row in
// 交班管理 stores the figures as counted.
Result<HandedOver> handOver(Session& session, const HandoverRequest& request);

// One row of the handover history.
struct HandoverRow {
    QDateTime time;        // 交班时间
    QString operatorName;  // 交接员工
    QString successor;     // 接班人
    QString shiftText;     // 当班时间
    Money carried, cash, credit, storedValue, voucher, creditCard, takings, handedIn, handedDown, amount;
};

// "历史交班信息": the handovers of one operator on one date.
std::vector<HandoverRow> handoverHistory(Db& db, const QString& operatorName, const QDate& date);

// An open bill and its lines, as the handover tabs and printouts list them.
using OpenBillRow = checkout::BillHeader;
struct OpenLineRow {
    qlonglong runningNo = 0; // 总流水号
    QString item;        // 消费项目
    Money price;         // 单价
    Money quantity;      // 消费数量
    Money amount;        // 金额
};
std::vector<OpenBillRow> openBills(Db& db);
std::vector<OpenLineRow> openBillLines(Db& db);

// The three handover printouts, each previewed when asked for: "当班营业款"
// (the figures), "交班帐单明细" (the open bills with their sums) and
// "交班菜品明细" (their lines).
struct HandoverPrint {
    bool sheet = true;
    bool bills = true;
    bool lines = true;
};
print::Outcome printHandover(Session& session, const HandedOver& h, const HandoverPrint& what);

} // namespace fd::reports
