#pragma once
// What the takeout windows read: the orders of a period, the menu to order
// from, known customers and addresses, the delivery staff.
#include "common/money.h"
#include "common/result.h"
#include "common.h"
#include "order.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace fd {
class Session;
}

namespace fd::takeout {

// A takeout order as the desk lists it.
struct DeskOrder {
    QString orderNo;
    QString type;
    bool paid = false;
    QString name;
    QString phone;
    QString address;
    Money sum; // 消费金额
    Money due; // 应收
    QDateTime enteredAt;
    QDate deliveryDate;
    QTime deliveryTime;
    QDate day; // 结帐日期
};
// Orders whose 结帐日期 lies from `from` to `to`, both days included.
std::vector<DeskOrder> deskOrders(Session& session, const QDate& from, const QDate& to);
std::vector<StoredLine> orderLines(Session& session, const QString& orderNo);

// An item of the menu: shown as 项目名称 + "-" + 项目价格 + "元".
struct MenuItem {
    qlonglong id = 0;
    QString name;
    QString code;   // 项目编号
    QString pinyin; // 项目拼音
    Money price;
    QString caption() const;
};
inline constexpr char16_t AllCategories[] = u"全部";
// "全部" first, then every category but the ingredients'.
QStringList menuCategories(Session& session);
// The items of a category ("全部": every item but the ingredients).
std::vector<MenuItem> menuItems(Session& session, const QString& category);
// Items whose pinyin or code contains the text (ingredients left out).
std::vector<MenuItem> searchItems(Session& session, const QString& text);
std::optional<MenuItem> menuItem(Session& session, qlonglong id);
QStringList tastes(Session& session);
QStringList knownAddresses(Session& session);
// The first customer whose phone contains the text.
std::optional<Customer> customerByPhone(Session& session, const QString& phone);

// 送餐员列表.
struct Courier {
    qlonglong id = 0;
    QString name;  // 姓名
    QString phone; // 电话
};
std::vector<Courier> couriers(Session& session);
// Adds (id 0) or changes a delivery person; returns the row's id.
Result<qlonglong> saveCourier(Session& session, const Courier& courier);
void deleteCourier(Session& session, qlonglong id);

} // namespace fd::takeout
