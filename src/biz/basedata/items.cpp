/*
 * Keeps the venue's base data: categories in 美容类别, items in 服务项目, recipe lines in 菜品配料表, sold-out
 * estimates, and a menu spreadsheet exported and imported through the same column set. Every item
 * query selects ItemColumns and turns rows into Items with readItem, so results look the same
 * whichever call made them. 当前库存 plays two parts: for an item whose 参与库存计算 is 是 it is counted
 * stock, changed by documents and sales; for any other item it is the kitchen's estimate, where
 * unlimitedSoldOutCount() means no limit. Price and estimate changes are journalled to the audit
 * chain inside the same transaction as the write. The reserved RoomChargeItem is kept out of
 * listings, estimate updates and deletion.
 */
#include "items.h"
#include "biz/audit/audit.h"
#include "common/pinyin.h"
#include "biz/session.h"
#include "data/database.h"
#include "print/escposlink.h"
#include "refusal.h"

#include <QSet>

namespace fd::basedata {

namespace {

// The column order matches menuColumns(), and the trailing space lets callers append a where
// clause directly.
const QString ItemColumns = QStringLiteral(
    "select 项目名称,项目编号,项目类别,项目价格,项目描述,提成,参与库存计算,单位成本,项目拼音,当前库存,库存总额,计量单位,id "
    "from 服务项目 ");

// Reads by column name, so the query must have selected every column of ItemColumns, in any order.
Item readItem(const Sql& q)
{
    Item i;
    i.id = q.integer(QStringLiteral("id"));
    i.name = q.text(QStringLiteral("项目名称"));
    i.code = q.text(QStringLiteral("项目编号"));
    i.category = q.text(QStringLiteral("项目类别"));
    i.description = q.text(QStringLiteral("项目描述"));
    i.pinyin = q.text(QStringLiteral("项目拼音"));
    i.unit = q.text(QStringLiteral("计量单位"));
    i.stockFlag = q.text(QStringLiteral("参与库存计算"));
    i.price = q.money(QStringLiteral("项目价格"));
    i.commission = q.money(QStringLiteral("提成"));
    i.cost = q.money(QStringLiteral("单位成本"));
    i.stock = q.money(QStringLiteral("当前库存"));
    i.stockValue = q.money(QStringLiteral("库存总额"));
    return i;
}

std::vector<Item> readItems(Sql& q)
{
    std::vector<Item> out;
    while (q.next())
        out.push_back(readItem(q));
    return out;
}

// exceptId leaves the edited row out of the count, so saving an item under its own code is not a
// clash.
bool codeTaken(Db& db, const QString& code, qlonglong exceptId = 0)
{
    return db.scalar(QStringLiteral("select count(*) from 服务项目 where 项目编号=:项目编号 and id<>:id"),
                     {{QStringLiteral("项目编号"), code}, {QStringLiteral("id"), exceptId}})
               .toLongLong() > 0;
}

bool nameTaken(Db& db, const QString& name, qlonglong exceptId = 0)
{
    return db.scalar(QStringLiteral("select count(*) from 服务项目 where 项目名称=:项目名称 and id<>:id"),
                     {{QStringLiteral("项目名称"), name}, {QStringLiteral("id"), exceptId}})
               .toLongLong() > 0;
}

// Pads to at least four digits: 7 gives "0007", while 12345 stays "12345".
QString fourDigits(int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

// Scans upward from `from` for a number no item holds.
int freeCodeFrom(Db& db, int from)
{
    int n = from;
    // One count query per candidate against the padded text only: with 0001 to 0003 taken, from 1
    // returns 4.
    while (codeTaken(db, fourDigits(n)))
        ++n;
    return n;
}

// A null flag counts as not stocked; every caller binds :参与库存计算 to 否.
const QString NonStock = QStringLiteral("(参与库存计算=:参与库存计算 or 参与库存计算 is null)");

} // namespace

// ---- categories ----

std::vector<Category> categories(Session& s)
{
    Db& db = s.venue();
    // select * read by column name; rows come back in whatever order the database gives.
    Sql q(db, QStringLiteral("select * from 美容类别"));
    q.exec();
    std::vector<Category> out;
    while (q.next())
        out.push_back({q.text(QStringLiteral("类别")), q.text(QStringLiteral("是否参与打折")),
                       q.text(QStringLiteral("后厨打印机")), q.text(QStringLiteral("是否需要服务生"))});
    return out;
}

QStringList categoryNames(Session& s) { return s.venue().texts(QStringLiteral("select 类别 from 美容类别")); }

// An empty `original` means a new category; otherwise the row named `original` is updated,
// possibly renamed.
Result<void> saveCategory(Session& s, const QString& original, const Category& c)
{
    if (!s.hasRight(1, 1))
        return noRight();
    Db& db = s.venue();
    if (c.needsWaiter.isEmpty())
        return refused(QStringLiteral("请选择是否需要服务生！！"));
    if (c.name.trimmed().isEmpty())
        return refused(QStringLiteral("类别名称不能为空"));
    // The ingredient category's name is fixed because ingredients() and uniformIngredientSoldOut()
    // find ingredients by that name.
    if (original == IngredientCategory && c.name != original)
        return refused(QStringLiteral("该类别不允许修改名称"));
    if (const Result<void> name = print::checkEscposName(c.kitchenPrinter); !name)
        return name.refusal();
    // The original name is excluded, so saving a category under its unchanged name is not a clash.
    const bool clash = db.scalar(QStringLiteral("select count(*) from 美容类别 where 类别=:类别 and 类别<>:原类别"),
                                 {{QStringLiteral("类别"), c.name}, {QStringLiteral("原类别"), nonNull(original)}})
                           .toLongLong() > 0;
    if (clash)
        return refused(QStringLiteral("该类别已经存在"));
    const std::initializer_list<std::pair<QString, SqlValue>> values = {
        {QStringLiteral("类别"), c.name},
        {QStringLiteral("是否参与打折"), c.discount},
        {QStringLiteral("后厨打印机"), c.kitchenPrinter},
        {QStringLiteral("是否需要服务生"), c.needsWaiter},
        {QStringLiteral("原类别"), nonNull(original)}};
    if (original.isEmpty()) {
        db.exec(QStringLiteral("insert into 美容类别 (类别,是否参与打折,后厨打印机,是否需要服务生) "
                               "values (:类别,:是否参与打折,:后厨打印机,:是否需要服务生)"),
                values);
        return {};
    }
    // Zero rows updated means the category that was loaded no longer exists under its original
    // name.
    if (db.exec(QStringLiteral("update 美容类别 set 类别=:类别,是否参与打折=:是否参与打折,后厨打印机=:后厨打印机,"
                               "是否需要服务生=:是否需要服务生 where 类别=:原类别"),
                values) == 0)
        return refused(QStringLiteral("该类别已被删除"));
    return {};
}

Result<void> deleteCategory(Session& s, const QString& name)
{
    if (!s.hasRight(1, 1))
        return noRight();
    Db& db = s.venue();
    if (name == IngredientCategory)
        return refused(QStringLiteral("该类别不允许删除"));
    db.exec(QStringLiteral("delete from 美容类别 where 类别=:类别"), {{QStringLiteral("类别"), name}});
    return {};
}

// ---- items ----

std::vector<Item> items(Session& s, const ItemFilter& f)
{
    // Only one search applies: pinyin wins over code. A search matches anywhere in the field and
    // may list the room charge; the unfiltered list excludes it by name.
    Db& db = s.venue();
    QString where;
    if (!f.pinyin.isEmpty())
        where = QStringLiteral("where 项目拼音 like :搜索");
    else if (!f.code.isEmpty())
        where = QStringLiteral("where 项目编号 like :搜索");
    else
        where = QStringLiteral("where 项目名称<>:项目名称");
    if (!f.category.isEmpty())
        where += QStringLiteral(" and 项目类别=:项目类别");
    // Names are ordered by the dialect's GBK ordering expression, so Chinese names sort by their
    // GBK encoding.
    Sql q(db, ItemColumns + where + QStringLiteral(" order by ") + db.dialect().gbkOrder(QStringLiteral("项目名称")));
    if (!f.pinyin.isEmpty() || !f.code.isEmpty())
        q.bind(QStringLiteral("搜索"), u'%' + (f.pinyin.isEmpty() ? f.code : f.pinyin) + u'%');
    else
        q.bind(QStringLiteral("项目名称"), RoomChargeItem);
    if (!f.category.isEmpty())
        q.bind(QStringLiteral("项目类别"), f.category);
    q.exec();
    return readItems(q);
}

// nullopt when no row has the id.
std::optional<Item> item(Session& s, qlonglong id)
{
    Db& db = s.venue();
    Sql q(db, ItemColumns + QStringLiteral("where id=:id"));
    q.bind(QStringLiteral("id"), id).exec();
    if (!q.next())
        return std::nullopt;
    return readItem(q);
}

std::optional<Item> itemByName(Session& s, const QString& name)
{
    Db& db = s.venue();
    Sql q(db, ItemColumns + QStringLiteral("where 项目名称=:项目名称"));
    q.bind(QStringLiteral("项目名称"), name).exec();
    if (!q.next())
        return std::nullopt;
    return readItem(q);
}

// The lowest free code from 0001 up, so gaps left by deletions are reused first.
QString nextFreeItemCode(Session& s) { return fourDigits(freeCodeFrom(s.venue(), 1)); }

Result<void> checkEditable(const QString& name)
{
    if (name == RoomChargeItem)
        return refused(QStringLiteral("[房间费]为保留关键字，不能修改"));
    return {};
}

// Zero stock never counts. A stocked item holds stock whenever its count is non-zero; an unstocked
// one only when its estimate is below unlimited, e.g. an estimate of 5 holds, an unlimited one
// does not.
bool holdsStock(const Item& stored)
{
    // An unlimited estimate has counted nothing: the dish may start keeping stock.
    return !stored.stock.isZero() && (stored.stocked() || stored.stock < unlimitedSoldOutCount());
}

// The flag may change only while holdsStock is false; the message tells the operator what to empty
// first, per direction.
Result<void> stockFlagChange(const Item& stored, bool stocked)
{
    if (!holdsStock(stored) || stored.stocked() == stocked)
        return {};
    return refused(stocked ? QStringLiteral("该商品为不参与库存计算商品，并且估清数不等于0，请将估清数量改为0后，才能改变参与库存计算状态")
                           : QStringLiteral("该商品为参与库存计算商品，并且库存数不等于0，请将该商品出库后，才能改变参与库存计算状态"),
                   Refusal::Code::Conflict);
}

// r.id 0 inserts a new item, any other id updates that row; returns the item's id. Every refusal
// after the transaction starts returns before tx.commit().
Result<qlonglong> saveItem(Session& s, const ItemRequest& r)
{
    if (!s.hasRight(1, 1))
        return noRight();
    Db& db = s.venue();
    qlonglong id = r.id;
    const QString name = r.name.trimmed();
    // Lets a caller refuse an item renamed to the reserved room-charge name.
    if (r.refuseRoomCharge && name == RoomChargeItem)
        return refused(QStringLiteral("[房间费]为保留关键字，不能删除"));
    // r.price is optional; an absent price is refused, while a zero price is accepted.
    if (!r.price)
        return refused(QStringLiteral("单价不能为空"));
    if (name.isEmpty())
        return refused(QStringLiteral("名称不能为空"));

    Transaction tx(db, Transaction::Immediate);
    std::optional<Item> stored;
    if (r.id != 0) {
        stored = item(s, r.id);
        if (!stored)
            return refused(QStringLiteral("该商品已被删除"));
    }
    if (nameTaken(db, name, r.id))
        return refused(QStringLiteral("该商品已经存在"));
    if (!r.code.isEmpty() && codeTaken(db, r.code, r.id))
        return refused(QStringLiteral("该编号已经存在"));

    // Unstocked items always store a zero cost, whatever the request carries.
    Money cost = r.stocked ? r.cost : Money();
    if (stored) {
        if (const Result<void> flag = stockFlagChange(*stored, r.stocked); !flag)
            return flag.refusal();
        // A stocked item that still holds stock keeps its unit cost, since its stock was valued at
        // that cost.
        if (stored->stocked() && !stored->stock.isZero() && cost != stored->cost)
            return refused(QStringLiteral("已有库存数量，不能修改成本"));
    }
    // The count a dish starts with: no stock until a purchase, an unlimited
    // estimate until the kitchen sets one. A stored row keeps its count unless
    // its flag changes (allowed only while it holds none).
    const Money startCount = r.stocked ? Money() : unlimitedSoldOutCount();
    // An unstocked item with estimate 5 saved still unstocked keeps 5; one switched to stocked
    // (allowed only with an unlimited or zero estimate) starts at 0.
    const Money count = stored && stored->stocked() == r.stocked ? stored->stock : startCount;

    // 零 fills 提成 and 库存总额 on insert and stands for a null stock in the update's coalesce; 原库存 is
    // the stock the checks above were made against.
    const std::initializer_list<std::pair<QString, SqlValue>> values = {
        {QStringLiteral("项目名称"), name},
        {QStringLiteral("项目编号"), r.code},
        {QStringLiteral("项目类别"), r.category},
        {QStringLiteral("项目价格"), *r.price},
        {QStringLiteral("项目描述"), r.description},
        {QStringLiteral("项目拼音"), pinyinCodeLower(name)},
        {QStringLiteral("计量单位"), r.unit},
        {QStringLiteral("参与库存计算"), r.stocked ? u"是" : u"否"},
        {QStringLiteral("单位成本"), cost},
        {QStringLiteral("id"), r.id},
        {QStringLiteral("原库存"), stored ? stored->stock : Money()},
        {QStringLiteral("零"), Money()},
        {QStringLiteral("新库存"), count}};
    if (!stored) {
        db.exec(QStringLiteral("insert into 服务项目 (项目名称,项目编号,项目类别,项目价格,项目描述,项目拼音,计量单位,"
                               "参与库存计算,单位成本,提成,当前库存,库存总额) values (:项目名称,:项目编号,:项目类别,"
                               ":项目价格,:项目描述,:项目拼音,:计量单位,:参与库存计算,:单位成本,:零,:新库存,:零)"),
                values);
        // The id is found by name, which the check above keeps unique among items.
        id = db.scalar(QStringLiteral("select max(id) from 服务项目 where 项目名称=:项目名称"),
                       {{QStringLiteral("项目名称"), name}})
                 .toLongLong();
    } else {
        // The flag and cost rules were checked against this stock; a sale or a
        // document in between makes the edit stale.
        if (db.exec(QStringLiteral("update 服务项目 set 项目名称=:项目名称,项目编号=:项目编号,项目类别=:项目类别,"
                                   "项目价格=:项目价格,项目描述=:项目描述,项目拼音=:项目拼音,计量单位=:计量单位,"
                                   "参与库存计算=:参与库存计算,单位成本=:单位成本,当前库存=:新库存 "
                                   "where id=:id and coalesce(当前库存,:零)=:原库存"),
                    values) != 1)
            return refused(QStringLiteral("该商品的库存刚刚发生了变化，请重新打开后再修改"), Refusal::Code::Stale);
        // Journalled only on update and only when the price differs, inside this transaction, so
        // the price change and its journal row commit together.
        if (stored->price != *r.price)
            audit::journal(db, s, {audit::Action::PriceChanged, {}, {}, stored->price, *r.price, name, {}, {}});
    }
    tx.commit();
    return id;
}

// Deleting an unknown id does nothing and is not refused; the SQL repeats the room-charge guard by
// name.
Result<void> deleteItem(Session& s, qlonglong id)
{
    if (!s.hasRight(1, 1))
        return noRight();
    Db& db = s.venue();
    const auto stored = item(s, id);
    if (stored && stored->name == RoomChargeItem)
        return refused(QStringLiteral("[房间费]为保留关键字，不能删除"));
    db.exec(QStringLiteral("delete from 服务项目 where id=:id and 项目名称<>:项目名称"),
            {{QStringLiteral("id"), id}, {QStringLiteral("项目名称"), RoomChargeItem}});
    return {};
}

// Blanks every code, the room charge's included, leaving numberEmptyItemCodes to assign new ones.
void clearItemCodes(Session& s)
{
    Db& db = s.venue();
    db.exec(QStringLiteral("update 服务项目 set 项目编号=:项目编号"), {{QStringLiteral("项目编号"), u""}});
}

// Null and empty codes both count as unnumbered.
bool hasUnnumberedItems(Session& s)
{
    Db& db = s.venue();
    return db.scalar(QStringLiteral("select count(*) from 服务项目 where 项目编号 is null or 项目编号=:项目编号"),
                     {{QStringLiteral("项目编号"), u""}})
               .toLongLong() > 0;
}

// Numbers unnumbered items in id order, carrying n so each search starts past the last code given:
// with 0001 and 0003 taken, three empty rows get 0002, 0004 and 0005. Returns how many rows were
// numbered.
int numberEmptyItemCodes(Session& s)
{
    Db& db = s.venue();
    Transaction tx(db, Transaction::Immediate);
    const QStringList ids = db.texts(QStringLiteral("select id from 服务项目 where 项目编号 is null or 项目编号=:项目编号 "
                                                    "order by id"),
                                     {{QStringLiteral("项目编号"), u""}});
    int n = 0;
    for (const QString& id : ids) {
        n = freeCodeFrom(db, n + 1);
        db.exec(QStringLiteral("update 服务项目 set 项目编号=:项目编号 where id=:id"),
                {{QStringLiteral("项目编号"), fourDigits(n)}, {QStringLiteral("id"), id.toLongLong()}});
    }
    tx.commit();
    return int(ids.size());
}

// ---- recipes ----

std::vector<RecipeLine> recipe(Session& s, const QString& dish)
{
    Db& db = s.venue();
    // Lines come back in the order they were added.
    Sql q(db, QStringLiteral("select * from 菜品配料表 where 菜品名称=:菜品名称 order by id"));
    q.bind(QStringLiteral("菜品名称"), dish).exec();
    std::vector<RecipeLine> out;
    while (q.next())
        out.push_back({q.integer(QStringLiteral("id")), q.text(QStringLiteral("菜品名称")),
                       q.text(QStringLiteral("配料名称")), q.text(QStringLiteral("单位")),
                       q.money(QStringLiteral("使用量"))});
    return out;
}

std::vector<Item> ingredients(Session& s)
{
    Db& db = s.venue();
    Sql q(db, ItemColumns + QStringLiteral("where 项目类别=:项目类别 order by ") +
                  db.dialect().gbkOrder(QStringLiteral("项目名称")));
    q.bind(QStringLiteral("项目类别"), IngredientCategory).exec();
    return readItems(q);
}

// The unit is copied from the item named like the ingredient, empty when there is none; the
// quantity starts at zero for setRecipeQuantity to set.
Result<void> addRecipeLine(Session& s, const QString& dish, const QString& ingredient)
{
    if (!s.hasRight(1, 1))
        return noRight();
    Db& db = s.venue();
    if (ingredient.trimmed().isEmpty())
        return refused(QStringLiteral("选择的配料名称不能为空"));
    const auto ing = itemByName(s, ingredient);
    db.exec(QStringLiteral("insert into 菜品配料表 (菜品名称,配料名称,单位,使用量) values (:菜品名称,:配料名称,:单位,:使用量)"),
            {{QStringLiteral("菜品名称"), dish},
             {QStringLiteral("配料名称"), ingredient},
             {QStringLiteral("单位"), ing ? ing->unit : QString()},
             {QStringLiteral("使用量"), Money()}});
    return {};
}

void setRecipeQuantity(Session& s, qlonglong id, Money quantity)
{
    Db& db = s.venue();
    db.exec(QStringLiteral("update 菜品配料表 set 使用量=:使用量 where id=:id"),
            {{QStringLiteral("使用量"), quantity}, {QStringLiteral("id"), id}});
}

void removeRecipeLine(Session& s, qlonglong id)
{
    Db& db = s.venue();
    db.exec(QStringLiteral("delete from 菜品配料表 where id=:id"), {{QStringLiteral("id"), id}});
}

// ---- sold-out counts ----

Money unlimitedSoldOutCount() { return Money::parse(QStringView(UnlimitedSoldOut)); }

// Lists unstocked items except the room charge; a search matches pinyin or code anywhere in the
// field.
std::vector<Item> soldOutItems(Session& s, const QString& search)
{
    Db& db = s.venue();
    QString where = QStringLiteral("where ") + NonStock + QStringLiteral(" and 项目名称<>:项目名称");
    if (!search.isEmpty())
        where += QStringLiteral(" and (项目拼音 like :搜索 or 项目编号 like :搜索)");
    Sql q(db, ItemColumns + where + QStringLiteral(" order by ") + db.dialect().gbkOrder(QStringLiteral("项目名称")));
    q.bind(QStringLiteral("参与库存计算"), u"否").bind(QStringLiteral("项目名称"), RoomChargeItem);
    if (!search.isEmpty())
        q.bind(QStringLiteral("搜索"), u'%' + search + u'%');
    q.exec();
    return readItems(q);
}

Result<void> setSoldOut(Session& s, const QString& name, Money count)
{
    Db& db = s.venue();
    Transaction tx(db, Transaction::Immediate);
    // The estimate before the change, kept for the journal row.
    const Money before = db.scalarMoney(QStringLiteral("select 当前库存 from 服务项目 where 项目名称=:项目名称"),
                                        {{QStringLiteral("项目名称"), name}});
    // Stocked items move only by documents and sales.
    if (db.exec(QStringLiteral("update 服务项目 set 当前库存=:当前库存 where 项目名称=:项目名称 and ") + NonStock,
                {{QStringLiteral("当前库存"), count},
                 {QStringLiteral("项目名称"), name},
                 {QStringLiteral("参与库存计算"), u"否"}}) == 0)
        return refused(QStringLiteral("计算库存的商品，请在商品采购里进行录入"));
    // Journalled only after the update changed a row, in the same transaction.
    audit::journal(db, s, {audit::Action::EstimateChanged, {}, {}, before, count, name, {}, {}});
    tx.commit();
    return {};
}

// Returns how many rows changed; unlike setSoldOut it writes no journal rows.
int uniformSoldOut(Session& s, Money count)
{
    Db& db = s.venue();
    return db.exec(QStringLiteral("update 服务项目 set 当前库存=:当前库存 where ") + NonStock +
                       QStringLiteral(" and 项目名称<>:项目名称"),
                   {{QStringLiteral("当前库存"), count},
                    {QStringLiteral("参与库存计算"), u"否"},
                    {QStringLiteral("项目名称"), RoomChargeItem}});
}

// Matches by category alone, so ingredients whose flag is 是 are set as well.
int uniformIngredientSoldOut(Session& s, Money count)
{
    Db& db = s.venue();
    return db.exec(QStringLiteral("update 服务项目 set 当前库存=:当前库存 where 项目类别=:项目类别"),
                   {{QStringLiteral("当前库存"), count}, {QStringLiteral("项目类别"), IngredientCategory}});
}

// All counts are written in one transaction, by id as given; unlike setSoldOut these writes are
// neither guarded by the stock flag nor journalled.
void saveSoldOutCounts(Session& s, const std::vector<std::pair<qlonglong, Money>>& counts)
{
    Db& db = s.venue();
    Transaction tx(db);
    for (const auto& [id, count] : counts)
        db.exec(QStringLiteral("update 服务项目 set 当前库存=:当前库存 where id=:id"),
                {{QStringLiteral("当前库存"), count}, {QStringLiteral("id"), id}});
    tx.commit();
}

// ---- menu spreadsheet ----

QStringList menuColumns()
{
    // Same order as ItemColumns and menuRows; importMenu reads columns 0 to 10 by these positions
    // and uses the names in its messages.
    return {QStringLiteral("项目名称"), QStringLiteral("项目编号"), QStringLiteral("项目类别"), QStringLiteral("项目价格"),
            QStringLiteral("项目描述"), QStringLiteral("提成"),     QStringLiteral("参与库存计算"), QStringLiteral("单位成本"),
            QStringLiteral("项目拼音"), QStringLiteral("当前库存"), QStringLiteral("库存总额"), QStringLiteral("计量单位"),
            QStringLiteral("id")};
}

// Money values are written as text, and the id as a string.
std::vector<QVariantList> menuRows(const std::vector<Item>& list)
{
    std::vector<QVariantList> rows;
    for (const Item& i : list)
        rows.push_back({i.name, i.code, i.category, i.price.toString(), i.description, i.commission.toString(),
                        i.stockFlag, i.cost.toString(), i.pinyin, i.stock.toString(), i.stockValue.toString(), i.unit,
                        QString::number(i.id)});
    return rows;
}

// rows[0] is the header and is skipped; reading stops at the first row with an empty name. Every
// row is parsed and checked before any insert, so one bad row imports nothing.
Result<int> importMenu(Session& s, const std::vector<QStringList>& rows)
{
    if (!s.hasRight(1, 1))
        return noRight();
    Db& db = s.venue();
    // Price, commission, cost, stock and stock value; an empty numeric cell stays zero.
    static const int numeric[] = {3, 5, 7, 9, 10};
    const QStringList header = menuColumns();
    struct Parsed {
        QStringList text;
        // Indexed by column, so only the numeric positions are ever set.
        Money numbers[11];
    };
    std::vector<Parsed> parsed;
    QSet<QString> names;
    for (size_t r = 1; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        // A short row reads as empty cells past its end.
        const auto cell = [&](int c) { return c < row.size() ? row[c].trimmed() : QString(); };
        if (cell(0).isEmpty())
            break;
        Parsed p;
        // Only the first eleven columns are read: the id column is ignored and the pinyin is taken
        // from the sheet as it stands.
        for (int c = 0; c < 11; ++c)
            p.text << cell(c);
        for (int c : numeric) {
            if (p.text[c].isEmpty())
                continue;
            const auto m = Money::tryParse(p.text[c]);
            // Positions are one-based as the sheet shows them: a bad price in the third data row
            // (r 3, c 3) reports 第4行第4列.
            if (!m)
                return refused(QStringLiteral("第%1行第%2列（%3）不是数字：%4，没有导入任何商品")
                                   .arg(r + 1)
                                   .arg(c + 1)
                                   .arg(header[c], p.text[c]));
            p.numbers[c] = *m;
        }
        // A name clashes with an earlier row of the sheet as well as with a stored item.
        if (names.contains(p.text[0]) || nameTaken(db, p.text[0]))
            return refused(QStringLiteral("第%1行的商品[%2]已经存在，没有导入任何商品").arg(r + 1).arg(p.text[0]));
        names.insert(p.text[0]);
        parsed.push_back(std::move(p));
    }

    // A dish imported without an estimate can be ordered at once, as one added
    // in the editor: it starts unlimited. An estimate given (0 too) is kept.
    Transaction tx(db);
    // Example for 当前库存: flag 否 with an empty cell starts unlimited, 否 with "0" starts at 0, and 是
    // with an empty cell starts at 0.
    for (const Parsed& p : parsed)
        db.exec(QStringLiteral("insert into 服务项目 (项目名称,项目编号,项目类别,项目价格,项目描述,提成,参与库存计算,单位成本,"
                               "项目拼音,当前库存,库存总额) values (:项目名称,:项目编号,:项目类别,:项目价格,:项目描述,:提成,"
                               ":参与库存计算,:单位成本,:项目拼音,:当前库存,:库存总额)"),
                {{QStringLiteral("项目名称"), p.text[0]},
                 {QStringLiteral("项目编号"), p.text[1]},
                 {QStringLiteral("项目类别"), p.text[2]},
                 {QStringLiteral("项目价格"), p.numbers[3]},
                 {QStringLiteral("项目描述"), p.text[4]},
                 {QStringLiteral("提成"), p.numbers[5]},
                 {QStringLiteral("参与库存计算"), p.text[6]},
                 {QStringLiteral("单位成本"), p.numbers[7]},
                 {QStringLiteral("项目拼音"), p.text[8]},
                 {QStringLiteral("当前库存"), p.text[6] != u"是" && p.text[9].isEmpty() ? unlimitedSoldOutCount()
                                                                                      : p.numbers[9]},
                 {QStringLiteral("库存总额"), p.numbers[10]}});
    tx.commit();
    return int(parsed.size());
}

} // namespace fd::basedata
