#pragma once
// Takeout orders: a 消费主表 row without a 手牌号 whose 类型 begins with "外卖",
// and its 消费详细 lines. Entering a new order and correcting an unpaid one each
// write the whole order, its customer and its stock in one transaction.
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

namespace fd::takeout {

inline constexpr char16_t Unpaid[] = u"外卖未收";
inline constexpr char16_t Paid[] = u"外卖结账";
inline constexpr char16_t SignedFor[] = u"外卖挂单";

inline constexpr char16_t EmptyCart[] = u"购物车不能空！！";
inline constexpr char16_t NoPhone[] = u"客户电话不能空！！";
inline constexpr char16_t NoName[] = u"客户姓名不能空！！";
inline constexpr char16_t OrderLocked[] =
    u"该定单已经发货完毕，无法修改该定单内容，如果想修改内容，请另外开单！！";
inline constexpr char16_t OrderGone[] = u"该订单已经不存在，请重新查询";

// One ordered line: 产品名称, 口味, 单价, 数量, 应付货款 (= 单价 × 数量).
struct Line {
    QString name;
    QString taste;
    Money price;
    Money quantity = Money::fromInt(1);
    Money amount() const { return price * quantity; }
};

// The customer panel. id 0 is "空": a new customer, inserted on save.
struct Customer {
    qlonglong id = 0;
    QString phone;
    QString name;
    QString area;    // 客户地区
    QString address; // 联系地址
    QString remark;  // 客户备注
    QString company; // 客户单位 (shown by the correction window)
};

// The figures of a ticket: sum of the lines, the rate on a scale of 10 and the
// write-off. 折后金额 = sum × rate / 10 − 抹零.
struct Amounts {
    Money sum;
    Money rate = Money::fromInt(10);
    Money writeOff;
    Money afterDiscount() const;
    Money discount() const { return sum - afterDiscount(); } // 优惠
};
Amounts amountsOf(const std::vector<Line>& lines, Money rate, Money writeOff);

struct NewOrder {
    std::vector<Line> lines;
    Customer customer;
    Money rate = Money::fromInt(10);
    Money writeOff;
    bool paidInCash = false;  // "直接收现金"
    QDateTime deliveryAt;     // "送餐时间"
    // Taken on the phone: the caller's name is required, the order is never
    // paid at once, and its lines carry no commission (提成 0).
    bool byPhone = false;
};

struct Saved {
    QString orderNo;          // 流水号
    qlonglong runningNo = 0;  // 总流水号
    qlonglong customerId = 0; // the customer's id (a new one's as inserted)
    Money due;                // 应收 (折后金额)
    print::Outcome printing;  // the cash drawer of an order paid at once, after the commit
};

// The type of a takeout order's tickets on the kitchen screens; the card's
// table is the order's 流水号.
inline constexpr char16_t KitchenTicketType[] = u"外卖";

// "保存(F1)" of the takeout ticket. Refuses an empty cart or phone (and, on
// the phone, an empty name) before anything is written. The order number is taken inside the transaction;
// when another workstation took the same number first the save runs again.
// The order's lines reach the kitchen screens of their categories' kitchen
// printers with the order, in the same transaction. The lines use up their
// dishes' sold-out estimates; a line beyond what is left refuses the whole order.
Result<Saved> newOrder(Session& session, const NewOrder& order);

struct Correction {
    QString orderNo;
    std::vector<Line> lines;
    Customer customer;
    Money rate = Money::fromInt(10);
    Money writeOff;
    QDate deliveryDate;
    QTime deliveryTime;
    // "结账F5": the order is stored unpaid for the payment window and the
    // customer is left as it is.
    bool forPayment = false;
};

// Writes an unpaid order again from the correction window: the stock of its
// stored lines is given back, the lines are replaced (and their stock taken),
// the header rewritten with the same 流水号, 总流水号 and 时间 and today's
// 结帐日期. The sold-out estimates likewise: the stored lines give theirs
// back, the new lines take theirs, and a line beyond what is left refuses the
// correction. A paid or vanished order is refused and nothing changes.
Result<Saved> correctOrder(Session& session, const Correction& correction);

// A stored order as the correction window shows it.
struct StoredOrder {
    QString orderNo;
    qlonglong runningNo = 0;
    QString type;
    bool paid = false;
    QDateTime enteredAt;   // 时间
    QDate deliveryDate;
    QTime deliveryTime;
    Money sum;             // 消费金额
    Money due;             // 应收
    Money rate = Money::fromInt(10);
    Money writeOff;
    QString cardNo;        // 会员卡号
    Customer customer;     // 客户自动编号 and the order's own name, phone, address
    std::vector<Line> lines;
};
std::optional<StoredOrder> loadOrder(Db& db, const QString& orderNo);

// What the takeout ticket prints besides the lines and the figures.
struct TicketRequest {
    QString orderNo;
    std::vector<Line> lines;
    Customer customer;
    Money due;
    QString deliveryTime;
    QString deliveryStaff;
    QString payment;        // "收款方式"
    QString deliveryRemark; // "发货备注"
    int copies = 1;
};
struct TicketPrinted {
    print::Outcome printing;
    int kept = 0; // tickets that did not reach their printer, kept as "未打印单据"
    // What the operator is told (empty when everything went as asked).
    QString message() const;
};

// "打印": the takeout ticket (or the venue's takeout templates) as the print
// switches say; now and the operator are the session's. The operator asked
// for it: with [开单后打印] "不打印" (which only stops the print after saving) it
// prints directly. Tickets kept for a printer go out before this one; a ticket
// printed directly that did not reach its printer is kept like a kitchen ticket.
TicketPrinted printTicket(Session& session, const TicketRequest& ticket);

} // namespace fd::takeout
