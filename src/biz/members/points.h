#pragma once
// Points exchanged for gifts (积分兑换记录, 会员卡表.当前积分) and goods a
// customer keeps at the venue (存茶管理).
#include "customers.h"

#include <QDate>
#include <optional>

namespace fd::members {

// Members whose card number contains the typed text, in table order.
std::vector<Customer> cardsContaining(Db& db, const QString& part);

struct ExchangeRequest {
    qlonglong customerId = 0; // the member identified on the window; 0 when none
    QString name;             // 客户姓名 as shown
    QDate date;               // 兑换日期
    QString gift;             // 兑换礼品
    Money points;             // 兑换积分
    QString remark;           // 备注
};

// "兑换(&S)": the exchange record and the deduction together. The deduction is
// relative to what the card holds then (another workstation's exchange in
// between is kept) and may take the balance below 0. Returns the balance after.
Result<Money> exchangePoints(Session& s, const ExchangeRequest& request);

// The exchange query; an unset condition is not applied.
struct ExchangeFilter {
    std::optional<std::pair<QDate, QDate>> days;
    std::optional<QString> name; // 客户姓名, exact
    std::optional<QString> gift; // 兑换礼品, exact
};
Grid exchangeLog(Db& db, const ExchangeFilter& filter);

// One stored lot.
struct StoredTea {
    qlonglong id = 0;     // 编号; 0 for a new lot
    QString place;        // 存放编号
    QString goods;        // 商品名称
    QString customerId;   // 客户编号
    QString customerName; // 客户姓名
    QString phone;        // 联系电话
};

// The list, or the lots of customers whose name contains the text.
Grid storedTeaList(Db& db, const QString& customerName = {});
std::optional<StoredTea> storedTeaById(Db& db, qlonglong id);
// "确定" of the editor: a new lot is added, an existing one rewritten. Returns the id.
Result<qlonglong> saveStoredTea(Session& s, const StoredTea& lot);
// "删除" once confirmed: the lot is given back to the customer.
Result<void> deleteStoredTea(Session& s, qlonglong id);

// Menu items for typed pinyin initials: the items whose initials are exactly
// the text when there are any, otherwise those containing it.
QStringList goodsForInitials(Db& db, const QString& initials);

// Texts.
inline constexpr char16_t NoMember[] = u"请先查询兑换积分的会员！！";
inline constexpr char16_t PointsNotPositive[] = u"兑换积分必须大于0！！";
inline constexpr char16_t MemberGone[] = u"该会员已经不存在！！";
inline constexpr char16_t NoMemberFound[] =
    u"没有找到该客户信息，自动识别为新客户，如果您认为是老客户，请重新选择";
inline constexpr char16_t TooManyMembers[] =
    u"对不起，您设置的搜索条件太简单，找到的客户数量不唯一，无法进行准确的客户定位！！";
inline constexpr char16_t ExchangeDone[] = u"录入完毕";
inline constexpr char16_t GoodsMissing[] = u"请填写商品名称！！";
inline constexpr char16_t LotGone[] = u"该存放记录已经不存在！！";

} // namespace fd::members
