// A workstation killed in the middle of a posting: whatever statement it had
// reached, the bill is afterwards either wholly settled or still wholly open, and
// the database stays sound.
#include "bill.h"
#include "biz/dinein/stock.h"
#include "data/sample.h"
#include "data/schema.h"
#include "print/printer.h"
#include "station.h"

#include <gtest/gtest.h>
#include <iostream>

using fd::Money;

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

constexpr int Kills = 50; // per engine

QString mainTable(int n) { return QStringLiteral("G%1").arg(n, 2, 10, QLatin1Char('0')); }
QString secondTable(int n) { return QStringLiteral("H%1").arg(n, 2, 10, QLatin1Char('0')); }

// Each group: main table G with a deposit of 10, two beers and a cola; second
// table H with the recipe dish. 49 due, 39 taken from card 8001. Stock is lowered
// at checkout, so the posting touches the stock too.
const Money Paid = Money::fromInt(39);

void setUpVenue(fd::Db& db, int groups)
{
    fd::ensureSchema(db, fd::Store::Venue);
    fd::loadSampleVenue(db);
    fd::Transaction tx(db);
    db.exec(s(u"update 库存减少模式 set 模式='结帐'"));
    db.exec(s(u"update 服务项目 set 当前库存=1000 where 项目名称 in ('青岛啤酒','可乐','宫保鸡丁')"));
    db.exec(s(u"update 会员卡表 set 储值金额=100000, 当前积分=0 where 卡号='8001'"));
    for (int g = 1; g <= groups; ++g) {
        const QString m = mainTable(g), h = secondTable(g);
        for (const QString& t : {m, h})
            db.exec(s(u"insert into 手牌表 (手牌号, 名称, 包房区域, 使用状态, 主牌, 进店时间, 人数, 押金, 备注) "
                      u"values (:t, :t, '大厅', '占用', :m, :a, 2, :d, :c)"),
                    {{s(u"t"), t},
                     {s(u"m"), m},
                     {s(u"a"), wstest::Now.addSecs(-3600)},
                     {s(u"d"), t == m ? 10 : 0},
                     {s(u"c"), t == m ? u"8001" : u""}});
        const struct { const QString& table; const char16_t* item; int price; int quantity; } rows[] = {
            {m, u"青岛啤酒", 8, 2}, {m, u"可乐", 5, 1}, {h, u"宫保鸡丁", 28, 1}};
        for (const auto& r : rows)
            db.exec(s(u"insert into 店内消费记录 (手牌号, 主牌, 消费项目, 单价, 消费数量, 金额, 参与打折, 技师, 提成, 退菜, "
                      u"库存金额, 消费时间, 新老, 可退数量) values (:t, :m, :i, :p, :n, :a, '是', '', 0, '否', 0, :o, '老单', :n)"),
                    {{s(u"t"), r.table},
                     {s(u"m"), m},
                     {s(u"i"), r.item},
                     {s(u"p"), r.price},
                     {s(u"n"), r.quantity},
                     {s(u"a"), r.price * r.quantity},
                     {s(u"o"), wstest::Now.addSecs(-1800)}});
    }
    tx.commit();
}

qlonglong count(fd::Db& db, const QString& sql, std::initializer_list<std::pair<QString, fd::SqlValue>> params = {})
{
    return db.scalar(sql, params).toLongLong();
}

Money money(fd::Db& db, const QString& sql)
{
    fd::Sql q(db, sql);
    q.exec();
    return q.next() ? q.money(QStringLiteral("v")) : Money();
}

struct Start {
    Money balance, points, beer, cola, chicken;
};

Start readStart(fd::Db& db)
{
    return {money(db, s(u"select 储值金额 as v from 会员卡表 where 卡号='8001'")),
            money(db, s(u"select 当前积分 as v from 会员卡表 where 卡号='8001'")),
            money(db, s(u"select 当前库存 as v from 服务项目 where 项目名称='青岛啤酒'")),
            money(db, s(u"select 当前库存 as v from 服务项目 where 项目名称='可乐'")),
            money(db, s(u"select 当前库存 as v from 服务项目 where 项目名称='鸡肉'"))};
}

// Group g is either settled in full or open in full; the card and the stock show
// exactly `settled` bills. Returns whether g is settled.
bool wholeOrNothing(fd::Db& db, int g, int settledBefore, const Start& start)
{
    const QString m = mainTable(g), h = secondTable(g);
    const qlonglong headers = count(db, s(u"select count(*) from 消费主表 where 手牌号=:t"), {{s(u"t"), m}});
    EXPECT_LE(headers, 1) << m.toStdString();
    const bool settled = headers == 1;
    const QString dailyNo =
        db.scalar(s(u"select 流水号 from 消费主表 where 手牌号=:t"), {{s(u"t"), m}}).toString();
    EXPECT_EQ(count(db, s(u"select count(*) from 消费详细 where 流水号=:n"), {{s(u"n"), dailyNo}}), settled ? 3 : 0)
        << m.toStdString();
    EXPECT_EQ(count(db, s(u"select count(*) from 手牌表 where 手牌号 in (:m,:h) and 使用状态='空闲' "
                          u"and coalesce(主牌,'')='' and 人数=0"),
                    {{s(u"m"), m}, {s(u"h"), h}}),
              settled ? 2 : 0)
        << m.toStdString();
    EXPECT_EQ(count(db, s(u"select count(*) from 手牌表 where 手牌号 in (:m,:h) and 使用状态='占用' and 主牌=:m"),
                    {{s(u"m"), m}, {s(u"h"), h}}),
              settled ? 0 : 2)
        << m.toStdString();
    EXPECT_EQ(count(db, s(u"select count(*) from 店内消费记录 where 主牌=:m"), {{s(u"m"), m}}), settled ? 0 : 3)
        << m.toStdString();
    // No line without its header, anywhere.
    EXPECT_EQ(count(db, s(u"select count(*) from 消费详细 d where not exists "
                          u"(select 1 from 消费主表 h where h.流水号=d.流水号)")),
              0);
    const int n = settledBefore + (settled ? 1 : 0);
    const Money bills = Money::fromInt(n);
    EXPECT_EQ(money(db, s(u"select 储值金额 as v from 会员卡表 where 卡号='8001'")), start.balance - Paid * bills)
        << m.toStdString();
    EXPECT_EQ(money(db, s(u"select 当前积分 as v from 会员卡表 where 卡号='8001'")), start.points + Paid * bills)
        << m.toStdString();
    EXPECT_EQ(money(db, s(u"select 当前库存 as v from 服务项目 where 项目名称='青岛啤酒'")),
              start.beer - Money::fromInt(2 * n))
        << m.toStdString();
    EXPECT_EQ(money(db, s(u"select 当前库存 as v from 服务项目 where 项目名称='可乐'")), start.cola - bills)
        << m.toStdString();
    EXPECT_EQ(money(db, s(u"select 当前库存 as v from 服务项目 where 项目名称='鸡肉'")),
              start.chicken - Money::parse(u"0.5") * bills)
        << m.toStdString();
    return settled;
}

void expectSound(fd::Db& db)
{
    if (db.engine() == fd::Engine::SQLite) {
        EXPECT_EQ(db.scalar(s(u"pragma integrity_check")).toString(), QStringLiteral("ok"));
    }
    EXPECT_EQ(count(db, s(u"select count(*) - count(distinct 流水号) from 消费主表")), 0);
    EXPECT_EQ(count(db, s(u"select count(*) - count(distinct 总流水号) from 消费主表")), 0);
}

class CrashSafety : public fdtest::BothEngines {};

TEST_P(CrashSafety, KilledPostingLeavesTheBillWholeOrOpen)
{
    fdtest::TestDb t(engine());
    fd::Db& db = t.db();
    setUpVenue(db, Kills + 1);
    const Start start = readStart(db);

    // A posting that runs to its end says how many statements it takes.
    int statements = 0;
    {
        wstest::Station st(t, {QStringLiteral("post"), mainTable(1), QStringLiteral("0")});
        const QStringList f = st.line().split(u' ');
        ASSERT_EQ(f.value(0), QStringLiteral("posted")) << f.join(u' ').toStdString();
        statements = f.value(3).toInt();
        ASSERT_TRUE(st.finishedCleanly());
    }
    ASSERT_GT(statements, 10);
    ASSERT_TRUE(wholeOrNothing(db, 1, 0, start));

    // The parent settles what a killed station left open, as the next station would.
    wstest::StationSession parent(db);
    fd::print::Capture capture;
    int settled = 1, leftOpen = 0;
    for (int run = 1; run <= Kills; ++run) {
        const int g = run + 1;
        // Every point of the posting, spread over the runs.
        const int killAfter = 1 + (run - 1) * (statements - 1) / (Kills - 1);
        {
            wstest::Station st(t, {QStringLiteral("post"), mainTable(g), QString::number(killAfter)});
            EXPECT_TRUE(st.killed()) << "kill after " << killAfter << ": " << st.line().toStdString();
        }
        expectSound(db);
        if (!wholeOrNothing(db, g, settled, start)) {
            ++leftOpen;
            const auto req = wstest::request(db, mainTable(g), fd::checkout::loadBillGroup(db, mainTable(g)),
                                             wstest::cardOf(db, mainTable(g)));
            const auto r = fd::checkout::postCheckout(parent.session, req);
            ASSERT_TRUE(r.ok) << "after a kill at " << killAfter << ": " << r.message.toStdString();
            ASSERT_TRUE(wholeOrNothing(db, g, settled, start));
        }
        ++settled;
        if (HasFailure())
            break;
    }
    std::cout << "posting of " << statements << " statements killed " << Kills << " times, " << leftOpen
              << " left open" << std::endl;
    // The early kills leave the bill open, the kill after the commit leaves it settled.
    EXPECT_GT(leftOpen, 0);
    EXPECT_LT(leftOpen, Kills);
    EXPECT_EQ(count(db, s(u"select count(*) from 消费主表")), Kills + 1);
    EXPECT_EQ(count(db, s(u"select count(*) from 消费详细")), 3 * (Kills + 1));
    EXPECT_EQ(count(db, s(u"select count(*) from 店内消费记录")), 0);
    expectSound(db);
}

FD_INSTANTIATE_BOTH_ENGINES(CrashSafety);

} // namespace
