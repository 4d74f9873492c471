/*
 * Handles the points-for-gifts exchange against a member's 当前积分 balance and manages the lots of
 * goods kept for customers in 存茶管理. Each write checks its right and its input first, then does its
 * work inside one transaction, or as a single statement for the delete. A missing member or lot is
 * reported as NotFound when the statement changes a row count other than one. Read functions build
 * optional filters by appending conditions to "where 1=1".
 */
#include "points.h"
#include "querygrid.h"

#include "biz/session.h"
#include "data/database.h"

namespace fd::members {

namespace {

QString q(const char16_t* s) { return QString::fromUtf16(s); }

constexpr int PointsRight[] = {5, 1};
constexpr int StoredTeaRight[] = {4, 4};

Refusal noRight() { return Refusal{Refusal::Code::NoRight, QStringLiteral("该操作员没有该权限")}; }

} // namespace

// Collects all matching ids first, then loads each customer through customerById. An id whose
// lookup returns nothing is left out.
std::vector<Customer> cardsContaining(Db& db, const QString& part)
{
    std::vector<Customer> out;
    Sql s(db, q(u"select id from 会员卡表 where 卡号 like :卡号 order by id"));
    s.bind(q(u"卡号"), u'%' + part + u'%').exec();
    std::vector<qlonglong> ids;
    while (s.next())
        ids.push_back(s.integer(q(u"id")));
    for (qlonglong id : ids)
        if (auto c = customerById(db, id))
            out.push_back(*c);
    return out;
}

// Refuses without the right, with no member, or with zero or negative points.
Result<Money> exchangePoints(Session& s, const ExchangeRequest& r)
{
    if (!s.hasRight(PointsRight[0], PointsRight[1]))
        return noRight();
    if (r.customerId <= 0)
        return refuse(Refusal::Code::Invalid, q(NoMember));
    if (r.points <= Money())
        return refuse(Refusal::Code::Invalid, q(PointsNotPositive));
    Db& db = s.venue();
    Transaction tx(db, Transaction::Immediate);
    // The subtraction happens in SQL on the current value, and a NULL balance counts as 0. A
    // balance of 100 less 30 gives 70, and NULL less 30 gives -30.
    const int n = db.exec(q(u"update 会员卡表 set 当前积分=coalesce(当前积分,0)-:积分 where id=:id"),
                          {{q(u"积分"), r.points}, {q(u"id"), r.customerId}});
    // Returning here skips the commit, so no deduction and no record are kept for a missing
    // member.
    if (n != 1)
        return refuse(Refusal::Code::NotFound, q(MemberGone));
    db.exec(q(u"insert into 积分兑换记录 (客户编号,客户姓名,兑换日期,兑换礼品,兑换积分,备注) values "
              u"(:客户编号,:客户姓名,:兑换日期,:兑换礼品,:兑换积分,:备注)"),
            {{q(u"客户编号"), QString::number(r.customerId)}, {q(u"客户姓名"), r.name},
             {q(u"兑换日期"), r.date.isValid() ? r.date : s.clock().today()}, {q(u"兑换礼品"), r.gift},
             {q(u"兑换积分"), r.points}, {q(u"备注"), r.remark}});
    // The balance is read back inside the same transaction, so it is the value this exchange left.
    const Money balance = Money::fromVariant(
        db.scalar(q(u"select 当前积分 from 会员卡表 where id=:id"), {{q(u"id"), r.customerId}}));
    tx.commit();
    return balance;
}

// Entries come in 编号 order. Both ends of the date range are included.
Grid exchangeLog(Db& db, const ExchangeFilter& f)
{
    QString text = q(u"select 客户编号,客户姓名,兑换日期,兑换礼品,兑换积分,备注 from 积分兑换记录 where 1=1");
    Params p;
    if (f.days) {
        text += q(u" and 兑换日期 between :sj1 and :sj2");
        p.emplace_back(q(u"sj1"), f.days->first);
        p.emplace_back(q(u"sj2"), f.days->second);
    }
    if (f.name) {
        text += q(u" and 客户姓名=:客户姓名");
        p.emplace_back(q(u"客户姓名"), *f.name);
    }
    if (f.gift) {
        text += q(u" and 兑换礼品=:兑换礼品");
        p.emplace_back(q(u"兑换礼品"), *f.gift);
    }
    return queryGrid(db, q(u"积分兑换记录"), text + q(u" order by 编号"), p);
}

// An empty name lists every lot. Otherwise the name matches anywhere in 客户姓名.
Grid storedTeaList(Db& db, const QString& customerName)
{
    const QString cols = q(u"select 编号,存放编号,商品名称,客户编号,客户姓名,联系电话 from 存茶管理");
    if (customerName.isEmpty())
        return queryGrid(db, q(u"存茶管理"), cols + q(u" order by 编号"));
    return queryGrid(db, q(u"存茶管理"), cols + q(u" where 客户姓名 like :客户姓名 order by 编号"),
                     {{q(u"客户姓名"), u'%' + customerName + u'%'}});
}

std::optional<StoredTea> storedTeaById(Db& db, qlonglong id)
{
    Sql s(db, q(u"select * from 存茶管理 where 编号=:编号"));
    s.bind(q(u"编号"), id).exec();
    if (!s.next())
        return std::nullopt;
    // The id is taken from the argument rather than the row.
    return StoredTea{id, s.text(q(u"存放编号")), s.text(q(u"商品名称")), s.text(q(u"客户编号")),
                     s.text(q(u"客户姓名")), s.text(q(u"联系电话"))};
}

// Refuses without the right or with a blank 商品名称. An id of 0 inserts a new lot; any other id
// rewrites that lot and must match exactly one row.
Result<qlonglong> saveStoredTea(Session& s, const StoredTea& lot)
{
    if (!s.hasRight(StoredTeaRight[0], StoredTeaRight[1]))
        return noRight();
    if (lot.goods.trimmed().isEmpty())
        return refuse(Refusal::Code::Invalid, q(GoodsMissing));
    Db& db = s.venue();
    Transaction tx(db);
    const Params fields{{q(u"存放编号"), lot.place},       {q(u"商品名称"), lot.goods.trimmed()},
                        {q(u"客户编号"), lot.customerId},  {q(u"客户姓名"), lot.customerName},
                        {q(u"联系电话"), lot.phone}};
    qlonglong id = lot.id;
    if (id == 0) {
        Sql ins(db, q(u"insert into 存茶管理 (存放编号,商品名称,客户编号,客户姓名,联系电话) values "
                      u"(:存放编号,:商品名称,:客户编号,:客户姓名,:联系电话)"));
        for (const auto& [k, v] : fields)
            ins.bind(k, v);
        ins.exec();
        const QVariant last = ins.lastInsertId();
        // When the driver reports no insert id, the largest 编号 with the same goods and customer
        // name is used instead, which is the row just added inside this transaction.
        id = last.isValid() && !last.isNull()
                 ? last.toLongLong()
                 : db.scalar(q(u"select max(编号) from 存茶管理 where 商品名称=:商品名称 and 客户姓名=:客户姓名"),
                             {{q(u"商品名称"), lot.goods.trimmed()}, {q(u"客户姓名"), lot.customerName}})
                       .toLongLong();
    } else {
        Sql up(db, q(u"update 存茶管理 set 存放编号=:存放编号,商品名称=:商品名称,客户编号=:客户编号,"
                     u"客户姓名=:客户姓名,联系电话=:联系电话 where 编号=:编号"));
        for (const auto& [k, v] : fields)
            up.bind(k, v);
        up.bind(q(u"编号"), id).exec();
        if (up.rowsAffected() != 1)
            return refuse(Refusal::Code::NotFound, q(LotGone));
    }
    tx.commit();
    return id;
}

Result<void> deleteStoredTea(Session& s, qlonglong id)
{
    if (!s.hasRight(StoredTeaRight[0], StoredTeaRight[1]))
        return noRight();
    // Runs as one statement. A count other than one, including an id that does not exist, is
    // refused as NotFound.
    if (s.venue().exec(q(u"delete from 存茶管理 where 编号=:编号"), {{q(u"编号"), id}}) != 1)
        return refuse(Refusal::Code::NotFound, q(LotGone));
    return {};
}

// An exact match on 项目拼音 is tried first. Only when it finds nothing does the query fall back to
// initials containing the text, so "zs" lists the exact "zs" items in preference to, for example,
// "zsx".
QStringList goodsForInitials(Db& db, const QString& initials)
{
    QStringList exact = db.texts(q(u"select 项目名称 from 服务项目 where 项目拼音=:项目拼音 order by 项目名称"),
                                 {{q(u"项目拼音"), initials}});
    if (!exact.isEmpty())
        return exact;
    return db.texts(q(u"select 项目名称 from 服务项目 where 项目拼音 like :项目拼音 order by 项目名称"),
                    {{q(u"项目拼音"), u'%' + initials + u'%'}});
}

} // namespace fd::members
