#pragma once
// Settling a bill group: what the checkout window hands over when the operator
// settles ("立即结帐F5") or prints the receipt before settling ("打印").
#include "amountdue.h"
#include "payment.h"
#include "split.h"
#include "biz/rightcheck.h"
#include "common/money.h"
#include "common/result.h"
#include "print/printer.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace fd {
class Session;
}

namespace fd::checkout {

enum class PaymentMode { Cash, StoredValue };

// 消费主表.类型 of a dine-in bill.
inline constexpr char16_t CreditBill[] = u"堂食挂单";
inline constexpr char16_t SettledBill[] = u"堂食结账";
inline constexpr char16_t FreeBill[] = u"堂食免单";

// Everything the checkout window shows, as plain values.
struct CheckoutRequest {
    QString tableNo;
    QString mainTag;
    QDateTime arrival;     // 进店时间 shown
    BillGroup group;       // the rows and totals loaded when the window was shown,
                           // with the technicians chosen in the grid
    Money consumption;     // 消费金额
    Money discount;        // 会员优惠
    Money rate;            // the discount rate applied (10 = none)
    Money writeOff;        // 抹零
    Money amountDue;       // 应收金额
    Money deposit;         // 押金
    Money netDue;          // 实收金额
    Money payment;         // 现金支付 / 储值支付
    Money change;          // 找零
    Money invoice;         // 发票金额
    PaymentMode paymentMode = PaymentMode::Cash;
    bool member = false;   // "会员消费" ticked
    QString cardNo;        // 会员编号
    QString memberName;    // 会员姓名
    QString memberLevel;   // 会员级别
    QString memberUnit;    // 会员单位
    Money cardBalance;     // 卡余额 shown
    QString nonMemberName; // 非会员姓名
    bool credit = false;   // "挂单"
    bool freeBill = false; // "免单"
    bool print = false;    // "打印"
    // The operator answered "确实要挂帐吗？" with yes: a bill on credit is
    // refused with Refusal::Code::NeedsConfirmation until he has.
    bool creditConfirmed = false;
    // The administrator password typed for an operator without the right of
    // "挂单" or "免单"; the step checks it.
    AdministratorPassword administratorPassword;
    QDateTime now;         // when the operator settled
};

// A settled bill: its numbers, and the receipt's print jobs after the commit
// (printing.message() is what the operator is told about them; the bill stays
// settled whatever the printer did).
struct Posted {
    QString dailyNo;         // 流水号 of the bill written
    qlonglong runningNo = 0; // 总流水号
    print::Outcome printing;
};

// The numbers of the next bill: 流水号 ("yyyymmdd" of `today` and a counter that
// restarts every day, four digits and five past 9999) and 总流水号 (one more than
// the last). Taken from the bills' row of 编号计数, seeded from the bills when it
// is missing or of another day. Call inside the transaction that inserts the
// bill, as late as it can: the row stays locked until the transaction ends, so
// two workstations never take the same number and a bill rolled back leaves no gap.
struct BillNumber {
    QString daily;
    qlonglong running = 0;
};
BillNumber takeBillNumber(Db& db, const QDate& today);

// Checks the request, then writes the settled bill in one transaction: the
// header in 消费主表, one 消费详细 line per row (and the stock with 库存减少模式
// "结帐"), the group's tables freed, its open rows deleted, the member card
// debited and credited with points (paymentFigures). Inside the transaction the
// amounts are computed again from the stored group; when they differ from the
// request's (rows, deposit, consumption, discount, write-off, amount due, net
// due and the change of a cash payment) nothing is written and the request is
// refused as Stale ("该餐台的消费已经变化，请重新结帐"). Refused before anything is
// written: no right "结帐", "挂单" or "免单" without its right or the
// administrator password, a rate other than the member card's without the
// right "结账时打折", amounts amountsRefusal refuses, short stock, a card
// that does not cover the amount due with the deposit, a cash payment short of
// it; a bill on credit first with NeedsConfirmation ("确实要挂帐吗？") until
// `creditConfirmed`, then without "打印" ticked. A group another workstation
// settled meanwhile is a Conflict ("该餐台已结帐"), as are rows ordered on it
// meanwhile ("该餐台有新的消费，请重新结帐") and a card spent elsewhere meanwhile
// ("卡内余额不足，请使用联合结帐方式！！"). After the commit the drawer opens for
// cash and the receipt is printed when "打印" is ticked. Throws DbError when
// the database fails; the transaction has rolled back by then.
Result<Posted> postCheckout(Session& session, const CheckoutRequest& request);

// "联合结帐": the group paid over several means at once.
struct JointPayment {
    SplitAmounts amounts;
    QString creditCardNo; // 信用卡号
    QString memberCardNo; // the card the member-card amount comes from
};

// Settles the group as postCheckout does (numbers, lines, stock, tables, the
// same re-reading of the group), with one header carrying every means. The
// means cover the amount due less the deposit, as "目前还应付" shows; 实收 is
// the amount due and the card earns it all as points while it pays only its
// share, and only while its balance covers that share. Refused before anything
// is written: no right "结帐", "挂单" or "免单" ticked, amounts that do not settle
// (splitRefusal), an unknown card ("没有这个卡号！！"), a card share above the
// balance ("会员卡支付金额大于会员卡余额"), short stock. The receipt names the
// source "联合结账" and is printed after the commit.
Result<Posted> postJointCheckout(Session& session, const CheckoutRequest& request, const JointPayment& payment);

// Why several means do not settle `settle` from the card `memberCardNo` (none:
// the member-card amount must be 0): splitRefusal's, "没有这个卡号！！",
// "会员卡支付金额大于会员卡余额". The card's balance is read as it stands.
std::optional<Refusal> splitPaymentRefusal(Db& db, Money settle, const SplitAmounts& amounts,
                                           const QString& memberCardNo);

// The payment a checkout request makes, for paymentFigures.
PaymentInput paymentOf(const CheckoutRequest& request);

// A posting that failed as the error log keeps it: one line, the server's
// texts running over several.
QString failureLine(const QString& error);

// The receipt of the bill before it is settled ("流水号：" 0).
print::Outcome printCheckoutReceipt(Session& session, const CheckoutRequest& request);

} // namespace fd::checkout
