/*
 * Tests the login module's operator functions directly on a venue database for each engine:
 * creating, renaming and deleting operators, saving per-group rights, changing passwords and
 * authenticating. Rights are stored as one string of '0' and '1' per group in columns right1 to
 * right9, one character per box. The acting operator's rights come from the session set by `as`,
 * so a test can act as manager or clerk without logging in or even having a row. Each refusal is
 * checked to leave every 登陆 column unchanged by comparing dump before and after.
 */
#include "biz/login/login.h"
#include "biz/login/operators.h"
#include "common/password.h"
#include "biz/session.h"
#include "common/rights.h"
#include "data/database.h"
#include "support/venue.h"

#include <gtest/gtest.h>

using fdtest::BothEngines;
using fdtest::Venue;
namespace login = fd::login;

namespace {

// All grants everything; None has 31 characters, more than the largest group's 11 boxes.
const QString All = QString::fromUtf16(fd::AllRights);
const QString None = QString::fromUtf16(login::NoRights);

// The venue's session as operator `name` with the given rights (all by default).
fd::Session& as(Venue& v, const QString& name, std::array<QString, 9> rights = {All, All, All, All, All, All, All, All, All})
{
    // Only the session changes; the table is not consulted, so a caller like "clerk" need not
    // exist as a row.
    v.session().op = {name, rights};
    return v.session();
}

void addRow(fd::Db& db, const QString& user, const QString& password, const QStringList& rights)
{
    // The user name is bound twice, so the display name equals the login name; the password is
    // stored hashed.
    db.exec(QStringLiteral("insert into 登陆 (用户, 密码, 姓名) values (:u, :p, :u)"),
            {{QStringLiteral("u"), user}, {QStringLiteral("p"), fd::hashPassword(password)}});
    // Column k+1 gets rights[k]; columns past the list's length keep whatever the insert left.
    for (int k = 0; k < rights.size(); ++k)
        db.exec(QStringLiteral("update 登陆 set right%1=:r where 用户=:u").arg(k + 1),
                {{QStringLiteral("r"), rights[k]}, {QStringLiteral("u"), user}});
}

// Every column of 登陆 row by row, to prove a refusal wrote nothing.
QStringList dump(fd::Db& db)
{
    // Rows in id order, the twelve named columns joined by '|', so any change to any column shows
    // up as a difference.
    fd::Sql q(db, QStringLiteral("select * from 登陆 order by id"));
    q.exec();
    QStringList out;
    while (q.next()) {
        QStringList row;
        for (const char* c : {"用户", "密码", "姓名", "right1", "right2", "right3", "right4", "right5", "right6",
                              "right7", "right8", "right9"})
            row << q.text(QString::fromUtf8(c));
        out << row.join(u'|');
    }
    return out;
}

// "101" gives true, false, true; any character other than '1' counts as unticked.
std::vector<bool> ticks(const char* bits)
{
    std::vector<bool> out;
    for (const char* p = bits; *p; ++p)
        out.push_back(*p == '1');
    return out;
}

class Operators : public BothEngines {};

TEST(RightGroups, NineGroupsWithTheirBoxesAndColumns)
{
    const auto& g = login::rightGroups();
    ASSERT_EQ(g.size(), 9u);
    // Group sizes add up to 44 boxes; the second box of group 2 is the one the access tests
    // untick, and the first box of group 8 is the manager right the rules below protect.
    const int sizes[] = {4, 11, 5, 4, 2, 2, 9, 5, 2};
    for (size_t i = 0; i < g.size(); ++i) {
        EXPECT_EQ(g[i].boxes.size(), sizes[i]) << i;
        EXPECT_EQ(g[i].column, QStringLiteral("right%1").arg(i + 1));
        EXPECT_TRUE(g[i].node.startsWith(QStringLiteral("%1. ").arg(i + 1))) << g[i].node.toStdString();
    }
    EXPECT_EQ(g[1].boxes[1], QStringLiteral("开单"));
    EXPECT_EQ(g[7].boxes[0], QStringLiteral("权限管理"));
    EXPECT_EQ(None.size(), 31);
    // A stored string shorter than the group leaves the rest unticked; a longer one is cut.
    EXPECT_EQ(login::tickedBoxes(QStringLiteral("101"), 5), ticks("10100"));
    EXPECT_EQ(login::tickedBoxes(All, 2), ticks("11"));
    // rightsString writes exactly one character per tick.
    EXPECT_EQ(login::rightsString(ticks("01000000000")), QStringLiteral("01000000000"));
}

TEST_P(Operators, NewOperatorHasNoRightsUntilTickedAndLogsInWithHisPassword)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addRow(db, QStringLiteral("admin"), QStringLiteral("pw"), QStringList(9, All));
    // An empty result text means success.
    EXPECT_EQ(login::addOperator(as(v, QStringLiteral("admin")), {QStringLiteral("小王"), QStringLiteral("王pw"),
                                                                   QStringLiteral("王pw"), QStringLiteral("王五")})
                  .text(),
              QString());
    EXPECT_EQ(login::operatorList(db), (QStringList{QStringLiteral("admin"), QStringLiteral("小王")}));
    // A new operator's nine stored strings are all the no-rights value.
    const auto stored = login::storedRights(db, QStringLiteral("小王"));
    for (const QString& r : stored)
        EXPECT_EQ(r, None);
    // readOperator returns the display name given at creation, not the login name.
    EXPECT_EQ(login::readOperator(db, QStringLiteral("小王")).name, QStringLiteral("王五"));

    // The password is kept hashed and opens the login; the session holds no right at all.
    const QString hash = db.scalar(QStringLiteral("select 密码 from 登陆 where 用户=:u"), {{QStringLiteral("u"), u"小王"}})
                             .toString();
    EXPECT_TRUE(fd::isPasswordHash(hash));
    EXPECT_FALSE(login::authenticate(db, QStringLiteral("小王"), QStringLiteral("wrong")).has_value());
    const auto op = login::authenticate(db, QStringLiteral("小王"), QStringLiteral("王pw"));
    ASSERT_TRUE(op.has_value());
    const auto session = login::sessionRights(db, *op);
    // No box of any group, up to the largest size of 11, is held after login.
    for (int k = 1; k <= 9; ++k)
        for (int n = 1; n <= 11; ++n)
            EXPECT_FALSE(fd::rightHeld(session[size_t(k - 1)], n)) << k << "/" << n;

    // Ticking "开单" stores exactly eleven characters in right2 and nothing else moves.
    EXPECT_EQ(login::saveRights(as(v, QStringLiteral("admin")), {QStringLiteral("小王"), 2, ticks("01000000000")}).text(), QString());
    const auto after = login::storedRights(db, QStringLiteral("小王"));
    EXPECT_EQ(after[1], QStringLiteral("01000000000"));
    EXPECT_EQ(after[0], None);
    EXPECT_EQ(after[7], None);

    // What the main window re-reads when the settings window closes.
    const auto reloaded = login::reloadRights(db, QStringLiteral("小王"));
    ASSERT_TRUE(reloaded.has_value());
    // reloadRights reads the stored strings back and gives no value for a user without a row.
    EXPECT_TRUE(fd::rightHeld((*reloaded)[1], 2));
    EXPECT_FALSE(fd::rightHeld((*reloaded)[1], 3));
    EXPECT_FALSE(login::reloadRights(db, QStringLiteral("nobody")).has_value());
}

TEST_P(Operators, NewOperatorRefusalsWriteNothing)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addRow(db, QStringLiteral("admin"), QStringLiteral("pw"), QStringList(9, All));
    const QStringList before = dump(db);
    const struct {
        login::NewOperator op;
        const char* message;
    } cases[] = {
        {{QString(), QStringLiteral("a"), QStringLiteral("a"), {}}, "请输入用户名"},
        {{QStringLiteral("b"), QString(), QString(), {}}, "请输入密码"},
        {{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("A"), {}}, "两次密码输入的不一致！！"},
        {{QStringLiteral("admin"), QStringLiteral("a"), QStringLiteral("a"), {}}, "此用户名已经存在！！"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(login::addOperator(as(v, QStringLiteral("admin")), c.op).text(), QString::fromUtf8(c.message));
    auto clerk = [&]() -> fd::Session& {
        // A clerk whose right8 starts with '0' lacks the manager box, so adding, saving rights and
        // deleting are all refused with the same message.
        return as(v, QStringLiteral("clerk"), {All, All, All, All, All, All, All, QStringLiteral("01111"), All});
    };
    EXPECT_EQ(login::addOperator(clerk(), {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("a"), {}}).text(),
              QStringLiteral("该操作员没有该权限"));
    EXPECT_EQ(login::saveRights(clerk(), {QStringLiteral("admin"), 1, ticks("0000")}).text(), QStringLiteral("该操作员没有该权限"));
    EXPECT_EQ(login::deleteOperator(clerk(), QStringLiteral("admin")).text(), QStringLiteral("该操作员没有该权限"));
    // Not one of the seven refusals wrote anything.
    EXPECT_EQ(dump(db), before);
}

TEST_P(Operators, TheLastManagerKeepsTheRightAndCannotBeDeleted)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addRow(db, QStringLiteral("admin"), QStringLiteral("pw"), QStringList(9, All));
    // admin is the only operator holding the manager box; clerk holds nothing.
    addRow(db, QStringLiteral("clerk"), QStringLiteral("pw"), QStringList(9, None));
    const QString keep = QStringLiteral("至少保留一个有权限管理的操作员");
    const QStringList before = dump(db);
    // Unticking the first box of group 8 or deleting admin would leave no manager.
    EXPECT_EQ(login::saveRights(as(v, QStringLiteral("admin")), {QStringLiteral("admin"), 8, ticks("01111")}).text(), keep);
    EXPECT_EQ(login::deleteOperator(as(v, QStringLiteral("admin")), QStringLiteral("admin")).text(), keep);
    // right1 empty means every right at login, so writing right1 would take it as well.
    db.exec(QStringLiteral("update 登陆 set right1=:e, right8=:z where 用户='admin'"),
            {{QStringLiteral("e"), u""}, {QStringLiteral("z"), u"0"}});
    // Here admin's manager right rests only on the empty right1, so saving group 1 is refused as
    // well.
    EXPECT_EQ(login::saveRights(as(v, QStringLiteral("admin")), {QStringLiteral("admin"), 1, ticks("1111")}).text(), keep);
    // Restores the original values so the dump matches again.
    db.exec(QStringLiteral("update 登陆 set right1=:a, right8=:a where 用户='admin'"), {{QStringLiteral("a"), All}});
    EXPECT_EQ(dump(db), before);
    // Other boxes of the group and other operators stay free to change.
    EXPECT_EQ(login::saveRights(as(v, QStringLiteral("admin")), {QStringLiteral("admin"), 8, ticks("10000")}).text(), QString());
    EXPECT_EQ(login::deleteOperator(as(v, QStringLiteral("admin")), QStringLiteral("clerk")).text(), QString());

    // With a second manager either one may go, but not both.
    addRow(db, QStringLiteral("boss"), QStringLiteral("pw"), QStringList(9, All));
    EXPECT_EQ(login::saveRights(as(v, QStringLiteral("admin")), {QStringLiteral("admin"), 8, ticks("00000")}).text(), QString());
    // admin dropped its manager box, so boss is now the last manager and cannot go until admin
    // ticks it again.
    EXPECT_EQ(login::deleteOperator(as(v, QStringLiteral("admin")), QStringLiteral("boss")).text(), keep);
    EXPECT_EQ(login::saveRights(as(v, QStringLiteral("admin")), {QStringLiteral("admin"), 8, ticks("10000")}).text(), QString());
    EXPECT_EQ(login::deleteOperator(as(v, QStringLiteral("admin")), QStringLiteral("boss")).text(), QString());
    EXPECT_EQ(login::operatorList(db), QStringList{QStringLiteral("admin")});
}

TEST_P(Operators, DeletingTheLoggedInOperatorIsAllowed)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addRow(db, QStringLiteral("admin"), QStringLiteral("pw"), QStringList(9, All));
    addRow(db, QStringLiteral("me"), QStringLiteral("pw"), QStringList(9, All));
    // An operator may delete its own row while logged in.
    EXPECT_EQ(login::deleteOperator(as(v, QStringLiteral("me")), QStringLiteral("me")).text(), QString());
    EXPECT_EQ(login::operatorList(db), QStringList{QStringLiteral("admin")});
    // The second delete finds no row and reports that the operator no longer exists.
    EXPECT_EQ(login::deleteOperator(as(v, QStringLiteral("admin")), QStringLiteral("me")).text(), QStringLiteral("该操作员已经不存在"));
}

TEST_P(Operators, RenameKeepsThePasswordAndRefusesATakenName)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addRow(db, QStringLiteral("admin"), QStringLiteral("pw"), QStringList(9, All));
    addRow(db, QStringLiteral("clerk"), QStringLiteral("c-pw"), QStringList(9, None));
    const QStringList before = dump(db);
    // Renaming takes old name, new name and display name; a taken name or an empty one is refused
    // without any write.
    EXPECT_EQ(login::renameOperator(as(v, QStringLiteral("admin")), {QStringLiteral("clerk"), QStringLiteral("admin"), {}}).text(),
              QStringLiteral("此用户名已经存在！！"));
    EXPECT_EQ(login::renameOperator(as(v, QStringLiteral("admin")), {QStringLiteral("clerk"), QString(), {}}).text(), QStringLiteral("请输入用户名"));
    EXPECT_EQ(dump(db), before);

    // Keeping the same login name is not treated as taken, so only the display name changes.
    EXPECT_EQ(login::renameOperator(as(v, QStringLiteral("admin")), {QStringLiteral("clerk"), QStringLiteral("clerk"), QStringLiteral("张三")}).text(),
              QString());
    EXPECT_EQ(login::renameOperator(as(v, QStringLiteral("admin")), {QStringLiteral("clerk"), QStringLiteral("cashier"), QStringLiteral("张三")}).text(),
              QString());
    EXPECT_EQ(login::operatorList(db), (QStringList{QStringLiteral("admin"), QStringLiteral("cashier")}));
    EXPECT_EQ(login::readOperator(db, QStringLiteral("cashier")).name, QStringLiteral("张三"));
    // The renamed row keeps its password hash and its rights.
    EXPECT_TRUE(login::authenticate(db, QStringLiteral("cashier"), QStringLiteral("c-pw")).has_value());
    EXPECT_EQ(login::storedRights(db, QStringLiteral("cashier"))[1], None);
}

TEST_P(Operators, PasswordChangeChecksTheOldPasswordOfTheLoggedInOperator)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addRow(db, QStringLiteral("admin"), QStringLiteral("old"), QStringList(9, All));
    addRow(db, QStringLiteral("clerk"), QStringLiteral("old"), QStringList(9, None));
    const QStringList before = dump(db);
    const struct {
        const char* user; // who is logged in
        login::PasswordChange change;
        const char* message;
    } refusals[] = {
        {"clerk", {QStringLiteral("old"), QString(), QString()}, "新密码不能为空！！"},
        {"clerk", {QStringLiteral("old"), QStringLiteral("n1"), QStringLiteral("n2")}, "两次输入的密码不相同！！"},
        {"clerk", {QStringLiteral("Old"), QStringLiteral("n"), QStringLiteral("n")}, "原密码错误！！"},
        {"nobody", {QStringLiteral("old"), QStringLiteral("n"), QStringLiteral("n")}, "原密码错误！！"},
    };
    for (const auto& r : refusals)
        EXPECT_EQ(login::changePassword(as(v, QString::fromUtf8(r.user)), r.change).text(), QString::fromUtf8(r.message));
    EXPECT_EQ(dump(db), before);

    // The change is stored as a hash, and only the logged-in operator's password moves.
    EXPECT_EQ(login::changePassword(as(v, QStringLiteral("clerk")), {QStringLiteral("old"), QStringLiteral("新"), QStringLiteral("新")})
                  .text(),
              QString());
    EXPECT_TRUE(login::authenticate(db, QStringLiteral("clerk"), QStringLiteral("新")).has_value());
    EXPECT_FALSE(login::authenticate(db, QStringLiteral("clerk"), QStringLiteral("old")).has_value());
    EXPECT_TRUE(login::authenticate(db, QStringLiteral("admin"), QStringLiteral("old")).has_value());
    const QString stored = db.scalar(QStringLiteral("select 密码 from 登陆 where 用户='clerk'")).toString();
    EXPECT_TRUE(fd::isPasswordHash(stored));

    // A password stored before hashing is checked as typed and replaced by a hash.
    db.exec(QStringLiteral("update 登陆 set 密码='123' where 用户='admin'"));
    EXPECT_EQ(login::changePassword(as(v, QStringLiteral("admin")), {QStringLiteral("123"), QStringLiteral("x"), QStringLiteral("x")})
                  .text(),
              QString());
    EXPECT_TRUE(fd::isPasswordHash(db.scalar(QStringLiteral("select 密码 from 登陆 where 用户='admin'")).toString()));
}

FD_INSTANTIATE_BOTH_ENGINES(Operators);

} // namespace
