#pragma once
// Moving-average cost of a stocked item. Pure arithmetic on Money: each
// quotient and each product is rounded once to four places, halves to even.
#include "common/money.h"

namespace fd::inventory {

// What 服务项目 holds for a stocked item.
struct StockState {
    Money stock;    // 当前库存
    Money value;    // 库存总额
    Money unitCost; // 单位成本
    friend bool operator==(const StockState&, const StockState&) = default;
};

// Goods in (a purchase, or a deleted return): quantity `q` worth `amount`.
// The unit cost becomes (value + amount) / (stock + q); when nothing is left
// on hand it is the line's own cost. The value is unit cost x new stock.
StockState receive(const StockState& s, Money q, Money amount, Money lineCost);

// Goods out at their document value (a return, or a deleted purchase): the
// mirror of receive.
StockState issue(const StockState& s, Money q, Money amount, Money lineCost);

// A loss (or, with a negative quantity, a surplus): the unit cost stays, the
// value follows the new stock.
StockState writeOff(const StockState& s, Money q);

} // namespace fd::inventory
