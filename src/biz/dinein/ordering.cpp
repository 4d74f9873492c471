/*
 * Reads the item catalogue, categories and stock mode, and keeps a table's rows in 店内消费记录 before
 * they are committed. checkAdd validates an item and quantity against stock or the sold-out
 * estimate without writing; addRow runs the same check again inside its transaction, then writes
 * the row through insertRows, marks the technician busy and turns a reserved table occupied. Money
 * columns always come from rowAmounts, so quantity edits and gift changes rewrite 金额, 库存金额 and 提成
 * together. A return never edits the original row's quantity: it lowers that row's 可退数量 and writes
 * a negative "退菜" row as a new row.
 */
#include "ordering.h"
#include "biz/audit/audit.h"
#include "biz/rightcheck.h"
#include "biz/session.h"
#include "data/database.h"
#include "biz/stock/stock.h"

#include <algorithm>

namespace fd::dinein {

namespace {

// Maps one 服务项目 row. Stock is tracked only when 参与库存计算 is exactly "是"; any other text, including
// empty, means untracked.
ItemInfo readItemRow(const Sql& q)
{
    ItemInfo i;
    i.name = q.text(QStringLiteral("项目名称"));
    i.code = q.text(QStringLiteral("项目编号"));
    i.category = q.text(QStringLiteral("项目类别"));
    i.pinyin = q.text(QStringLiteral("项目拼音"));
    i.price = q.money(QStringLiteral("项目价格"));
    i.unitCost = q.money(QStringLiteral("单位成本"));
    i.stock = q.money(QStringLiteral("当前库存"));
    i.stockTracked = q.text(QStringLiteral("参与库存计算")) == u"是";
    return i;
}

// Copies the row's columns as stored; 赠单, 退菜 and 新老 stay raw text and callers compare them
// themselves (gifts as "是").
OrderRow readOrderRow(const Sql& q)
{
    OrderRow r;
    r.id = q.integer(QStringLiteral("ID"));
    r.state = q.text(QStringLiteral("状态"));
    r.item = q.text(QStringLiteral("消费项目"));
    r.taste = q.text(QStringLiteral("口味"));
    r.quantity = q.money(QStringLiteral("消费数量"));
    r.price = q.money(QStringLiteral("单价"));
    r.amount = q.money(QStringLiteral("金额"));
    r.technician = q.text(QStringLiteral("技师"));
    r.discount = q.text(QStringLiteral("参与打折"));
    r.code = q.text(QStringLiteral("项目编号"));
    r.returnable = q.money(QStringLiteral("可退数量"));
    r.gift = q.text(QStringLiteral("赠单"));
    r.returned = q.text(QStringLiteral("退菜"));
    r.newOld = q.text(QStringLiteral("新老"));
    return r;
}

// The 配料 category and the 房间费 item are left out of orderCategories and of the Initial and Search
// lists, but not of the Category and Strip lists.
const QString Ingredients = QStringLiteral("配料");
const QString RoomCharge = QStringLiteral("房间费");

} // namespace

QStringList orderCategories(Db& db)
{
    return db.texts(QStringLiteral("select 类别 from 美容类别 where 类别<>:类别"), {{QStringLiteral("类别"), Ingredients}});
}

// The chosen statement decides which placeholders exist, and the binds below follow the same
// conditions, so each placeholder is bound exactly when it is in the text. With Category or Strip
// and text "全部" no category filter is added, so every item is listed, 配料 and 房间费 included.
std::vector<ItemInfo> itemList(Db& db, ItemFilter filter, const QString& text)
{
    const QString all = QStringLiteral("全部");
    QString sql;
    switch (filter) {
    case ItemFilter::Initial:
        sql = QStringLiteral("select * from 服务项目 where 项目类别<>:项目类别 and 项目名称<>:项目名称 order by 项目名称");
        break;
    case ItemFilter::Search:
        sql = QStringLiteral("select * from 服务项目 where 项目类别<>:项目类别 and (项目拼音 like :项目拼音 or 项目编号 like "
                             ":项目编号) and 项目名称<>:项目名称 order by 项目名称");
        break;
    case ItemFilter::Category:
        sql = QStringLiteral("select * from 服务项目 where 1=1");
        if (text != all)
            sql += QStringLiteral(" and 项目类别=:项目类别");
        sql += QStringLiteral(" order by 项目名称");
        break;
    case ItemFilter::Strip:
        sql = text == all ? QStringLiteral("select * from 服务项目 order by 项目名称")
                          : QStringLiteral("select * from 服务项目 where 项目类别=:项目类别 order by 项目名称");
        break;
    }
    Sql q(db, sql);
    if (filter == ItemFilter::Initial || filter == ItemFilter::Search) {
        q.bind(QStringLiteral("项目类别"), Ingredients).bind(QStringLiteral("项目名称"), RoomCharge);
    }
    if (filter == ItemFilter::Search) {
        // Matches anywhere in the pinyin or the code: "yx" becomes "%yx%", so "ayxb" also matches.
        const QString pattern = u'%' + text + u'%';
        q.bind(QStringLiteral("项目拼音"), pattern).bind(QStringLiteral("项目编号"), pattern);
    }
    if ((filter == ItemFilter::Category || filter == ItemFilter::Strip) && text != all)
        q.bind(QStringLiteral("项目类别"), text);
    q.exec();
    std::vector<ItemInfo> out;
    while (q.next())
        out.push_back(readItemRow(q));
    return out;
}

// Returns the first item with exactly this name, or nullopt when there is none.
std::optional<ItemInfo> readItem(Db& db, const QString& name)
{
    Sql q(db, QStringLiteral("select * from 服务项目 where 项目名称=:项目名称"));
    q.bind(QStringLiteral("项目名称"), name).exec();
    if (!q.next())
        return std::nullopt;
    return readItemRow(q);
}

// Only the first row of 库存减少模式 is read; with no row the StockMode keeps its default-constructed
// fields.
StockMode readStockMode(Db& db)
{
    Sql q(db, QStringLiteral("select * from 库存减少模式"));
    q.exec();
    StockMode m;
    if (q.next()) {
        m.mode = q.text(QStringLiteral("模式"));
        m.allowNegative = q.text(QStringLiteral("允许负数"));
    }
    return m;
}

// A category that is not found keeps discount "是" and the other fields at their defaults.
// needsStaff is set only by the exact text "需要", and discount turns "否" only on the exact text
// "否".
Category readCategory(Db& db, const QString& category)
{
    Sql q(db, QStringLiteral("select * from 美容类别 where 类别=:类别"));
    q.bind(QStringLiteral("类别"), category).exec();
    Category c;
    c.discount = QStringLiteral("是");
    if (q.next()) {
        c.needsStaff = q.text(QStringLiteral("是否需要服务生")) == u"需要";
        if (q.text(QStringLiteral("是否参与打折")) == u"否")
            c.discount = QStringLiteral("否");
        c.printer = q.text(QStringLiteral("后厨打印机"));
    }
    return c;
}

// Two lookups: the technician's 职称, then the commission of this item for that grade. An empty
// technician returns zero without querying; an unknown technician queries with an empty grade.
// `found` may be null, and it is set true only when a commission row exists.
Money perUnitCommission(Db& db, const QString& item, const QString& technician, bool* found)
{
    if (found)
        *found = false;
    if (technician.isEmpty())
        return Money();
    Sql g(db, QStringLiteral("select 职称 from 服务员列表 where 姓名=:姓名"));
    g.bind(QStringLiteral("姓名"), technician).exec();
    const QString grade = g.next() ? g.text(QStringLiteral("职称")) : QString();
    Sql q(db, QStringLiteral("select 提成 from 服务项目提成 where 项目名称=:项目名称 and 技师类型=:技师类型"));
    q.bind(QStringLiteral("项目名称"), item).bind(QStringLiteral("技师类型"), grade).exec();
    if (!q.next())
        return Money();
    if (found)
        *found = true;
    return q.money(QStringLiteral("提成"));
}

// Example: price 12, quantity 2, unit cost 5, per-unit commission 1.5 gives amount 24, stock
// amount 10, commission 3. A negative quantity makes all three negative.
RowAmounts rowAmounts(Money price, Money quantity, Money unitCost, Money perUnit)
{
    return {price * quantity, quantity * unitCost, quantity * perUnit};
}

qlonglong insertRow(Db& db, const NewRow& r)
{
    return insertRows(db, {r}).front();
}

// Builds one statement for all rows, with every placeholder suffixed by the row's index (":消费项目0",
// ":消费项目1", and so on). Each row is written with 退菜 "否", 状态 "即起" and 可退数量 equal to its quantity,
// so the whole quantity can later be returned.
std::vector<qlonglong> insertRows(Db& db, const std::vector<NewRow>& rows)
{
    static const QStringList columns = {
        QStringLiteral("手牌号"), QStringLiteral("消费项目"), QStringLiteral("单价"),   QStringLiteral("消费数量"),
        QStringLiteral("金额"),   QStringLiteral("技师"),     QStringLiteral("主牌"),   QStringLiteral("退菜"),
        QStringLiteral("状态"),   QStringLiteral("参与打折"), QStringLiteral("打印机"), QStringLiteral("项目编号"),
        QStringLiteral("消费时间"), QStringLiteral("库存金额"), QStringLiteral("时间编码"), QStringLiteral("新老"),
        QStringLiteral("可退数量"), QStringLiteral("提成"),   QStringLiteral("口味")};
    QString text = QStringLiteral("insert into 店内消费记录 (") + columns.join(u',') + QStringLiteral(") values ");
    for (size_t i = 0; i < rows.size(); ++i) {
        QStringList names;
        for (const QString& c : columns)
            names << u':' + c + QString::number(i);
        text += (i ? QStringLiteral(",(") : QStringLiteral("(")) + names.join(u',') + u')';
    }
    Sql q(db, text + QStringLiteral(" returning ID"));
    for (size_t i = 0; i < rows.size(); ++i) {
        const NewRow& r = rows[i];
        const QString k = QString::number(i);
        const RowAmounts a = rowAmounts(r.item.price, r.quantity, r.item.unitCost, r.perUnitCommission);
        // The tick count is narrowed to qint32 before it is stored; an empty taste is stored as
        // NULL rather than as empty text.
        q.bind(QStringLiteral("手牌号") + k, r.tableNo)
            .bind(QStringLiteral("消费项目") + k, r.item.name)
            .bind(QStringLiteral("单价") + k, r.item.price)
            .bind(QStringLiteral("消费数量") + k, r.quantity)
            .bind(QStringLiteral("金额") + k, a.amount)
            .bind(QStringLiteral("技师") + k, r.technician)
            .bind(QStringLiteral("主牌") + k, r.mainTag)
            .bind(QStringLiteral("退菜") + k, u"否")
            .bind(QStringLiteral("状态") + k, u"即起")
            .bind(QStringLiteral("参与打折") + k, r.category.discount)
            .bind(QStringLiteral("打印机") + k, r.category.printer)
            .bind(QStringLiteral("项目编号") + k, r.item.code)
            .bind(QStringLiteral("消费时间") + k, r.now)
            .bind(QStringLiteral("库存金额") + k, a.stockAmount)
            .bind(QStringLiteral("时间编码") + k, qlonglong(qint32(r.tick)))
            .bind(QStringLiteral("新老") + k, r.committed ? u"老单" : u"新单")
            .bind(QStringLiteral("可退数量") + k, r.quantity)
            .bind(QStringLiteral("提成") + k, a.commission)
            .bind(QStringLiteral("口味") + k, r.taste.isEmpty() ? SqlValue::null() : SqlValue(r.taste));
    }
    q.exec();
    std::vector<qlonglong> ids;
    while (q.next())
        ids.push_back(q.integer(0));
    // Numbered in the order written, whatever order the engine returns them in.
    std::sort(ids.begin(), ids.end());
    // Throws instead of returning fewer ids than rows, so callers can always pair ids with rows by
    // position.
    if (ids.size() != rows.size())
        throw DbError(QStringLiteral("店内消费记录没有取得编号"));
    return ids;
}

namespace {

// Sets the technician busy from `now`; a name that matches no row changes nothing.
void markTechnicianBusy(Db& db, const QString& technician, const QDateTime& now)
{
    db.exec(QStringLiteral("update 服务员列表 set 状态=:状态,开始时间=:开始时间 where 姓名=:姓名"),
            {{QStringLiteral("状态"), u"忙"}, {QStringLiteral("开始时间"), now}, {QStringLiteral("姓名"), technician}});
}

// A reserved table that gets its first item becomes occupied; true when it did.
bool reservedToOccupied(Db& db, const QString& tableNo)
{
    // The 使用状态=预定 condition makes this a no-op for a table in any other state, so the result is
    // true only for the reserved-to-occupied change.
    return db.exec(QStringLiteral("update 手牌表 set 使用状态=:使用状态 where 手牌号=:手牌号 and 使用状态=:预定"),
                   {{QStringLiteral("使用状态"), u"占用"},
                    {QStringLiteral("手牌号"), tableNo},
                    {QStringLiteral("预定"), u"预定"}}) > 0;
}

} // namespace

namespace {

// A stocked item ordered beyond its stock: how to get past it.
QString stockRefusal(const QString& item, Money stock)
{
    return QStringLiteral("点单数量大于库存数量（%1库存%2），请在 库存管理→商品采购 中入库，"
                          "或在 基础资料→基础资料设置→报表设置 中勾选“允许为负数”")
        .arg(item, stock.toString());
}

} // namespace

// Writes nothing. An unknown item is NotFound with no message, and an empty item code is Invalid.
// A tracked item is refused only under mode "点单" with 允许负数 "否". For an untracked item, any
// sold-out estimate is a hard limit.
Result<AddCheck> checkAdd(Session& session, const QString& tableNo, const QString& itemName, Money quantity)
{
    Db& db = session.venue();
    auto item = readItem(db, itemName);
    if (!item)
        return refuse(Refusal::Code::NotFound, QString());
    if (item->code.isEmpty())
        return refuse(Refusal::Code::Invalid, QStringLiteral("该项目编号为空"));
    if (item->stockTracked) {
        const StockMode mode = readStockMode(db);
        if (mode.mode == u"点单" && mode.allowNegative == u"否" && quantity > item->stock)
            return refuse(Refusal::Code::Conflict, stockRefusal(item->name, item->stock));
    } else if (const auto left = stock::soldOutLeft(db, item->name, tableNo); left && quantity > *left) {
        // The estimate is what the kitchen can still make: no switch lets an order past it.
        return refuse(Refusal::Code::Conflict, stock::soldOutRefusal(item->name, *left));
    }
    AddCheck c;
    c.needsTechnician = readCategory(db, item->category).needsStaff;
    // overStock can only be true when the order passed the stock check anyway: stock 3, order 5
    // with 允许负数 "是" (or a mode other than "点单") passes, but addRow then asks for confirmation.
    c.overStock = item->stockTracked && quantity > item->stock;
    c.item = std::move(*item);
    return c;
}

// The steps run in this order: the right, the item check, the required technician, then the
// over-stock confirmation. The confirmation comes back as a Stale refusal, and the caller repeats
// the request with overStockConfirmed set.
Result<AddedRow> addRow(Session& session, const AddRowRequest& r)
{
    if (auto right = checkRight(session, OrderGroup, AddRight, r.administratorPassword); !right)
        return right.refusal();
    Db& db = session.venue();
    Transaction tx(db);
    // Checked again inside the transaction: the operator may have waited in a
    // chooser while another workstation changed the item or its stock.
    Result<AddCheck> check = checkAdd(session, r.tableNo, r.itemName, r.quantity);
    if (!check)
        return check.refusal();
    if (check->needsTechnician && r.technician.isEmpty())
        return refuse(Refusal::Code::Invalid, QStringLiteral("请选择技师"));
    if (check->overStock && !r.overStockConfirmed)
        return refuse(Refusal::Code::Stale, QStringLiteral("库存估清数量要小于点单数量，确实要继续吗？"));
    AddedRow out;
    NewRow row;
    row.tableNo = r.tableNo;
    row.mainTag = r.mainTag;
    row.item = check->item;
    row.quantity = r.quantity;
    // A technician and commission are recorded only when the category needs staff; a technician
    // sent for any other category is dropped.
    if (check->needsTechnician) {
        row.technician = r.technician;
        row.perUnitCommission = perUnitCommission(db, r.itemName, r.technician, &out.commissionFound);
    }
    // The full category is read again here for its discount flag and kitchen printer, which are
    // copied onto the row.
    row.category = readCategory(db, row.item.category);
    row.now = session.now();
    row.tick = session.clock().tickCount();
    out.id = insertRow(db, row);
    if (!row.technician.isEmpty())
        markTechnicianBusy(db, row.technician, row.now);
    // tableOccupied tells the caller the table has just gone from "预定" to "占用".
    out.tableOccupied = reservedToOccupied(db, r.tableNo);
    tx.commit();
    return out;
}

// For example, "鱼" shown as a gift becomes "鱼（赠）".
QString shownItem(const QString& item, bool gift)
{
    return gift ? item + QStringLiteral("（赠）") : item;
}

// Rows come in ID order, so the order they were inserted, return rows included.
std::vector<OrderRow> tableRows(Db& db, const QString& tableNo)
{
    std::vector<OrderRow> out;
    Sql q(db, QStringLiteral("select * from 店内消费记录 where 手牌号=:手牌号 order by ID"));
    q.bind(QStringLiteral("手牌号"), tableNo).exec();
    while (q.next())
        out.push_back(readOrderRow(q));
    return out;
}

std::optional<OrderRow> readRow(Db& db, qlonglong id)
{
    Sql q(db, QStringLiteral("select * from 店内消费记录 where ID=:ID"));
    q.bind(QStringLiteral("ID"), id).exec();
    if (!q.next())
        return std::nullopt;
    return readOrderRow(q);
}

// A row that no longer exists is success with nothing done. Committed rows and return rows cannot
// change quantity. Amounts are recomputed from the row's stored price, the item's current unit
// cost (zero if the item is gone) and the current commission; 可退数量 is reset to the new quantity.
// Example: price 10, new quantity 3 gives 金额 30 and 可退数量 3.
Result<void> changeQuantity(Session& session, const QuantityRequest& r)
{
    Db& db = session.venue();
    const auto row = readRow(db, r.id);
    if (!row)
        return {};
    if (row->committed())
        return refuse(Refusal::Code::Conflict, QStringLiteral("历史订单不能修改数量，请进行退单或者重新点菜"));
    if (row->isReturn())
        return refuse(Refusal::Code::Conflict, QStringLiteral("退菜数量不可以修改，因为将影响到原单的可退数量"));
    const auto item = readItem(db, row->item);
    const Money unitCost = item ? item->unitCost : Money();
    const Money perUnit = perUnitCommission(db, row->item, row->technician);
    RowAmounts a = rowAmounts(row->price, r.quantity, unitCost, perUnit);
    // A gift stays free whatever its quantity.
    if (row->gift == u"是")
        a.amount = Money();
    db.exec(QStringLiteral("update 店内消费记录 set 消费数量=:消费数量,金额=:金额,库存金额=:库存金额,可退数量=:可退数量,"
                           "提成=:提成 where ID=:ID"),
            {{QStringLiteral("消费数量"), r.quantity},
             {QStringLiteral("金额"), a.amount},
             {QStringLiteral("库存金额"), a.stockAmount},
             {QStringLiteral("可退数量"), r.quantity},
             {QStringLiteral("提成"), a.commission},
             {QStringLiteral("ID"), r.id}});
    return {};
}

// A missing row counts as success. Only return rows are refused; the row is deleted outright.
Result<void> deleteNewRow(Session& session, qlonglong id)
{
    Db& db = session.venue();
    const auto row = readRow(db, id);
    if (!row)
        return {};
    if (row->isReturn())
        return refuse(Refusal::Code::Conflict, QStringLiteral("已经退菜了，不能再退了"));
    db.exec(QStringLiteral("delete from 店内消费记录 where ID=:ID"), {{QStringLiteral("ID"), id}});
    return {};
}

// A missing row is success. Gifting zeroes 金额; ungifting restores price × stored quantity. The
// journal entry is written only when a committed row is gifted, and the refusal of the right check
// is passed back unchanged.
Result<void> setGift(Session& session, const GiftRequest& r)
{
    if (auto right = checkRight(session, OrderGroup, GiftRight, r.administratorPassword); !right)
        return right;
    Db& db = session.venue();
    Transaction tx(db);
    const auto row = readRow(db, r.id);
    if (!row)
        return {};
    db.exec(QStringLiteral("update 店内消费记录 set 金额=:金额,赠单=:赠单 where ID=:ID"),
            {{QStringLiteral("金额"), r.gift ? Money() : row->price * row->quantity},
             {QStringLiteral("赠单"), r.gift ? u"是" : u"否"},
             {QStringLiteral("ID"), r.id}});
    if (r.gift && row->committed())
        audit::journal(db, session, {audit::Action::GiftAfterTicket, {}, {}, row->price * row->quantity,
                                     Money(), row->item + u'×' + row->quantity.toString(), {}, {}});
    tx.commit();
    return {};
}

Result<void> setTaste(Session& session, const TasteRequest& r)
{
    session.venue().exec(QStringLiteral("update 店内消费记录 set 口味=:口味 where ID=:ID"),
                         {{QStringLiteral("口味"), r.taste}, {QStringLiteral("ID"), r.id}});
    return {};
}

// The returnable check and the decrement run in one transaction opened Immediate. The order
// matters: a missing row is success, a return row or a quantity above 可退数量 is a Conflict, and a
// quantity of zero or less is success with nothing written.
Result<void> returnRow(Session& session, const ReturnRequest& r)
{
    if (auto right = checkRight(session, OrderGroup, ReturnRight, r.administratorPassword); !right)
        return right;
    Db& db = session.venue();
    const qlonglong id = r.id;
    const Money quantity = r.quantity;
    Transaction tx(db, Transaction::Immediate);
    const auto row = readRow(db, id);
    if (!row)
        return {};
    if (row->isReturn())
        return refuse(Refusal::Code::Conflict, QStringLiteral("已经退菜了，不能再退了"));
    if (quantity > row->returnable)
        return refuse(Refusal::Code::Conflict, QStringLiteral("退单数量大于可退数量"));
    if (quantity <= Money())
        return {};
    QString tableNo;
    QString mainTag;
    {
        // OrderRow carries neither the table nor the main tag, so both are read from the original
        // row for the return row.
        Sql t(db, QStringLiteral("select 手牌号, 主牌 from 店内消费记录 where ID=:ID"));
        t.bind(QStringLiteral("ID"), id).exec();
        if (t.next()) {
            tableNo = t.text(QStringLiteral("手牌号"));
            mainTag = t.text(QStringLiteral("主牌"));
        }
    }
    // Example: returnable 5, returning 2 leaves 可退数量 3 and commission 3 × per-unit commission on
    // the original row.
    const Money left = row->returnable - quantity;
    const Money perUnit = perUnitCommission(db, row->item, row->technician);
    db.exec(QStringLiteral("update 店内消费记录 set 可退数量=:可退数量,提成=:提成 where ID=:ID"),
            {{QStringLiteral("可退数量"), left}, {QStringLiteral("提成"), left * perUnit}, {QStringLiteral("ID"), id}});
    QString printer;
    {
        // The kitchen printer comes from the item's current category; it stays empty when the item
        // or category no longer matches.
        Sql p(db, QStringLiteral("select 后厨打印机 from 美容类别 where 类别=(select 项目类别 from 服务项目 where "
                                 "项目名称=:项目名称)"));
        p.bind(QStringLiteral("项目名称"), row->item).exec();
        if (p.next())
            printer = p.text(QStringLiteral("后厨打印机"));
    }
    const auto item = readItem(db, row->item);
    const Money unitCost = item ? item->unitCost : Money();
    // A returned gift was free: its return row gives back nothing.
    const Money amount = row->gift == u"是" ? Money() : -(row->price * quantity);
    // The return row is "新单", so the next commit sends it to the kitchen as a "退菜" ticket. Its
    // 可退数量 is negative, so it can never be returned again. Example: price 18, returning 2 gives
    // quantity -2 and 金额 -36, or 0 for a gift.
    db.exec(QStringLiteral("insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,可退数量,金额,技师,参与打折,项目编号,"
                           "口味,退菜,状态,新老,打印机,提成,消费时间,库存金额,时间编码,赠单) values (:手牌号,:主牌,:消费项目,"
                           ":单价,:消费数量,:可退数量,:金额,:技师,:参与打折,:项目编号,:口味,:退菜,:状态,:新老,:打印机,:提成,"
                           ":消费时间,:库存金额,:时间编码,:赠单)"),
            {{QStringLiteral("手牌号"), tableNo},
             {QStringLiteral("主牌"), mainTag},
             {QStringLiteral("消费项目"), row->item},
             {QStringLiteral("单价"), row->price},
             {QStringLiteral("消费数量"), -quantity},
             {QStringLiteral("可退数量"), -quantity},
             {QStringLiteral("金额"), amount},
             {QStringLiteral("技师"), row->technician},
             {QStringLiteral("参与打折"), row->discount},
             {QStringLiteral("项目编号"), row->code},
             {QStringLiteral("口味"), r.reason},
             {QStringLiteral("退菜"), u"退菜"},
             {QStringLiteral("状态"), u"退菜"},
             {QStringLiteral("新老"), u"新单"},
             {QStringLiteral("打印机"), printer},
             {QStringLiteral("提成"), Money()},
             {QStringLiteral("消费时间"), r.now},
             {QStringLiteral("库存金额"), -(quantity * unitCost)},
             {QStringLiteral("时间编码"), qlonglong(qint32(r.tick))},
             {QStringLiteral("赠单"), row->gift == u"是" ? u"是" : u""}});
    // The journal gets the positive value given back (-amount), and it is written only when the
    // original row was already committed.
    if (row->committed())
        audit::journal(db, session, {audit::Action::ReturnAfterTicket, tableNo, {}, -amount, Money(),
                                     row->item + u'×' + quantity.toString(), r.reason, {}});
    tx.commit();
    return {};
}

// Hurrying needs a committed row that still has something left: a new row, or one whose whole
// quantity was returned, is refused.
Result<void> checkHurry(const OrderRow& row)
{
    if (!row.committed())
        return refuse(Refusal::Code::Conflict, QStringLiteral("新单未结束点菜，不能催单"));
    if (row.returnable <= Money())
        return refuse(Refusal::Code::Conflict, QStringLiteral("可退数量为0，不能催单"));
    return {};
}

// Names in the order the engine returns them; no sorting is applied, and the same holds for
// returnReasons.
QStringList tastes(Db& db)
{
    return db.texts(QStringLiteral("select 口味 from 口味"));
}

QStringList returnReasons(Db& db)
{
    return db.texts(QStringLiteral("select 退菜原因 from 退菜原因"));
}

} // namespace fd::dinein
