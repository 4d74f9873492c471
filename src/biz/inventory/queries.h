#pragma once
// What the purchasing windows list: item pickers, the documents of a period,
// the stock list, suppliers and the supplier documents. Every value is bound.
#include "biz/basedata/items.h"
#include "common/money.h"
#include "common/result.h"
#include "documents.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace fd::inventory {

using basedata::Item;

// 用户 of every operator, for the "经手员工" combos.
QStringList operatorNames(Session& s);

// ---- pickers ----

// Purchase search: stocked items and ingredients whose code or pinyin holds
// the text.
std::vector<Item> purchaseCandidates(Session& s, const QString& text);
// Return and loss pickers: "配料" first, then the categories of stocked items;
// the products of a category ("配料": every ingredient; else stocked ones).
QStringList pickerCategories(Session& s);
QStringList pickerProducts(Session& s, const QString& category);
std::optional<Item> itemByName(Session& s, const QString& name);
// Every item name, "全部" first (the line query's item filter).
QStringList itemFilterNames(Session& s);

// ---- documents of a period ----

struct DocumentRow {
    QString number, auxNumber, type, supplier, handler, note;
    QDateTime date;
    Money due, paid, receivable, received; // 应付货款, 实付货款, 应收帐款, 实收帐款 (loss: 报损金额 in due)
};
struct LineRow {
    QString number, item;
    QDateTime date;
    Money unitCost, quantity, amount;
};

// Purchase queries list every document of 采购进货主表 (as they always have);
// return queries only the returns.
std::vector<DocumentRow> documents(Session& s, DocKind kind, const QDate& from, const QDate& to);
// Lines of the period; an item other than "全部" (or empty) narrows them.
std::vector<LineRow> lines(Session& s, DocKind kind, const QDate& from, const QDate& to, const QString& item = {});

// Supplier documents ("往来帐务"): optional period and supplier.
struct AccountFilter {
    std::optional<std::pair<QDate, QDate>> period;
    std::optional<QString> supplier;
};
std::vector<DocumentRow> supplierDocuments(Session& s, const AccountFilter& f);

// ---- stock list ----

enum class StockScope { All, Category, Item };
struct StockQuery {
    StockScope scope = StockScope::All;
    QString category;
    QString item;
    bool onlyStocked = false; // "只显示参与库存计算的商品"
};
// Items with stock other than 0, never the room charge. An empty category or
// item name is refused with what to fill in.
Result<std::vector<Item>> stockList(Session& s, const StockQuery& r);
// The first non-ingredient whose pinyin holds the text; empty when none.
QString itemByPinyin(Session& s, const QString& pinyin);
// The columns of the stock list and its rows, for the grid and the export.
QStringList stockColumns();
std::vector<QStringList> stockRows(const std::vector<Item>& items);
// Writes the rows to a spreadsheet (.xlsx or .csv by the name); a file that
// cannot be written is refused with the reason.
Result<void> exportStock(const std::vector<Item>& items, const QString& path);

// ---- suppliers (供货商信息) ----

struct Supplier {
    qlonglong id = 0; // 0: a new one
    QString code, name, contact, phone, address, note;
};
// An empty text lists all; otherwise 单位全称 holding it.
std::vector<Supplier> suppliers(Session& s, const QString& name = {});
QStringList supplierNames(Session& s);
Result<qlonglong> saveSupplier(Session& s, const Supplier& r);
Result<void> deleteSupplier(Session& s, qlonglong id);

} // namespace fd::inventory
