/*
 * Builds the owner's phone page and manages the keys that open it. renewOwnerKey stores a fresh
 * random hex key for the logged-in operator in 老板密钥, replacing his earlier one, and ownerOfKey
 * maps a key the page presents back to its operator only while his 登陆 row still carries right 1.
 * ownerView collects one day's figures from the sales reports, the occupied tables in 手牌表, the
 * audit journal 操作日志 and the stock-loss table 报损主表 into one OwnerView, with journal entries and
 * losses merged into a single time-ordered event list.
 */
#include "owner.h"

#include "biz/audit/audit.h"
#include "biz/kitchen/access.h"
#include "biz/noright.h"
#include "biz/reports/sales.h"
#include "biz/session.h"
#include "common/rights.h"
#include "data/database.h"

#include <QUrl>
#include <algorithm>
#include <sodium.h>

namespace fd::guest {

namespace {

// Builds a QString from a UTF-16 literal, so the Chinese table, column and parameter names pass to
// the queries as written.
QString s(const char16_t* text) { return QString::fromUtf16(text); }

} // namespace

// Refused without hasRight(1, 1); otherwise the new key is returned so the caller can show it or
// build the page address from it.
Result<QString> renewOwnerKey(Session& session)
{
    if (!session.hasRight(1, 1))
        return noRight();
    unsigned char bytes[16];
    // Sixteen bytes from libsodium's generator become a 32-character lowercase hex key.
    randombytes_buf(bytes, sizeof bytes);
    const QString key = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
    Db& db = session.venue();
    // The update and the insert that may follow it commit together, so another workstation
    // renewing the same user's key cannot slip an insert between them.
    Transaction tx(db, Transaction::Immediate);
    const QString user = session.op.name;
    // exec returns the rows changed: zero means this user has no key row yet, so one is inserted;
    // otherwise his old key is overwritten and stops matching at once.
    if (db.exec(s(u"update 老板密钥 set 密钥=:密钥 where 用户=:用户"), {{s(u"密钥"), key}, {s(u"用户"), user}}) == 0)
        db.exec(s(u"insert into 老板密钥 (用户,密钥) values (:用户,:密钥)"), {{s(u"用户"), user}, {s(u"密钥"), key}});
    tx.commit();
    return key;
}

QString ownerKey(Db& db, const QString& user)
{
    Sql q(db, s(u"select 密钥 from 老板密钥 where 用户=:用户"));
    q.bind(s(u"用户"), user).exec();
    // A user with no key row gets an empty string.
    return q.next() ? q.text(s(u"密钥")) : QString();
}

QString ownerOfKey(Db& db, const QString& given)
{
    // An empty key is turned away before any lookup, so it can never match a stored key.
    if (given.isEmpty())
        return {};
    // The join drops keys whose user has no 登陆 row, and right1 is read fresh on every call, so
    // taking the right away closes the page without renewing the key.
    Sql q(db, s(u"select 老板密钥.用户 as 用户, 老板密钥.密钥 as 密钥, 登陆.right1 as right1 from 老板密钥 "
                u"join 登陆 on 登陆.用户=老板密钥.用户"));
    q.exec();
    QString owner;
    // Every key compared, in constant time each: the answer's time says nothing.
    while (q.next())
        if (kitchen::keyMatches(given, q.text(s(u"密钥"))) && rightHeld(q.text(s(u"right1")), 1))
            owner = q.text(s(u"用户"));
    return owner;
}

QString ownerPageUrl(const QString& host, int port, const QString& key)
{
    QUrl base;
    base.setScheme(QStringLiteral("http"));
    base.setHost(host);
    base.setPort(port);
    base.setPath(QStringLiteral("/owner"));
    return base.toString(QUrl::FullyEncoded) + QStringLiteral("?k=") + QString::fromLatin1(QUrl::toPercentEncoding(key));
}

OwnerView ownerView(Db& db, const QDateTime& now)
{
    OwnerView v;
    v.day = now.date();
    const auto day = reports::dayTotals(db, v.day, v.day);
    // A day with no totals row yields a default DayTotal, so the page shows zeros rather than
    // failing.
    const reports::DayTotal t = day.empty() ? reports::DayTotal{} : day.front();
    v.due = t.amountDue;
    v.takings = {{s(u"现金"), t.cash}, {s(u"会员卡"), t.storedValue}, {s(u"信用卡"), t.creditCard}, {s(u"代金券"), t.voucher}};

    Sql open(db, s(u"select 手牌表.手牌号 as 手牌号, 手牌表.名称 as 名称, 手牌表.进店时间 as 进店时间, "
                   u"(select sum(金额) from 店内消费记录 where 店内消费记录.手牌号=手牌表.手牌号) as 金额 "
                   u"from 手牌表 where 使用状态=:占用 order by 手牌表.id"));
    open.bind(s(u"占用"), u"占用").exec();
    while (open.next()) {
        const QDateTime since = open.value(s(u"进店时间")).toDateTime();
        // Minutes are whole seconds divided by 60, clamped at zero: opened at 12:00:30 and viewed
        // at 12:45:00 gives 2670 s, so 44 minutes; a clock behind the open time or an unreadable
        // 进店时间 gives 0.
        v.openTables.push_back({open.text(s(u"手牌号")), open.text(s(u"名称")), open.money(s(u"金额")),
                                since.isValid() ? int(std::max<qint64>(0, since.secsTo(now) / 60)) : 0});
    }

    std::vector<reports::ItemTotal> items = reports::itemTotals(db, reports::Period::today(v.day), {}, {});
    // The stable sort keeps the report's own order among dishes with equal amounts; only the first
    // ten are kept.
    std::stable_sort(items.begin(), items.end(),
                     [](const reports::ItemTotal& a, const reports::ItemTotal& b) { return a.amount > b.amount; });
    for (size_t i = 0; i < items.size() && i < 10; ++i)
        v.topDishes.push_back({items[i].item, items[i].quantity, items[i].amount});

    const reports::Period today = reports::Period::today(v.day);
    // Deletions, corrections, free bills and write-offs as the journal holds
    // them, with who did them; the amount is what the action moved.
    const audit::Action shown[] = {audit::Action::BillDeleted, audit::Action::BillCorrected, audit::Action::BillWaived,
                                   audit::Action::WriteOff};
    Sql journal(db, s(u"select 时间, 操作, 单号, 餐台, 原金额, 新金额, 操作员 from 操作日志 where 时间>=:从 and 时间<:到 "
                      u"and 操作 in (:a0, :a1, :a2, :a3) and 序号 is not null order by 序号"));
    journal.bind(s(u"从"), today.from).bind(s(u"到"), today.to);
    // Each action in shown binds its journal word to :a0 to :a3 in turn, filling the IN list of
    // the query.
    for (size_t i = 0; i < std::size(shown); ++i)
        journal.bind(s(u"a") + QString::number(i), audit::actionWord(shown[i]));
    journal.exec();
    while (journal.next()) {
        const QString bill = journal.text(2);
        // The amount is the distance between old and new amounts: a bill corrected from 120 to 100
        // shows 20.
        v.events.push_back({journal.dateTime(0), journal.text(1), bill.isEmpty() ? journal.text(3) : bill,
                            (journal.money(4) - journal.money(5)).abs(), journal.text(6)});
    }
    Sql loss(db, s(u"select 填表日期, 货单编号, 报损金额, 经手员工 from 报损主表 where 填表日期>=:从 and 填表日期<:到 order by 填表日期"));
    loss.bind(s(u"从"), today.from).bind(s(u"到"), today.to).exec();
    while (loss.next())
        v.events.push_back({loss.value(s(u"填表日期")).toDateTime(), s(u"报损"), loss.text(s(u"货单编号")),
                            loss.money(s(u"报损金额")), loss.text(s(u"经手员工"))});
    // The stable sort puts journal entries and losses together by time; at the same instant
    // journal entries stay ahead, since they were added first.
    std::stable_sort(v.events.begin(), v.events.end(), [](const DayEvent& a, const DayEvent& b) { return a.at < b.at; });
    return v;
}

} // namespace fd::guest
