#pragma once
// Repaying a credit bill in one go ("挂单归还"): in cash, from a member card, as
// a free bill ("免单"), or split over several means of payment. The bill turns
// into an ordinary settled bill in one transaction with the card's debit and
// points; the receipt is printed after the commit.
#include "biz/checkout/amountdue.h"
#include "biz/checkout/creditbills.h"
#include "biz/checkout/posting.h"
#include "biz/checkout/split.h"
#include "common/result.h"
#include "print/printer.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace fd {
class Session;
}

namespace fd::checkout {

// What the operator changed of the bill's own terms.
struct RepayTerms {
    // The rate a member card or "整体打折" chose (the discount is then taken
    // again from the discountable lines); none: the bill's discount stands.
    std::optional<QString> rate;
    // 抹零 as typed; none: the bill's own.
    std::optional<QString> writeOff;
    bool cardPays = false; // a member card pays: no change
    bool freeBill = false; // "免单": nothing paid, no write-off
    RoundingMode roundingMode = RoundingMode::HalfUp;
};

// The repayment's figures: the amount due (the stored one while the terms are
// the bill's own), what is still to collect after the deposit, the payment that
// collects it and the change. Throws MoneyError for text that is no number and
// for a rate or write-off amountsRefusal refuses.
Due repaymentDue(const OwedBill& bill, const RepayTerms& terms);

struct RepaymentRequest {
    QString dailyNo;       // 流水号 of the credit bill
    RepayTerms terms;      // the rounding mode is the session's
    PaymentMode mode = PaymentMode::Cash;
    QString cardNo;        // the card typed: it pays (card mode) or earns the points (cash)
    Money amountDue;       // 应收金额 as shown: refused when the bill now gives another
    Money payment;         // cash handed over (a card pays what is due)
    Money invoice;         // 发票金额, printed only
    QString cashier;       // 吧台员, printed only
    bool print = false;    // "打印"
    // The administrator password typed for an operator without the right of
    // "免单"; the step checks it.
    AdministratorPassword administratorPassword;
    QDateTime now;
};

struct SplitRepaymentRequest {
    QString dailyNo;
    RepayTerms terms;
    Money amountDue;       // as shown by the repayment window
    SplitAmounts amounts;
    QString creditCardNo;  // 信用卡号
    QString memberCardNo;  // 会员卡号: the card the member-card amount comes from
    Money invoice;
    QString cashier;
    bool print = false;
    QDateTime now;
};

struct Repaid {
    QString dailyNo;
    QString type;            // the kind the bill now has
    print::Outcome printing; // the receipt's print jobs, after the commit
};

// Settles the credit bill by cash, card or as a free bill. Refusals (nothing
// written): no right "挂单查看及归还", a free bill without the right "免单" or the
// administrator password, a bill that is not (or no longer) on
// credit ("该挂单已经归还"), figures that changed, a card that does not cover
// the amount due with the deposit ("卡内余额不足，请使用联合结帐方式！！"), a cash
// payment short of it ("请输入宾客支付金额或者挂单处理！！"). Throws DbError when
// the database fails; the transaction has rolled back by then.
Result<Repaid> repayCredit(Session& session, const RepaymentRequest& request);

// Settles the credit bill over several means. The means cover the amount due
// less the deposit; 实收 and the card's points are the whole amount due.
// Refusals as repayCredit's, and splitRefusal's, "没有这个卡号！！" and
// "会员卡支付金额大于会员卡余额".
Result<Repaid> repayCreditSplit(Session& session, const SplitRepaymentRequest& request);

// The receipt of the bill as the repayment window shows it, before it is
// settled.
print::Outcome printRepaymentPreview(Session& session, const OwedBill& bill, const Due& due, Money invoice,
                                     const QString& cardNo, bool cardPays, const QString& cashier);

} // namespace fd::checkout
