#pragma once
// Correcting a settled bill. The bill's lines are copied into a working copy on
// the workstation (临时点单 of the local database), edited there line by line,
// and written back in one transaction on the venue's database: the lines, the
// header, the stock and the member card. The bill itself is unchanged until the
// commit; a working copy left behind is replaced when the bill is opened again.
#include "biz/rightcheck.h"
#include "common/money.h"
#include "common/result.h"
#include "common/settings.h"
#include "print/printer.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace fd {
class Db;
class Session;
}

namespace fd::dinein {

// The header of the bill as the window shows it when it opens.
struct EditedBill {
    QString billNo;  // 流水号
    QString tableNo; // 手牌号
    QDateTime arrival;
    QString type; // 类型
    Money consumption, discount, due, writeOff, received, invoice;
    QString cardNo, memberName, memberLevel, company;
    QString rate; // 打折比率 as stored
    Money cash, voucher, stored, credit, change;
    Money deposit; // shown only; the payments are checked against it
};

// Reads the header and replaces the working copy with the bill's lines.
Result<EditedBill> openBillEdit(Session& session, const QString& billNo);

struct WorkingLine {
    qlonglong id = 0;
    QString item;
    Money price, quantity, amount;
    QString technician;
    Money commission;
    QString discountable; // 参与打折
    QString returned;     // 退菜
    bool gift = false;    // 赠单 "是"
    QString taste;
};
std::vector<WorkingLine> workingLines(Session& session, const QString& billNo);

struct WorkingTotals {
    Money discountable; // lines with 参与打折 "是"
    Money fixed;        // lines with 参与打折 "否"
    Money consumption() const { return discountable + fixed; }
};
WorkingTotals workingTotals(Session& session, const QString& billNo);

// True when the item's category needs a technician (the window asks for one).
bool needsTechnician(Session& session, const QString& item);

struct AddLineRequest {
    QString billNo;
    QString tableNo;
    QString item;
    Money quantity;
    QString technician; // when the category needs one
};
struct AddedLine {
    bool commissionFound = true; // false: no commission for the item and grade (0 taken)
};
// A line of the menu's price; no stock or table check (stock follows at commit).
Result<AddedLine> addWorkingLine(Session& session, const AddLineRequest& request);

// New quantity: 金额 = 单价 × quantity and 提成 = (old 提成 / old quantity) ×
// quantity; a line whose old quantity is 0 takes the commission of the current
// rules.
Result<void> changeWorkingQuantity(Session& session, qlonglong lineId, Money quantity);
void deleteWorkingLine(Session& session, qlonglong lineId);
// "赠菜" sets 金额 0; "不赠" gives 金额 = 单价 × 消费数量 back.
void setWorkingGift(Session& session, qlonglong lineId, bool gift);

// The figures of the bill after a whole-bill discount at `rate` tenths: the
// discount on the discountable total and the due after the write-off, rounded
// by the venue's mode.
struct BillFigures {
    Money consumption, discount, writeOff, due;
};
BillFigures wholeBillDiscount(const WorkingTotals& totals, Money rate, Money writeOff, RoundingMode roundingMode);

// The stored 类型 of a corrected bill: dine-in or takeout by the loaded type,
// then "结账", "挂单" or "免单".
QString editedType(const QString& loadedType, bool credit, bool free);

struct BillEditRequest {
    QString billNo;
    QString loadedType;
    Money consumption, discount, due, received, writeOff;
    Money cash, voucher, stored, credit, change, deposit;
    bool creditBill = false; // 挂单
    bool freeBill = false;   // 免单
    // Typed when "挂单" or "免单" was granted by the administrator's password.
    AdministratorPassword administratorPassword;
    QString cardNo;          // written back as it stands
    // What the bill held when it was opened: given back to the card first.
    QString loadedCardNo;
    Money loadedStored;
};
// Needs "账单修改"; putting the bill on credit or making it free needs "挂单" or
// "免单" as well (or the administrator's password), unless it was loaded so.
// Payments must add up to the due unless the bill is on credit or free. In one
// transaction: the card gets its old stored-value payment back and the new one
// taken (with the points), the old lines' stock is given back, the lines are
// replaced by the working copy with its stock taken, and the header rewritten.
Result<void> commitBillEdit(Session& session, const BillEditRequest& request);

// Prints the corrected bill: the working copy's lines with the window's
// figures and payment split (`stored` as the card payment, `cash` as the cash
// received), under the bill's numbers from its header.
struct PrintedSplit {
    Money consumption, discount, writeOff, due;
    Money stored, cash, change;
};
Result<print::Outcome> printEditedBill(Session& session, const QString& billNo, const PrintedSplit& split);

} // namespace fd::dinein
