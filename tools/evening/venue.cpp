/*
 * Builds the evening's venue on the server and gives every process the same names for its
 * printers, tables and cards, plus the connection it reaches the server through. fillVenue first
 * ensures the venue schema, then writes the stock mode, the categories with their kitchen
 * printers, the counted menu, the tables, the cards and the waiter inside one transaction that it
 * commits at the end.
 */
#include "venue.h"

#include "common/password.h"
#include "data/schema.h"

namespace evening {

QStringList installedPrinters()
{
    // The receipt printer comes first, then one printer per station, so five stations give six
    // printers.
    QStringList printers{s(u"默认打印机")};
    for (const auto& [category, station] : stations())
        printers << station;
    return printers;
}

// The failing printer is the last entry of stations(), so it is also one of the printers
// installedPrinters() returns.
QString failingPrinter() { return stations().back().second; }

// The index is zero-padded to two digits: ownTable(3, 7) gives "S307" and handheldTable(5) gives
// "H05".
QString ownTable(int station, int i) { return QStringLiteral("S%1%2").arg(station).arg(i, 2, 10, QLatin1Char('0')); }
QString handheldTable(int terminal) { return QStringLiteral("H%1").arg(terminal, 2, 10, QLatin1Char('0')); }
// cardNo(1) gives "9001", so cards 1..Cards map to 9001..9008.
QString cardNo(int i) { return QString::number(9000 + i); }

void fillVenue(fd::Db& db)
{
    fd::ensureSchema(db, fd::Store::Venue);
    fd::Transaction tx(db);
    // Negative stock is allowed, so an order can go through even when a dish's count would drop
    // below zero.
    db.exec(s(u"update 库存减少模式 set 模式='点单', 允许负数='是'"));
    for (const auto& [category, station] : stations())
        db.exec(s(u"insert into 美容类别 (类别, 是否参与打折, 后厨打印机, 是否需要服务生) values (:c, '是', :p, '不需要')"),
                {{s(u"c"), category}, {s(u"p"), station}});
    // :q is bound to both stock columns, so each dish starts with StartStock in both at a unit
    // cost of 1; its code also fills the pinyin column.
    for (const Dish& d : menu())
        db.exec(s(u"insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格, 参与库存计算, 单位成本, 当前库存, 库存总额, 项目拼音) "
                  u"values (:n, :c, :k, :p, '是', :u, :q, :q, :c)"),
                {{s(u"n"), s(d.name)}, {s(u"c"), s(d.code)}, {s(u"k"), s(d.category)},
                 {s(u"p"), fd::Money::fromInt(d.price)}, {s(u"u"), fd::Money::fromInt(1)}, {s(u"q"), StartStock}});
    db.exec(s(u"insert into 口味 (口味编号, 口味) values (1, '微辣')"));
    db.exec(s(u"insert into 退菜原因 (退菜编号, 退菜原因) values ('01', '上错菜')"));
    QStringList tables;
    // 4 workstations × 12 tables plus 20 handheld tables gives 68 idle tables.
    for (int st = 1; st <= Workstations; ++st)
        for (int i = 1; i <= TablesPerStation; ++i)
            tables << ownTable(st, i);
    for (int t = 1; t <= Terminals; ++t)
        tables << handheldTable(t);
    for (const QString& t : tables)
        db.exec(s(u"insert into 手牌表 (手牌号, 名称, 使用状态, 主牌, 人数, 押金) values (:t, :t, '空闲', '', 0, 0)"),
                {{s(u"t"), t}});
    for (int i = 1; i <= Cards; ++i)
        db.exec(s(u"insert into 会员卡表 (卡号, 姓名, 联系电话, 折扣率, 储值金额, 支付金额, 当前积分) "
                  u"values (:c, :n, :p, 10, :b, :b, 0)"),
                {{s(u"c"), cardNo(i)}, {s(u"n"), s(u"会员") + QString::number(i)},
                 {s(u"p"), QStringLiteral("1390000%1").arg(9000 + i)}, {s(u"b"), StartBalance}});
    // Only the hash of WaiterSecret is stored, so the terminals log in with the plain secret.
    db.exec(s(u"insert into 登陆 (用户, 密码, 姓名) values (:u, :p, '张三')"),
            {{s(u"u"), s(Waiter)}, {s(u"p"), fd::hashPassword(s(WaiterSecret))}});
    tx.commit();
}

std::unique_ptr<fd::Db> connect()
{
    return fd::Db::openPostgres(fd::PgParams::fromKeywords(qEnvironmentVariable("FD_EVENING_DB")));
}

} // namespace evening
