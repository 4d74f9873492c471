/*
 * Shared takeout steps. storedLines reads an order's 消费详细 lines, deductsStock reads the 库存减少模式
 * setting, and giveStockBack and giveEstimatesBack undo what those lines took by passing them to
 * stock with negated quantities.
 */
#include "common.h"

#include "biz/stock/stock.h"
#include "biz/session.h"
#include "data/database.h"

namespace fd::takeout {

std::vector<StoredLine> storedLines(Db& db, const QString& orderNo)
{
    Sql q(db, s(u"select * from 消费详细 where 流水号=:流水号"));
    q.bind(s(u"流水号"), orderNo).exec();
    std::vector<StoredLine> out;
    while (q.next())
        out.push_back({q.text(s(u"消费项目")), q.text(s(u"口味")), q.money(s(u"单价")), q.money(s(u"消费数量")),
                       q.money(s(u"金额"))});
    return out;
}

bool deductsStock(Db& db)
{
    Sql q(db, s(u"select 模式 from 库存减少模式"));
    q.exec();
    // Only a first 模式 row reading "结帐" stops deduction; an empty table still deducts.
    return !(q.next() && q.text(s(u"模式")) == u"结帐");
}

void giveStockBack(Session& session, Db& db, const QString& orderNo)
{
    for (const StoredLine& l : storedLines(db, orderNo))
        stock::stockDeduction(db, l.item, -l.quantity, session.sz.ingredientSoldOutMethod);
}

void giveEstimatesBack(Db& db, const QString& orderNo)
{
    // servedOnly false: every line of the order gives its portions back.
    stock::giveSoldOutBack(db, orderNo, false);
}

} // namespace fd::takeout
