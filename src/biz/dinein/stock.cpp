/*
 * Lowers stock in 服务项目 for one ordered row: the item itself through findItem and lower, then its
 * ingredients by recipe or by name. Every update subtracts from the stored values, with coalesce
 * treating null as zero. exactProduct gives a recipe line's stock value with a single rounding,
 * and lockStock takes the table lock that callers need before lowering stock.
 */
#include "stock.h"

#include "data/database.h"

#include <limits>
#include <optional>
#include <vector>

namespace fd::dinein {

namespace {

using i128 = __int128;

QString s(const char16_t* text) { return QString::fromUtf16(text); }

// C++ division truncates toward zero, so q is the truncated quotient. It moves one step away from
// zero when twice the remainder exceeds den, or equals it and q is odd. With den 2: 5 gives 2, 7
// gives 4, -5 gives -2. This relies on den being positive.
i128 divRoundHalfEven(i128 num, i128 den)
{
    i128 q = num / den;
    const i128 r = num % den;
    if (r == 0)
        return q;
    const i128 twice = (r < 0 ? -r : r) * 2;
    if (twice > den || (twice == den && q % 2 != 0))
        q += num < 0 ? -1 : 1;
    return q;
}

// Lowers one 服务项目 row (by id) by a quantity and a stock value.
void lower(Db& db, qlonglong id, Money quantity, Money value)
{
    db.exec(s(u"update 服务项目 set 当前库存=coalesce(当前库存,0)-:数量, 库存总额=coalesce(库存总额,0)-:金额 "
              u"where id=:id"),
            {{s(u"数量"), quantity}, {s(u"金额"), value}, {s(u"id"), id}});
}

struct Stocked {
    qlonglong id = 0;
    Money unitCost;
    bool counts = false;
};

// The first item of that name, as a data-aware edit of the name would take it.
std::optional<Stocked> findItem(Db& db, const QString& name)
{
    // Ordering by id means that, among items sharing a name, the lowest id is the one lowered.
    Sql q(db, s(u"select id, 参与库存计算, 单位成本 from 服务项目 where 项目名称=:项目名称 order by id"));
    q.bind(s(u"项目名称"), name).exec();
    if (!q.next())
        return std::nullopt;
    return Stocked{q.integer(s(u"id")), q.money(s(u"单位成本")), q.text(s(u"参与库存计算")) == u"是"};
}

void byRecipe(Db& db, const QString& item, Money quantity)
{
    struct Line {
        QString ingredient;
        Money use;
    };
    std::vector<Line> lines;
    {
        Sql q(db, s(u"select 配料名称, 使用量 from 菜品配料表 where 菜品名称=:菜品名称"));
        q.bind(s(u"菜品名称"), item).exec();
        while (q.next())
            lines.push_back({q.text(s(u"配料名称")), q.money(s(u"使用量"))});
    }
    for (const Line& l : lines) {
        // The quantity uses two-factor Money multiplication, while the value goes through
        // exactProduct, so unit cost, use and quantity are rounded once together.
        const Money used = l.use * quantity;
        if (const auto ing = findItem(db, l.ingredient)) {
            lower(db, ing->id, used, exactProduct(ing->unitCost, l.use, quantity));
            continue;
        }
        // An ingredient nobody entered yet: it appears with what was used of it.
        db.exec(s(u"insert into 服务项目 (项目名称, 当前库存, 库存总额) values (:项目名称, :当前库存, :库存总额)"),
                {{s(u"项目名称"), l.ingredient}, {s(u"当前库存"), -used}, {s(u"库存总额"), Money()}});
    }
}

void byName(Db& db, const QString& item, Money quantity)
{
    std::vector<Stocked> hits;
    {
        Sql q(db, s(u"select id, 项目名称, 单位成本 from 服务项目 where 项目类别=:项目类别 order by id"));
        q.bind(s(u"项目类别"), u"配料").exec();
        while (q.next()) {
            const QString name = q.text(s(u"项目名称"));
            // An unnamed ingredient is part of no dish's name.
            if (!name.isEmpty() && item.contains(name))
                hits.push_back({q.integer(s(u"id")), q.money(s(u"单位成本")), true});
        }
    }
    for (const Stocked& h : hits)
        lower(db, h.id, quantity, h.unitCost * quantity);
}

} // namespace

Money exactProduct(Money a, Money b, Money c)
{
    // Each raw value fits in 64 bits, so a product of two stays below 2^126; only the third
    // multiplication needs the overflow check.
    i128 ab = i128(a.raw()) * b.raw(); // below 2^126: cannot overflow
    i128 abc = 0;
    if (__builtin_mul_overflow(ab, i128(c.raw()), &abc))
        throw MoneyError(QStringLiteral("数值超出范围"));
    // Each raw value carries one Scale factor, so the triple product carries three and is divided
    // by Scale twice. At four places: 2 × 0.5 × 3 is raw 20000 × 5000 × 30000 = 3e12, divided by
    // 1e8 gives 30000, that is 3.0000.
    const i128 r = divRoundHalfEven(abc, i128(Money::Scale) * Money::Scale);
    if (r > std::numeric_limits<std::int64_t>::max() || r < std::numeric_limits<std::int64_t>::min())
        throw MoneyError(QStringLiteral("数值超出范围"));
    return Money::fromRaw(std::int64_t(r));
}

void lockStock(Db& db)
{
    db.lockTable(s(u"服务项目"));
}

void stockDeduction(Db& db, const QString& item, Money quantity, const QString& method)
{
    // The item's own stock moves only when it counts stock, but its ingredients are lowered either
    // way. Any method other than ByRecipe falls to byName.
    if (const auto it = findItem(db, item); it && it->counts)
        lower(db, it->id, quantity, it->unitCost * quantity);
    if (method == QStringView(ByRecipe))
        byRecipe(db, item, quantity);
    else
        byName(db, item, quantity);
}

} // namespace fd::dinein
