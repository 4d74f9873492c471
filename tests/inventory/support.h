/*
 * Helpers for inventory tests that seed a venue's database with items, read an item's stock
 * figures back and build document requests. addItem writes an item row, stockOf reads back the
 * stock, value and unit cost of a named item, and st builds the expected triple in the same order
 * so tests can compare the two with EXPECT_EQ. doc assembles a DocumentRequest with a fixed
 * handler, supplier and note. PrintTo lets gtest print a StockState when a comparison fails.
 */
#pragma once
// A venue with stocked goods, and the document requests the windows hand over.
#include "biz/inventory/cost.h"
#include "biz/inventory/documents.h"
#include "data/database.h"
#include "support/printers.h"
#include "support/venue.h"

#include <ostream>

namespace invtest {

using fdtest::m;
using fdtest::q;

inline void addItem(fd::Db& db, const char16_t* name, const char16_t* category, const char16_t* counts,
                    const char16_t* stock = u"0", const char16_t* value = u"0", const char16_t* cost = u"0",
                    const char16_t* code = u"", const char16_t* pinyin = u"")
{
    // The price is always 10, whatever the caller passes. Stock, value and cost default to "0",
    // and code and pinyin default to empty. counts is stored exactly as given; the tests pass u"是"
    // or u"否".
    db.exec(q(u"insert into 服务项目 (项目名称, 项目编号, 项目拼音, 项目类别, 项目价格, 参与库存计算, 单位成本, 当前库存, "
              u"库存总额) values (:名称, :编号, :拼音, :类别, :价格, :计算, :成本, :库存, :总额)"),
            {{q(u"名称"), q(name)},
             {q(u"编号"), q(code)},
             {q(u"拼音"), q(pinyin)},
             {q(u"类别"), q(category)},
             {q(u"价格"), m(u"10")},
             {q(u"计算"), q(counts)},
             {q(u"成本"), m(cost)},
             {q(u"库存"), m(stock)},
             {q(u"总额"), m(value)}});
}

inline fd::inventory::StockState stockOf(fd::Db& db, const char16_t* name)
{
    fd::Sql s(db, q(u"select 当前库存, 库存总额, 单位成本 from 服务项目 where 项目名称=:n"));
    s.bind(q(u"n"), q(name)).exec();
    // If no item has that name, the result is a default-constructed StockState, so a comparison
    // with st(...) fails rather than reading a missing row.
    if (!s.next())
        return {};
    // The order stock, value, unit cost matches the order st uses to build the expected value.
    return {s.money(q(u"当前库存")), s.money(q(u"库存总额")), s.money(q(u"单位成本"))};
}

inline fd::inventory::StockState st(const char16_t* stock, const char16_t* value, const char16_t* cost)
{
    return {m(stock), m(value), m(cost)};
}

struct L {
    const char16_t* item;
    const char16_t* quantity;
    const char16_t* cost;
};

inline fd::inventory::DocumentRequest doc(fd::inventory::DocKind kind, std::initializer_list<L> lines,
                                          const char16_t* settled = u"0")
{
    fd::inventory::DocumentRequest r;
    r.kind = kind;
    // The date comes from the venue's fixed default clock, not from today, so the document's date
    // is the same on every run.
    r.date = fdtest::Venue::DefaultNow.date();
    r.handler = q(u"admin");
    r.supplier = q(u"好运食品");
    r.note = q(u"备注");
    r.settled = m(settled);
    for (const L& l : lines)
        r.lines.push_back({{}, q(l.item), m(l.cost), m(l.quantity)});
    return r;
}

// Runs UTF-8 SQL and returns the first value as a long long.
inline long long count(fd::Db& db, const char* sql)
{
    return db.scalar(QString::fromUtf8(sql)).toLongLong();
}

} // namespace invtest

namespace fd::inventory {
// PrintTo is declared in fd::inventory so gtest finds it by argument-dependent lookup.
inline void PrintTo(const StockState& s, std::ostream* os)
{
    *os << "{stock " << s.stock.toString().toStdString() << ", value " << s.value.toString().toStdString()
        << ", cost " << s.unitCost.toString().toStdString() << "}";
}
} // namespace fd::inventory
