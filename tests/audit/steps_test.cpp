// Each sensitive step writes exactly one journal row, in its own transaction:
// a refused step writes none, and neither does one cut between two statements.
#include "biz/audit/audit.h"
#include "biz/basedata/items.h"
#include "biz/basedata/venue.h"
#include "biz/login/login.h"
#include "biz/login/operators.h"
#include "biz/maint/initialise.h"
#include "biz/reports/dailybills.h"
#include "biz/takeout/deletion.h"
#include "biz/rightcheck.h"
#include "common/password.h"
#include "data/database.h"
#include "support/statementcut.h"
#include "support/venue.h"

#include <functional>
#include <gtest/gtest.h>

namespace audit = fd::audit;
using fd::Money;

namespace {

// The same helper as the other audit tests: a QString from a UTF-16 literal.
QString q(const char16_t* t) { return QString::fromUtf16(t); }

// Each test, and each loop pass that calls SetUp again, starts from a fresh venue with an empty
// journal, so a count of 0 or 1 rows belongs to the step under test alone.
class AuditSteps : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        if (HasFatalFailure())
            return;
        v = std::make_unique<fdtest::Venue>(engine());
        fd::Session& s = v->session();
        s.op.name = q(u"张三");
        // 张三 logs in with password "1" and the venue's administrator password is "9"; the login,
        // password and grant cases below rely on both.
        db().exec(q(u"insert into 登陆 (用户, 密码) values ('张三', :密码)"), {{q(u"密码"), fd::hashPassword(q(u"1"))}});
        db().exec(q(u"update 酒店设置 set 高级管理密码=:密码"), {{q(u"密码"), fd::hashPassword(q(u"9"))}});
        // B1, a settled dine-in bill of 100 at table A1, is the target of the deletion and reprint
        // cases.
        db().exec(q(u"insert into 消费主表 (流水号, 类型, 手牌号, 时间, 结帐日期, 应收, 实收, 现金收取) "
                    u"values ('B1', '堂食结账', 'A1', :时间, :时间, :实收, :实收, :实收)"),
                  {{q(u"时间"), v->clock.now()}, {q(u"实收"), Money::fromInt(100)}});
        // 茶 is kept out of stock counting and 米 is counted, both holding 5; an estimate is
        // accepted only for 茶.
        db().exec(q(u"insert into 服务项目 (项目名称, 参与库存计算, 当前库存) values ('茶', '否', :n), ('米', '是', :n)"),
                  {{q(u"n"), Money::fromInt(5)}});
    }
    fd::Db& db() { return v->db(); }
    fd::Session& session() { return v->session(); }
    qlonglong rows() { return db().scalar(q(u"select count(*) from 操作日志")).toLongLong(); }
    std::unique_ptr<fdtest::Venue> v;
};

// One sensitive step with what the journal must show after it.
struct StepCase {
    const char* name;
    const char16_t* action; // the row's 操作; null: the step writes no row
    // True when the step went through (a login that was refused: false).
    std::function<bool(fd::Session&)> run;
    // Compared with what `run` returns, so a step refused or let through wrongly is caught as well
    // as a wrong row.
    bool goesThrough = true;
    // Checked only when set; other cases check the action, the time and the operator alone.
    const char16_t* detail = nullptr; // the row's 内容, where the case says it
};

// 茶 as the item editor saves it, at `price`.
fd::basedata::ItemRequest tea(fd::Session& s, Money price)
{
    fd::basedata::ItemRequest r;
    // Takes 茶's id, so saveItem edits the existing row.
    r.id = s.venue().scalar(QStringLiteral("select id from 服务项目 where 项目名称='茶'")).toLongLong();
    r.name = QStringLiteral("茶");
    r.price = price;
    return r;
}

std::vector<StepCase> cases()
{
    using fd::Session;
    // Zeroes the whole rights string of group `group`, counted from 1, so any right of that group
    // must come from the administrator password or not at all.
    const auto without = [](Session& s, int group) { s.op.rights[size_t(group - 1)] = QStringLiteral("0000000000"); };
    return {
        {"bill deleted", u"删除账单", [](Session& s) { return fd::reports::deleteBill(s, QStringLiteral("B1")).ok(); }},
        {"a missing bill", nullptr, [](Session& s) { return fd::reports::deleteBill(s, QStringLiteral("Z")).ok(); },
         false},
        {"deletion without the right", nullptr,
         [without](Session& s) {
             without(s, 2);
             // With group 2 cleared the deletion is refused and nothing is journaled.
             return fd::reports::deleteBill(s, QStringLiteral("B1")).ok();
         },
         false},
        {"receipt reprinted", u"重打小票", [](Session& s) { return fd::reports::reprintBill(s, QStringLiteral("B1")).ok(); }},
        {"administrator grant", u"管理密码授权",
         [without](Session& s) {
             without(s, 2);
             // Right 2/5 is missing, but "9" is the administrator password, so it is granted and
             // the grant itself is the journaled step.
             return fd::checkRight(s, 2, 5, QStringLiteral("9")).ok();
         }},
        {"a wrong administrator password", nullptr,
         [without](Session& s) {
             without(s, 2);
             // "8" is not the administrator password: nothing is granted, nothing journaled.
             return fd::checkRight(s, 2, 5, QStringLiteral("8")).ok();
         },
         false},
        {"failed login", u"登录失败",
         [](Session& s) { return fd::login::authenticate(s, QStringLiteral("李四"), QStringLiteral("x")).has_value(); },
         false},
        {"a login", nullptr,
         [](Session& s) { return fd::login::authenticate(s, QStringLiteral("张三"), QStringLiteral("1")).has_value(); }},
        {"password changed", u"改密码",
         [](Session& s) { return fd::login::changePassword(s, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2")}).ok(); }},
        {"a wrong old password", nullptr,
         [](Session& s) { return fd::login::changePassword(s, {QStringLiteral("7"), QStringLiteral("2"), QStringLiteral("2")}).ok(); },
         false},
        {"administrator password changed", u"改密码",
         [](Session& s) {
             // The old administrator password "9", then the new one typed twice; it is journaled
             // as 改密码, like an operator's own change.
             return fd::basedata::changeAdminPassword(s, {QStringLiteral("9"), QStringLiteral("8"), QStringLiteral("8")}).ok();
         }},
        {"rights changed", u"改权限",
         [](Session& s) {
             // Group 2 for 张三, with eleven rights ticked.
             return fd::login::saveRights(s, {QStringLiteral("张三"), 2, std::vector<bool>(11, true)}).ok();
         }},
        {"operator added", u"改权限",
         [](Session& s) {
             // Name, password typed twice and no rights; the row's 内容 lists all nine rights
             // strings of the new operator.
             return fd::login::addOperator(s, {QStringLiteral("王五"), QStringLiteral("5"), QStringLiteral("5"), {}}).ok();
         },
         true,
         u"新增操作员 王五: right1=0000000000000000000000000000000 right2=0000000000000000000000000000000 "
         u"right3=0000000000000000000000000000000 right4=0000000000000000000000000000000 "
         u"right5=0000000000000000000000000000000 right6=0000000000000000000000000000000 "
         u"right7=0000000000000000000000000000000 right8=0000000000000000000000000000000 "
         u"right9=0000000000000000000000000000000"},
        {"an operator's name taken", nullptr,
         [](Session& s) {
             // 张三 is already in 登陆, so the addition is refused and nothing is journaled.
             return fd::login::addOperator(s, {QStringLiteral("张三"), QStringLiteral("5"), QStringLiteral("5"), {}}).ok();
         },
         false},
        {"operator deleted", u"改权限",
         [](Session& s) {
             // 王五 is inserted directly with these rights, and the row written by his deletion
             // records them as they stood.
             s.venue().exec(q(u"insert into 登陆 (用户, right1, right2, right3, right4, right5, right6, right7, right8, right9) "
                              u"values ('王五', '11', '101', '0', '0', '0', '0', '0', '0', '1')"));
             return fd::login::deleteOperator(s, QStringLiteral("王五")).ok();
         },
         true,
         u"删除操作员 王五: right1=11 right2=101 right3=0 right4=0 right5=0 right6=0 right7=0 right8=0 right9=1"},
        {"the last operator who manages operators", nullptr,
         [](Session& s) { return fd::login::deleteOperator(s, QStringLiteral("张三")).ok(); }, false},
        {"price changed", u"改价格", [](Session& s) { return fd::basedata::saveItem(s, tea(s, Money::fromInt(12))).ok(); }},
        {"saved at the same price", nullptr, [](Session& s) { return fd::basedata::saveItem(s, tea(s, Money())).ok(); }},
        {"estimate changed", u"改估清",
         [](Session& s) { return fd::basedata::setSoldOut(s, QStringLiteral("茶"), Money::fromInt(2)).ok(); }},
        {"a stocked item's estimate", nullptr,
         [](Session& s) { return fd::basedata::setSoldOut(s, QStringLiteral("米"), Money::fromInt(2)).ok(); },
         false},
        {"business data cleared", u"清除业务数据",
         [](Session& s) {
             // Clears the dine-in group with the code this request carries; the clearing itself is
             // the journaled step.
             return fd::maint::initialiseData(s, {QStringLiteral("540615"), {fd::maint::DataGroup::DineIn}}).ok();
         }},
    };
}

TEST_P(AuditSteps, EachSensitiveStepWritesOneRowAndARefusalNone)
{
    for (const StepCase& c : cases()) {
        SCOPED_TRACE(c.name);
        SetUp();
        // `run` acts on the session, and the rows it journals are read below.
        const bool done = c.run(session());
        EXPECT_EQ(done, c.goesThrough);
        // An assertion, not an expectation: with the wrong count, the row read next could belong
        // to no step or to another one.
        ASSERT_EQ(rows(), c.action ? 1 : 0);
        if (c.action) {
            fd::Sql row(db(), q(u"select 操作, 时间, 操作员, 内容 from 操作日志"));
            row.exec();
            ASSERT_TRUE(row.next());
            EXPECT_EQ(row.text(0), QString::fromUtf16(c.action));
            // The clock is never advanced here, so each row carries the venue's default time.
            EXPECT_EQ(row.dateTime(1), fdtest::Venue::DefaultNow);
            // A failed login is journaled under the name typed, not under the session's operator.
            EXPECT_EQ(row.text(2), QString::fromUtf8(c.name) == "failed login" ? q(u"李四") : q(u"张三"));
            if (c.detail) {
                EXPECT_EQ(row.text(3), QString::fromUtf16(c.detail));
            }
        }
        // Whatever the step wrote, the chain must still check whole.
        const audit::CheckResult check = audit::check(db());
        EXPECT_TRUE(check.intact) << check.message.toStdString();
    }
}

TEST_P(AuditSteps, ADeletionCutBeforeItsCommitLeavesNoRow)
{
    // Count the deletion's statements on one venue, then fail each in turn on
    // another: the bill stays and no row is written.
    int last = 0;
    {
        // Failing at statement 0 fails nothing and only counts, so this deletion runs to its end.
        fdtest::FailAtStatement count(db(), 0);
        ASSERT_TRUE(fd::reports::deleteBill(session(), QStringLiteral("B1")).ok());
        // The cuts then cover every statement before the commit.
        last = count.statements() - 1; // the commit is the last one counted
    }
    // Makes sure the loop below cuts the deletion at several points.
    ASSERT_GT(last, 3);
    // The counting run deleted B1; a fresh venue brings it back for the cuts.
    SetUp();
    for (int at = 1; at <= last; ++at) {
        SCOPED_TRACE(at);
        fdtest::FailAtStatement cut(db(), at);
        // Each cut must come out of deleteBill as a thrown DbError, not as a refusal.
        EXPECT_THROW((void)fd::reports::deleteBill(session(), QStringLiteral("B1")), fd::DbError);
        EXPECT_EQ(rows(), 0);
        // At every cut the deletion rolls back whole: B1 stays and no journal row is left.
        EXPECT_EQ(db().scalar(q(u"select count(*) from 消费主表 where 流水号='B1'")).toInt(), 1);
    }
    // Nothing reached the chain over all the cut runs.
    EXPECT_EQ(audit::head(db()).place, 0);
}

TEST_P(AuditSteps, ADeletedBillStaysAccountedFor)
{
    ASSERT_TRUE(fd::reports::deleteBill(session(), QStringLiteral("B1")).ok());
    // 单号 and 餐台 come from the deleted bill, 原金额 from its 100 received, and 新金额 is zero.
    fd::Sql row(db(), q(u"select 单号, 餐台, 原金额, 新金额 from 操作日志"));
    row.exec();
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.text(0), q(u"B1"));
    EXPECT_EQ(row.text(1), q(u"A1"));
    EXPECT_EQ(row.money(2), Money::fromInt(100));
    EXPECT_EQ(row.money(3), Money());
    // The journal row and the bill's absence take places 1 and 2.
    EXPECT_EQ(audit::head(db()).place, 2);
    EXPECT_TRUE(audit::check(db()).intact);
}

TEST_P(AuditSteps, ClearingBusinessDataKeepsTheJournalUnlessTheOwnerTicksIt)
{
    {
        // Chains B1 first, so the chain holds a bill that the clearing will remove.
        fd::Transaction tx(db());
        audit::chainBill(db(), QStringLiteral("B1"));
        tx.commit();
    }
    // The reprint is journaled after B1, at place 2.
    ASSERT_TRUE(fd::reports::reprintBill(session(), QStringLiteral("B1")).ok());
    // The chained bill goes with the dine-in data; the chain stays whole.
    ASSERT_TRUE(fd::maint::initialiseData(session(), {QStringLiteral("540615"), {fd::maint::DataGroup::DineIn}}).ok());
    // The journal keeps the reprint and adds the clearing's own row.
    EXPECT_EQ(db().texts(q(u"select 操作 from 操作日志 order by 序号")), (QStringList{q(u"重打小票"), q(u"清除业务数据")}));
    audit::CheckResult r = audit::check(db());
    EXPECT_TRUE(r.intact) << r.message.toStdString();
    // B1's place, the reprint and the clearing: three records, though B1 itself is gone.
    EXPECT_EQ(r.records, 3);

    // Ticked, the journal starts again with the clearing itself.
    fd::maint::InitialiseRequest all{QStringLiteral("540615"), {}, true};
    // The third field set: the journal itself is cleared as well.
    ASSERT_TRUE(fd::maint::initialiseData(session(), all).ok());
    // Only the clearing's own row is left, and its 内容 names the journal.
    EXPECT_EQ(db().texts(q(u"select 内容 from 操作日志")), QStringList{q(u"审计日志")});
    r = audit::check(db());
    EXPECT_TRUE(r.intact) << r.message.toStdString();
    // The chain starts again at place 1.
    EXPECT_EQ(r.records, 1);
}

TEST_P(AuditSteps, AGrantedTakeoutDeletionJournalsTheGrantThenTheDeletion)
{
    // W1, a paid takeout order of 50.
    db().exec(q(u"insert into 消费主表 (流水号, 类型, 交款完毕, 应收, 实收) values ('W1', '外卖', :是, :a, :a)"),
              {{q(u"是"), true}, {q(u"a"), Money::fromInt(50)}});
    session().op.rights[1] = QStringLiteral("1111011111"); // no 帐单删除
    // A wrong administrator password: the deletion is refused and nothing is journaled.
    EXPECT_FALSE(fd::takeout::deleteOrder(session(), {QStringLiteral("W1"), QStringLiteral("8")}).ok());
    EXPECT_EQ(rows(), 0);
    ASSERT_TRUE(fd::takeout::deleteOrder(session(), {QStringLiteral("W1"), QStringLiteral("9")}).ok());
    // The grant is journaled first, then the deletion, each at its own place.
    EXPECT_EQ(db().texts(q(u"select 操作 from 操作日志 order by 序号")), (QStringList{q(u"管理密码授权"), q(u"删除账单")}));
    // 权限2-5 names group 2, right 5, the right the grant stood in for.
    EXPECT_EQ(db().texts(q(u"select 内容 from 操作日志 where 序号=1")), QStringList{q(u"权限2-5")});
    // The deletion records the order's 50 as its old amount.
    EXPECT_EQ(db().scalarMoney(q(u"select 原金额 from 操作日志 where 序号=2")), Money::fromInt(50));
    EXPECT_TRUE(audit::check(db()).intact);
}

FD_INSTANTIATE_BOTH_ENGINES(AuditSteps);

} // namespace
