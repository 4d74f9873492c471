/*
 * The queries behind the takeout windows, plus adding, changing and deleting delivery staff. The
 * menu queries share readItems and leave out the 配料 category, so ingredients are never offered as
 * dishes; names are sorted with the dialect's gbkOrder. Orders and lines come from 消费主表 and 消费详细,
 * and customers from 会员卡表.
 */
#include "desk.h"

#include "biz/session.h"
#include "common.h"
#include "data/database.h"

namespace fd::takeout {

namespace {

// The category whose items are ingredients; menu lists and searches exclude it.
const char16_t Ingredients[] = u"配料";

std::vector<MenuItem> readItems(Sql& q)
{
    std::vector<MenuItem> out;
    while (q.next())
        out.push_back({q.integer(s(u"id")), q.text(s(u"项目名称")), q.text(s(u"项目编号")), q.text(s(u"项目拼音")),
                       q.money(s(u"项目价格"))});
    return out;
}

} // namespace

std::vector<DeskOrder> deskOrders(Session& session, const QDate& from, const QDate& to)
{
    // between includes both end days; 手牌号 null keeps takeout bills only, and the like pattern
    // keeps types that start with 外卖.
    Sql q(session.venue(), s(u"select * from 消费主表 where 结帐日期 between :sj1 and :sj2 and 手牌号 is null "
                             u"and 类型 like :类型 order by 流水号"));
    q.bind(s(u"sj1"), from).bind(s(u"sj2"), to).bind(s(u"类型"), u"外卖%").exec();
    std::vector<DeskOrder> out;
    while (q.next())
        out.push_back({q.text(s(u"流水号")), q.text(s(u"类型")), q.boolean(s(u"交款完毕")), q.text(s(u"会员姓名")),
                       q.text(s(u"电话")), q.text(s(u"地址")), q.money(s(u"消费金额")), q.money(s(u"应收")),
                       q.dateTime(s(u"时间")), q.date(s(u"送餐日期")), q.dateTime(s(u"送餐时间")).time(),
                       q.date(s(u"结帐日期"))});
    return out;
}

std::vector<StoredLine> orderLines(Session& session, const QString& orderNo)
{
    return storedLines(session.venue(), orderNo);
}

QString MenuItem::caption() const { return name + u'-' + price.toString() + s(u"元"); }

QStringList menuCategories(Session& session)
{
    // The query drops the ingredient category; "全部" is put in front of the rest.
    return QStringList{s(AllCategories)} +
           session.venue().texts(s(u"select 类别 from 美容类别 where 类别<>:类别"), {{s(u"类别"), Ingredients}});
}

std::vector<MenuItem> menuItems(Session& session, const QString& category)
{
    Db& db = session.venue();
    const bool all = category == QStringView(AllCategories);
    Sql q(db, all ? s(u"select * from 服务项目 where 项目类别<>:项目类别 order by ") + db.dialect().gbkOrder(s(u"项目名称"))
                  : s(u"select * from 服务项目 where 项目类别=:项目类别 order by ") + db.dialect().gbkOrder(s(u"项目名称")));
    // One placeholder serves both queries: under "全部" it names the category to exclude, otherwise
    // the category to match.
    q.bind(s(u"项目类别"), all ? s(Ingredients) : category).exec();
    return readItems(q);
}

std::vector<MenuItem> searchItems(Session& session, const QString& text)
{
    Db& db = session.venue();
    Sql q(db, s(u"select * from 服务项目 where (项目拼音 like :项目拼音 or 项目编号 like :项目编号) and 项目类别<>:项目类别 "
                u"order by ") + db.dialect().gbkOrder(s(u"项目名称")));
    // A contains match. An empty text matches every item, and any % or _ typed acts as a LIKE
    // wildcard.
    const QString like = u'%' + text + u'%';
    q.bind(s(u"项目拼音"), like).bind(s(u"项目编号"), like).bind(s(u"项目类别"), Ingredients).exec();
    return readItems(q);
}

std::optional<MenuItem> menuItem(Session& session, qlonglong id)
{
    Sql q(session.venue(), s(u"select * from 服务项目 where id=:id"));
    q.bind(s(u"id"), id).exec();
    // Only the first row read is returned.
    std::vector<MenuItem> items = readItems(q);
    if (items.empty())
        return std::nullopt;
    return items.front();
}

QStringList tastes(Session& session)
{
    return session.venue().texts(s(u"select 口味 from 口味 order by 口味编号"));
}

QStringList knownAddresses(Session& session)
{
    Db& db = session.venue();
    // group by removes duplicate addresses, and <> '' drops empty ones as well as null ones.
    return db.texts(s(u"select 联系地址 from 会员卡表 where 联系地址<>:联系地址 group by 联系地址 order by ") +
                        db.dialect().gbkOrder(s(u"联系地址")),
                    {{s(u"联系地址"), QStringLiteral("")}});
}

std::optional<Customer> customerByPhone(Session& session, const QString& phone)
{
    Sql q(session.venue(), s(u"select * from 会员卡表 where 联系电话 like :联系电话 order by id"));
    // A contains match; the lowest id wins when several phones match.
    q.bind(s(u"联系电话"), u'%' + phone + u'%').exec();
    if (!q.next())
        return std::nullopt;
    Customer c;
    c.id = q.integer(s(u"id"));
    c.phone = q.text(s(u"联系电话"));
    c.name = q.text(s(u"姓名"));
    c.area = q.text(s(u"客户地区"));
    c.address = q.text(s(u"联系地址"));
    c.remark = q.text(s(u"客户备注"));
    c.company = q.text(s(u"客户单位"));
    return c;
}

std::vector<Courier> couriers(Session& session)
{
    Sql q(session.venue(), s(u"select id,姓名,电话 from 送餐员列表 order by id"));
    q.exec();
    std::vector<Courier> out;
    while (q.next())
        out.push_back({q.integer(s(u"id")), q.text(s(u"姓名")), q.text(s(u"电话"))});
    return out;
}

Result<qlonglong> saveCourier(Session& session, const Courier& c)
{
    // A blank name is refused; name and phone are stored trimmed.
    if (c.name.trimmed().isEmpty())
        return refuse(Refusal::Code::Invalid, s(u"员工姓名不能为空"));
    Db& db = session.venue();
    // A positive id updates; zero rows changed means the row is gone.
    if (c.id > 0) {
        if (db.exec(s(u"update 送餐员列表 set 姓名=:姓名,电话=:电话 where id=:id"),
                    {{s(u"姓名"), c.name.trimmed()}, {s(u"电话"), c.phone.trimmed()}, {s(u"id"), c.id}}) != 1)
            return refuse(Refusal::Code::NotFound, s(u"该配送员已经被删除"));
        return c.id;
    }
    Sql q(db, s(u"insert into 送餐员列表 (姓名,电话) values (:姓名,:电话) returning id"));
    q.bind(s(u"姓名"), c.name.trimmed()).bind(s(u"电话"), c.phone.trimmed()).exec();
    // An insert with no returned id is treated as a database failure.
    if (!q.next())
        throw DbError(s(u"配送员没有保存"));
    return q.integer(s(u"id"));
}

void deleteCourier(Session& session, qlonglong id)
{
    // Deleting an id that no longer exists changes nothing and is not reported.
    session.venue().exec(s(u"delete from 送餐员列表 where id=:id"), {{s(u"id"), id}});
}

} // namespace fd::takeout
