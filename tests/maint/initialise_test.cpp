// Data initialisation: what each group wipes and what it leaves, all groups in
// one transaction, and the refusals that change nothing.
#include "biz/maint/initialise.h"
#include "biz/session.h"
#include "common/inifile.h"
#include "support/venue.h"

#include <QSqlRecord>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

using fd::Money;
using fd::maint::DataGroup;

namespace {

// Converts a UTF-16 literal to a QString.
QString q(const char16_t* s) { return QString::fromUtf16(s); }

// One row of each kind the groups tell apart.
void seed(fd::Db& db)
{
    // Runs literal SQL without parameters, which is all the fixed seed rows need.
    auto x = [&db](const char16_t* sql) { db.execRaw(q(sql)); };
    x(u"insert into 包房区域 (包房区域) values ('大厅')");
    // A1 is taken by three guests and A2 is free; after DineIn both must read 空闲 with an empty
    // rather than null 主牌, which state() shows as A1:空闲:.
    x(u"insert into 手牌表 (手牌号, 名称, 包房区域, 使用状态, 主牌, 人数) values ('A1', 'A1', '大厅', '占用', 'A1', 3)");
    x(u"insert into 手牌表 (手牌号, 名称, 包房区域, 使用状态, 主牌, 人数) values ('A2', 'A2', '大厅', '空闲', '', 0)");
    // One order row at table A1 and one with no table; these two rows are how DineIn and Takeout
    // are told apart. The two 消费详细 rows below are seeded the same way.
    x(u"insert into 店内消费记录 (手牌号, 主牌, 消费项目) values ('A1', 'A1', '茶')");
    x(u"insert into 店内消费记录 (手牌号, 消费项目) values (null, '外卖汤')");
    x(u"insert into 消费详细 (流水号, 手牌号, 消费项目) values ('1', 'A1', '茶')");
    x(u"insert into 消费详细 (流水号, 手牌号, 消费项目) values ('2', null, '外卖汤')");
    // Seven bills, one per type. In the cases below, DineIn removes bill 1 only and keeps 4, a
    // manual entry that does have a table; Takeout removes 2 and 3; OtherIncome removes 4, 5 and
    // 6.
    x(u"insert into 消费主表 (流水号, 类型, 手牌号) values ('1', '堂食', 'A1')");
    x(u"insert into 消费主表 (流水号, 类型, 手牌号) values ('2', '外卖送餐', null)");
    x(u"insert into 消费主表 (流水号, 类型, 手牌号) values ('3', '外卖挂单', null)");
    x(u"insert into 消费主表 (流水号, 类型, 录入类型, 手牌号) values ('4', '其他收入', '手工录入', 'A2')");
    x(u"insert into 消费主表 (流水号, 类型) values ('5', '会员卡充值')");
    x(u"insert into 消费主表 (流水号, 类型) values ('6', '采购退货')");
    x(u"insert into 消费主表 (流水号, 类型) values ('7', '挂账还款')");
    x(u"insert into 预定信息 (手牌号, 宾客姓名) values ('A2', '王')");
    // Two items whose total is cost times stock: 房间费 gets 1, 2 and 2, and 龙井 gets 3, 5 and 15.
    for (auto [name, cost, stock] : {std::tuple{u"房间费", 1, 2}, std::tuple{u"龙井", 3, 5}})
        db.exec(q(u"insert into 服务项目 (项目名称, 项目类别, 单位成本, 当前库存, 库存总额) values (:名, '茶水', :成本, :库存, :总额)"),
                {{q(u"名"), q(name)},
                 {q(u"成本"), Money::fromInt(cost)},
                 {q(u"库存"), Money::fromInt(stock)},
                 {q(u"总额"), Money::fromInt(cost * stock)}});
    x(u"insert into 美容类别 (类别) values ('茶水')");
    x(u"insert into 会员卡表 (卡号, 姓名) values ('8001', '李')");
    x(u"insert into 会员卡明细表 (卡号, 姓名) values ('8001', '李')");
    x(u"insert into 回访记录 (客户编号, 客户姓名) values ('1', '李')");
    x(u"insert into 积分兑换记录 (客户编号, 客户姓名) values ('1', '李')");
    x(u"insert into 会员卡删除记录 (卡号, 姓名) values ('8002', '韩')");
    x(u"insert into 采购进货主表 (货单编号) values ('J1')");
    x(u"insert into 采购进货明细表 (货单编号, 项目名称) values ('J1', '龙井')");
    x(u"insert into 交班管理 (交接员工) values ('张')");
    x(u"insert into 报损主表 (货单编号) values ('S1')");
    x(u"insert into 报损明细表 (货单编号, 项目名称) values ('S1', '龙井')");
    x(u"insert into 采购退货明细表 (货单编号, 项目名称) values ('T1', '龙井')");
}

// What the groups touch, as "table: rows" and the few values they reset.
std::map<QString, QString> state(fd::Db& db)
{
    std::map<QString, QString> out;
    for (const char16_t* t : {u"包房区域", u"手牌表", u"店内消费记录", u"消费详细", u"消费主表", u"预定信息", u"服务项目",
                              u"美容类别", u"会员卡表", u"会员卡明细表", u"回访记录", u"积分兑换记录", u"会员卡删除记录",
                              u"采购进货主表", u"采购进货明细表", u"交班管理", u"报损主表", u"报损明细表", u"采购退货明细表"}) {
        // A table that no longer exists shows as "-" rather than throwing, so a dropped table is
        // itself part of the compared state.
        out[q(t)] = db.tableExists(q(t)) ? db.texts(q(u"select count(*) from ") + q(t)).join(u',') : q(u"-");
    }
    out[q(u"项目")] = db.texts(q(u"select 项目名称 from 服务项目 order by 项目名称")).join(u',');
    // Each item becomes stock/cost/total in name order, for example 2/1/2 for 房间费; StockAndShift
    // must zero all three fields for every item.
    fd::Sql items(db, q(u"select 当前库存, 单位成本, 库存总额 from 服务项目 order by 项目名称"));
    items.exec();
    QStringList stock;
    while (items.next())
        stock << items.money(q(u"当前库存")).toString() + u'/' + items.money(q(u"单位成本")).toString() + u'/' +
                     items.money(q(u"库存总额")).toString();
    out[q(u"库存")] = stock.join(u',');
    // A null 主牌 shows as '-', so an empty 主牌 and a null one compare as different.
    out[q(u"餐台")] = db.texts(q(u"select 手牌号 || ':' || 使用状态 || ':' || coalesce(主牌, '-') from 手牌表 order by 手牌号"))
                          .join(u',');
    out[q(u"账单")] = db.texts(q(u"select 流水号 from 消费主表 order by 流水号")).join(u',');
    out[q(u"点单")] = db.texts(q(u"select 消费项目 from 店内消费记录 order by 消费项目")).join(u',');
    return out;
}

class Initialise : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        // If the base setup failed fatally, no venue is built and the test body is left to gtest's
        // failure handling.
        if (HasFatalFailure())
            return;
        v = std::make_unique<fdtest::Venue>(engine());
        v->session().op.rights.fill(QString());
        seed(v->db());
    }
    // Without an explicit password the default 540615 is sent; it is accepted unless kf.ini sets
    // another one, as the password test shows.
    fd::Result<void> run(QList<DataGroup> groups, const QString& password = q(u"540615"))
    {
        return fd::maint::initialiseData(v->session(), {password, std::move(groups)});
    }
    std::unique_ptr<fdtest::Venue> v;
};

struct GroupCase {
    DataGroup group;
    // The entries of state() that change, and what they become.
    std::map<QString, QString> changed;
};

// Each group runs alone on freshly seeded data, and the whole state must equal the state before
// except for the entries the case lists. Afterwards every table is emptied and reseeded, so no
// case sees what an earlier one left.
TEST_P(Initialise, EachGroupWipesItsOwnDataAndNothingElse)
{
    const std::map<QString, QString> before = state(v->db());
    const GroupCase cases[] = {
        {DataGroup::Tables,
         {{q(u"包房区域"), q(u"0")}, {q(u"手牌表"), q(u"0")}, {q(u"店内消费记录"), q(u"0")}, {q(u"餐台"), q(u"")},
          {q(u"点单"), q(u"")}}},
        {DataGroup::StockAndShift,
         {{q(u"采购进货主表"), q(u"0")}, {q(u"采购进货明细表"), q(u"0")}, {q(u"交班管理"), q(u"0")},
          {q(u"报损主表"), q(u"0")}, {q(u"报损明细表"), q(u"0")}, {q(u"采购退货明细表"), q(u"0")},
          {q(u"库存"), q(u"0/0/0,0/0/0")}}},
        {DataGroup::Customers,
         {{q(u"会员卡表"), q(u"0")}, {q(u"会员卡明细表"), q(u"0")}, {q(u"回访记录"), q(u"0")},
          {q(u"积分兑换记录"), q(u"0")}, {q(u"会员卡删除记录"), q(u"0")}}},
        // The room-charge item survives a new menu; every category goes.
        {DataGroup::Items, {{q(u"服务项目"), q(u"1")}, {q(u"项目"), q(u"房间费")}, {q(u"库存"), q(u"2/1/2")},
                            {q(u"美容类别"), q(u"0")}}},
        // Every table freed; takeout bills and manual entries stay.
        {DataGroup::DineIn,
         {{q(u"餐台"), q(u"A1:空闲:,A2:空闲:")}, {q(u"店内消费记录"), q(u"1")}, {q(u"点单"), q(u"外卖汤")},
          {q(u"消费详细"), q(u"1")}, {q(u"消费主表"), q(u"6")}, {q(u"账单"), q(u"2,3,4,5,6,7")},
          {q(u"预定信息"), q(u"0")}}},
        // Only rows without a table.
        {DataGroup::Takeout,
         {{q(u"店内消费记录"), q(u"1")}, {q(u"点单"), q(u"茶")}, {q(u"消费详细"), q(u"1")},
          {q(u"消费主表"), q(u"5")}, {q(u"账单"), q(u"1,4,5,6,7")}}},
        {DataGroup::OtherIncome, {{q(u"消费主表"), q(u"4")}, {q(u"账单"), q(u"1,2,3,7")}}},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(fd::maint::dataGroupCaption(c.group).toStdString());
        ASSERT_TRUE(run({c.group}).ok());
        std::map<QString, QString> expected = before;
        for (const auto& [k, val] : c.changed)
            expected[k] = val;
        EXPECT_EQ(state(v->db()), expected);
        for (const char16_t* t : {u"包房区域", u"手牌表", u"店内消费记录", u"消费详细", u"消费主表", u"预定信息",
                                  u"服务项目", u"美容类别", u"会员卡表", u"会员卡明细表", u"回访记录", u"积分兑换记录",
                                  u"会员卡删除记录", u"采购进货主表", u"采购进货明细表", u"交班管理", u"报损主表",
                                  u"报损明细表", u"采购退货明细表"})
            v->db().exec(q(u"delete from ") + q(t));
        // Reseeding only works on empty tables, which is why every table is deleted first.
        seed(v->db());
    }
}

TEST_P(Initialise, NoGroupTickedChangesNothing)
{
    const auto before = state(v->db());
    // An empty group list is still a successful run, and it must leave every entry unchanged.
    ASSERT_TRUE(run({}).ok());
    EXPECT_EQ(state(v->db()), before);
}

TEST_P(Initialise, WrongPasswordIsRefusedAndTheConfiguredOneIsTaken)
{
    const auto before = state(v->db());
    for (const char16_t* wrong : {u"", u"540614", u" 540615", u"5406150"}) {
        // The list is built from an iterator pair and so holds the first seven groups; even a
        // request this wide is refused outright for an empty password, a leading space or an extra
        // digit.
        const auto r = run({fd::maint::AllDataGroups, fd::maint::AllDataGroups + 7}, q(wrong));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.text(), q(u"初始化密码错误"));
    }
    EXPECT_EQ(state(v->db()), before);

    ASSERT_TRUE(fd::IniFile(v->home().file(q(u"kf.ini"))).write(q(u"初始化密码"), q(u"值"), q(u"8899")));
    // Once kf.ini holds 8899, the default password is refused and only 8899 works.
    EXPECT_FALSE(run({DataGroup::Customers}).ok());
    ASSERT_TRUE(run({DataGroup::Customers}, q(u"8899")).ok());
    EXPECT_EQ(state(v->db())[q(u"会员卡表")], q(u"0"));
}

TEST_P(Initialise, AFailureHalfWayLeavesEveryGroupAsItWas)
{
    // The customers group is cleared after the tables and the stock: a table it
    // needs that is gone stops the whole run.
    v->db().execRaw(q(u"drop table 回访记录"));
    auto before = state(v->db());
    // With 回访记录 dropped, the run throws DbError, and every earlier group's deletions are rolled
    // back; 回访记录 reads "-" both before and after.
    EXPECT_THROW((void)run({fd::maint::AllDataGroups, fd::maint::AllDataGroups + 7}), fd::DbError);
    EXPECT_EQ(state(v->db()), before);
}

FD_INSTANTIATE_BOTH_ENGINES(Initialise);

} // namespace
