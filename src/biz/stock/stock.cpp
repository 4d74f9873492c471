/*
 * Keeps two counts in 服务项目 rows: the stock (当前库存, 库存总额) of items that count stock and of their
 * ingredients, and the sold-out estimate that an uncounted item carries in 当前库存. stockDeduction
 * reads the items, and, depending on the method, either the recipes or every named 配料 item, with
 * one query each, and then lowers each row through lower. Every update is relative to the stored
 * value. soldOutDeduction lowers an estimate with a conditional update, so an estimate that is too
 * short gets nothing written. A name always resolves to its first row by id, in findItems and in
 * limitedEstimate alike. exactProduct and divRoundHalfEven round the ingredient values only once.
 */
#include "stock.h"

#include "biz/basedata/items.h"
#include "data/database.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace fd::stock {

namespace {

using i128 = __int128;

// Turns a UTF-16 literal into a QString, so the Chinese SQL and parameter names can be written as
// u"" literals.
QString s(const char16_t* text) { return QString::fromUtf16(text); }

// Integer division rounded to nearest, with ties going to even; its one caller passes a positive
// den. C++ truncates toward zero, so q moves one step away from zero when the remainder is over
// half of den, or exactly half with q odd. For example, 25/10 gives q 2 and r 5; twice equals den
// and q is even, so the result is 2. 35/10 gives 4, and -35/10 gives -4.
i128 divRoundHalfEven(i128 num, i128 den)
{
    i128 q = num / den;
    const i128 r = num % den;
    if (r == 0)
        return q;
    // Taking |r| lets the same half-of-den test work for negative numerators.
    const i128 twice = (r < 0 ? -r : r) * 2;
    if (twice > den || (twice == den && q % 2 != 0))
        q += num < 0 ? -1 : 1;
    return q;
}

// Lowers one 服务项目 row (by id) by a quantity and a stock value.
void lower(Db& db, qlonglong id, Money quantity, Money value)
{
    // Both columns move relative to what is stored, with null read as 0, so concurrent postings
    // add up. A negative quantity and value raise the stock.
    db.exec(s(u"update 服务项目 set 当前库存=coalesce(当前库存,0)-:数量, 库存总额=coalesce(库存总额,0)-:金额 "
              u"where id=:id"),
            {{s(u"数量"), quantity}, {s(u"金额"), value}, {s(u"id"), id}});
}

// What findItems keeps per name: the row id, its 单位成本, and whether 参与库存计算 reads "是".
struct Stocked {
    qlonglong id = 0;
    Money unitCost;
    bool counts = false;
};

// The first item of each name, as a data-aware edit of the name would take it.
QHash<QString, Stocked> findItems(Db& db, const QStringList& names)
{
    QHash<QString, Stocked> found;
    // listMarks and bindList give each name its own placeholder, so all names are looked up in one
    // query; ordering by id makes the lowest id come first.
    Sql q(db, s(u"select id, 项目名称, 参与库存计算, 单位成本 from 服务项目 where 项目名称 in (") +
                  Sql::listMarks(s(u"n"), names.size()) +
                  s(u") order by id"));
    q.bindList(s(u"n"), names);
    q.exec();
    while (q.next()) {
        const QString name = q.text(s(u"项目名称"));
        // A later row with an already seen name is skipped, so a duplicated name resolves to its
        // lowest id.
        if (!found.contains(name))
            found.insert(name, {q.integer(s(u"id")), q.money(s(u"单位成本")), q.text(s(u"参与库存计算")) == u"是"});
    }
    return found;
}

struct RecipeLine {
    QString ingredient;
    Money use;
};

QHash<QString, std::vector<RecipeLine>> recipes(Db& db, const QStringList& dishes)
{
    QHash<QString, std::vector<RecipeLine>> out;
    Sql q(db, s(u"select 菜品名称, 配料名称, 使用量 from 菜品配料表 where 菜品名称 in (") +
                  Sql::listMarks(s(u"n"), dishes.size()) + u')');
    q.bindList(s(u"n"), dishes);
    q.exec();
    while (q.next())
        out[q.text(s(u"菜品名称"))].push_back({q.text(s(u"配料名称")), q.money(s(u"使用量"))});
    return out;
}

struct Ingredient {
    qlonglong id = 0;
    QString name;
    Money unitCost;
};

// Every "配料" item with a name: an unnamed ingredient is part of no dish's name.
std::vector<Ingredient> namedIngredients(Db& db)
{
    std::vector<Ingredient> out;
    // Reads every 配料 item rather than only the ones the rows name, because the match below is by
    // substring of the sold item's name.
    Sql q(db, s(u"select id, 项目名称, 单位成本 from 服务项目 where 项目类别=:项目类别 order by id"));
    q.bind(s(u"项目类别"), u"配料").exec();
    while (q.next())
        if (QString name = q.text(s(u"项目名称")); !name.isEmpty())
            out.push_back({q.integer(s(u"id")), std::move(name), q.money(s(u"单位成本"))});
    return out;
}

struct Estimate {
    qlonglong id = 0;
    Money count;
};

// The row whose 当前库存 is the item's limited estimate, the same row the
// stock steps take.
std::optional<Estimate> limitedEstimate(Db& db, const QString& item)
{
    // The room charge never has an estimate, whatever its row says.
    if (item == QStringView(basedata::RoomChargeItem))
        return std::nullopt;
    Sql q(db, s(u"select id, 参与库存计算, 当前库存 from 服务项目 where 项目名称=:项目名称 order by id"));
    q.bind(s(u"项目名称"), item).exec();
    // Only the first row by id decides: if it counts stock, the item has no estimate, even when a
    // later row with the same name does not count stock.
    if (!q.next() || q.text(s(u"参与库存计算")) == u"是")
        return std::nullopt;
    const Money count = q.money(s(u"当前库存"));
    // An estimate at or above the unlimited threshold counts as no limit.
    if (unlimitedSoldOut(count))
        return std::nullopt;
    return Estimate{q.integer(s(u"id")), count};
}

} // namespace

// At or above basedata::unlimitedSoldOutCount the estimate is unlimited and never counted down.
bool unlimitedSoldOut(Money estimate)
{
    return estimate >= basedata::unlimitedSoldOutCount();
}

std::optional<Money> soldOutEstimate(Db& db, const QString& item)
{
    const auto e = limitedEstimate(db, item);
    return e ? std::optional<Money>(e->count) : std::nullopt;
}

// Returns the estimate less this table's uncommitted 新单 quantity of the item in 店内消费记录. For
// example, an estimate of 10 with 3 pending gives 7; the result goes negative when more is pending
// than is left.
std::optional<Money> soldOutLeft(Db& db, const QString& item, const QString& tableNo)
{
    const auto estimate = soldOutEstimate(db, item);
    if (!estimate)
        return std::nullopt;
    const Money pending = db.scalarMoney(s(u"select sum(消费数量) from 店内消费记录 where 手牌号=:手牌号 and "
                                           u"消费项目=:消费项目 and 新老=:新老"),
                                         {{s(u"手牌号"), tableNo}, {s(u"消费项目"), item}, {s(u"新老"), u"新单"}});
    return *estimate - pending;
}

bool soldOutDeduction(Db& db, const QString& item, Money quantity)
{
    const auto e = limitedEstimate(db, item);
    // No limited estimate, or a zero quantity, counts as success with nothing written.
    if (!e || quantity.isZero())
        return true;
    // The update rechecks that the row is still below the unlimited value, so an estimate made
    // unlimited in between is not counted down.
    QString sql = s(u"update 服务项目 set 当前库存=coalesce(当前库存,:零)-:数量 where id=:id and coalesce(当前库存,:零)<:无限");
    // Only a deduction needs enough left; a give-back (negative quantity) has no such bound. For
    // example, with 2 stored and a quantity of 3, 2>=3 fails and no row changes.
    if (quantity > Money())
        sql += s(u" and coalesce(当前库存,:零)>=:数量");
    // exec reports the rows changed; exactly one means the estimate was lowered or raised.
    if (db.exec(sql, {{s(u"零"), Money()},
                      {s(u"数量"), quantity},
                      {s(u"id"), e->id},
                      {s(u"无限"), basedata::unlimitedSoldOutCount()}}) == 1)
        return true;
    // Made unlimited by another station in between: nothing to count.
    return !limitedEstimate(db, item);
}

void giveSoldOutBack(Db& db, const QString& dailyNo, bool servedOnly)
{
    // Net per dish: a return line is no second portion to give back.
    QString sql = s(u"select 消费项目,sum(消费数量) as 数量 from 消费详细 where 流水号=:流水号");
    // <> against the empty string also drops lines whose 手牌号 is null, because a comparison with
    // null is never true in SQL.
    if (servedOnly)
        sql += s(u" and 手牌号<>:空");
    Sql t(db, sql + s(u" group by 消费项目"));
    t.bind(s(u"流水号"), dailyNo);
    if (servedOnly)
        t.bind(s(u"空"), QStringLiteral(""));
    t.exec();
    std::vector<std::pair<QString, Money>> lines;
    while (t.next())
        lines.emplace_back(t.text(s(u"消费项目")), t.money(s(u"数量")));
    // Each net quantity is negated so that soldOutDeduction raises the estimate; its boolean
    // result is not used here.
    for (const auto& [item, quantity] : lines)
        soldOutDeduction(db, item, -quantity);
}

QString soldOutRefusal(const QString& item, Money left)
{
    // std::max shows a negative remainder as 0.
    return s(u"%1估清数量不足（剩余%2），请在 库存管理→菜品估清 中设置")
        .arg(item, std::max(left, Money()).toString());
}

// Money values are integers scaled by Money::Scale (S), so the raw triple product carries S³.
// Dividing once by S² brings it back to S with a single half-even rounding, instead of one
// rounding per multiplication.
Money exactProduct(Money a, Money b, Money c)
{
    i128 ab = i128(a.raw()) * b.raw(); // below 2^126: cannot overflow
    i128 abc = 0;
    // Overflow of the full 128-bit product throws MoneyError instead of wrapping.
    if (__builtin_mul_overflow(ab, i128(c.raw()), &abc))
        throw MoneyError(QStringLiteral("数值超出范围"));
    const i128 r = divRoundHalfEven(abc, i128(Money::Scale) * Money::Scale);
    // A rounded result that does not fit Money's 64-bit raw value also throws.
    if (r > std::numeric_limits<std::int64_t>::max() || r < std::numeric_limits<std::int64_t>::min())
        throw MoneyError(QStringLiteral("数值超出范围"));
    return Money::fromRaw(std::int64_t(r));
}

void lockStock(Db& db)
{
    // Locks the whole 服务项目 table through Db::lockTable, so stations that lower items in different
    // orders wait instead of deadlocking.
    db.lockTable(s(u"服务项目"));
}

void stockDeduction(Db& db, const QString& item, Money quantity, SoldOutMethod method)
{
    stockDeduction(db, std::vector<Usage>{{item, quantity}}, method);
}

void stockDeduction(Db& db, const std::vector<Usage>& rows, SoldOutMethod method)
{
    if (rows.empty())
        return;
    // Collects distinct names in first-seen order, for the single findItems query.
    QStringList names;
    for (const Usage& r : rows)
        if (!names.contains(r.item))
            names << r.item;
    QHash<QString, std::vector<RecipeLine>> recipe;
    std::vector<Ingredient> byName;
    // ByRecipe adds the recipe ingredients to the names so their rows come back in the same query.
    // Any other method leaves recipe empty and fills byName instead, so only one of the two
    // ingredient passes below has work to do.
    if (method == SoldOutMethod::ByRecipe) {
        recipe = recipes(db, names);
        for (const auto& lines : std::as_const(recipe))
            for (const RecipeLine& l : lines)
                if (!names.contains(l.ingredient))
                    names << l.ingredient;
    } else {
        byName = namedIngredients(db);
    }
    QHash<QString, Stocked> items = findItems(db, names);
    for (const Usage& r : rows) {
        // The sold item itself is lowered only when its first row counts stock, with a value of
        // unitCost × quantity.
        if (const auto it = items.constFind(r.item); it != items.cend() && it->counts)
            lower(db, it->id, r.quantity, it->unitCost * r.quantity);
        for (const RecipeLine& l : recipe.value(r.item)) {
            // For example, a use of 0.2 per portion with 3 portions gives 0.6.
            const Money used = l.use * r.quantity;
            if (const auto ing = items.constFind(l.ingredient); ing != items.cend()) {
                // Ingredients found by name are lowered whether or not they count stock, and their
                // value comes from exactProduct.
                lower(db, ing->id, used, exactProduct(ing->unitCost, l.use, r.quantity));
                continue;
            }
            // An ingredient nobody entered yet: it appears with what was used of it.
            const qlonglong id = db.scalar(s(u"insert into 服务项目 (项目名称, 当前库存, 库存总额) "
                                             u"values (:项目名称, :当前库存, :库存总额) returning id"),
                                           {{s(u"项目名称"), l.ingredient}, {s(u"当前库存"), -used}, {s(u"库存总额"), Money()}})
                                     .toLongLong();
            // The new row goes into items with zero cost, so later rows in the same call lower
            // that row instead of inserting another one.
            items.insert(l.ingredient, {id, Money(), false});
        }
        for (const Ingredient& h : byName)
            if (r.item.contains(h.name))
                lower(db, h.id, r.quantity, h.unitCost * r.quantity);
    }
}

} // namespace fd::stock
