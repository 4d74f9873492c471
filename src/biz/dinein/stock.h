#pragma once
// Stock of sold items and of their ingredients. One call is one ordered row;
// the caller wraps the rows of one posting in its transaction.
#include "common/money.h"

#include <QString>

namespace fd {
class Db;
}

namespace fd::dinein {

inline constexpr char16_t ByRecipe[] = u"按配料表";
inline constexpr char16_t ByName[] = u"按菜品名称";

// Lowers the stock of `item` by `quantity` when the item counts stock
// (参与库存计算 "是"), and the stock of its ingredients: by the recipe
// (菜品配料表; an ingredient missing from 服务项目 is created with the negative
// amount) when `method` is "按配料表", otherwise every "配料" item whose name is
// part of the item's name. A negative quantity gives the stock back exactly.
// Updates are relative to the stored values, so concurrent postings lose nothing.
void stockDeduction(Db& db, const QString& item, Money quantity, const QString& method);

// Stock changes take turns between stations: call first in a transaction that
// lowers stock, before it writes anything. Two stations lower the same items in
// different orders (their rows, the recipes), which deadlocks on the server;
// SQLite's immediate transactions take turns already.
void lockStock(Db& db);

// a x b x c computed exactly and rounded once to four places, halves to even.
Money exactProduct(Money a, Money b, Money c);

} // namespace fd::dinein
