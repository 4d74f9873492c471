#pragma once
// Settling a bill group: what the checkout window hands over when the operator
// settles ("立即结帐F5") or prints the receipt before settling ("打印").
#include "amountdue.h"
#include "common/money.h"

#include <QDateTime>
#include <QString>

namespace fd::checkout {

enum class PaymentMode { Cash, StoredValue };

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
    QDateTime now;         // when the operator settled
};

struct PostResult {
    bool ok = false;
    QString message;     // the refusal or failure for the operator
    QString dailyNo;     // 流水号 of the bill written
    qlonglong runningNo = 0; // 总流水号
};

// Writes the settled bill in one transaction. Not available yet: refuses and
// writes nothing.
PostResult postCheckout(Db& db, const CheckoutRequest& request);

// The receipt of the bill before it is settled. Not available yet: refuses and
// prints nothing.
PostResult printCheckoutReceipt(Db& db, const CheckoutRequest& request);

} // namespace fd::checkout
