/*
 * Clears the business tables of the groups an operator picks, inside one transaction, after
 * checking the operator's right and the initialisation password read from kf.ini. clearGroup maps
 * each DataGroup to a fixed set of deletes and updates and runs them on the caller's open
 * transaction. initialiseData visits the groups in AllDataGroups order, not request order, and
 * collects their captions. When asked, it also empties the three journal tables. It then writes a
 * DataCleared journal row naming everything cleared, and commits only after that row is written.
 */
#include "initialise.h"
#include "biz/audit/audit.h"
#include "biz/session.h"
#include "common/inifile.h"
#include "common/paths.h"
#include "data/database.h"

namespace fd::maint {

// The captions are the texts of the initialisation window; initialiseData joins them with "，" into
// the DataCleared journal row.
QString dataGroupCaption(DataGroup group)
{
    switch (group) {
    case DataGroup::Tables: return QStringLiteral("餐台信息");
    case DataGroup::StockAndShift: return QStringLiteral("库存及交班数据");
    case DataGroup::Customers: return QStringLiteral("客户数据");
    case DataGroup::Items: return QStringLiteral("菜品数据");
    case DataGroup::DineIn: return QStringLiteral("堂食数据");
    case DataGroup::Takeout: return QStringLiteral("外卖数据");
    case DataGroup::OtherIncome: return QStringLiteral("其他收支数据");
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer; the
    // caption is then empty.
    return {};
}

namespace {

// The bills' counter goes with the bills: seeded again from those that remain,
// the numbering starts over as the bills do.
const QString BillCounterCleared = QStringLiteral("delete from 编号计数");

// Opens and commits nothing itself: every statement joins the caller's transaction, so a DbError
// thrown by any of them abandons the whole initialisation.
void clearGroup(Db& db, DataGroup group)
{
    // Runs the statements in list order, none with bound parameters.
    auto run = [&db](const QStringList& statements) {
        for (const QString& s : statements)
            db.exec(s);
    };
    switch (group) {
    // 店内消费记录 is emptied whole here, both the rows DineIn and Takeout would split by 手牌号.
    case DataGroup::Tables:
        run({QStringLiteral("delete from 包房区域"), QStringLiteral("delete from 店内消费记录"),
             QStringLiteral("delete from 手牌表")});
        return;
    case DataGroup::StockAndShift:
        run({QStringLiteral("delete from 采购进货主表"), QStringLiteral("delete from 采购进货明细表"),
             QStringLiteral("delete from 交班管理"), QStringLiteral("delete from 报损主表"),
             QStringLiteral("delete from 报损明细表"), QStringLiteral("delete from 采购退货明细表")});
        // The items themselves stay; only their unit cost, stock and stock value are set to a
        // bound zero Money.
        db.exec(QStringLiteral("update 服务项目 set 单位成本=:零, 当前库存=:零, 库存总额=:零"),
                {{QStringLiteral("零"), Money()}});
        return;
    case DataGroup::Customers:
        run({QStringLiteral("delete from 会员卡表"), QStringLiteral("delete from 会员卡明细表"),
             QStringLiteral("delete from 回访记录"), QStringLiteral("delete from 积分兑换记录"),
             QStringLiteral("delete from 会员卡删除记录")});
        return;
    case DataGroup::Items:
        // The room-charge item is what the timed rooms bill; it must outlive a new menu.
        db.exec(QStringLiteral("delete from 服务项目 where 项目名称<>:房间费 or 项目名称 is null"),
                {{QStringLiteral("房间费"), QStringLiteral("房间费")}});
        db.exec(QStringLiteral("delete from 美容类别"));
        return;
    case DataGroup::DineIn:
        // Every hand tag is set back to 空闲 with an empty 主牌 and zero people, so no tag stays
        // occupied by a bill this step deletes.
        db.exec(QStringLiteral("update 手牌表 set 使用状态=:使用状态, 主牌=:主牌, 人数=:人数"),
                {{QStringLiteral("使用状态"), QStringLiteral("空闲")},
                 {QStringLiteral("主牌"), QStringLiteral("")},
                 {QStringLiteral("人数"), Money()}});
        // Dine-in rows are those with a 手牌号; master rows that have a 录入类型 are left for
        // OtherIncome.
        run({QStringLiteral("delete from 店内消费记录 where 手牌号 is not null"),
             QStringLiteral("delete from 消费详细 where 手牌号 is not null"),
             QStringLiteral("delete from 消费主表 where 手牌号 is not null and 录入类型 is null"),
             QStringLiteral("delete from 预定信息"), BillCounterCleared});
        return;
    case DataGroup::Takeout:
        // Take-out rows are those without a 手牌号; master rows go only when their 类型 starts with 外卖,
        // so other bills without a tag, such as card income, survive.
        run({QStringLiteral("delete from 店内消费记录 where 手牌号 is null"),
             QStringLiteral("delete from 消费详细 where 手牌号 is null"), BillCounterCleared});
        db.exec(QStringLiteral("delete from 消费主表 where 手牌号 is null and 类型 like :类型"),
                {{QStringLiteral("类型"), QStringLiteral("外卖%")}});
        return;
    case DataGroup::OtherIncome:
        // Manually entered rows, then four income types matched exactly, one bound statement per
        // type.
        db.exec(QStringLiteral("delete from 消费主表 where 录入类型=:录入类型"),
                {{QStringLiteral("录入类型"), QStringLiteral("手工录入")}});
        for (const char16_t* type : {u"会员卡充值", u"会员卡办理", u"采购进货", u"采购退货"})
            db.exec(QStringLiteral("delete from 消费主表 where 类型=:类型"),
                    {{QStringLiteral("类型"), QString::fromUtf16(type)}});
        return;
    }
}

} // namespace

// The comparison is exact, case and surrounding spaces included; a kf.ini without the key falls
// back to DefaultInitialisationPassword.
Result<void> checkInitPassword(const Session& s, const QString& password)
{
    // Read when asked: a venue that changes it in kf.ini needs no restart.
    const QString expected = IniFile(s.folder.file(QStringLiteral("kf.ini")))
                                 .read(QStringLiteral("初始化密码"), QStringLiteral("值"),
                                       QString::fromUtf16(DefaultInitialisationPassword));
    if (password != expected)
        return refuse(Refusal::Code::Invalid, QStringLiteral("初始化密码错误"));
    return {};
}

Result<void> initialiseData(Session& s, const InitialiseRequest& r)
{
    // The right is checked before the password, so an operator without it is refused the same way
    // whatever was typed.
    if (!s.hasRight(8, 2))
        return refuse(Refusal::Code::NoRight, QStringLiteral("该操作员没有该权限"));
    // The password is checked again here, so a caller that skipped the window's own check is still
    // refused before anything is deleted.
    if (auto ok = checkInitPassword(s, r.password); !ok)
        return ok;
    Db& db = s.venue();
    // Every later step throws rather than returns, so a failing statement leaves tx uncommitted
    // and nothing of the clearing stays.
    Transaction tx(db, Transaction::Immediate);
    QStringList cleared;
    // Walking AllDataGroups fixes the order, and a group listed twice is cleared once: a request
    // of {Takeout, Tables, Takeout} clears Tables then Takeout and records "餐台信息，外卖数据".
    for (DataGroup g : AllDataGroups)
        if (r.groups.contains(g)) {
            clearGroup(db, g);
            cleared << dataGroupCaption(g);
        }
    if (r.clearJournal) {
        for (const char* table : {"操作日志", "账单链", "审计链头"})
            db.exec(QStringLiteral("delete from ") + QString::fromUtf8(table));
        cleared << QStringLiteral("审计日志");
    }
    // The journal stays; bills chained before this row may be gone after it.
    audit::journal(db, s, {audit::Action::DataCleared, {}, {}, {}, {}, cleared.join(u'，'), {}, {}});
    // The commit comes after the journal row, so the clearing and its record are written together
    // or not at all.
    tx.commit();
    return {};
}

} // namespace fd::maint
