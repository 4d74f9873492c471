/*
 * Reads and writes the venue database's staff list, tastes and per-grade item commissions for the
 * base-data windows. Adding, saving and updating first ask the session for a right and then
 * validate the input; these failures come back as refusals in a Result. Deletions and state
 * changes check no right. Each call runs one or two statements straight on the venue database.
 * Only addTaste opens a transaction. saveStaff keeps names unique because setStaffState and other
 * screens find a person by name.
 */
#include "people.h"
#include "biz/session.h"
#include "data/database.h"
#include "refusal.h"

namespace fd::basedata {

// ---- staff ----

std::vector<Staff> staff(Session& s, const QString& name)
{
    Db& db = s.venue();
    // This listing also writes: any row whose state is null is stored as idle before the select,
    // so the rows read next carry 闲 instead of null.
    db.exec(QStringLiteral("update 服务员列表 set 状态=:状态1 where 状态 is null"), {{QStringLiteral("状态1"), u"闲"}});
    Sql q(db, QStringLiteral("select * from 服务员列表 where 姓名 like :姓名 order by id"));
    // The filter is wrapped in %, so an empty name gives '%%', which matches every non-null name.
    q.bind(QStringLiteral("姓名"), u'%' + name + u'%').exec();
    std::vector<Staff> out;
    while (q.next())
        out.push_back({q.integer(QStringLiteral("id")), q.text(QStringLiteral("姓名")), q.text(QStringLiteral("性别")),
                       q.text(QStringLiteral("职务")), q.text(QStringLiteral("职称")), q.date(QStringLiteral("生日")),
                       q.text(QStringLiteral("状态")), q.dateTime(QStringLiteral("开始时间"))});
    return out;
}

QStringList grades(Session& s) { return s.venue().texts(QStringLiteral("select 技师称号 from 技师提成设置")); }

Result<void> saveStaff(Session& s, const Staff& person)
{
    // Checked before any validation, so a session without the right is refused even for an empty
    // name.
    if (!s.hasRight(1, 2))
        return noRight();
    Db& db = s.venue();
    // The trimmed name is used both for the uniqueness check and for the stored row, so " 张三" and
    // "张三" count as the same person.
    const QString name = person.name.trimmed();
    if (name.isEmpty())
        return refused(QStringLiteral("姓名不能为空"));
    // The state dialog and the orders find a person by name.
    if (db.scalar(QStringLiteral("select count(*) from 服务员列表 where 姓名=:姓名 and id<>:id"),
                  {{QStringLiteral("姓名"), name}, {QStringLiteral("id"), person.id}})
            .toLongLong() > 0)
        return refused(QStringLiteral("该服务员已经存在"));
    // One parameter list serves both statements. The update leaves 状态 out, so editing a person
    // keeps their current state, while a new row starts idle. An invalid birthday is stored as
    // null.
    const std::initializer_list<std::pair<QString, SqlValue>> values = {
        {QStringLiteral("姓名"), name},
        {QStringLiteral("性别"), person.sex},
        {QStringLiteral("职务"), person.duty},
        {QStringLiteral("职称"), person.grade},
        {QStringLiteral("生日"), person.birthday.isValid() ? SqlValue(person.birthday) : SqlValue()},
        {QStringLiteral("状态"), u"闲"},
        {QStringLiteral("id"), person.id}};
    // An id of 0 marks a new person; the row's id comes from the database.
    if (person.id == 0) {
        db.exec(QStringLiteral("insert into 服务员列表 (姓名,性别,职务,职称,生日,状态) values (:姓名,:性别,:职务,:职称,:生日,:状态)"),
                values);
        return {};
    }
    // exec gives the number of rows changed; 0 means no row has this id any more.
    if (db.exec(QStringLiteral("update 服务员列表 set 姓名=:姓名,性别=:性别,职务=:职务,职称=:职称,生日=:生日 where id=:id"),
                values) == 0)
        return refused(QStringLiteral("该服务员已被删除"));
    return {};
}

void deleteStaff(Session& s, qlonglong id)
{
    Db& db = s.venue();
    db.exec(QStringLiteral("delete from 服务员列表 where id=:id"), {{QStringLiteral("id"), id}});
}

// Matches by name, so every row with that name changes. Asks for no right. An unknown name changes
// nothing and still returns success.
Result<void> setStaffState(Session& s, const QString& name, const QString& state)
{
    Db& db = s.venue();
    if (state != u"闲" && state != u"忙")
        return refused(QStringLiteral("状态选择错误"));
    // Busy stamps the session's current time; idle stores null in 开始时间.
    db.exec(QStringLiteral("update 服务员列表 set 状态=:状态,开始时间=:开始时间 where 姓名=:姓名"),
            {{QStringLiteral("状态"), state},
             {QStringLiteral("开始时间"), state == u"忙" ? SqlValue(s.now()) : SqlValue()},
             {QStringLiteral("姓名"), name}});
    return {};
}

// ---- tastes ----

std::vector<Taste> tastes(Session& s)
{
    Db& db = s.venue();
    Sql q(db, QStringLiteral("select 口味编号, 口味 from 口味 order by 口味编号"));
    q.exec();
    std::vector<Taste> out;
    while (q.next())
        out.push_back({q.integer(QStringLiteral("口味编号")), q.text(QStringLiteral("口味"))});
    return out;
}

// The next number is one above the highest present, e.g. numbers 1, 2 and 5 give 6, and an empty
// table gives 1.
Result<void> addTaste(Session& s, const QString& text)
{
    if (!s.hasRight(1, 4))
        return noRight();
    Db& db = s.venue();
    if (text.trimmed().isEmpty())
        return refused(QStringLiteral("口味不能为空"));
    // Immediate, so the max+1 read and the insert happen with the write lock held and two
    // workstations cannot take the same number.
    Transaction tx(db, Transaction::Immediate);
    const qlonglong next = db.scalar(QStringLiteral("select coalesce(max(口味编号),0)+1 from 口味")).toLongLong();
    db.exec(QStringLiteral("insert into 口味 (口味编号,口味) values (:口味编号,:口味)"),
            {{QStringLiteral("口味编号"), next}, {QStringLiteral("口味"), text.trimmed()}});
    tx.commit();
    return {};
}

// The taste keeps its number; an unknown number updates nothing and still returns success.
Result<void> updateTaste(Session& s, qlonglong no, const QString& text)
{
    if (!s.hasRight(1, 4))
        return noRight();
    Db& db = s.venue();
    if (text.trimmed().isEmpty())
        return refused(QStringLiteral("口味不能为空"));
    db.exec(QStringLiteral("update 口味 set 口味=:口味 where 口味编号=:口味编号"),
            {{QStringLiteral("口味"), text.trimmed()}, {QStringLiteral("口味编号"), no}});
    return {};
}

// Asks for no right; a missing number deletes nothing.
void deleteTaste(Session& s, qlonglong no)
{
    Db& db = s.venue();
    db.exec(QStringLiteral("delete from 口味 where 口味编号=:口味编号"), {{QStringLiteral("口味编号"), no}});
}

// ---- item commissions ----

std::vector<Commission> commissions(Session& s, const QString& item)
{
    Db& db = s.venue();
    Sql q(db, QStringLiteral("select * from 服务项目提成 where 项目名称=:项目名称 order by id"));
    q.bind(QStringLiteral("项目名称"), item).exec();
    std::vector<Commission> out;
    while (q.next())
        out.push_back({q.integer(QStringLiteral("id")), q.text(QStringLiteral("项目名称")),
                       q.text(QStringLiteral("技师类型")), q.money(QStringLiteral("提成")),
                       q.money(QStringLiteral("点单提成"))});
    return out;
}

// Only the grade is checked. Item and amounts are written as given, and no existing row of the
// same item and grade is looked for, so a second add stores a second row.
Result<void> addCommission(Session& s, const Commission& c)
{
    if (!s.hasRight(1, 1))
        return noRight();
    Db& db = s.venue();
    if (c.grade.isEmpty())
        return refused(QStringLiteral("请选择即使类型"));
    db.exec(QStringLiteral("insert into 服务项目提成 (项目名称,技师类型,提成,点单提成) values (:项目名称,:技师类型,:提成,:点单提成)"),
            {{QStringLiteral("项目名称"), c.item},
             {QStringLiteral("技师类型"), c.grade},
             {QStringLiteral("提成"), c.byTurn},
             {QStringLiteral("点单提成"), c.byRequest}});
    return {};
}

// Asks for no right; rows are removed by id, not by item and grade.
void deleteCommission(Session& s, qlonglong id)
{
    Db& db = s.venue();
    db.exec(QStringLiteral("delete from 服务项目提成 where id=:id"), {{QStringLiteral("id"), id}});
}

} // namespace fd::basedata
