/*
 * Maintains the venue's room areas, the time-charge rates with their price band, and the tables of
 * 手牌表 with the area each belongs to. Most writes check a session right, validate the input, and
 * then run inside an immediate transaction. This keeps a duplicate check and the write that
 * depends on it from being split. Renames carry over to the rows that refer by name: an area's new
 * name goes into its tables, and a rate's into its areas. Changing or deleting a table is refused
 * while 店内消费记录 holds rows for its number. That condition is folded into the statement itself by
 * changedWhileIdle.
 */
#include "places.h"
#include "biz/session.h"
#include "data/database.h"
#include "refusal.h"

namespace fd::basedata {

namespace {

// Two-digit hour text, e.g. 9 gives "09:00:00" and 24 gives "24:00:00".
QString hourText(int h) { return QStringLiteral("%1:00:00").arg(h, 2, 10, QLatin1Char('0')); }

// Reads the first two characters, e.g. "09:00:00" gives 9 and "24:00:00" gives 24.
int hourOf(const QString& text) { return text.left(2).toInt(); }

// updateTable passes the table's own id, so its current number does not count as a clash with
// itself.
bool tableExists(Db& db, const QString& no, qlonglong exceptId = 0)
{
    return db.scalar(QStringLiteral("select count(*) from 手牌表 where 手牌号=:手牌号 and id<>:id"),
                     {{QStringLiteral("手牌号"), no}, {QStringLiteral("id"), exceptId}})
               .toLongLong() > 0;
}

// Any row of 店内消费记录 under the number means the table is in use.
bool hasOpenRows(Db& db, const QString& no)
{
    return db.scalar(QStringLiteral("select count(*) from 店内消费记录 where 手牌号=:手牌号"),
                     {{QStringLiteral("手牌号"), no}})
               .toLongLong() > 0;
}

// An unknown id gives an empty text, and the guarded statement then matches no row, so the caller
// refuses.
QString tableNo(Db& db, qlonglong id)
{
    return db.scalar(QStringLiteral("select 手牌号 from 手牌表 where id=:id"), {{QStringLiteral("id"), id}}).toString();
}

// Runs an update or delete of one 手牌表 row (by :id) that holds only while the
// table `old` has no open rows: the condition is part of the statement, so an
// order another workstation takes meanwhile refuses it too. True when it held.
bool changedWhileIdle(Db& db, const QString& statement, std::initializer_list<std::pair<QString, SqlValue>> params,
                      const QString& old)
{
    // The statement must end in a where clause, since the guard is appended with "and". :原手牌号
    // appears twice and is bound once by name.
    Sql q(db, statement
                  + QStringLiteral(" and 手牌号=:原手牌号 and not exists "
                                   "(select 1 from 店内消费记录 where 店内消费记录.手牌号=:原手牌号)"));
    for (const auto& [name, value] : params)
        q.bind(name, value);
    q.bind(QStringLiteral("原手牌号"), old).exec();
    // Exactly one row must change; 0 means the row is gone, has a different number by now, or has
    // open rows.
    return q.rowsAffected() == 1;
}

// What adding and changing a table ask first: the right to edit tables, then
// the table's number (trimmed), which may not be empty.
Result<QString> tableNumber(Session& s, const Table& t)
{
    if (!s.hasRight(1, 1))
        return noRight();
    const QString no = t.no.trimmed();
    if (no.isEmpty())
        return refused(QStringLiteral("餐台号不能为空"));
    return no;
}

// Every row of a statement on the venue database, each read by `read`.
template <class Row, class Read> std::vector<Row> readRows(Session& s, const QString& statement, Read read)
{
    // Each row is converted by `read` as the query advances; an empty result gives an empty
    // vector.
    Sql q(s.venue(), statement);
    q.exec();
    std::vector<Row> out;
    while (q.next())
        out.push_back(read(q));
    return out;
}

} // namespace

// ---- areas ----

std::vector<Area> areas(Session& s)
{
    // An area holds its name, the name of the rate charged for its rooms (计时标准) and the bath fee.
    return readRows<Area>(s, QStringLiteral("select * from 包房区域 order by id"), [](const Sql& q) {
        return Area{q.text(QStringLiteral("包房区域")), q.text(QStringLiteral("计时标准")), q.money(QStringLiteral("收取浴资"))};
    });
}

QStringList areaNames(Session& s) { return s.venue().texts(QStringLiteral("select 包房区域 from 包房区域 order by id")); }

Result<void> saveArea(Session& s, const QString& original, const Area& a)
{
    if (!s.hasRight(1, 1))
        return noRight();
    Db& db = s.venue();
    const QString name = a.name.trimmed();
    if (name.isEmpty())
        return refused(QStringLiteral("包房类型不能为空"));
    Transaction tx(db, Transaction::Immediate);
    // The original name is excluded, so saving an area under its own name passes, while renaming
    // "A" to an existing "B" is refused.
    if (db.scalar(QStringLiteral("select count(*) from 包房区域 where 包房区域=:包房区域 and 包房区域<>:原区域"),
                  {{QStringLiteral("包房区域"), name}, {QStringLiteral("原区域"), nonNull(original)}})
            .toLongLong() > 0)
        return refused(QStringLiteral("该包房类型已经存在"));
    const std::initializer_list<std::pair<QString, SqlValue>> values = {{QStringLiteral("包房区域"), name},
                                                                        {QStringLiteral("计时标准"), a.rate},
                                                                        {QStringLiteral("收取浴资"), a.bathFee},
                                                                        {QStringLiteral("原区域"), nonNull(original)}};
    // An empty original means a new area; otherwise the row is found by its old name.
    if (original.isEmpty()) {
        db.exec(QStringLiteral("insert into 包房区域 (包房区域,计时标准,收取浴资) values (:包房区域,:计时标准,:收取浴资)"),
                values);
    } else {
        if (db.exec(QStringLiteral("update 包房区域 set 包房区域=:包房区域,计时标准=:计时标准,收取浴资=:收取浴资 "
                                   "where 包房区域=:原区域"),
                    values) == 0)
            return refused(QStringLiteral("该包房类型已被删除"));
        // Tables store their area by name, so a rename moves them within the same transaction.
        if (name != original)
            db.exec(QStringLiteral("update 手牌表 set 包房区域=:包房区域2 where 包房区域=:包房区域1"),
                    {{QStringLiteral("包房区域2"), name}, {QStringLiteral("包房区域1"), original}});
    }
    tx.commit();
    return {};
}

// Asks for no right.
void deleteArea(Session& s, const QString& name)
{
    Db& db = s.venue();
    db.exec(QStringLiteral("delete from 包房区域 where 包房区域=:包房区域"), {{QStringLiteral("包房区域"), name}});
}

// ---- rates ----

namespace {

// A rate is one row of 计时设置 plus a band in 计费时间段 with the same name.
Rate readRate(Db& db, const Sql& s)
{
    Rate r;
    r.name = s.text(QStringLiteral("名称"));
    r.freeMinutes = int(s.integer(QStringLiteral("多少分钟内特殊价格")));
    r.method = s.text(QStringLiteral("不足计费单位的计算方法"));
    // A stored empty method is read as RoundWholeUnit.
    if (r.method.isEmpty())
        r.method = QString::fromUtf16(RoundWholeUnit);
    // A null slice leaves sliceMinutes at the Rate default.
    if (!s.isNull(QStringLiteral("计费时间片")))
        r.sliceMinutes = int(s.integer(QStringLiteral("计费时间片")));
    r.halfHourAsHalf = s.text(QStringLiteral("不足半小时按半小时收取")) == u"是";
    // Read as text: the day's last band ends at "24:00:00".
    Sql b(db, QStringLiteral("select cast(开始时间 as text) as 开始时间, cast(结束时间 as text) as 结束时间, 单价 "
                             "from 计费时间段 where 名称=:名称"));
    b.bind(QStringLiteral("名称"), r.name).exec();
    // Only the first band row is read. Without one, the hours and price keep their Rate defaults.
    if (b.next()) {
        r.startHour = hourOf(b.text(QStringLiteral("开始时间")));
        r.endHour = hourOf(b.text(QStringLiteral("结束时间")));
        r.price = b.money(QStringLiteral("单价"));
    }
    return r;
}

} // namespace

std::vector<Rate> rates(Session& s)
{
    // Each name is read by a second query; a name removed between the two reads is skipped.
    std::vector<Rate> out;
    for (const QString& name : rateNames(s))
        if (auto r = rate(s, name))
            out.push_back(*r);
    return out;
}

QStringList rateNames(Session& s) { return s.venue().texts(QStringLiteral("select 名称 from 计时设置")); }

std::optional<Rate> rate(Session& s, const QString& name)
{
    Db& db = s.venue();
    Sql q(db, QStringLiteral("select * from 计时设置 where 名称=:名称"));
    q.bind(QStringLiteral("名称"), name).exec();
    if (!q.next())
        return std::nullopt;
    return readRate(db, q);
}

Result<void> saveRate(Session& s, const QString& original, const Rate& r)
{
    if (!s.hasRight(1, 1))
        return noRight();
    Db& db = s.venue();
    // An empty price is refused first, before the name is checked.
    if (!r.price)
        return refused(QStringLiteral("请填写单价"));
    const QString name = r.name.trimmed();
    if (name.isEmpty())
        return refused(QStringLiteral("费率名称不能为空"));
    if (r.method != RoundWholeUnit && r.method != RoundHalfHour && r.method != RoundSlices)
        return refused(QStringLiteral("请选择不足计费单位的计算方法"));
    // Whole hours within one day with the start before the end: 10 to 24 passes, while 24 to 24
    // and 22 to 6 are refused.
    if (r.startHour < 0 || r.endHour > 24 || r.startHour >= r.endHour)
        return refused(QStringLiteral("计费时间段填写错误"));
    if (r.method == RoundSlices && r.sliceMinutes <= 0)
        return refused(QStringLiteral("计费时间片必须大于0"));
    if (r.freeMinutes < 0)
        return refused(QStringLiteral("分钟数不能为负数"));

    // The duplicate check, the row write, the band replacement and the rename of areas all go into
    // one transaction.
    Transaction tx(db, Transaction::Immediate);
    if (db.scalar(QStringLiteral("select count(*) from 计时设置 where 名称=:名称 and 名称<>:原名称"),
                  {{QStringLiteral("名称"), name}, {QStringLiteral("原名称"), nonNull(original)}})
            .toLongLong() > 0)
        return refused(QStringLiteral("该费率已经存在"));
    // Only slices keep the given slice length; every other method stores 15. For example,
    // RoundWholeUnit with sliceMinutes 30 stores 15, "是" for the first unit and "否" for the half
    // hour.
    const bool slices = r.method == RoundSlices;
    const std::initializer_list<std::pair<QString, SqlValue>> values = {
        {QStringLiteral("名称"), name},
        {QStringLiteral("原名称"), nonNull(original)},
        {QStringLiteral("多少分钟内特殊价格"), Money::fromInt(r.freeMinutes)},
        {QStringLiteral("不足计费单位的计算方法"), r.method},
        {QStringLiteral("计费时间片"), Money::fromInt(slices ? r.sliceMinutes : 15)},
        {QStringLiteral("第一个计费单位按全额收取"), slices ? u"否" : u"是"},
        {QStringLiteral("不足半小时按半小时收取"), slices && r.halfHourAsHalf ? u"是" : u"否"}};
    if (original.isEmpty()) {
        db.exec(QStringLiteral("insert into 计时设置 (名称,多少分钟内特殊价格,不足计费单位的计算方法,计费时间片,"
                               "第一个计费单位按全额收取,不足半小时按半小时收取) values (:名称,:多少分钟内特殊价格,"
                               ":不足计费单位的计算方法,:计费时间片,:第一个计费单位按全额收取,:不足半小时按半小时收取)"),
                values);
    } else if (db.exec(QStringLiteral("update 计时设置 set 名称=:名称,多少分钟内特殊价格=:多少分钟内特殊价格,"
                                      "不足计费单位的计算方法=:不足计费单位的计算方法,计费时间片=:计费时间片,"
                                      "第一个计费单位按全额收取=:第一个计费单位按全额收取,"
                                      "不足半小时按半小时收取=:不足半小时按半小时收取 where 名称=:原名称"),
                       values) == 0) {
        // 0 rows changed means no rate has the original name any more.
        return refused(QStringLiteral("该费率已被删除"));
    }
    // Only this rate's band is replaced: the other rates keep theirs.
    db.exec(QStringLiteral("delete from 计费时间段 where 名称=:名称 or 名称=:原名称"),
            {{QStringLiteral("名称"), name}, {QStringLiteral("原名称"), nonNull(original)}});
    // The delete before this insert also drops any band already stored under the new name, so
    // readRate, which takes the first band, finds this one. Hours are stored as text, e.g. 24 as
    // "24:00:00".
    db.exec(QStringLiteral("insert into 计费时间段 (名称,开始时间,结束时间,单价) values (:名称,:开始时间,:结束时间,:单价)"),
            {{QStringLiteral("名称"), name},
             {QStringLiteral("开始时间"), hourText(r.startHour)},
             {QStringLiteral("结束时间"), hourText(r.endHour)},
             {QStringLiteral("单价"), *r.price}});
    // Areas charged by the old name follow the rename.
    if (!original.isEmpty() && original != name)
        db.exec(QStringLiteral("update 包房区域 set 计时标准=:名称 where 计时标准=:原名称"),
                {{QStringLiteral("名称"), name}, {QStringLiteral("原名称"), nonNull(original)}});
    // Committed only after the band and the areas follow; every refusal returns before this point.
    tx.commit();
    return {};
}

// Asks for no right and removes only the 计时设置 row.
void deleteRate(Session& s, const QString& name)
{
    Db& db = s.venue();
    db.exec(QStringLiteral("delete from 计时设置 where 名称=:名称"), {{QStringLiteral("名称"), name}});
}

// ---- tables ----

std::vector<Table> tables(Session& s)
{
    return readRows<Table>(s, QStringLiteral("select id,手牌号,包房区域,名称,使用状态 from 手牌表 order by id"),
                           [](const Sql& q) {
                               return Table{q.integer(QStringLiteral("id")), q.text(QStringLiteral("手牌号")),
                                            q.text(QStringLiteral("包房区域")), q.text(QStringLiteral("名称")),
                                            q.text(QStringLiteral("使用状态"))};
                           });
}

// Adds one table per number in a range: prefix "A" with 8 to 10 gives A8, A9 and A10, without
// padding. If from is above to, nothing is added and an empty list is returned.
Result<QStringList> addTables(Session& s, const BatchRequest& r)
{
    if (!s.hasRight(1, 1))
        return noRight();
    Db& db = s.venue();
    bool okFrom = false, okTo = false;
    const int from = r.from.trimmed().toInt(&okFrom);
    const int to = r.to.trimmed().toInt(&okTo);
    if (!okFrom || !okTo || from < 0 || to < 0)
        return refused(QStringLiteral("餐台范围填写错误！！"));
    if (r.area.trimmed().isEmpty())
        return refused(QStringLiteral("包房区域填写错误！！"));
    // The range is limited to 10000 numbers: 1 to 10000 passes, 0 to 10000 is refused.
    if (to - from >= 10000)
        return refused(QStringLiteral("餐台范围填写错误！！"));

    QStringList numbers;
    for (int n = from; n <= to; ++n)
        numbers << r.prefix.trimmed() + QString::number(n);

    Transaction tx(db, Transaction::Immediate);
    QStringList taken;
    // All numbers are checked before any insert, so either the whole range is added or none of it,
    // and the refusal lists every number already taken.
    for (const QString& no : numbers)
        if (tableExists(db, no))
            taken << no;
    if (!taken.isEmpty())
        return refused(QStringLiteral("以下餐台已经存在，没有增加任何餐台：") + taken.join(u','));
    // Each new table is named by its number, starts as 空闲, and gets a default Money as its
    // deposit.
    for (const QString& no : numbers)
        db.exec(QStringLiteral("insert into 手牌表 (手牌号,包房区域,名称,使用状态,押金) "
                               "values (:手牌号,:包房区域,:名称,:使用状态,:押金)"),
                {{QStringLiteral("手牌号"), no},
                 {QStringLiteral("包房区域"), r.area},
                 {QStringLiteral("名称"), no},
                 {QStringLiteral("使用状态"), u"空闲"},
                 {QStringLiteral("押金"), Money()}});
    tx.commit();
    return numbers;
}

Result<void> addTable(Session& s, const Table& t)
{
    const Result<QString> checked = tableNumber(s, t);
    if (!checked)
        return checked.refusal();
    const QString& no = *checked;
    Db& db = s.venue();
    // Unlike the batch, the area is not trimmed here; only an empty one is refused.
    if (t.area.isEmpty())
        return refused(QStringLiteral("包房区域填写错误！！"));
    Transaction tx(db, Transaction::Immediate);
    if (tableExists(db, no))
        return refused(QStringLiteral("该餐台已经存在"));
    // An empty name falls back to the number.
    db.exec(QStringLiteral("insert into 手牌表 (手牌号,包房区域,名称,使用状态,押金) values (:手牌号,:包房区域,:名称,:使用状态,:押金)"),
            {{QStringLiteral("手牌号"), no},
             {QStringLiteral("包房区域"), t.area},
             {QStringLiteral("名称"), t.name.isEmpty() ? no : t.name},
             {QStringLiteral("使用状态"), u"空闲"},
             {QStringLiteral("押金"), Money()}});
    tx.commit();
    return {};
}

Result<void> updateTable(Session& s, qlonglong id, const Table& t)
{
    const Result<QString> checked = tableNumber(s, t);
    if (!checked)
        return checked.refusal();
    const QString& no = *checked;
    Db& db = s.venue();
    const QString busy = QStringLiteral("此餐台正在消费，不能修改名称");
    Transaction tx(db, Transaction::Immediate);
    // The old number is read inside the transaction, so the guard below compares against the
    // number stored now.
    const QString old = tableNo(db, id);
    // Asked first, so a table in use says so before any clash of numbers.
    if (hasOpenRows(db, old))
        return refused(busy);
    // The table's own id is excluded, so keeping the number unchanged passes.
    if (tableExists(db, no, id))
        return refused(QStringLiteral("该餐台已经存在"));
    // Number, area and name change together only while the old number has no open rows. A failure
    // is reported as in use, even when the row has vanished.
    if (!changedWhileIdle(db, QStringLiteral("update 手牌表 set 手牌号=:手牌号,包房区域=:包房区域,名称=:名称 where id=:id"),
                          {{QStringLiteral("手牌号"), no},
                           {QStringLiteral("包房区域"), t.area},
                           {QStringLiteral("名称"), t.name},
                           {QStringLiteral("id"), id}},
                          old))
        return refused(busy);
    tx.commit();
    return {};
}

Result<void> deleteTable(Session& s, qlonglong id)
{
    if (!s.hasRight(1, 1))
        return noRight();
    Db& db = s.venue();
    Transaction tx(db, Transaction::Immediate);
    // The same guard as for a change: the row is removed only while its number has no open rows.
    const QString old = tableNo(db, id);
    if (!changedWhileIdle(db, QStringLiteral("delete from 手牌表 where id=:id"), {{QStringLiteral("id"), id}}, old))
        return refused(QStringLiteral("此餐位正在消费，不能删除"));
    tx.commit();
    return {};
}

} // namespace fd::basedata
