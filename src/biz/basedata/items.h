#pragma once
// The menu: categories, items and their numbers, the item editor's rules, the
// recipe of a dish and the sold-out counts of items that carry no stock.
#include "common/money.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

namespace fd {
class Db;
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

std::vector<Category> categories(Db& db);
QStringList categoryNames(Db& db);
// Adds (original empty) or rewrites the category named `original`.
// Returns the refusal text, empty when saved.
QString saveCategory(Db& db, const QString& original, const Category& c);
QString deleteCategory(Db& db, const QString& name);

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
std::vector<Item> items(Db& db, const ItemFilter& f = {});
std::optional<Item> item(Db& db, qlonglong id);
std::optional<Item> itemByName(Db& db, const QString& name);

// The lowest free four-digit number, from "0001".
QString nextFreeItemCode(Db& db);

struct ItemRequest {
    qlonglong id = 0; // 0: a new item
    QString category, name, code, description, unit;
    std::optional<Money> price; // nothing: the price was left empty
    Money cost;
    bool stocked = false;      // the "参与库存计算" box
    bool refuseRoomCharge = true; // "保存并关闭" refuses the reserved name, "保存并新建" does not
};
struct ItemSaved {
    QString refusal; // empty when saved
    qlonglong id = 0;
};
// Checks the editor's rules and writes the row; the pinyin code follows the name.
ItemSaved saveItem(Db& db, const ItemRequest& r);
QString deleteItem(Db& db, qlonglong id);
// "编辑"/"添加" of the item list refuse the reserved item.
QString checkEditable(const QString& name);

// Refusal of a tick or untick of "参与库存计算" for the stored row; empty when allowed.
QString stockFlagChange(const Item& stored, bool stocked);

// Item numbers for the handheld terminals.
void clearItemCodes(Db& db);
bool hasUnnumberedItems(Db& db);
// Gives every item without a number the lowest free number, in one transaction;
// returns how many were numbered.
int numberEmptyItemCodes(Db& db);

// ---- recipes (菜品配料表) ----

struct RecipeLine {
    qlonglong id = 0;
    QString dish, ingredient, unit;
    Money quantity;
};
std::vector<RecipeLine> recipe(Db& db, const QString& dish);
std::vector<Item> ingredients(Db& db);
QString addRecipeLine(Db& db, const QString& dish, const QString& ingredient);
void setRecipeQuantity(Db& db, qlonglong id, Money quantity);
void removeRecipeLine(Db& db, qlonglong id);

// ---- sold-out counts ----

// The value "统一估清" offers: unlimited, within the stored numbers' range.
inline constexpr char16_t UnlimitedSoldOut[] = u"99999999";

// Non-stock items other than the room charge, searched by pinyin or number.
std::vector<Item> soldOutItems(Db& db, const QString& search = {});
// The single-item window; refused for stocked items.
QString setSoldOut(Db& db, const QString& name, Money count);
// Sets every non-stock item (not the room charge) to `count`; returns the rows.
int uniformSoldOut(Db& db, Money count);
// Every ingredient, stocked or not.
int uniformIngredientSoldOut(Db& db, Money count);
// The counts edited in a grid, written in one transaction.
void saveSoldOutCounts(Db& db, const std::vector<std::pair<qlonglong, Money>>& counts);

// ---- menu spreadsheet ----

// The columns of the export and, in the same order, of the import.
QStringList menuColumns();
// The rows of the item list as they are exported (display texts).
std::vector<QVariantList> menuRows(const std::vector<Item>& list);
// Checks every row (from the second, to the first blank name) and inserts them
// all in one transaction, or none. Returns the refusal naming row and column,
// or the number imported.
struct ImportOutcome {
    QString refusal;
    int imported = 0;
};
ImportOutcome importMenu(Db& db, const std::vector<QStringList>& rows);

} // namespace fd::basedata
