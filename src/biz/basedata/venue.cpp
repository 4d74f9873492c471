/*
 * Reads and writes the venue's own rows in the venue database: receipt details, the first-start
 * setup, the stock-decrease mode, the advanced management password, member-card types and
 * reservation slots. Most steps are one statement; startVenue and changeAdminPassword each run in
 * an immediate transaction so their check and their write form one step against other
 * workstations. Steps returning Result check the right with hasRight(1, 1) where shown, validate
 * input and return a refusal before any write. The venue-details, stock-mode and card-type steps
 * go through a Db obtained from s.venue().
 */
#include "venue.h"
#include "biz/audit/audit.h"
#include "common/password.h"
#include "biz/login/login.h"
#include "biz/session.h"
#include "data/database.h"
#include "data/sample.h"
#include "refusal.h"

namespace fd::basedata {

VenueDetails venueDetails(Session& s)
{
    Db& db = s.venue();
    Sql q(db, QStringLiteral("select * from 酒店设置"));
    q.exec();
    VenueDetails d;
    // Only the first row of 酒店设置 is read; with none, the details keep their defaults (empty texts,
    // margin 0).
    if (q.next()) {
        d.name = q.text(QStringLiteral("酒店名称"));
        d.phone = q.text(QStringLiteral("酒店电话"));
        d.address = q.text(QStringLiteral("酒店地址"));
        d.footer3 = q.text(QStringLiteral("脚注3"));
        // 页面左边距 is stored as Money; its raw value divided by Money::Scale keeps the whole units.
        d.leftMargin = int(q.money(QStringLiteral("页面左边距")).raw() / Money::Scale);
    }
    return d;
}

void saveVenueDetails(Session& s, const VenueDetails& d)
{
    Db& db = s.venue();
    // With no where clause this writes every row of 酒店设置, and nothing when the table is empty.
    db.exec(QStringLiteral("update 酒店设置 set 酒店名称=:酒店名称,酒店电话=:酒店电话,酒店地址=:酒店地址,脚注3=:脚注3,"
                           "页面左边距=:页面左边距"),
            {{QStringLiteral("酒店名称"), d.name},
             {QStringLiteral("酒店电话"), d.phone},
             {QStringLiteral("酒店地址"), d.address},
             {QStringLiteral("脚注3"), d.footer3},
             {QStringLiteral("页面左边距"), Money::fromInt(d.leftMargin)}});
}

Result<void> startVenue(Session& s, const FirstStart& req)
{
    // The input checks run before the transaction; with loadSample set, the sample may supply the
    // missing venue name.
    if (req.user.trimmed().isEmpty())
        return refused(QStringLiteral("请输入操作员名称！"));
    if (req.password != req.repeated)
        return refused(QStringLiteral("两次输入的密码不一致！"));
    if (req.venueName.trimmed().isEmpty() && !req.loadSample)
        return refused(QStringLiteral("请输入酒店名称！"));
    Db& db = s.venue();
    Transaction tx(db, Transaction::Immediate);
    // Two workstations starting on the same new database: the second one logs in.
    db.lockTable(QStringLiteral("登陆"));
    if (login::hasOperators(db))
        return refused(QStringLiteral("其他工作站已经创建了操作员，请直接登录"), Refusal::Code::Conflict);
    login::createFirstOperator(db, req.user, req.password);
    // Loaded before the details are read, so the sample's venue row is what stays when no name was
    // typed.
    if (req.loadSample)
        loadSampleVenue(db);
    VenueDetails d = venueDetails(s);
    // A typed name brings the typed phone and address even when empty: sample phone "123" with
    // typed name "Y" and no phone saves "Y" with an empty phone.
    if (!req.venueName.trimmed().isEmpty()) {
        d.name = req.venueName.trimmed();
        d.phone = req.venuePhone.trimmed();
        d.address = req.venueAddress.trimmed();
    }
    saveVenueDetails(s, d);
    tx.commit();
    return {};
}

StockMode stockMode(Session& s)
{
    Db& db = s.venue();
    Sql q(db, QStringLiteral("select * from 库存减少模式"));
    q.exec();
    StockMode m;
    if (q.next()) {
        m.mode = q.text(QStringLiteral("模式"));
        // Only the exact word "是" counts, the word setAllowNegative writes for true.
        m.allowNegative = q.text(QStringLiteral("允许负数")) == u"是";
    }
    return m;
}

Result<void> setStockDecrease(Session& s, const QString& mode)
{
    if (!s.hasRight(1, 1))
        return noRight();
    Db& db = s.venue();
    // Only these two words are accepted; the update then sets every row of 库存减少模式.
    if (mode != u"点单" && mode != u"结帐")
        return refused(QStringLiteral("库存减少模式选择错误"));
    db.exec(QStringLiteral("update 库存减少模式 set 模式=:模式"), {{QStringLiteral("模式"), mode}});
    return {};
}

void setAllowNegative(Session& s, bool allow)
{
    Db& db = s.venue();
    db.exec(QStringLiteral("update 库存减少模式 set 允许负数=:允许负数"), {{QStringLiteral("允许负数"), allow ? u"是" : u"否"}});
}

Result<void> changeAdminPassword(Session& s, const PasswordChange& c)
{
    if (!s.hasRight(1, 1))
        return noRight();
    Db& db = s.venue();
    // Input checks come before the transaction and never touch the stored password.
    if (c.newPassword.isEmpty())
        return refused(QStringLiteral("新密码不能为空！！"));
    if (c.newPassword != c.repeated)
        return refused(QStringLiteral("两次输入的密码不相同！！"));
    Transaction tx(db, Transaction::Immediate);
    // Read inside the transaction; a NULL column becomes empty text through toString, which the
    // update's coalesce matches.
    const QString stored = db.scalar(QStringLiteral("select 高级管理密码 from 酒店设置")).toString();
    if (!checkPassword(stored, c.oldPassword).ok)
        return refused(QStringLiteral("原密码错误！！"));
    // Holds only while the password is still the one just checked.
    if (db.exec(QStringLiteral("update 酒店设置 set 高级管理密码=:新密码 where coalesce(高级管理密码,:空)=:原密码"),
                {{QStringLiteral("新密码"), hashPassword(c.newPassword)}, {QStringLiteral("原密码"), stored}, {QStringLiteral("空"), u""}}) != 1)
        return refused(QStringLiteral("原密码错误！！"));
    // Records only which field changed, journaled inside the same transaction before the commit.
    audit::Entry changed{audit::Action::PasswordChanged, {}, {}, {}, {}, QStringLiteral("高级管理密码"), {}, {}};
    audit::journal(db, s, changed);
    tx.commit();
    return {};
}

std::vector<CardType> cardTypes(Session& s)
{
    Db& db = s.venue();
    Sql q(db, QStringLiteral("select * from 会员卡类型"));
    q.exec();
    std::vector<CardType> out;
    while (q.next())
        out.push_back({q.text(QStringLiteral("会员卡类型")), q.text(QStringLiteral("描述")),
                       q.money(QStringLiteral("折扣率")), q.money(QStringLiteral("提成"))});
    return out;
}

Result<void> saveCardType(Session& s, const QString& original, const CardType& t)
{
    if (!s.hasRight(1, 1))
        return noRight();
    Db& db = s.venue();
    if (t.name.trimmed().isEmpty())
        return refused(QStringLiteral("会员卡类型不能为空"));
    // The trimmed name is checked against every other row: saving 金卡 unchanged passes, renaming it
    // to an existing 银卡 is refused, and the 已经存在 wording makes that a Conflict.
    if (db.scalar(QStringLiteral("select count(*) from 会员卡类型 where 会员卡类型=:会员卡类型 and 会员卡类型<>:原类型"),
                  {{QStringLiteral("会员卡类型"), t.name.trimmed()}, {QStringLiteral("原类型"), nonNull(original)}})
            .toLongLong() > 0)
        return refused(QStringLiteral("该会员卡类型已经存在"));
    const std::initializer_list<std::pair<QString, SqlValue>> values = {{QStringLiteral("会员卡类型"), t.name.trimmed()},
                                                                        {QStringLiteral("描述"), t.description},
                                                                        {QStringLiteral("折扣率"), t.discount},
                                                                        {QStringLiteral("提成"), t.commission},
                                                                        {QStringLiteral("原类型"), nonNull(original)}};
    // An empty original adds a row; otherwise the row matched by the original name gets every
    // field, its name included.
    if (original.isEmpty())
        db.exec(QStringLiteral("insert into 会员卡类型 (会员卡类型,描述,折扣率,提成) values (:会员卡类型,:描述,:折扣率,:提成)"),
                values);
    else
        db.exec(QStringLiteral("update 会员卡类型 set 会员卡类型=:会员卡类型,描述=:描述,折扣率=:折扣率,提成=:提成 "
                               "where 会员卡类型=:原类型"),
                values);
    return {};
}

void deleteCardType(Session& s, const QString& name)
{
    Db& db = s.venue();
    db.exec(QStringLiteral("delete from 会员卡类型 where 会员卡类型=:会员卡类型"), {{QStringLiteral("会员卡类型"), name}});
}

std::vector<Slot> reservationSlots(Session& s)
{
    Db& db = s.venue();
    // Ordered by 编号 so the list keeps its numbering.
    Sql q(db, QStringLiteral("select * from 预定时间段 order by 编号"));
    q.exec();
    std::vector<Slot> out;
    while (q.next())
        out.push_back({q.integer(QStringLiteral("编号")), q.text(QStringLiteral("时段名称")),
                       q.time(QStringLiteral("开始时间")), q.time(QStringLiteral("结束时间"))});
    return out;
}

Result<void> saveSlot(Session& s, const Slot& slot)
{
    if (!s.hasRight(1, 1))
        return noRight();
    Db& db = s.venue();
    if (slot.name.trimmed().isEmpty())
        return refused(QStringLiteral("时段名称不能为空"));
    if (!slot.start.isValid() || !slot.end.isValid())
        return refused(QStringLiteral("时间填写错误"));
    const std::initializer_list<std::pair<QString, SqlValue>> values = {{QStringLiteral("时段名称"), slot.name.trimmed()},
                                                                        {QStringLiteral("开始时间"), slot.start},
                                                                        {QStringLiteral("结束时间"), slot.end},
                                                                        {QStringLiteral("编号"), slot.no}};
    // 编号 0 inserts without 编号, leaving it to the database; another number updates that slot, and a
    // number with no row changes nothing and is not refused.
    if (slot.no == 0)
        db.exec(QStringLiteral("insert into 预定时间段 (时段名称,开始时间,结束时间) values (:时段名称,:开始时间,:结束时间)"), values);
    else
        db.exec(QStringLiteral("update 预定时间段 set 时段名称=:时段名称,开始时间=:开始时间,结束时间=:结束时间 where 编号=:编号"),
                values);
    return {};
}

void deleteSlot(Session& s, qlonglong no)
{
    Db& db = s.venue();
    db.exec(QStringLiteral("delete from 预定时间段 where 编号=:编号"), {{QStringLiteral("编号"), no}});
}

} // namespace fd::basedata
