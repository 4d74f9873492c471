#pragma once
// A venue with a small menu for takeout orders, and what the tests read back.
#include "biz/basedata/items.h"
#include "biz/takeout/order.h"
#include "data/database.h"
#include "support/printers.h"
#include "support/testdb.h"
#include "support/venue.h"

#include <QSqlRecord>
#include <QStringList>
#include <memory>

namespace totest {

using fdtest::m;
using fdtest::q;

// 啤酒 counts stock (cost 2.5, 100 in stock); 水煮鱼 uses 2 of the ingredient 鱼
// (cost 3, 50 in stock) by its recipe; 米饭 counts nothing. The two dishes
// have the unlimited sold-out estimate of a new dish.
inline void setUpMenu(fd::Db& db)
{
    struct Item {
        const char16_t *name, *category, *price, *counts, *cost, *stock;
    };
    for (const Item& i : {Item{u"啤酒", u"酒水", u"8", u"是", u"2.5", u"100"},
                          Item{u"水煮鱼", u"热菜", u"48", u"否", u"0", u"0"},
                          Item{u"米饭", u"主食", u"2", u"否", u"0", u"0"},
                          Item{u"鱼", u"配料", u"0", u"否", u"3", u"50"}}) {
        const fd::Money stock = m(i.stock);
        db.exec(q(u"insert into 服务项目 (项目名称, 项目编号, 项目拼音, 项目类别, 项目价格, 参与库存计算, 单位成本, 当前库存, 库存总额) "
                  u"values (:名称, :名称, :名称, :类别, :价格, :计算, :成本, :库存, :总额)"),
                {{q(u"名称"), q(i.name)}, {q(u"类别"), q(i.category)}, {q(u"价格"), m(i.price)},
                 {q(u"计算"), q(i.counts)}, {q(u"成本"), m(i.cost)}, {q(u"库存"), stock},
                 {q(u"总额"), stock * m(i.cost)}});
    }
    db.exec(q(u"update 服务项目 set 当前库存=:无限 where 项目名称 in ('水煮鱼','米饭')"),
            {{q(u"无限"), fd::basedata::unlimitedSoldOutCount()}});
    db.exec(q(u"insert into 菜品配料表 (菜品名称, 配料名称, 使用量) values ('水煮鱼', '鱼', :量)"), {{q(u"量"), m(u"2")}});
    db.exec(q(u"update 库存减少模式 set 模式='点单'"));
}

inline fd::takeout::Line line(const char16_t* name, const char16_t* price, const char16_t* quantity,
                              const char16_t* taste = u"")
{
    return {q(name), q(taste), m(price), m(quantity)};
}

// Three lines worth 8×2 + 48 + 2×3 = 70, for 张三 at 13800001111.
inline fd::takeout::NewOrder threeLines()
{
    fd::takeout::NewOrder o;
    o.lines = {line(u"啤酒", u"8", u"2"), line(u"水煮鱼", u"48", u"1", u"微辣"), line(u"米饭", u"2", u"3")};
    o.customer.phone = q(u"13800001111");
    o.customer.name = q(u"张三");
    o.customer.address = q(u"幸福路1号");
    o.customer.area = q(u"城东");
    o.deliveryAt = fdtest::Venue::DefaultNow.addSecs(1800);
    return o;
}

inline fd::Money stockOf(fd::Db& db, const char16_t* item, const char16_t* column = u"当前库存")
{
    return fd::Money::fromVariant(
        db.scalar(q(u"select ") + q(column) + q(u" from 服务项目 where 项目名称=:n"), {{q(u"n"), q(item)}}));
}

inline qlonglong count(fd::Db& db, const QString& sql) { return db.scalar(sql).toLongLong(); }

// Every row of a table as text, sorted: to compare a database before and after.
inline QStringList dump(fd::Db& db, const char16_t* table)
{
    fd::Sql s(db, q(u"select * from ") + q(table));
    s.exec();
    QStringList out;
    while (s.next()) {
        QStringList cells;
        for (int i = 0; i < s.query().record().count(); ++i)
            cells << s.value(i).toString();
        out << cells.join(u'|');
    }
    out.sort();
    return out;
}

inline QStringList dumpAll(fd::Db& db)
{
    QStringList out;
    for (const char16_t* t : {u"消费主表", u"消费详细", u"会员卡表", u"服务项目", u"订单删除主表", u"订单删除明细表"})
        out << q(t) << dump(db, t);
    return out;
}

// A takeout test on each engine: a fresh venue with the small menu above.
class MenuVenue : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        if (HasFatalFailure())
            return;
        v = std::make_unique<fdtest::Venue>(engine());
        setUpMenu(db());
    }
    fd::Db& db() { return v->db(); }
    fd::Session& session() { return v->session(); }
    std::unique_ptr<fdtest::Venue> v;
};

} // namespace totest
