/*
 * Reads and writes hand-entered income and expense rows of 消费主表 and keeps the category and
 * sub-category tables of both directions. A Direction picks a table pair through tables(), and
 * each table's name is also its key column, so every category statement is built by putting those
 * names into the SQL text. loadEntry returns only manual rows, and saveEntry and deleteEntry
 * repeat the 录入类型 condition inside their own statements, so only manual rows are changed or
 * removed. Category renames and deletes that touch both tables of a pair run in one transaction.
 */
#include "register.h"

#include "biz/session.h"
#include "data/database.h"

namespace fd::finance {

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

Refusal refused(Refusal::Code code, const char16_t* text) { return refuse(code, s(text)); }

// The two tables of a direction and their columns, named alike.
struct Tables {
    QString category;    // table and column: 收入类别 / 支出类别
    QString sub;         // table and column: 收入小类 / 支出小类
};

// Income takes the 收入 pair; any other value takes the 支出 pair.
Tables tables(Direction d)
{
    return d == Direction::Income ? Tables{s(u"收入类别"), s(u"收入小类")} : Tables{s(u"支出类别"), s(u"支出小类")};
}

// Tests for a row by asking for one value; callers select the row's own key column.
bool exists(Db& db, const QString& sql, std::initializer_list<std::pair<QString, SqlValue>> params)
{
    return db.scalar(sql, params).isValid();
}

// A name of only spaces is refused; callers store the trimmed name, so " 房租 " is kept as "房租".
Result<void> checkName(const QString& name)
{
    if (name.trimmed().isEmpty())
        return refused(Refusal::Code::Invalid, u"名称不能为空");
    return {};
}

} // namespace

QStringList categories(Db& db, Direction d)
{
    const Tables t = tables(d);
    // The table and its column share the name, so "%1" fills both places.
    return db.texts(s(u"select %1 from %1").arg(t.category));
}

QStringList subCategories(Db& db, Direction d, const QString& category)
{
    const Tables t = tables(d);
    // Sub-categories are filtered by the parent-category column that the sub-category table
    // carries.
    return db.texts(s(u"select %1 from %1 where %2=:类别").arg(t.sub, t.category), {{s(u"类别"), category}});
}

QStringList staffNames(Db& db)
{
    return db.texts(s(u"select 姓名 from 服务员列表"));
}

// The WHERE clause is built piece by piece, and each optional clause and its bind sit under the
// same condition, so a new filter needs both. The row order is newest id first.
std::vector<EntryRow> findEntries(Db& db, const EntryQuery& query)
{
    const PlanEachRun plans(db);
    QString text = s(u"select id,类型,现金收取,信用卡收取,结帐日期,类型2,录入类型,备注 from 消费主表 where 1=1");
    // A row counts as an expense when either amount is negative and as income when either is
    // positive; a row with both amounts zero shows only under Both.
    if (query.direction == Filter::Expense)
        text += s(u" and ((现金收取)<:零 or (信用卡收取<:零))");
    else if (query.direction == Filter::Income)
        text += s(u" and ((现金收取)>:零 or (信用卡收取>:零))");
    // The sub-category text only filters when a category is chosen too.
    const bool bySub = query.category && !query.subText.isEmpty();
    if (query.category)
        text += s(u" and 类型=:类型");
    if (bySub)
        text += s(u" and 类型2 like :类型2");
    if (query.dates)
        text += s(u" and 结帐日期 between :sj1 and :sj2");
    if (query.remark)
        text += s(u" and 备注 like :备注");
    Sql q(db, text + s(u" order by id desc"));
    // :零 is bound only when a direction clause above used it.
    if (query.direction != Filter::Both)
        q.bind(s(u"零"), Money());
    if (query.category)
        q.bind(s(u"类型"), *query.category);
    // Wildcards on both sides: "水" matches any 类型2 that contains it.
    if (bySub)
        q.bind(s(u"类型2"), u'%' + query.subText + u'%');
    if (query.dates)
        q.bind(s(u"sj1"), query.dates->first).bind(s(u"sj2"), query.dates->second);
    if (query.remark)
        q.bind(s(u"备注"), u'%' + *query.remark + u'%');
    q.exec();
    // Columns by position: a year's list is a hundred thousand rows.
    const int id = q.column(s(u"id")), type = q.column(s(u"类型")), cash = q.column(s(u"现金收取")),
              card = q.column(s(u"信用卡收取")), date = q.column(s(u"结帐日期")), sub = q.column(s(u"类型2")),
              kind = q.column(s(u"录入类型")), remark = q.column(s(u"备注"));
    std::vector<EntryRow> out;
    while (q.next())
        out.push_back({q.integer(id), q.text(type), q.money(cash), q.money(card), q.date(date), q.text(sub),
                       q.text(kind), q.text(remark)});
    return out;
}

std::optional<Entry> loadEntry(Db& db, qlonglong id)
{
    Sql q(db, s(u"select 类型,类型2,现金收取,信用卡收取,结帐日期,录入类型,备注 from 消费主表 where id=:id"));
    q.bind(s(u"id"), id).exec();
    // Business rows stay out of the editor: a row whose 录入类型 is not the manual word reads as
    // missing.
    if (!q.next() || q.text(s(u"录入类型")) != QStringView(ManualEntry))
        return std::nullopt;
    Entry e;
    e.id = id;
    e.category = q.text(s(u"类型"));
    e.subCategory = q.text(s(u"类型2"));
    e.amount = q.money(s(u"现金收取"));
    e.date = q.date(s(u"结帐日期"));
    e.remark = q.text(s(u"备注"));
    // The direction comes from a partial row that holds only the type and the cash amount.
    EntryRow row;
    row.type = e.category;
    row.cash = *e.amount;
    e.direction = entryDirection(db, row);
    return e;
}

// The category tables decide first, and a type listed in both tables counts as income. Only then
// does the sign of the cash column decide: 50 gives income, while 0 or -50 gives expense.
Direction entryDirection(Db& db, const EntryRow& row)
{
    if (exists(db, s(u"select 收入类别 from 收入类别 where 收入类别=:类型"), {{s(u"类型"), row.type}}))
        return Direction::Income;
    if (exists(db, s(u"select 支出类别 from 支出类别 where 支出类别=:类型"), {{s(u"类型"), row.type}}))
        return Direction::Expense;
    return row.cash > Money() ? Direction::Income : Direction::Expense;
}

Result<qlonglong> saveEntry(Session& session, const Entry& e)
{
    // The checks run in order and stop at the first failure. A zero amount passes both sign
    // checks.
    if (e.category.isEmpty())
        return refused(Refusal::Code::Invalid, u"请选择资金名称");
    if (!e.amount)
        return refused(Refusal::Code::Invalid, u"请填写金额");
    if (e.direction == Direction::Income && *e.amount < Money())
        return refused(Refusal::Code::Invalid, u"收入金额不能小于0");
    if (e.direction == Direction::Expense && *e.amount > Money())
        return refused(Refusal::Code::Invalid, u"支出金额请填写负数");
    Db& db = session.venue();
    // The update matches only while the row is still manual, so a deleted row or a row that is no
    // longer manual gives n == 0 and the NotFound refusal.
    if (e.id) {
        // Only while it is still a manual entry: another workstation may have deleted it.
        const int n = db.exec(s(u"update 消费主表 set 类型=:类型,现金收取=:现金收取,结帐日期=:结帐日期,类型2=:类型2,"
                                u"备注=:备注 where id=:id and 录入类型=:录入类型"),
                              {{s(u"类型"), e.category},
                               {s(u"现金收取"), *e.amount},
                               {s(u"结帐日期"), e.date},
                               {s(u"类型2"), e.subCategory},
                               {s(u"备注"), e.remark},
                               {s(u"id"), *e.id},
                               {s(u"录入类型"), s(ManualEntry)}});
        if (n != 1)
            return refused(Refusal::Code::NotFound, u"该记录已经不存在");
        return *e.id;
    }
    // New rows are marked manual and paid (交款完毕). Only the cash column is written.
    Sql q(db, s(u"insert into 消费主表 (类型,现金收取,结帐日期,录入类型,类型2,交款完毕,备注) "
                u"values (:类型,:现金收取,:结帐日期,:录入类型,:类型2,:交款完毕,:备注)"));
    q.bind(s(u"类型"), e.category)
        .bind(s(u"现金收取"), *e.amount)
        .bind(s(u"结帐日期"), e.date)
        .bind(s(u"录入类型"), s(ManualEntry))
        .bind(s(u"类型2"), e.subCategory)
        .bind(s(u"交款完毕"), true)
        .bind(s(u"备注"), e.remark)
        .exec();
    return q.lastInsertId().toLongLong();
}

Result<void> deleteEntry(Session& session, qlonglong id)
{
    Db& db = session.venue();
    // The delete matches only manual rows. When nothing is removed, a second query tells a
    // business row (Conflict) from a row already gone (NotFound).
    if (db.exec(s(u"delete from 消费主表 where id=:id and 录入类型=:录入类型"),
                {{s(u"id"), id}, {s(u"录入类型"), s(ManualEntry)}}) == 1)
        return {};
    if (exists(db, s(u"select id from 消费主表 where id=:id"), {{s(u"id"), id}}))
        return refused(Refusal::Code::Conflict, u"此数据是业务产生的，不能删除！！");
    return refused(Refusal::Code::NotFound, u"该记录已经不存在");
}

Result<void> addCategory(Db& db, Direction d, const QString& name)
{
    if (auto r = checkName(name); !r)
        return r;
    const Tables t = tables(d);
    db.exec(s(u"insert into %1 (%1) values (:名称)").arg(t.category), {{s(u"名称"), name.trimmed()}});
    return {};
}

Result<void> renameCategory(Db& db, Direction d, const QString& from, const QString& to)
{
    if (auto r = checkName(to); !r)
        return r;
    const Tables t = tables(d);
    Transaction tx(db);
    // `to` is stored trimmed, while `from` is matched exactly as given. The second update moves
    // the sub-categories to the new parent name in the same transaction, so none of them is left
    // under the old name.
    db.exec(s(u"update %1 set %1=:新 where %1=:旧").arg(t.category), {{s(u"新"), to.trimmed()}, {s(u"旧"), from}});
    db.exec(s(u"update %1 set %2=:新 where %2=:旧").arg(t.sub, t.category), {{s(u"新"), to.trimmed()}, {s(u"旧"), from}});
    tx.commit();
    return {};
}

void deleteCategory(Db& db, Direction d, const QString& name)
{
    const Tables t = tables(d);
    Transaction tx(db);
    // Sub-categories go first, then the category, in one transaction.
    db.exec(s(u"delete from %1 where %2=:名称").arg(t.sub, t.category), {{s(u"名称"), name}});
    db.exec(s(u"delete from %1 where %1=:名称").arg(t.category), {{s(u"名称"), name}});
    tx.commit();
}

Result<void> addSubCategory(Db& db, Direction d, const QString& category, const QString& name)
{
    // The parent must be named, but its existence is not checked here.
    if (category.isEmpty())
        return refused(Refusal::Code::Invalid, u"请选择资金名称");
    if (auto r = checkName(name); !r)
        return r;
    const Tables t = tables(d);
    db.exec(s(u"insert into %1 (%1,%2) values (:名称,:类别)").arg(t.sub, t.category),
            {{s(u"名称"), name.trimmed()}, {s(u"类别"), category}});
    return {};
}

Result<void> renameSubCategory(Db& db, Direction d, const QString& category, const QString& from, const QString& to)
{
    if (auto r = checkName(to); !r)
        return r;
    const Tables t = tables(d);
    // The rename is scoped to the category, so a sub-category with the same name under another
    // category is left alone.
    db.exec(s(u"update %1 set %1=:新 where %1=:旧 and %2=:类别").arg(t.sub, t.category),
            {{s(u"新"), to.trimmed()}, {s(u"旧"), from}, {s(u"类别"), category}});
    return {};
}

void deleteSubCategory(Db& db, Direction d, const QString& category, const QString& name)
{
    const Tables t = tables(d);
    // Scoped to the category, like the rename.
    db.exec(s(u"delete from %1 where %1=:名称 and %2=:类别").arg(t.sub, t.category),
            {{s(u"名称"), name}, {s(u"类别"), category}});
}

} // namespace fd::finance
