#pragma once
// A venue with kitchen categories, items and rows as the ordering window writes them.
#include "common/money.h"
#include "app/controller.h"
#include "data/database.h"
#include "support/printers.h"
#include "support/venue.h"

#include <QDateTime>
#include <QString>
#include <ostream>


namespace octest {

using fdtest::m;
using fdtest::q;

inline const QDateTime Ordered(QDate(2026, 12, 12), QTime(18, 0, 0));
inline const QDateTime Now(QDate(2026, 12, 12), QTime(18, 30, 5));

// Categories: 热菜 on "厨房", 凉菜 on "冷菜间", 酒水 without a kitchen printer.
inline void setUpMenu(fd::Db& db)
{
    struct Cat {
        const char16_t* name;
        const char16_t* printer;
    };
    for (const Cat& c : {Cat{u"热菜", u"厨房"}, Cat{u"凉菜", u"冷菜间"}, Cat{u"酒水", u""}})
        db.exec(q(u"insert into 美容类别 (类别, 是否参与打折, 后厨打印机, 是否需要服务生) values (:类别, '是', :打印机, '不需要')"),
                {{q(u"类别"), q(c.name)}, {q(u"打印机"), q(c.printer)}});
    db.exec(q(u"insert into 手牌表 (手牌号, 使用状态, 主牌) values ('A1', '占用', 'A1')"));
    db.exec(q(u"insert into 手牌表 (手牌号, 使用状态, 主牌) values ('A2', '占用', 'A2')"));
}

// Without a stock an item starts as the item editor starts it: no stock, or an
// unlimited sold-out estimate when it counts none.
inline void addItem(fd::Db& db, const char16_t* name, const char16_t* category, const char16_t* counts = u"否",
                    const char16_t* unitCost = u"0", const char16_t* stock = nullptr, const char16_t* value = u"0")
{
    if (!stock)
        stock = q(counts) == u"是" ? u"0" : u"99999999";
    db.exec(q(u"insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格, 参与库存计算, 单位成本, 当前库存, 库存总额) "
              u"values (:名称, :名称, :类别, :价格, :计算, :成本, :库存, :总额)"),
            {{q(u"名称"), q(name)},
             {q(u"价格"), m(u"10")},
             {q(u"类别"), q(category)},
             {q(u"计算"), q(counts)},
             {q(u"成本"), m(unitCost)},
             {q(u"库存"), m(stock)},
             {q(u"总额"), m(value)}});
}

struct NewRow {
    const char16_t* item;
    const char16_t* quantity;
    const char16_t* printer;
    const char16_t* taste = u"";
    bool isReturn = false;
    const char16_t* state = u"新单";
};

// A row as the ordering window inserts it (a return row: negative quantity).
inline qlonglong addRow(fd::Db& db, const NewRow& r, const char16_t* table = u"A1")
{
    const fd::Money qty = m(r.quantity);
    db.exec(q(u"insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,口味,退菜,状态,打印机,消费时间,新老,可退数量) "
              u"values (:手牌号,:手牌号,:消费项目,:单价,:数量,:金额,:口味,:退菜,:状态,:打印机,:时间,:新老,:数量)"),
            {{q(u"手牌号"), q(table)},
             {q(u"单价"), m(u"10")},
             {q(u"消费项目"), q(r.item)},
             {q(u"数量"), qty},
             {q(u"金额"), qty * fd::Money::fromInt(10)},
             {q(u"口味"), q(r.taste)},
             {q(u"退菜"), r.isReturn ? u"退菜" : u"否"},
             {q(u"状态"), r.isReturn ? u"退菜" : u"即起"},
             {q(u"打印机"), q(r.printer)},
             {q(u"时间"), Ordered},
             {q(u"新老"), q(r.state)}});
    return db.scalar(q(u"select max(ID) from 店内消费记录")).toLongLong();
}

inline fd::Money stockOf(fd::Db& db, const char16_t* item, const char16_t* column = u"当前库存")
{
    fd::Sql s(db, q(u"select * from 服务项目 where 项目名称=:名称 order by id"));
    s.bind(q(u"名称"), q(item)).exec();
    return s.next() ? s.money(q(column)) : fd::Money::fromInt(-999999);
}

// The venue's session for a step.
inline fd::Session& stepSession(fdtest::Venue& v) { return v.session(); }

} // namespace octest
