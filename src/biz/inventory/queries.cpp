/*
 * Read-only lookups for the inventory windows, covering operators, menu items, stock lists and
 * document and line listings, plus supplier maintenance, all on the session's venue database. Item
 * rows are selected with itemColumns and mapped by readItem, and document rows are mapped by
 * readDocuments, so a new column means changing both. Period filters turn whole dates into start
 * and end timestamps. Of these, only saving and deleting suppliers check a right and write to the
 * database.
 */
#include "queries.h"

#include "biz/session.h"
#include "common/sheet.h"
#include "data/database.h"

namespace fd::inventory {

namespace {

QString q(const char16_t* s) { return QString::fromUtf16(s); }

// Left out of stock lists in every scope except a lookup of one item by name.
constexpr char16_t RoomCharge[] = u"房间费";
constexpr char16_t All[] = u"全部";
// Right 3 of group 1 guards saving and deleting suppliers.
constexpr int SupplierGroup = 1;
constexpr int SupplierRight = 3;

// Column list shared by the item queries, so readItem finds each field it reads.
const QString itemColumns = QStringLiteral(
    "id, 项目名称, 项目编号, 项目类别, 项目价格, 项目描述, 项目拼音, 计量单位, 参与库存计算, 单位成本, 当前库存, 库存总额");

Item readItem(const Sql& s)
{
    Item i;
    i.id = s.integer(q(u"id"));
    i.name = s.text(q(u"项目名称"));
    i.code = s.text(q(u"项目编号"));
    i.category = s.text(q(u"项目类别"));
    i.price = s.money(q(u"项目价格"));
    i.description = s.text(q(u"项目描述"));
    i.pinyin = s.text(q(u"项目拼音"));
    i.unit = s.text(q(u"计量单位"));
    i.stockFlag = s.text(q(u"参与库存计算"));
    i.cost = s.money(q(u"单位成本"));
    i.stock = s.money(q(u"当前库存"));
    i.stockValue = s.money(q(u"库存总额"));
    return i;
}

std::vector<Item> readItems(Sql& s)
{
    s.exec();
    std::vector<Item> out;
    while (s.next())
        out.push_back(readItem(s));
    return out;
}

// A period of whole days: from the first day's start to the last day's end.
QDateTime dayStart(const QDate& d) { return QDateTime(d, QTime(0, 0)); }
// Ends at 23:59:59 of the last day, so a period from and to the same date covers that whole day.
QDateTime dayEnd(const QDate& d) { return QDateTime(d, QTime(23, 59, 59)); }

// Loss headers have no type, supplier or settlement columns, so loss rows fill only due and note;
// purchase and return rows carry both the payable and the receivable pair.
std::vector<DocumentRow> readDocuments(Sql& s, bool loss)
{
    s.exec();
    std::vector<DocumentRow> out;
    while (s.next()) {
        DocumentRow r;
        r.number = s.text(q(u"货单编号"));
        r.auxNumber = s.text(q(u"货单辅助编号"));
        r.date = s.dateTime(q(u"填表日期"));
        r.handler = s.text(q(u"经手员工"));
        if (loss) {
            r.due = s.money(q(u"报损金额"));
            r.note = s.text(q(u"报损备注"));
        } else {
            r.type = s.text(q(u"单据类型"));
            r.supplier = s.text(q(u"供货商"));
            r.note = s.text(q(u"采购备注"));
            r.due = s.money(q(u"应付货款"));
            r.paid = s.money(q(u"实付货款"));
            r.receivable = s.money(q(u"应收帐款"));
            r.received = s.money(q(u"实收帐款"));
        }
        out.push_back(std::move(r));
    }
    return out;
}

Supplier readSupplier(const Sql& s)
{
    return {s.integer(q(u"id")),          s.text(q(u"单位编号")), s.text(q(u"单位全称")), s.text(q(u"联系人")),
            s.text(q(u"联系电话")), s.text(q(u"联系地址")), s.text(q(u"备注"))};
}

} // namespace

QStringList operatorNames(Session& s)
{
    return s.venue().texts(q(u"select 用户 from 登陆 order by id"));
}

std::vector<Item> purchaseCandidates(Session& s, const QString& text)
{
    // Matches the trimmed text anywhere in 项目编号 or 项目拼音; an empty text matches every candidate.
    const QString pattern = u'%' + text.trimmed() + u'%';
    // Offers only ingredients or stock-counting items, the rule saveDocument uses to decide which
    // purchase lines change stock.
    Sql sql(s.venue(), q(u"select ") + itemColumns +
                           q(u" from 服务项目 where (项目编号 like :项目编号 or 项目拼音 like :项目拼音) and "
                             u"(项目类别=:项目类别 or 参与库存计算=:参与库存计算) order by id"));
    sql.bind(q(u"项目编号"), pattern)
        .bind(q(u"项目拼音"), pattern)
        .bind(q(u"项目类别"), q(IngredientCategory))
        .bind(q(u"参与库存计算"), q(u"是"));
    return readItems(sql);
}

QStringList pickerCategories(Session& s)
{
    // Ingredients lead the list; the rest are the categories that have at least one stock-counting
    // item.
    QStringList out{q(IngredientCategory)};
    out << s.venue().texts(q(u"select 项目类别 from 服务项目 where 参与库存计算=:参与库存计算 group by 项目类别 "
                             u"order by 项目类别"),
                           {{q(u"参与库存计算"), q(u"是")}});
    return out;
}

QStringList pickerProducts(Session& s, const QString& category)
{
    // Ingredients are listed whatever their 参与库存计算; other categories list only their
    // stock-counting items.
    if (category == IngredientCategory)
        return s.venue().texts(q(u"select 项目名称 from 服务项目 where 项目类别=:项目类别 order by id"),
                               {{q(u"项目类别"), category}});
    return s.venue().texts(
        q(u"select 项目名称 from 服务项目 where 项目类别=:项目类别 and 参与库存计算=:参与库存计算 order by id"),
        {{q(u"项目类别"), category}, {q(u"参与库存计算"), q(u"是")}});
}

std::optional<Item> itemByName(Session& s, const QString& name)
{
    // Ordering by id returns the same first row that the document code's findItem takes for that
    // name.
    Sql sql(s.venue(), q(u"select ") + itemColumns + q(u" from 服务项目 where 项目名称=:项目名称 order by id"));
    sql.bind(q(u"项目名称"), name).exec();
    if (!sql.next())
        return std::nullopt;
    return readItem(sql);
}

QStringList itemFilterNames(Session& s)
{
    // 全部 leads the list; lines() treats it, like an empty name, as no item filter.
    QStringList out{q(All)};
    out << s.venue().texts(q(u"select 项目名称 from 服务项目 order by id"));
    return out;
}

std::vector<DocumentRow> documents(Session& s, DocKind kind, const QDate& from, const QDate& to)
{
    const bool loss = kind == DocKind::Loss;
    QString text = loss ? q(u"select * from 报损主表 where 填表日期 between :sj1 and :sj2")
                        : q(u"select * from 采购进货主表 where 填表日期 between :sj1 and :sj2");
    // A purchase listing is not filtered by type, so it also shows the returns stored in the same
    // table.
    if (kind == DocKind::Return)
        text += q(u" and 单据类型=:单据类型");
    text += q(u" order by 填表日期, 货单编号");
    Sql sql(s.venue(), text);
    sql.bind(q(u"sj1"), dayStart(from)).bind(q(u"sj2"), dayEnd(to));
    if (kind == DocKind::Return)
        sql.bind(q(u"单据类型"), q(ReturnType));
    return readDocuments(sql, loss);
}

std::vector<LineRow> lines(Session& s, DocKind kind, const QDate& from, const QDate& to, const QString& item)
{
    const QString table = kind == DocKind::Purchase ? q(u"采购进货明细表")
                          : kind == DocKind::Return ? q(u"采购退货明细表")
                                                    : q(u"报损明细表");
    // An empty name or 全部 lists the lines of every item in the period.
    const bool narrow = !item.isEmpty() && item != All;
    QString text = q(u"select * from ") + table + q(u" where 填表日期 between :sj1 and :sj2");
    if (narrow)
        text += q(u" and 项目名称=:项目名称");
    text += q(u" order by 填表日期, 货单编号");
    Sql sql(s.venue(), text);
    sql.bind(q(u"sj1"), dayStart(from)).bind(q(u"sj2"), dayEnd(to));
    if (narrow)
        sql.bind(q(u"项目名称"), item);
    sql.exec();
    std::vector<LineRow> out;
    while (sql.next())
        out.push_back({sql.text(q(u"货单编号")), sql.text(q(u"项目名称")), sql.dateTime(q(u"填表日期")),
                       sql.money(q(u"单位成本")), sql.money(q(u"数量")), sql.money(q(u"金额"))});
    return out;
}

std::vector<DocumentRow> supplierDocuments(Session& s, const AccountFilter& f)
{
    // 1=1 lets each optional filter be appended with and; with neither set, every purchase and
    // return is listed.
    QString text = q(u"select * from 采购进货主表 where 1=1");
    if (f.period)
        text += q(u" and 填表日期 between :sj1 and :sj2");
    if (f.supplier)
        text += q(u" and 供货商=:供货商");
    text += q(u" order by 填表日期, 货单编号");
    Sql sql(s.venue(), text);
    if (f.period)
        sql.bind(q(u"sj1"), dayStart(f.period->first)).bind(q(u"sj2"), dayEnd(f.period->second));
    if (f.supplier)
        sql.bind(q(u"供货商"), *f.supplier);
    return readDocuments(sql, false);
}

Result<std::vector<Item>> stockList(Session& s, const StockQuery& r)
{
    // Only items whose stock differs from zero are listed.
    QString text = q(u"select ") + itemColumns + q(u" from 服务项目 where 当前库存<>:零");
    if (r.scope == StockScope::Category) {
        if (r.category.trimmed().isEmpty())
            return refuse(Refusal::Code::Invalid, q(u"请选择详细类别"));
        text += q(u" and 项目类别=:项目类别 and 项目名称<>:房间费");
    } else if (r.scope == StockScope::Item) {
        if (r.item.trimmed().isEmpty())
            return refuse(Refusal::Code::Invalid, q(u"请填写商品名称"));
        text += q(u" and 项目名称=:项目名称");
    } else {
        text += q(u" and 项目名称<>:房间费");
    }
    if (r.onlyStocked)
        text += q(u" and 参与库存计算=:参与库存计算");
    text += q(u" order by id");
    Sql sql(s.venue(), text);
    sql.bind(q(u"零"), Money());
    if (r.scope == StockScope::Category)
        sql.bind(q(u"项目类别"), r.category);
    // The room charge name is bound exactly when the text excludes it, in every scope but Item:
    // Category scope binds 项目类别 and 房间费, Item scope only 项目名称.
    if (r.scope == StockScope::Item)
        sql.bind(q(u"项目名称"), r.item);
    else
        sql.bind(q(u"房间费"), q(RoomCharge));
    if (r.onlyStocked)
        sql.bind(q(u"参与库存计算"), q(u"是"));
    return readItems(sql);
}

QString itemByPinyin(Session& s, const QString& pinyin)
{
    // Ingredients are skipped; of several matches the lowest id wins, and no match gives an empty
    // string.
    const QStringList names = s.venue().texts(
        q(u"select 项目名称 from 服务项目 where 项目类别<>:项目类别 and 项目拼音 like :项目拼音 order by id"),
        {{q(u"项目类别"), q(IngredientCategory)}, {q(u"项目拼音"), u'%' + pinyin + u'%'}});
    return names.isEmpty() ? QString() : names.first();
}

QStringList stockColumns()
{
    return {q(u"项目编号"), q(u"项目名称"), q(u"项目类别"), q(u"计量单位"), q(u"参与库存计算"),
            q(u"当前库存"), q(u"单位成本"), q(u"库存总额")};
}

// Same column order as stockColumns, with amounts turned to text for display.
std::vector<QStringList> stockRows(const std::vector<Item>& items)
{
    std::vector<QStringList> out;
    for (const Item& i : items)
        out.push_back({i.code, i.name, i.category, i.unit, i.stockFlag, i.stock.toString(), i.cost.toString(),
                       i.stockValue.toString()});
    return out;
}

// Writes the columns of stockRows but keeps amounts as values; a SheetError becomes an Invalid
// refusal carrying its text.
Result<void> exportStock(const std::vector<Item>& items, const QString& path)
{
    std::vector<QVariantList> rows;
    for (const Item& i : items)
        rows.push_back({i.code, i.name, i.category, i.unit, i.stockFlag, QVariant::fromValue(i.stock),
                        QVariant::fromValue(i.cost), QVariant::fromValue(i.stockValue)});
    try {
        sheet::write(path, q(u"库存总表"), stockColumns(), rows);
    } catch (const sheet::SheetError& e) {
        return refuse(Refusal::Code::Invalid, e.text);
    }
    return {};
}

std::vector<Supplier> suppliers(Session& s, const QString& name)
{
    QString text = q(u"select * from 供货商信息");
    // Substring match on the full name; an empty name lists every supplier.
    if (!name.isEmpty())
        text += q(u" where 单位全称 like :单位全称");
    text += q(u" order by id");
    Sql sql(s.venue(), text);
    if (!name.isEmpty())
        sql.bind(q(u"单位全称"), u'%' + name + u'%');
    sql.exec();
    std::vector<Supplier> out;
    while (sql.next())
        out.push_back(readSupplier(sql));
    return out;
}

QStringList supplierNames(Session& s)
{
    return s.venue().texts(q(u"select 单位全称 from 供货商信息 order by id"));
}

Result<qlonglong> saveSupplier(Session& s, const Supplier& r)
{
    if (!s.hasRight(SupplierGroup, SupplierRight))
        return refuse(Refusal::Code::NoRight, q(NoRightText));
    Db& db = s.venue();
    // An id of 0 means a new supplier. The id comes from lastInsertId when the driver reports one;
    // otherwise the largest id under that name is taken.
    if (r.id == 0) {
        Sql sql(db, q(u"insert into 供货商信息 (单位编号, 单位全称, 联系人, 联系电话, 联系地址, 备注) values "
                      u"(:单位编号, :单位全称, :联系人, :联系电话, :联系地址, :备注)"));
        sql.bind(q(u"单位编号"), r.code)
            .bind(q(u"单位全称"), r.name)
            .bind(q(u"联系人"), r.contact)
            .bind(q(u"联系电话"), r.phone)
            .bind(q(u"联系地址"), r.address)
            .bind(q(u"备注"), r.note)
            .exec();
        const QVariant id = sql.lastInsertId();
        if (id.isValid() && !id.isNull())
            return id.toLongLong();
        return db.scalar(q(u"select max(id) from 供货商信息 where 单位全称=:单位全称"), {{q(u"单位全称"), r.name}})
            .toLongLong();
    }
    // Anything other than one updated row is refused as a supplier already deleted.
    if (db.exec(q(u"update 供货商信息 set 单位编号=:单位编号, 单位全称=:单位全称, 联系人=:联系人, 联系电话=:联系电话, "
                  u"联系地址=:联系地址, 备注=:备注 where id=:id"),
                {{q(u"单位编号"), r.code}, {q(u"单位全称"), r.name}, {q(u"联系人"), r.contact},
                 {q(u"联系电话"), r.phone}, {q(u"联系地址"), r.address}, {q(u"备注"), r.note}, {q(u"id"), r.id}}) != 1)
        return refuse(Refusal::Code::NotFound, q(u"该供货商已被删除"));
    return r.id;
}

Result<void> deleteSupplier(Session& s, qlonglong id)
{
    if (!s.hasRight(SupplierGroup, SupplierRight))
        return refuse(Refusal::Code::NoRight, q(NoRightText));
    // Deleting an id that no longer exists touches no row and is refused the same way.
    if (s.venue().exec(q(u"delete from 供货商信息 where id=:id"), {{q(u"id"), id}}) != 1)
        return refuse(Refusal::Code::NotFound, q(u"该供货商已被删除"));
    return {};
}

} // namespace fd::inventory
