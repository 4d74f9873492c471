#pragma once
// Stock of sold items and of their ingredients. One call is one ordered row;
// the caller wraps the rows of one posting in its transaction.
#include "common/money.h"
#include "common/settings.h"

#include <QString>
#include <optional>
#include <vector>

namespace fd {
class Db;
}

namespace fd::stock {

// Lowers the stock of `item` by `quantity` when the item counts stock
// (参与库存计算 "是"), and the stock of its ingredients: by the recipe
// (菜品配料表; an ingredient missing from 服务项目 is created with the negative
// amount) by ByRecipe ("按配料表"), otherwise every "配料" item whose name
// is part of the item's name. A negative quantity gives the stock back exactly.
// Updates are relative to the stored values, so concurrent postings lose nothing.
void stockDeduction(Db& db, const QString& item, Money quantity, SoldOutMethod method);

// The same for several rows at once, in their order, reading the items, the
// recipes and the ingredients once for all of them: a step that commits many
// rows pays a few round trips to the server, not a few per row.
struct Usage {
    QString item;
    Money quantity;
};
void stockDeduction(Db& db, const std::vector<Usage>& rows, SoldOutMethod method);

// Stock changes take turns between stations: call first in a transaction that
// lowers stock, before it writes anything. Two stations lower the same items in
// different orders (their rows, the recipes), which deadlocks on the server;
// SQLite's immediate transactions take turns already.
void lockStock(Db& db);

// ---- sold-out estimates ----
// An item that counts no stock (参与库存计算 not "是") carries in its 当前库存 the
// sold-out estimate ("估清数量"): how many the kitchen can still make. Committed
// orders use it up and returns give it back; from the value "统一估清" offers
// upwards it is unlimited and left alone. The room charge has none.

bool unlimitedSoldOut(Money estimate);

// The item's estimate; nothing when no estimate limits the item (it counts
// stock, is unknown, is the room charge, or its estimate is unlimited).
std::optional<Money> soldOutEstimate(Db& db, const QString& item);

// What is left of the item's estimate for one more line on the table: the
// estimate less what the table ordered of it and has not committed yet.
// Nothing when no estimate limits the item.
std::optional<Money> soldOutLeft(Db& db, const QString& item, const QString& tableNo);

// Lowers the item's estimate by `quantity` (a negative quantity gives it back)
// when it has a limited one. The update carries its condition, so two stations
// never take the same last portion: false, with nothing written, when less than
// `quantity` is left. Call inside the committing transaction.
bool soldOutDeduction(Db& db, const QString& item, Money quantity);

// Gives back, net per dish, the estimates the 消费详细 lines of bill `dailyNo`
// used up. `servedOnly`: only its lines served at a table (a bill's takeout
// lines come with a takeout order, whose own steps count them).
void giveSoldOutBack(Db& db, const QString& dailyNo, bool servedOnly);

// The refusal of a line beyond the estimate, saying where to set it.
QString soldOutRefusal(const QString& item, Money left);

// a x b x c computed exactly and rounded once to four places, halves to even.
Money exactProduct(Money a, Money b, Money c);

} // namespace fd::stock
