/*
 * Carries out the operator steps on the venue's 登陆 table: listing operators, reading and saving
 * the nine rights strings, adding, renaming and deleting operators, and changing the logged-in
 * operator's password. saveRights, addOperator, renameOperator and deleteOperator first check the
 * session's right at group 8 position 1 (权限管理). They then open an immediate transaction, read what
 * they need, may return a refusal before commit, write, and commit. Rights are strings of '1' and
 * '0', one character per check box of the groups built by rightGroups; rightsString and
 * tickedBoxes convert between the two forms. saveRights and deleteOperator share managesOperators
 * and otherManagers to refuse taking 权限管理 from its last holder.
 */
#include "operators.h"
#include "biz/audit/audit.h"
#include "biz/login/login.h"
#include "biz/noright.h"
#include "biz/session.h"
#include "common/password.h"
#include "common/rights.h"
#include "data/database.h"

namespace fd::login {

namespace {

using Code = Refusal::Code;

// The refusals the steps return: Conflict where the table's state forbids the step, NotFound for a
// vanished operator, Invalid for bad input.
Refusal keepOneManager() { return refuse(Code::Conflict, QStringLiteral("至少保留一个有权限管理的操作员")); }
Refusal nameTaken() { return refuse(Code::Conflict, QStringLiteral("此用户名已经存在！！")); }
Refusal gone() { return refuse(Code::NotFound, QStringLiteral("该操作员已经不存在")); }
Refusal invalid(const char16_t* text) { return refuse(Code::Invalid, QString::fromUtf16(text)); }

// Box 1 of group 8 in rightGroups is 权限管理, so this is the session operator's right to manage
// operators.
bool managesOperatorsNow(const Session& s) { return s.hasRight(8, 1); }

// Group 3 gives "right3"; saveRights also uses this text as the name of a bind parameter.
QString column(int group) { return QStringLiteral("right%1").arg(group); }

// An operator added or deleted gives or takes rights: journaled with them all.
void journalRights(Db& db, const Session& session, const QString& what, const QString& user,
                   const std::array<QString, 9>& rights)
{
    // Each column becomes "rightk=value", joined by spaces after what and the user, e.g. "删除操作员
    // bob: right1=… right2=… … right9=…".
    QStringList columns;
    for (int k = 1; k <= 9; ++k)
        columns << column(k) + u'=' + rights[size_t(k - 1)];
    // Only detail is filled; the other fields stay default.
    audit::Entry changed{audit::Action::RightsChanged, {}, {}, {}, {}, {}, {}, {}};
    changed.detail = what + u' ' + user + QStringLiteral(": ") + columns.join(u' ');
    audit::journal(db, session, changed);
}

// Right8 position 1 as the login reads it: an empty right1 or right8 grants the
// whole group.
bool managesOperators(const QString& right1, const QString& right8)
{
    // Matches the holder condition in otherManagers, so the before/after test and the count agree
    // on who holds the right.
    return right1.isEmpty() || rightHeld(right8, 1);
}

bool exists(Db& db, const QString& user)
{
    // Used inside the callers' transactions, so the check and the insert or update that follows
    // see the same rows.
    return db.scalar(QStringLiteral("select count(*) from 登陆 where 用户=:用户"), {{QStringLiteral("用户"), user}})
               .toLongLong()
           > 0;
}

// Inside the caller's transaction: lock every row that grants "权限管理", so two
// workstations taking it from two different operators at once cannot both pass
// the check below (on SQLite the immediate transaction already serialises them).
// Returns how many operators other than `user` hold it.
qlonglong otherManagers(Db& db, const QString& user)
{
    // "like '1%'" means the first character is '1', i.e. position 1 is ticked; null columns are
    // counted like empty ones; :空 is bound to an empty string.
    const QString holder = QStringLiteral("(right1 is null or right1=:空 or right8 is null or right8=:空 or right8 like :持有)");
    // Assigning right8 to itself changes no data, but the update takes write locks on the matching
    // rows, so a second transaction doing the same waits.
    db.exec(QStringLiteral("update 登陆 set right8=right8 where ") + holder,
            {{QStringLiteral("空"), u""}, {QStringLiteral("持有"), u"1%"}});
    // Example: if alice and bob hold the right and bob's is being removed, the count for bob is 1
    // and the step goes on; if only bob holds it, the count is 0 and the caller refuses.
    return db.scalar(QStringLiteral("select count(*) from 登陆 where 用户<>:用户 and ") + holder,
                     {{QStringLiteral("用户"), user}, {QStringLiteral("空"), u""}, {QStringLiteral("持有"), u"1%"}})
        .toLongLong();
}

} // namespace

const std::vector<RightGroup>& rightGroups()
{
    // Built once on the first call and handed out by reference; the table order assigns right1 to
    // group 1 through right9 to group 9.
    static const std::vector<RightGroup> groups = [] {
        const struct {
            const char16_t* node;
            std::initializer_list<const char16_t*> boxes;
        } table[] = {
            {u"1. 基础设置", {u"基础资料", u"服务员设置", u"供货商设置", u"口味管理"}},
            {u"2. 日常业务",
             {u"挂单查看及归还", u"开单", u"结帐", u"外卖", u"帐单删除", u"赠单", u"退菜", u"挂单", u"免单", u"账单修改",
              u"结账时打折"}},
            {u"3. 库存管理", {u"商品采购", u"采购退货", u"库存查询", u"商品报损", u"往来帐务"}},
            {u"4. 会员管理", {u"会员管理", u"会员卡续费", u"会员明细查询", u"存货管理"}},
            {u"5. 积分管理", {u"积分兑换", u"积分兑换查询"}},
            {u"6. 回访管理", {u"客户回访", u"回访查询"}},
            {u"7. 业务查询",
             {u"业务查询", u"商品销售查询", u"提成查询", u"收支明细查询", u"外卖订单查询", u"退菜明细查询", u"日销售汇总",
              u"日销售统计图", u"来电记录查询"}},
            {u"8. 系统设置", {u"权限管理", u"数据初始化", u"手工数据备份", u"手工数据还原", u"自动数据备份"}},
            {u"9. 帮助", {u"帮助文件", u"关于"}},
        };
        std::vector<RightGroup> out;
        int k = 1;
        for (const auto& g : table) {
            RightGroup r{QString::fromUtf16(g.node), column(k++), {}};
            for (const char16_t* b : g.boxes)
                r.boxes << QString::fromUtf16(b);
            out.push_back(std::move(r));
        }
        return out;
    }();
    return groups;
}

QStringList operatorList(Db& db)
{
    // In the order they were added: a rename or a rights change keeps the place.
    return db.texts(QStringLiteral("select 用户 from 登陆 order by id"));
}

// A missing operator gives nine empty strings, the same as a row whose columns are all empty;
// deleteOperator therefore tests existence separately.
std::array<QString, 9> storedRights(Db& db, const QString& user)
{
    std::array<QString, 9> out;
    Sql q(db, QStringLiteral("select * from 登陆 where 用户=:用户"));
    q.bind(QStringLiteral("用户"), user).exec();
    // Only the first matching row is read.
    if (q.next())
        for (int k = 1; k <= 9; ++k)
            out[size_t(k - 1)] = q.text(column(k));
    return out;
}

// Unlike storedRights, a missing row gives nothing; otherwise the stored strings go through
// sessionRights, the same step the login uses.
std::optional<std::array<QString, 9>> reloadRights(Db& db, const QString& user)
{
    Sql q(db, QStringLiteral("select * from 登陆 where 用户=:nm"));
    q.bind(QStringLiteral("nm"), user).exec();
    if (!q.next())
        return std::nullopt;
    OperatorRow op;
    op.user = q.text(QStringLiteral("用户"));
    for (int k = 1; k <= 9; ++k)
        op.rights[size_t(k - 1)] = q.text(column(k));
    return sessionRights(db, op);
}

// Example: {true, false, true} gives "101"; an empty vector gives an empty string.
QString rightsString(const std::vector<bool>& ticked)
{
    QString s;
    s.reserve(qsizetype(ticked.size()));
    for (bool t : ticked)
        s += t ? u'1' : u'0';
    return s;
}

// Example: stored "10" with 4 boxes gives {true, false, false, false}; any character other than
// '1' counts as unticked, and a negative count gives an empty vector.
std::vector<bool> tickedBoxes(const QString& stored, int boxes)
{
    std::vector<bool> out(size_t(std::max(boxes, 0)), false);
    for (int i = 0; i < boxes && i < stored.size(); ++i)
        out[size_t(i)] = stored[i] == u'1';
    return out;
}

Result<void> saveRights(Session& session, const RightsChange& change)
{
    if (!managesOperatorsNow(session))
        return noRight();
    const auto& groups = rightGroups();
    const int group = change.group;
    // The group must lie in 1..9, and ticked must have exactly one entry per box of that group;
    // e.g. group 5 has two boxes, so it needs two entries.
    if (group < 1 || group > int(groups.size())
        || change.ticked.size() != size_t(groups[size_t(group - 1)].boxes.size()))
        return invalid(u"请选择权限组");
    const QString value = rightsString(change.ticked);
    const QString& user = change.user;
    Db& db = session.venue();

    // An immediate transaction takes the write lock at the start, so another workstation cannot
    // interleave between this read, the check and the write.
    Transaction tx(db, Transaction::Immediate);
    std::array<QString, 9> before;
    {
        Sql q(db, QStringLiteral("select * from 登陆 where 用户=:用户"));
        q.bind(QStringLiteral("用户"), user).exec();
        if (!q.next())
            return gone();
        for (int k = 1; k <= 9; ++k)
            before[size_t(k - 1)] = q.text(column(k));
    }
    std::array<QString, 9> after = before;
    after[size_t(group - 1)] = value;
    // Refused only when this change turns a holder into a non-holder and nobody else holds the
    // right. Example: a sole manager whose right8 starts with '0' holds the right through an empty
    // right1; saving group 1 as "1111" removes it and is refused. With right8 "1…", the same save
    // is allowed.
    if (managesOperators(before[0], before[7]) && !managesOperators(after[0], after[7])
        && otherManagers(db, user) == 0)
        return keepOneManager();
    // The group is range-checked above, so the formatted column is always one of right1..right9,
    // used both as the column and as the parameter name.
    db.exec(QStringLiteral("update 登陆 set %1=:%1 where 用户=:用户").arg(column(group)),
            {{column(group), value}, {QStringLiteral("用户"), user}});
    audit::Entry changed{audit::Action::RightsChanged, {}, {}, {}, {}, {}, {}, {}};
    // Example: "bob right8: 11111 → 01111".
    changed.detail = QStringLiteral("%1 %2: %3 → %4").arg(user, column(group), before[size_t(group - 1)], value);
    // Journaled inside the transaction, so the update and its audit entry are committed together.
    audit::journal(db, session, changed);
    tx.commit();
    return {};
}

Result<void> addOperator(Session& session, const NewOperator& op)
{
    if (!managesOperatorsNow(session))
        return noRight();
    if (op.user.isEmpty())
        return invalid(u"请输入用户名");
    if (op.password.isEmpty())
        return invalid(u"请输入密码");
    if (op.password != op.repeat)
        return invalid(u"两次密码输入的不一致！！");
    Db& db = session.venue();
    const QString hash = hashPassword(op.password);
    const QString none = QString::fromUtf16(NoRights);
    Transaction tx(db, Transaction::Immediate);
    // Checked inside the transaction, so two workstations adding the same name cannot both pass.
    if (exists(db, op.user))
        return nameTaken();
    // The single parameter :r fills all nine rights columns.
    db.exec(QStringLiteral("insert into 登陆 (用户,密码,姓名,right1,right2,right3,right4,right5,right6,right7,right8,right9) "
                           "values (:用户,:密码,:姓名,:r,:r,:r,:r,:r,:r,:r,:r,:r)"),
            {{QStringLiteral("用户"), op.user},
             {QStringLiteral("密码"), hash},
             {QStringLiteral("姓名"), op.name},
             {QStringLiteral("r"), none}});
    std::array<QString, 9> rights;
    rights.fill(none);
    journalRights(db, session, QStringLiteral("新增操作员"), op.user, rights);
    tx.commit();
    return {};
}

Result<void> renameOperator(Session& session, const Rename& r)
{
    if (!managesOperatorsNow(session))
        return noRight();
    if (r.newUser.isEmpty())
        return invalid(u"请输入用户名");
    Db& db = session.venue();
    Transaction tx(db, Transaction::Immediate);
    // Keeping the same name skips the existence check, so only 姓名 changes.
    if (r.newUser != r.user && exists(db, r.newUser))
        return nameTaken();
    const int n = db.exec(QStringLiteral("update 登陆 set 用户=:用户1,姓名=:姓名 where 用户=:用户2"),
                          {{QStringLiteral("用户1"), r.newUser}, {QStringLiteral("姓名"), r.name}, {QStringLiteral("用户2"), r.user}});
    // Zero rows means the old name is no longer in the table.
    if (n != 1)
        return gone();
    tx.commit();
    return {};
}

// Reads without a rights check.
OperatorDetails readOperator(Db& db, const QString& user)
{
    Sql q(db, QStringLiteral("select * from 登陆 where 用户=:用户"));
    q.bind(QStringLiteral("用户"), user).exec();
    if (!q.next())
        return {};
    return {q.text(QStringLiteral("用户")), q.text(QStringLiteral("姓名"))};
}

Result<void> deleteOperator(Session& session, const QString& user)
{
    if (!managesOperatorsNow(session))
        return noRight();
    Db& db = session.venue();
    Transaction tx(db, Transaction::Immediate);
    // Read before the existence test; for a missing operator the empty strings are never used,
    // because the next test refuses.
    const std::array<QString, 9> rights = storedRights(db, user);
    if (!exists(db, user))
        return gone();
    // A holder of 权限管理 can be deleted only while another operator holds it too.
    if (managesOperators(rights[0], rights[7]) && otherManagers(db, user) == 0)
        return keepOneManager();
    db.exec(QStringLiteral("delete from 登陆 where 用户=:用户"), {{QStringLiteral("用户"), user}});
    // Journaled with the rights the operator had before deletion.
    journalRights(db, session, QStringLiteral("删除操作员"), user, rights);
    tx.commit();
    return {};
}

// No rights check: it acts only on session.op.name, the logged-in operator.
Result<void> changePassword(Session& session, const PasswordChange& c)
{
    if (c.newPassword.isEmpty())
        return invalid(u"新密码不能为空！！");
    if (c.newPassword != c.repeat)
        return invalid(u"两次输入的密码不相同！！");
    // One refusal for an unknown operator, a wrong old password and a changed stored value, so the
    // message never tells which it was.
    const Refusal wrong = invalid(u"原密码错误！！");
    const QString hash = hashPassword(c.newPassword);
    const QString user = session.op.name;
    Db& db = session.venue();
    Transaction tx(db, Transaction::Immediate);
    Sql q(db, QStringLiteral("select 密码 from 登陆 where 用户=:用户"));
    q.bind(QStringLiteral("用户"), user).exec();
    if (!q.next())
        return wrong;
    const QString stored = q.text(QStringLiteral("密码"));
    if (!checkPassword(stored, c.oldPassword).ok)
        return wrong;
    // The stored value is the condition: a change made meanwhile elsewhere wins.
    const QString same = stored.isEmpty() ? QStringLiteral("(密码 is null or 密码=:原密码)") : QStringLiteral("密码=:原密码");
    const int n = db.exec(QStringLiteral("update 登陆 set 密码=:密码 where 用户=:用户 and ") + same,
                          {{QStringLiteral("密码"), hash}, {QStringLiteral("用户"), user}, {QStringLiteral("原密码"), stored}});
    // Zero rows means the stored password changed between the read and this update.
    if (n != 1)
        return wrong;
    audit::Entry changed{audit::Action::PasswordChanged, {}, {}, {}, {}, {}, {}, {}};
    changed.detail = user;
    audit::journal(db, session, changed);
    tx.commit();
    return {};
}

} // namespace fd::login
