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
#include <optional>
#include <utility>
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
    QDateTime shiftStart;  // the last handover's 交班时间; before the first, the first open bill's time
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

    friend bool operator==(const HandoverFigures&, const HandoverFigures&) = default;
};

// 交接金额: what the next shift starts with.
Money handoverAmount(const HandoverFigures& f, Money handedIn, Money handedDown);

// The figures of the open bills now, for the window; nothing is written.
HandoverFigures currentFigures(Db& db, const QDateTime& now);

struct HandoverRequest {
    Money handedIn;    // 上交营业款
    Money handedDown;  // 下放营业款
    HandoverFigures confirmed; // the figures the operator confirmed (currentFigures)
};

// An open bill and its lines, as the handover tabs and printouts list them.
using OpenBillRow = checkout::BillHeader;
struct OpenLineRow {
    qlonglong runningNo = 0; // 总流水号
    QString item;        // 消费项目
    Money price;         // 单价
    Money quantity;      // 消费数量
    Money amount;        // 金额
};

struct HandedOver {
    HandoverFigures figures; // as counted and stored
    Money handedIn;
    Money handedDown;
    Money amount;            // 交接金额
    QString operatorName;    // 交接员工
    // The bills and lines the handover closed, for its printouts; unset, the
    // printouts list the bills open now.
    std::optional<std::vector<OpenBillRow>> bills;
    std::optional<std::vector<OpenLineRow>> lines;
};

// Hands the shift over in one transaction: the open bills are taken, summed and
// marked handed over together, so exactly the bills counted are closed; a bill
// another workstation posts meanwhile stays open for the next shift. Only the
// figures the operator confirmed are stored: when the bills counted now give
// other figures (a bill posted after they were shown, another handover), it is
// refused as stale and nothing is written. The shift ends at the confirmed
// figures' end.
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

std::vector<OpenBillRow> openBills(Db& db);
std::vector<OpenLineRow> openBillLines(Db& db);

// The handover sheet's fields in order, each "caption：" with its value: the
// printout "当班营业款" and the window's confirmation list them alike.
std::vector<std::pair<QString, QString>> sheetFields(const HandedOver& h);

// The three handover printouts, each printed when asked for: "当班营业款"
// (the figures), "交班帐单明细" (the bills with their sums) and "交班菜品明细"
// (their lines). The window's "打印" previews them; the handover itself sends
// them to the default printer.
struct HandoverPrint {
    bool sheet = true;
    bool bills = true;
    bool lines = true;
    print::Output output = print::Output::Preview;
};
print::Outcome printHandover(Session& session, const HandedOver& h, const HandoverPrint& what);

} // namespace fd::reports
