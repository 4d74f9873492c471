#pragma once
// Collecting a takeout order's money: one order from the payment window ("收款"),
// or many at once in cash ("成批收款").
#include "common/money.h"
#include "common/result.h"
#include "print/printer.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace fd {
class Session;
}

namespace fd::takeout {

inline constexpr char16_t AlreadyPaid[] = u"已经收款完毕，不能再收款了";
inline constexpr char16_t PartsDiffer[] = u"联合结账金额与应付金额不等";
inline constexpr char16_t NoCardOnOrder[] = u"该订单没有会员卡号，不能用储值支付";
inline constexpr char16_t CardShort[] = u"会员卡支付金额大于会员卡余额";

// What the payment window shows of an order.
struct PaymentView {
    QString orderNo;
    Money due;      // 应收
    QString name;   // 会员姓名
    QString cardNo; // 会员卡号
    bool paid = false;
    struct Line {
        QString item;
        Money quantity;
        Money amount;
    };
    std::vector<Line> lines;
};
std::optional<PaymentView> paymentView(Session& session, const QString& orderNo);

enum class PaymentMode {
    Joint,     // "联合结账": the parts must add up to 应收
    SignedFor, // "签    单": a credit bill ("外卖挂单", 实收 0)
};

struct Payment {
    QString orderNo;
    PaymentMode mode = PaymentMode::Joint;
    Money cash;       // 现    金
    Money voucher;    // 代 金 卷
    Money card;       // 储值支付
    Money creditCard; // 信 用 卡
    Money cheque;     // 支票支付
};

// "收款F5". Only an unpaid order is collected, once: the update carries the
// condition. A stored-value part is taken from the order's member card, and
// only while its balance covers it. A cash part opens the cash drawer after
// the commit (as [结帐后打开钱箱] says); the outcome is that drawer's.
Result<print::Outcome> payOrder(Session& session, const Payment& payment);

// The batch list: unpaid bills, optionally of a delivery-date range and of an
// address containing a text.
struct BatchFilter {
    std::optional<std::pair<QDate, QDate>> deliveryDates;
    std::optional<QString> address;
};
struct BatchRow {
    QString orderNo;
    QDateTime enteredAt; // 时间
    QString name;        // 会员姓名
    QString phone;
    QString address;
    Money due;           // 应收
    QDate deliveryDate;
    QTime deliveryTime;
};
std::vector<BatchRow> unpaidOrders(Session& session, const BatchFilter& filter);

// "收款" of the batch window: every listed order still unpaid is collected in
// cash at its 应收, in one transaction, then the cash drawer opens (as
// [结帐后打开钱箱] says). Orders paid elsewhere meanwhile are left as they are
// and not counted.
struct BatchPaid {
    int collected = 0;       // orders collected
    print::Outcome printing; // the cash drawer
};
BatchPaid batchPay(Session& session, const QStringList& orderNos);

} // namespace fd::takeout
