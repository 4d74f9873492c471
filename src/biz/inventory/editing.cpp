/*
 * Keeps the lines of the document being entered in one table per kind in the session's local
 * database, apart from the venue database that documents are saved to. Lines are listed in 编号
 * order. The stored 金额 is recomputed from quantity and cost on each insert and update, so
 * editingTotal sums the same figures the lines show.
 */
#include "editing.h"

#include "biz/session.h"
#include "data/database.h"

namespace fd::inventory {

namespace {

QString q(const char16_t* s) { return QString::fromUtf16(s); }

// One entry table per kind; only the purchase and return inserts store 项目编码.
QString table(DocKind kind)
{
    switch (kind) {
    case DocKind::Purchase: return q(u"采购进货临时表");
    case DocKind::Return: return q(u"采购退货临时表");
    case DocKind::Loss: return q(u"报损临时表");
    }
    return {};
}

} // namespace

void clearEditing(Session& s, DocKind kind)
{
    s.local().exec(q(u"delete from ") + table(kind));
}

std::vector<EditingLine> editingLines(Session& s, DocKind kind)
{
    // Loss lines come back with an empty code, since their insert never stores one.
    const bool coded = kind != DocKind::Loss;
    Sql sql(s.local(), q(u"select * from ") + table(kind) + q(u" order by 编号"));
    sql.exec();
    std::vector<EditingLine> out;
    while (sql.next())
        out.push_back({sql.integer(q(u"编号")),
                       {coded ? sql.text(q(u"项目编码")) : QString(), sql.text(q(u"项目名称")),
                        sql.money(q(u"单位成本")), sql.money(q(u"数量"))}});
    return out;
}

qlonglong addEditingLine(Session& s, DocKind kind, const DocLine& line)
{
    Db& db = s.local();
    // The insert and the max(编号) read share one immediate transaction, so no other writer to this
    // database can insert between them and the returned id is the largest 编号 right after this
    // insert.
    Transaction tx(db, Transaction::Immediate);
    if (kind == DocKind::Loss)
        db.exec(q(u"insert into 报损临时表 (项目名称, 单位成本, 数量, 金额) values (:项目名称, :单位成本, :数量, :金额)"),
                {{q(u"项目名称"), line.item}, {q(u"单位成本"), line.unitCost}, {q(u"数量"), line.quantity},
                 {q(u"金额"), line.amount()}});
    else
        db.exec(q(u"insert into ") + table(kind) +
                    q(u" (项目编码, 项目名称, 单位成本, 数量, 金额) values (:项目编码, :项目名称, :单位成本, :数量, :金额)"),
                {{q(u"项目编码"), line.code}, {q(u"项目名称"), line.item}, {q(u"单位成本"), line.unitCost},
                 {q(u"数量"), line.quantity}, {q(u"金额"), line.amount()}});
    const qlonglong id = db.scalar(q(u"select max(编号) from ") + table(kind)).toLongLong();
    tx.commit();
    return id;
}

void updateEditingLine(Session& s, DocKind kind, qlonglong id, Money unitCost, Money quantity)
{
    s.local().exec(q(u"update ") + table(kind) + q(u" set 单位成本=:单位成本, 数量=:数量, 金额=:金额 where 编号=:编号"),
                   {{q(u"单位成本"), unitCost}, {q(u"数量"), quantity}, {q(u"金额"), quantity * unitCost},
                    {q(u"编号"), id}});
}

void removeEditingLine(Session& s, DocKind kind, qlonglong id)
{
    s.local().exec(q(u"delete from ") + table(kind) + q(u" where 编号=:编号"), {{q(u"编号"), id}});
}

Money editingTotal(Session& s, DocKind kind)
{
    // Sums the whole table for the kind, so it covers exactly the lines editingLines returns.
    return s.local().scalarMoney(q(u"select sum(金额) as cc from ") + table(kind));
}

} // namespace fd::inventory
