/*
 * Each function applies one stock movement to a StockState and returns the new state; issue is
 * receive with the quantity and amount negated.
 */
#include "cost.h"

namespace fd::inventory {

StockState receive(const StockState& s, Money q, Money amount, Money lineCost)
{
    const Money stock = s.stock + q;
    // Stock 10 worth 50, receiving 10 worth 70: cost 120 / 20 = 6.
    const Money cost = stock.isZero() ? lineCost : (s.value + amount) / stock;
    return {stock, cost * stock, cost};
}

StockState issue(const StockState& s, Money q, Money amount, Money lineCost)
{
    return receive(s, -q, -amount, lineCost);
}

StockState writeOff(const StockState& s, Money q)
{
    const Money stock = s.stock - q;
    return {stock, s.unitCost * stock, s.unitCost};
}

} // namespace fd::inventory
