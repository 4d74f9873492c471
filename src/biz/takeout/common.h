#pragma once
// Helpers the takeout steps share: the stored lines of an order and the stock
// they took.
#include "common/money.h"

#include <QString>
#include <vector>

namespace fd {
class Db;
class Session;
}

namespace fd::takeout {

inline QString s(const char16_t* text) { return QString::fromUtf16(text); }

// A 消费详细 line of a stored order.
struct StoredLine {
    QString item;   // 消费项目
    QString taste;  // 口味
    Money price;    // 单价
    Money quantity; // 消费数量
    Money amount;   // 金额
};
std::vector<StoredLine> storedLines(Db& db, const QString& orderNo);

// Takeout lines lower stock as the dine-in commit does: unless 库存减少模式 says
// "结帐".
bool deductsStock(Db& db);

// Gives back the stock the order's stored lines took: the exact inverse of
// their deduction. Call inside the step's transaction, after stock::lockStock.
void giveStockBack(Session& session, Db& db, const QString& orderNo);

// Gives back what the order's stored lines used up of their sold-out
// estimates. Unlike the stock, the estimates are counted whatever 库存减少模式
// says; call inside the step's transaction, after stock::lockStock.
void giveEstimatesBack(Db& db, const QString& orderNo);

} // namespace fd::takeout
