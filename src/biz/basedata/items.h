#pragma once
// The menu: categories, items and their numbers, the item editor's rules, the
// recipe of a dish and the sold-out counts of items that carry no stock.
#include "common/money.h"
#include "common/result.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

namespace fd {
class Session;
}

namespace fd::basedata {

// The item that stands for the time charge of a room; never listed or edited here.
inline constexpr char16_t RoomChargeItem[] = u"房间费";
// The category of ingredients (recipes, the ingredient sold-out list).
inline constexpr char16_t IngredientCategory[] = u"配料";

// ---- categories (美容类别) ----

struct Category {
    QString name;           // 类别
    QString discount;       // 是否参与打折 "是"/"否"
    QString kitchenPrinter; // 后厨打印机
    QString needsWaiter;    // 是否需要服务生 "不需要"/"需要"
};

std::vector<Category> categories(Session& s);
QStringList categoryNames(Session& s);
// Adds (original empty) or rewrites the category named `original`.
Result<void> saveCategory(Session& s, const QString& original, const Category& c);
Result<void> deleteCategory(Session& s, const QString& name);

// ---- items (服务项目) ----

struct Item {
    qlonglong id = 0;
    QString name, code, category, description, pinyin, unit, stockFlag;
    Money price, commission, cost, stock, stockValue;
    bool stocked() const { return stockFlag == u"是"; }
};

// The item list of the base-data window. Every value is bound; an empty
// category means all, and the room charge is left out only of the plain list
// (the searches show it).
struct ItemFilter {
    QString category;
    QString pinyin; // searched with like, wrapped in %
    QString code;
};
std::vector<Item> items(Session& s, const ItemFilter& f = {});
std::optional<Item> item(Session& s, qlonglong id);
std::optional<Item> itemByName(Session& s, const QString& name);

// The lowest free four-digit number, from "0001".
QString nextFreeItemCode(Session& s);

struct ItemRequest {
    qlonglong id = 0; // 0: a new item
    QString category, name, code, description, unit;
    std::optional<Money> price; // nothing: the price was left empty
    Money cost;
    bool stocked = false;      // the "参与库存计算" box
    bool refuseRoomCharge = true; // "保存并关闭" refuses the reserved name, "保存并新建" does not
};
// Checks the editor's rules and writes the row; the pinyin code follows the name.
Result<qlonglong> saveItem(Session& s, const ItemRequest& r);
Result<void> deleteItem(Session& s, qlonglong id);
// "编辑"/"添加" of the item list refuse the reserved item.
Result<void> checkEditable(const QString& name);

// Whether "参与库存计算" may be ticked or unticked for the stored row: refused
// while the row holds a count.
Result<void> stockFlagChange(const Item& stored, bool stocked);
// Whether the stored row holds a count that keeps its "参与库存计算" as it is:
// any stock, or a sold-out estimate other than 0 and the unlimited one.
bool holdsStock(const Item& stored);

// Item numbers for the handheld terminals.
void clearItemCodes(Session& s);
bool hasUnnumberedItems(Session& s);
// Gives every item without a number the lowest free number, in one transaction;
// returns how many were numbered.
int numberEmptyItemCodes(Session& s);

// ---- recipes (菜品配料表) ----

struct RecipeLine {
    qlonglong id = 0;
    QString dish, ingredient, unit;
    Money quantity;
};
std::vector<RecipeLine> recipe(Session& s, const QString& dish);
std::vector<Item> ingredients(Session& s);
Result<void> addRecipeLine(Session& s, const QString& dish, const QString& ingredient);
void setRecipeQuantity(Session& s, qlonglong id, Money quantity);
void removeRecipeLine(Session& s, qlonglong id);

// ---- sold-out counts ----

// The value "统一估清" offers: unlimited, within the stored numbers' range.
inline constexpr char16_t UnlimitedSoldOut[] = u"99999999";
Money unlimitedSoldOutCount();

// Non-stock items other than the room charge, searched by pinyin or number.
std::vector<Item> soldOutItems(Session& s, const QString& search = {});
// The single-item window; refused for stocked items.
Result<void> setSoldOut(Session& s, const QString& name, Money count);
// Sets every non-stock item (not the room charge) to `count`; returns the rows.
int uniformSoldOut(Session& s, Money count);
// Every ingredient, stocked or not.
int uniformIngredientSoldOut(Session& s, Money count);
// The counts edited in a grid, written in one transaction.
void saveSoldOutCounts(Session& s, const std::vector<std::pair<qlonglong, Money>>& counts);

// ---- menu spreadsheet ----

// The columns of the export and, in the same order, of the import.
QStringList menuColumns();
// The rows of the item list as they are exported (display texts).
std::vector<QVariantList> menuRows(const std::vector<Item>& list);
// Checks every row (from the second, to the first blank name) and inserts them
// all in one transaction, or none. Refused naming row and column; gives the
// number imported.
Result<int> importMenu(Session& s, const std::vector<QStringList>& rows);

} // namespace fd::basedata
