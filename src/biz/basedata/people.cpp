#include "people.h"
#include "data/database.h"

namespace fd::basedata {

// ---- staff ----

std::vector<Staff> staff(Db& db, const QString& name)
{
    db.exec(QStringLiteral("update 服务员列表 set 状态=:状态1 where 状态 is null"), {{QStringLiteral("状态1"), u"闲"}});
    Sql q(db, QStringLiteral("select * from 服务员列表 where 姓名 like :姓名 order by id"));
    q.bind(QStringLiteral("姓名"), u'%' + name + u'%').exec();
    std::vector<Staff> out;
    while (q.next())
        out.push_back({q.integer(QStringLiteral("id")), q.text(QStringLiteral("姓名")), q.text(QStringLiteral("性别")),
                       q.text(QStringLiteral("职务")), q.text(QStringLiteral("职称")), q.date(QStringLiteral("生日")),
                       q.text(QStringLiteral("状态")), q.dateTime(QStringLiteral("开始时间"))});
    return out;
}

QStringList grades(Db& db) { return db.texts(QStringLiteral("select 技师称号 from 技师提成设置")); }

QString saveStaff(Db& db, const Staff& s)
{
    const QString name = s.name.trimmed();
    if (name.isEmpty())
        return QStringLiteral("姓名不能为空");
    // The state dialog and the orders find a person by name.
    if (db.scalar(QStringLiteral("select count(*) from 服务员列表 where 姓名=:姓名 and id<>:id"),
                  {{QStringLiteral("姓名"), name}, {QStringLiteral("id"), s.id}})
            .toLongLong() > 0)
        return QStringLiteral("该服务员已经存在");
    const std::initializer_list<std::pair<QString, SqlValue>> values = {
        {QStringLiteral("姓名"), name},
        {QStringLiteral("性别"), s.sex},
        {QStringLiteral("职务"), s.duty},
        {QStringLiteral("职称"), s.grade},
        {QStringLiteral("生日"), s.birthday.isValid() ? SqlValue(s.birthday) : SqlValue()},
        {QStringLiteral("状态"), u"闲"},
        {QStringLiteral("id"), s.id}};
    if (s.id == 0) {
        db.exec(QStringLiteral("insert into 服务员列表 (姓名,性别,职务,职称,生日,状态) values (:姓名,:性别,:职务,:职称,:生日,:状态)"),
                values);
        return {};
    }
    if (db.exec(QStringLiteral("update 服务员列表 set 姓名=:姓名,性别=:性别,职务=:职务,职称=:职称,生日=:生日 where id=:id"),
                values) == 0)
        return QStringLiteral("该服务员已被删除");
    return {};
}

void deleteStaff(Db& db, qlonglong id)
{
    db.exec(QStringLiteral("delete from 服务员列表 where id=:id"), {{QStringLiteral("id"), id}});
}

QString setStaffState(Db& db, const QString& name, const QString& state, const QDateTime& now)
{
    if (state != u"闲" && state != u"忙")
        return QStringLiteral("状态选择错误");
    db.exec(QStringLiteral("update 服务员列表 set 状态=:状态,开始时间=:开始时间 where 姓名=:姓名"),
            {{QStringLiteral("状态"), state},
             {QStringLiteral("开始时间"), state == u"忙" ? SqlValue(now) : SqlValue()},
             {QStringLiteral("姓名"), name}});
    return {};
}

// ---- tastes ----

std::vector<Taste> tastes(Db& db)
{
    Sql q(db, QStringLiteral("select 口味编号, 口味 from 口味 order by 口味编号"));
    q.exec();
    std::vector<Taste> out;
    while (q.next())
        out.push_back({q.integer(QStringLiteral("口味编号")), q.text(QStringLiteral("口味"))});
    return out;
}

QString addTaste(Db& db, const QString& text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("口味不能为空");
    Transaction tx(db, Transaction::Immediate);
    const qlonglong next = db.scalar(QStringLiteral("select coalesce(max(口味编号),0)+1 from 口味")).toLongLong();
    db.exec(QStringLiteral("insert into 口味 (口味编号,口味) values (:口味编号,:口味)"),
            {{QStringLiteral("口味编号"), next}, {QStringLiteral("口味"), text.trimmed()}});
    tx.commit();
    return {};
}

QString updateTaste(Db& db, qlonglong no, const QString& text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("口味不能为空");
    db.exec(QStringLiteral("update 口味 set 口味=:口味 where 口味编号=:口味编号"),
            {{QStringLiteral("口味"), text.trimmed()}, {QStringLiteral("口味编号"), no}});
    return {};
}

void deleteTaste(Db& db, qlonglong no)
{
    db.exec(QStringLiteral("delete from 口味 where 口味编号=:口味编号"), {{QStringLiteral("口味编号"), no}});
}

// ---- item commissions ----

std::vector<Commission> commissions(Db& db, const QString& item)
{
    Sql q(db, QStringLiteral("select * from 服务项目提成 where 项目名称=:项目名称 order by id"));
    q.bind(QStringLiteral("项目名称"), item).exec();
    std::vector<Commission> out;
    while (q.next())
        out.push_back({q.integer(QStringLiteral("id")), q.text(QStringLiteral("项目名称")),
                       q.text(QStringLiteral("技师类型")), q.money(QStringLiteral("提成")),
                       q.money(QStringLiteral("点单提成"))});
    return out;
}

QString addCommission(Db& db, const Commission& c)
{
    if (c.grade.isEmpty())
        return QStringLiteral("请选择即使类型");
    db.exec(QStringLiteral("insert into 服务项目提成 (项目名称,技师类型,提成,点单提成) values (:项目名称,:技师类型,:提成,:点单提成)"),
            {{QStringLiteral("项目名称"), c.item},
             {QStringLiteral("技师类型"), c.grade},
             {QStringLiteral("提成"), c.byTurn},
             {QStringLiteral("点单提成"), c.byRequest}});
    return {};
}

void deleteCommission(Db& db, qlonglong id)
{
    db.exec(QStringLiteral("delete from 服务项目提成 where id=:id"), {{QStringLiteral("id"), id}});
}

} // namespace fd::basedata
