/*
 * Opens a table, and optionally a group of tables under it, in one venue transaction. The main
 * table's 手牌表 row becomes 占用 only if it is 空闲 or 预定. The area's opening lines then go into 店内消费记录,
 * and each group table becomes 占用 under the main table only if it is 空闲. readOpenNumbers turns the
 * window's text into numbers before openTable runs, and freeTables lists candidates for the group.
 * A table whose conditional update matches no row is refused with its current stored state, read
 * through storedState and worded by stateRefusal.
 */
#include "opening.h"
#include "biz/session.h"
#include "common/money.h"
#include "data/database.h"

namespace fd::dinein {

// An empty state, for a table not found, leaves a blank where the state goes.
QString stateRefusal(const QString& state)
{
    return QStringLiteral("该餐台目前状态为：") + state + QStringLiteral("，无法开餐台");
}

// Lists only 空闲 tables and leaves out the main table itself, ordered by the table row's id.
QStringList freeTables(Db& db, const QString& tableNo)
{
    return db.texts(QStringLiteral("select 手牌号 from 手牌表 where 使用状态=:使用状态 and 手牌号<>:手牌号 order by id"),
                    {{QStringLiteral("使用状态"), u"空闲"}, {QStringLiteral("手牌号"), tableNo}});
}

namespace {

// Empty when no 手牌表 row has this number.
QString storedState(Db& db, const QString& tableNo)
{
    Sql q(db, QStringLiteral("select 使用状态 from 手牌表 where 手牌号=:手牌号"));
    q.bind(QStringLiteral("手牌号"), tableNo).exec();
    return q.next() ? q.text(QStringLiteral("使用状态")) : QString();
}

// Reads the state after the failed update, still inside the open transaction, so it names the
// state that blocked the open.
Refusal notFree(Db& db, const QString& tableNo)
{
    return fd::refuse(Refusal::Code::Conflict, stateRefusal(storedState(db, tableNo)));
}

} // namespace

// The deposit is trimmed and defaults to 0 when blank. The guest text goes to Money::parse as it
// stands. Ranges are checked later, in openTable.
Result<OpenNumbers> readOpenNumbers(const QString& guests, const QString& deposit)
{
    // Money::parse words the conversion message; only it is taken from the throw.
    try {
        return OpenNumbers{Money::parse(guests), deposit.trimmed().isEmpty() ? Money() : Money::parse(deposit)};
    } catch (const MoneyError& e) {
        return fd::refuse(Refusal::Code::Invalid, e.text);
    }
}

// The right is checked first, with the administrator's password able to grant it. The guest and
// deposit ranges are then checked before any write.
Result<Opened> openTable(Session& session, const OpenRequest& req)
{
    if (auto right = checkRight(session, OpenGroup, OpenRight, req.administratorPassword); !right)
        return right.refusal();
    const Money guests = req.guests;
    const Money deposit = req.deposit;
    if (guests <= Money())
        return fd::refuse(Refusal::Code::Invalid, QStringLiteral("宾客人数必须大于0"));
    if (deposit < Money())
        return fd::refuse(Refusal::Code::Invalid, QStringLiteral("押金不能为负数"));

    Db& db = session.venue();
    Transaction tx(db, Transaction::Immediate);
    // The state condition in the where clause makes this one statement both the check and the
    // claim. If another workstation has already taken the table, zero rows change.
    const int changed = db.exec(
        QStringLiteral("update 手牌表 set 使用状态=:使用状态,主牌=:主牌,进店时间=:进店时间,人数=:人数,押金=:押金,备注=:备注 "
                       "where 手牌号=:手牌号 and (使用状态=:空闲 or 使用状态=:预定)"),
        {{QStringLiteral("使用状态"), u"占用"},
         {QStringLiteral("主牌"), req.tableNo},
         {QStringLiteral("进店时间"), req.now},
         {QStringLiteral("人数"), guests},
         {QStringLiteral("押金"), deposit},
         {QStringLiteral("备注"), req.note},
         {QStringLiteral("手牌号"), req.tableNo},
         {QStringLiteral("空闲"), u"空闲"},
         {QStringLiteral("预定"), u"预定"}});
    if (changed != 1)
        return notFree(db, req.tableNo);

    // When the table has no area, or the area is missing, rate stays empty and entryFee stays 0,
    // so neither opening line is written.
    QString rate;
    Money entryFee;
    {
        Sql q(db, QStringLiteral("select 计时标准, 收取浴资 from 包房区域 where 包房区域="
                                 "(select 包房区域 from 手牌表 where 手牌号=:手牌号)"));
        q.bind(QStringLiteral("手牌号"), req.tableNo).exec();
        if (q.next()) {
            rate = q.text(QStringLiteral("计时标准"));
            entryFee = q.money(QStringLiteral("收取浴资"));
        }
    }
    // The entry-fee line: quantity 1, 金额 equal to the fee and 可退数量 1, marked as not discountable.
    if (!entryFee.isZero())
        db.exec(QStringLiteral("insert into 店内消费记录 (手牌号,消费项目,单价,消费数量,金额,技师,主牌,消费时间,参与打折,"
                               "可退数量,退菜,提成,库存金额,新老) values (:手牌号,:消费项目,:单价,:消费数量,:金额,:技师,"
                               ":主牌,:消费时间,:参与打折,:可退数量,:退菜,:提成,:库存金额,:新老)"),
                {{QStringLiteral("手牌号"), req.tableNo},
                 {QStringLiteral("消费项目"), u"浴资"},
                 {QStringLiteral("单价"), entryFee},
                 {QStringLiteral("消费数量"), Money::fromInt(1)},
                 {QStringLiteral("金额"), entryFee},
                 {QStringLiteral("技师"), u""},
                 {QStringLiteral("主牌"), req.tableNo},
                 {QStringLiteral("消费时间"), req.now},
                 {QStringLiteral("参与打折"), u"否"},
                 {QStringLiteral("可退数量"), Money::fromInt(1)},
                 {QStringLiteral("退菜"), u"否"},
                 {QStringLiteral("提成"), Money()},
                 {QStringLiteral("库存金额"), Money()},
                 {QStringLiteral("新老"), u"老单"}});
    // The time-charge line is written with zero quantity and amounts and item code "9999". The
    // tick goes into 时间编码.
    if (!rate.isEmpty())
        db.exec(QStringLiteral("insert into 店内消费记录 (手牌号,消费项目,单价,消费数量,金额,技师,主牌,消费时间,参与打折,"
                               "项目编号,库存金额,时间编码,新老,可退数量,提成,退菜) values (:手牌号,:消费项目,:单价,"
                               ":消费数量,:金额,:技师,:主牌,:消费时间,:参与打折,:项目编号,:库存金额,:时间编码,:新老,"
                               ":可退数量,:提成,:退菜)"),
                {{QStringLiteral("手牌号"), req.tableNo},
                 {QStringLiteral("消费项目"), u"房间费"},
                 {QStringLiteral("单价"), Money()},
                 {QStringLiteral("消费数量"), Money()},
                 {QStringLiteral("金额"), Money()},
                 {QStringLiteral("技师"), u""},
                 {QStringLiteral("主牌"), req.tableNo},
                 {QStringLiteral("消费时间"), req.now},
                 {QStringLiteral("参与打折"), u"否"},
                 {QStringLiteral("项目编号"), u"9999"},
                 {QStringLiteral("库存金额"), Money()},
                 {QStringLiteral("时间编码"), qlonglong(req.tick)},
                 {QStringLiteral("新老"), u"老单"},
                 {QStringLiteral("可退数量"), Money()},
                 {QStringLiteral("提成"), Money()},
                 {QStringLiteral("退菜"), u"否"}});

    Opened result;
    result.opened << req.tableNo;
    // Group tables get the main table's guest count but no deposit, and only a 空闲 table qualifies;
    // a 预定 one is refused.
    for (const QString& t : req.group) {
        const int n = db.exec(QStringLiteral("update 手牌表 set 使用状态=:使用状态,主牌=:主牌,进店时间=:进店时间,人数=:人数,"
                                             "备注=:备注 where 手牌号=:手牌号 and 使用状态=:空闲"),
                              {{QStringLiteral("使用状态"), u"占用"},
                               {QStringLiteral("主牌"), req.tableNo},
                               {QStringLiteral("进店时间"), req.now},
                               {QStringLiteral("人数"), guests},
                               {QStringLiteral("备注"), req.note},
                               {QStringLiteral("手牌号"), t},
                               {QStringLiteral("空闲"), u"空闲"}});
        if (n != 1)
            return notFree(db, t); // the transaction rolls back: nothing of the group stays
        result.opened << t;
    }
    // Nothing is kept unless every table in the list was opened.
    tx.commit();
    return result;
}

} // namespace fd::dinein
