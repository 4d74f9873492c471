#pragma once
// Customers and member cards (会员卡表): creating a customer with the first
// payment onto the card, editing, deleting into the deletion log, recharging,
// and the lookups the card windows show. Each writing step runs in one
// transaction; refusals come back in the system's words and write nothing.
#include "common/money.h"
#include "common/result.h"
#include "print/printer.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace fd {
class Db;
class Session;
}

namespace fd::members {

// The rights of group 4 the steps check: "会员管理" (customers, their import and
// export) and "会员卡续费" (recharges; the administrator password is asked besides).
inline constexpr int ManageCustomers = 1;
inline constexpr int RechargeCards = 2;

// One row of 会员卡表 as the customer form edits it.
struct Customer {
    qlonglong id = 0;        // 0 for a customer not yet saved
    QString cardNo;          // 卡号; empty for a customer without a card
    QString name;            // 姓名
    QString sex;             // 性别
    QString phone;           // 联系电话
    QString address;         // 联系地址
    QDate birthDate;         // 出生日期
    QString remark;          // 客户备注
    QString company;         // 客户单位
    QString idNumber;        // 身份证号
    QString position;        // 职位
    QString area;            // 客户地区
    QString cardType;        // 会员卡类型
    Money discountRate = Money::fromInt(10); // 折扣率, on a scale of 10
    QString issuer;          // 办卡人
    // Read back only; creating sets them from NewCard, editing never touches them.
    Money balance;           // 储值金额
    Money paid;              // 支付金额
    Money points;            // 当前积分
    QDate lastUsed;          // 最后消费时间
};

// A new customer and the money taken for the card.
struct NewCustomer {
    Customer customer;
    Money paid;         // 支付金额: money received
    Money credited;     // 入卡金额: put on the card (may exceed what was paid: a bonus)
    bool printReceipt = false; // "打印收据"
};

struct Created {
    qlonglong id = 0;
    print::JobOutcome receipt; // Skipped when not asked for
};

// "确定" on a new customer: the customer row, its line in the issuing log
// (会员卡明细表, also for a customer without a card) and, when money goes on the
// card, the "会员卡办理" income row, together; then the card receipt when asked
// for. A card number another customer holds is refused with "该客户已经存在！！".
Result<Created> createCustomer(Session& s, const NewCustomer& request);

// "确定" on an existing customer: every field but the money. A card number that
// another customer holds is refused as on creation.
Result<void> updateCustomer(Session& s, const Customer& customer);

// "删除": the customer's card number, name and balance go into 会员卡删除记录,
// then the row is removed. The balance is not refunded anywhere.
Result<void> deleteCustomer(Session& s, qlonglong id);

struct RechargeRequest {
    qlonglong id = 0;  // the card found at lookup
    QString cardNo;    // and its number, which must still be the card's
    Money paid;        // 支付金额
    Money credited;    // 入卡金额
    bool printReceipt = false;
};

struct Recharged {
    Money balance; // the card's balance after the recharge
    print::JobOutcome receipt;
};

// "确定" of the recharge window (the administrator prompt has granted): the
// balance goes up by `credited` and 支付金额 by `paid`, relative to what is stored
// (another workstation's payment in between is kept), with the "会员卡充值"
// income row in the same transaction; then the receipt when asked for. Amounts
// of 0 or less are refused.
Result<Recharged> recharge(Session& s, const RechargeRequest& request);

// Sets every 生日3 to this year's birthday (the clock's year and 生日2).
void refreshBirthdays(Session& s);

// Columns and rows of a query, as the grids show them.
struct Grid {
    QStringList columns;
    std::vector<QVariantList> rows;
};

// The customer list: every customer, or those whose name and phone contain
// the given texts (a customer with no name or no phone then never matches).
Grid customerGrid(Db& db);
Grid findCustomers(Db& db, const QString& name, const QString& phone);
// Every customer's name and phone in table order, for the search combos.
struct NamesAndPhones {
    QStringList names;
    QStringList phones;
};
NamesAndPhones namesAndPhones(Db& db);

std::optional<Customer> customerById(Db& db, qlonglong id);
// The customer holding the card, found by exact number.
std::optional<Customer> findCard(Db& db, const QString& cardNo);

// Choices of the customer form: staff names and card types.
QStringList staffNames(Db& db);
QStringList cardTypes(Db& db);
// The type's default discount rate; 10 for a type that does not exist.
Money typeDiscount(Db& db, const QString& cardType);

// The card query window: a card's bills, a bill's lines, the issuing log (all, or
// of one month) and the deletion log (all, or deleted on the days from..to).
Grid cardBills(Db& db, const QString& cardNo);
Grid billLines(Db& db, const QString& dailyNo);
Grid issueLog(Db& db, std::optional<std::pair<int, int>> yearMonth = {});
Grid deletionLog(Db& db, std::optional<std::pair<QDate, QDate>> days = {});

// Texts of the steps.
inline constexpr char16_t NameMissing[] = u"请填写客户姓名！！";
inline constexpr char16_t PhoneMissing[] = u"请填写电话号码！！";
inline constexpr char16_t CardExists[] = u"该客户已经存在！！";
inline constexpr char16_t NothingFound[] = u"没有找到任何数据！！";
inline constexpr char16_t CardNotFound[] = u"没有该卡信息！！";
inline constexpr char16_t RechargeNotPositive[] = u"充值金额必须大于0！！";
inline constexpr char16_t NegativeAmount[] = u"金额不能小于0！！";
inline constexpr char16_t IssueIncome[] = u"会员卡办理";
inline constexpr char16_t RechargeIncome[] = u"会员卡充值";

} // namespace fd::members
