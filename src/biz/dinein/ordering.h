#pragma once
// The data steps of the ordering window: the item lists, adding a row, changing
// its quantity, gifts, returns and the checks in front of them. Every amount is
// Money; quantities typed by the operator are parsed before anything is written.
#include "biz/rightcheck.h"
#include "common/money.h"
#include "common/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace fd {
class Db;
class Session;
}

namespace fd::dinein {

// The rights of ordering, in the second rights group: adding rows needs "开单",
// marking a line free "赠单", returning a committed line "退菜".
inline constexpr int OrderGroup = 2;
inline constexpr int AddRight = 2;
inline constexpr int GiftRight = 6;
inline constexpr int ReturnRight = 7;

struct ItemInfo {
    QString name;     // 项目名称
    QString code;     // 项目编号
    QString category; // 项目类别
    QString pinyin;   // 项目拼音
    Money price;      // 项目价格
    Money unitCost;   // 单位成本
    Money stock;      // 当前库存
    bool stockTracked = false; // 参与库存计算 = "是"
};

// Categories offered for ordering: every category but "配料".
QStringList orderCategories(Db& db);

enum class ItemFilter {
    Initial,  // everything but ingredients and the room charge
    Search,   // by pinyin or item number, same exclusions
    Category, // the category combo ("全部" for all)
    Strip,    // the category strip ("全部" for all)
};
std::vector<ItemInfo> itemList(Db& db, ItemFilter filter, const QString& text = {});
std::optional<ItemInfo> readItem(Db& db, const QString& name);

struct StockMode {
    QString mode;          // "点单" or "结帐"
    QString allowNegative; // "是" or "否"
};
StockMode readStockMode(Db& db);

struct Category {
    bool needsStaff = false; // 是否需要服务生 = "需要"
    QString discount;        // 参与打折 written on the row: "否" or "是"
    QString printer;         // 后厨打印机
};
Category readCategory(Db& db, const QString& category);

// Per-unit commission of an item done by a technician, by the technician's grade.
// `found` is false when no commission is set for that item and grade.
Money perUnitCommission(Db& db, const QString& item, const QString& technician, bool* found = nullptr);

// The amounts of a row.
struct RowAmounts {
    Money amount;      // 单价 x 消费数量
    Money stockAmount; // 消费数量 x 单位成本
    Money commission;  // 可退数量 x per-unit commission
};
RowAmounts rowAmounts(Money price, Money quantity, Money unitCost, Money perUnitCommission);

struct NewRow {
    QString tableNo;
    QString mainTag;
    ItemInfo item;
    Money quantity;
    QString technician;
    Money perUnitCommission;
    Category category;
    QDateTime now;
    qint64 tick = 0;
    QString taste;
    // Written "老单" at once: the caller commits the row in the same transaction.
    bool committed = false;
};
// Inserts a "新单" row; returns its ID. A building block of the steps that add
// rows (addRow, the handheld host's lines): no right check, no transaction.
qlonglong insertRow(Db& db, const NewRow& row);
// The same for several rows in one statement; their IDs in the same order.
std::vector<qlonglong> insertRows(Db& db, const std::vector<NewRow>& rows);

// What the ordering window asks before adding: the item, whether a technician
// must be chosen, and whether the quantity goes past a tracked stock estimate
// (the operator confirms that). A refusal when the item cannot be ordered at all:
// a stocked item beyond its stock when 库存减少模式 allows no negative stock, a
// non-stock item beyond what is left of its sold-out estimate on the table.
struct AddCheck {
    ItemInfo item;
    bool needsTechnician = false;
    bool overStock = false;
};
Result<AddCheck> checkAdd(Session& session, const QString& tableNo, const QString& itemName, Money quantity);

struct AddRowRequest {
    QString tableNo;
    QString mainTag;
    QString itemName;
    Money quantity;
    QString technician;             // empty unless the item's category needs one
    bool overStockConfirmed = false; // the operator accepted going past the stock estimate
    AdministratorPassword administratorPassword; // grants "开单" to an operator without it
};
struct AddedRow {
    qlonglong id = 0;
    bool commissionFound = true; // false: a technician with no commission for the item and grade
    bool tableOccupied = false;  // a reserved table became occupied
};
// Needs "开单". Checks the request again and, in one transaction, inserts the row, marks the
// technician busy and turns a reserved table occupied.
Result<AddedRow> addRow(Session& session, const AddRowRequest& request);

// A row of the table as the window needs it.
struct OrderRow {
    qlonglong id = 0;
    QString state;     // 状态
    QString item;
    QString taste;
    Money quantity;
    Money price;
    Money amount;
    QString technician;
    QString discount;
    QString code;
    Money returnable;  // 可退数量
    QString gift;      // 赠单
    QString returned;  // 退菜
    QString newOld;    // 新老
    bool committed() const { return newOld == u"老单"; }
    bool isReturn() const { return returned == u"退菜"; }
    bool isGift() const { return gift == u"是"; }
};
// An item as grids and receipts show it: a gift line is marked "赠".
QString shownItem(const QString& item, bool gift);
std::vector<OrderRow> tableRows(Db& db, const QString& tableNo);
std::optional<OrderRow> readRow(Db& db, qlonglong id);

// A new row's quantity (amount, stock amount and commission follow); a committed
// row or a return row is refused.
struct QuantityRequest {
    qlonglong id = 0;
    Money quantity;
};
Result<void> changeQuantity(Session& session, const QuantityRequest& request);
// Deletes a row not yet committed; a return row is refused.
Result<void> deleteNewRow(Session& session, qlonglong id);

// Needs "赠单". Gift on (金额 0, 赠单 "是") or off (金额 = 单价 x 消费数量, 赠单 "否").
struct GiftRequest {
    qlonglong id = 0;
    bool gift = true;
    AdministratorPassword administratorPassword; // grants "赠单" to an operator without it
};
Result<void> setGift(Session& session, const GiftRequest& request);
// A row's 口味 (on a return row, its reason); a row that is gone is left alone.
struct TasteRequest {
    qlonglong id = 0;
    QString taste;
};
Result<void> setTaste(Session& session, const TasteRequest& request);

// Needs "退菜". Returning part of a committed row: one transaction lowers its
// returnable quantity and appends the negative return row.
struct ReturnRequest {
    qlonglong id = 0;
    Money quantity;
    QString reason;
    QDateTime now;
    qint64 tick = 0;
    AdministratorPassword administratorPassword; // grants "退菜" to an operator without it
};
Result<void> returnRow(Session& session, const ReturnRequest& request);
// Whether a row may be hurried: only a committed row with something left to return.
Result<void> checkHurry(const OrderRow& row);

QStringList tastes(Db& db);
QStringList returnReasons(Db& db);

} // namespace fd::dinein
