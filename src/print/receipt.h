#pragma once
// Customer paper: the receipt of a settled bill and the takeout ticket, each on
// a built-in layout or on the venue's editable template, as the sz.ini switches
// say. The callers pass plain values (the venue, the switches, the time of
// printing and the operator); nothing here reads the database, a global or the clock.
#include "common/money.h"
#include "context.h"
#include "document.h"
#include "printer.h"
#include "template.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace fd::print {

inline constexpr char16_t ImmediateCheckout[] = u"立即结账";
inline constexpr char16_t JointCheckout[] = u"联合结账";

// Template base names (program folder, TemplateExtension appended).
inline constexpr char16_t BillTemplate[] = u"结帐报表";
inline constexpr char16_t TechnicianBillTemplate[] = u"技师结帐报表";
inline constexpr char16_t TakeoutCustomerTemplate[] = u"外卖客户小票";
inline constexpr char16_t TakeoutFinanceTemplate[] = u"外卖财务小票";
inline constexpr char16_t TakeoutKitchenTemplate[] = u"外卖后厨小票";
inline constexpr char16_t CardReceiptTemplate[] = u"会员卡办卡收据"; // filled by the card desk

struct ReceiptLine {
    QString item;   // 消费项目
    Money quantity; // 消费数量
    Money price;    // 单价
    Money amount;   // 金额
    QString technician; // 技师 (for the technician-style template)
};

// A settled (or about to be settled) bill as the receipt shows it.
struct Receipt {
    std::vector<ReceiptLine> lines;
    QString table;        // 餐台
    QString cashier;      // 吧台员 (the "76" layout)
    Money total;          // 合计 / 消费合计
    Money discount;       // 优惠
    Money writeOff;       // 抹零
    Money change;         // 找零
    Money due;            // 应收
    // The payment as the caller has split it: paying by card puts the payment in
    // cardPaid and 0 in cashPaid, paying cash the other way round; the joint
    // checkout passes its window's two amounts.
    Money cardPaid;       // 卡支付 / 储值卡支付
    Money cashPaid;       // 收款 / 收现
    QString invoice;      // 发票 (text: the new-items bill leaves it empty)
    QString cardNo;       // 卡号
    QString runningNo;    // the bill's 总流水号 ("0" before posting), printed as 流水号
    QString dailyNo;      // the bill's 流水号 (日流水号 of the templates)
    QString receiptSource = QString::fromUtf16(ImmediateCheckout);
    // The bill of newly ordered items printed when ordering ends: the built-in
    // layout is never previewed and the template is printed once.
    bool newItemsBill = false;
    QDateTime printedAt;  // the time printed as 消费日期 / 结账时间
    // A bill on credit: who owes it (the member, or the name given for a
    // guest) and what is owed (应收 less the deposit), printed under the summary.
    bool credit = false;
    QString debtor;       // 挂帐人
    Money owed;           // 欠款金额
};

// Prints the receipt: the built-in layout of [打印幅面] or, with [堂食打印模式]
// "自定义", the template of [默认自定义打印报表样式]; [打印份数] times, previewed
// when [开单后打印] is "打印预览". A width without a layout of its own prints on
// the nearest one, with a note. Skipped when a template file is missing.
Outcome printReceipt(const Receipt& receipt, const Setup& setup, Printers& printers);

// The built-in receipt widths, widest first.
QStringList receiptWidths();
// The built-in layout of a width ("120", "100", "76", "58"); nothing for other
// widths. The page is tall enough for its rows, long item names wrapped.
std::optional<Document> receiptDocument(const Receipt& receipt, const QString& width, const Setup& setup);
// The template's variables and data lines for the receipt.
Variables receiptVariables(const Receipt& receipt, const Setup& setup);
std::vector<Variables> receiptLineVariables(const Receipt& receipt);

struct TakeoutLine {
    QString name;   // 产品名称
    QString taste;  // 口味
    Money price;    // 单价
    Money quantity; // 数量
    Money amount;   // 应付货款
};

struct TakeoutTicket {
    std::vector<TakeoutLine> lines;
    QString orderNo;        // 订单号码
    QString deliveryTime;   // 送餐时间
    QString deliveryStaff;  // 送餐员
    QString customerName;   // 姓名
    QString phone;
    QString address;
    QString company;        // 单位 (phone orders and corrections)
    Money amount;           // after discount
    QString payment;        // 支付方式
    QString customerRemark;
    QString deliveryRemark; // 发货备注
    int copies = 1;
    QDateTime printedAt;    // 订餐时间
    QString operatorName;   // 制单人: the operator who prints it
};

// Prints the takeout ticket: the built-in layout of [打印幅面] ("76", "58"; the
// wide receipt widths "100" and "120" take the 76 mm ticket, another width the
// nearest with a note) or, with [外卖打印模式] "自定义", the customer, finance and
// kitchen templates that their switches turn on, each on its printer (a named
// printer that is not installed is Missing: the default printer prints it).
// `documents` receives what each job of the outcome printed, in its order (to
// keep the tickets that did not reach their printer).
Outcome printTakeoutTicket(const TakeoutTicket& ticket, const Setup& setup, Printers& printers,
                           std::vector<Document>* documents = nullptr);

std::optional<Document> takeoutDocument(const TakeoutTicket& ticket, const QString& width, const Setup& setup);
Variables takeoutVariables(const TakeoutTicket& ticket, const Setup& setup);
std::vector<Variables> takeoutLineVariables(const TakeoutTicket& ticket);

} // namespace fd::print
