#pragma once
// The receipt of a bill that is in the database: its header in 消费主表 and its
// lines in 消费详细. Posting prints through this inside its transaction (the
// rows it has just written are visible there); the repayment prints a bill again.
#include "print/receipt.h"

#include <QString>
#include <optional>

namespace fd {
class Db;
}

namespace fd::checkout {

// The lines of the bill 流水号 `dailyNo`, in the order they were written.
std::vector<print::ReceiptLine> billLines(Db& db, const QString& dailyNo);

// The receipt of the bill, nothing when there is no such bill. The payment is
// the stored one (会员卡收取 as card, 收现金 as cash); a caller printing another
// split (the joint checkout's window amounts) overwrites cardPaid, cashPaid,
// change and receiptSource. The cashier is not stored and stays empty. A bill
// still on credit names its debtor (会员姓名) and what is owed (应收 − 押金).
std::optional<print::Receipt> billReceipt(Db& db, const QString& dailyNo);

} // namespace fd::checkout
