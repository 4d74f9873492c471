#pragma once
// Purchase, return and loss documents: saving one (header, lines, stock, cost
// and the cash-flow row) and deleting one, each in one transaction; paying a
// supplier document. The number is taken inside the saving transaction, behind
// a unique index, so two workstations never take the same one.
#include "common/money.h"
#include "common/result.h"
#include "cost.h"

#include <QDate>
#include <QString>
#include <vector>

namespace fd {
class Db;
class Session;
}

namespace fd::inventory {

enum class DocKind { Purchase, Return, Loss };

// 单据类型 of a purchase and a return in 采购进货主表.
inline constexpr char16_t PurchaseType[] = u"进货";
inline constexpr char16_t ReturnType[] = u"退货";
inline constexpr char16_t IngredientCategory[] = u"配料";

struct DocLine {
    QString code; // 项目编码 (purchase lines)
    QString item; // 项目名称
    Money unitCost;
    Money quantity;
    // 金额 is always 数量 x 单位成本.
    Money amount() const { return quantity * unitCost; }
};

struct DocumentRequest {
    DocKind kind = DocKind::Purchase;
    QDate date;       // 填表日期
    QString handler;  // 经手员工
    QString supplier; // purchases and returns
    QString note;     // 采购备注 / 报损备注
    Money settled;    // 实付货款 (purchase) or 实收帐款 (return); not used by a loss
    std::vector<DocLine> lines;
};

struct SavedDocument {
    QString number;    // 货单编号: prefix + auxiliary number
    QString auxNumber; // 货单辅助编号
    Money total;       // 应付货款 / 应收帐款 / 报损金额
};

// "JH", "TH", "BS".
QString prefix(DocKind kind);

// The auxiliary number the next document of this kind would get today: today
// as yyyymmdd and the day's largest count + 1, two digits at least (the count
// widens after 99). A purchase follows returns of the day too. Shown when a
// window opens; the saved number is taken again inside the save.
QString nextAuxNumber(Session& s, DocKind kind);
QString nextAuxNumber(Db& db, DocKind kind, const QDate& today);

// Saves the document in one transaction. A purchase line for an item that is
// not on the menu stops it before anything is written; a return or loss that
// takes more than is on hand is refused unless 库存减少模式.允许负数 is "是".
Result<SavedDocument> saveDocument(Session& s, const DocumentRequest& r);

// Deletes a purchase or return of 采购进货主表 in one transaction, with its
// lines and cash-flow row, taking the stock of its items that count stock
// (参与库存计算 "是") back out (purchase) or in (return). Ingredients that do
// not count stock keep what the purchase brought.
Result<void> deleteDocument(Session& s, const QString& number);

// What is still open on a supplier document.
struct DocumentAccount {
    QString number;
    QString type;     // "进货" or "退货"
    QString supplier;
    Money due;        // 应付货款 or 应收帐款
    Money settled;    // 实付货款 or 实收帐款
    Money open() const { return due - settled; }
};
Result<DocumentAccount> documentAccount(Session& s, const QString& number);

// Adds a payment to the document's paid (purchase) or received (return) amount.
Result<void> payDocument(Session& s, const QString& number, Money amount);

// Texts.
inline constexpr char16_t MissingItemSuffix[] = u"没有在商品资料里设置，不能入库,请打开基础资料设置进行菜品设置";
inline constexpr char16_t DocumentGone[] = u"该单据已被删除";
inline constexpr char16_t NoRightText[] = u"该操作员没有该权限";

} // namespace fd::inventory
