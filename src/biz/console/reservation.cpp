/*
 * Validates and stores table reservations in 预定信息, lists them by table and date, and deletes them
 * by id. reserve and reserveForCaller both go through write, which first checks the request.
 * Inside one transaction, write then checks that the table exists and the slot is free, runs a
 * caller-supplied step that writes the customer record, and inserts the reservation with an insert
 * that skips a row clashing with a unique key. reserve's step adds a bare name and phone record;
 * reserveForCaller's step updates or creates a full card and reports its id.
 */
#include "reservation.h"
#include "biz/session.h"
#include "data/database.h"

#include <functional>

namespace fd::reservation {

namespace {
// Wraps a UTF-16 literal as an Invalid refusal.
Refusal invalid(const char16_t* text) { return refuse(Refusal::Code::Invalid, QString::fromUtf16(text)); }
} // namespace

Result<int> parseGuests(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return invalid(u"人数不能为空");
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n <= 0)
        return invalid(u"人数必须是大于0的整数");
    return n;
}

QString tableArea(Db& db, const QString& tableNo)
{
    Sql q(db, QStringLiteral("select 包房区域 from 手牌表 where 手牌号=:手牌号"));
    q.bind(QStringLiteral("手牌号"), tableNo).exec();
    return q.next() ? q.text(QStringLiteral("包房区域")) : QString();
}

namespace {

// The checks and the row of a reservation, with the customer written by
// `customer` in the same transaction.
Result<void> write(Session& session, const Request& r, const std::function<void(Db&)>& customer)
{
    // The input checks come before the transaction, so a malformed request reaches no statement.
    if (r.tableNo.isEmpty())
        return invalid(u"请选择餐台号！！");
    if (r.slotText.isEmpty())
        return invalid(u"时间段不能为空");
    const Result<int> guests = parseGuests(r.guests);
    if (!guests)
        return guests.refusal();
    if (!r.date.isValid() || !r.arrival.isValid() || !r.holdDate.isValid() || !r.holdTime.isValid())
        return invalid(u"请输入正确的预定日期和时间");

    Db& db = session.venue();
    // Built once because both the pre-check and the skipped insert report the same conflict.
    const Refusal taken = refuse(Refusal::Code::Conflict, QStringLiteral("该餐台在此时间段已经被预定！！"));
    Transaction tx(db, Transaction::Immediate);
    // An unknown table number is refused before any customer record is written.
    if (db.scalar(QStringLiteral("select count(*) from 手牌表 where 手牌号=:手牌号"), {{QStringLiteral("手牌号"), r.tableNo}})
            .toLongLong()
        == 0)
        return refuse(Refusal::Code::NotFound, QStringLiteral("该餐台不存在"));
    if (db.scalar(QStringLiteral("select count(*) from 预定信息 where 手牌号=:手牌号 and 预定日期=:预定日期 and 时间段=:时间段"),
                  {{QStringLiteral("手牌号"), r.tableNo},
                   {QStringLiteral("预定日期"), r.date},
                   {QStringLiteral("时间段"), r.slotText}})
            .toLongLong()
        > 0)
        return taken;
    // The customer is written before the reservation insert; when that insert is skipped, the
    // function returns without reaching commit().
    customer(db);
    // Another workstation may reserve the same table and slot between the check
    // and here: the unique key leaves its row alone and the count says so. No
    // conflict columns named, so a database made before that key still inserts.
    const int n = db.exec(
        db.dialect().insertIgnore(QStringLiteral("预定信息"),
                                  QStringLiteral("手牌号,宾客姓名,宾客电话,人数,预抵时间,保留时间,备注,时间段,预定日期"),
                                  QStringLiteral(":手牌号,:宾客姓名,:宾客电话,:人数,:预抵时间,:保留时间,:备注,:时间段,:预定日期"),
                                  QString()),
        {{QStringLiteral("手牌号"), r.tableNo},
         {QStringLiteral("宾客姓名"), r.guestName},
         {QStringLiteral("宾客电话"), r.guestPhone},
         {QStringLiteral("人数"), Money::fromInt(guests.value())}, // a quantity: stored exactly like money
         {QStringLiteral("预抵时间"), QDateTime(r.date, r.arrival)},
         {QStringLiteral("保留时间"), QDateTime(r.holdDate, r.holdTime)},
         {QStringLiteral("备注"), r.note},
         {QStringLiteral("时间段"), r.slotText},
         {QStringLiteral("预定日期"), r.date}});
    if (n != 1)
        return taken;
    tx.commit();
    return {};
}

} // namespace

Result<void> reserve(Session& session, const Request& r)
{
    return write(session, r, [&r](Db& db) {
        // A chosen customer number writes nothing; without one, a name or a phone alone is enough
        // to add a customer.
        if (r.customerNo.isEmpty() && (!r.guestName.isEmpty() || !r.guestPhone.isEmpty()))
            db.exec(QStringLiteral("insert into 会员卡表 (姓名,联系电话) values (:姓名,:联系电话)"),
                    {{QStringLiteral("姓名"), r.guestName}, {QStringLiteral("联系电话"), r.guestPhone}});
    });
}

Result<QString> reserveForCaller(Session& session, const Request& r, const CallerCard& card)
{
    // Trimmed here, so a slot of spaces is refused; write itself rejects only a fully empty slot
    // text.
    if (r.slotText.trimmed().isEmpty())
        return invalid(u"时间段不能为空");
    if (r.guests.trimmed().isEmpty())
        return invalid(u"人数不能为空");
    // Starts as the card's id, so a known caller's number comes back unchanged; the new-caller
    // branch overwrites it inside the transaction.
    QString id = card.id;
    const Result<void> done = write(session, r, [&](Db& db) {
        if (!card.isNew()) {
            db.exec(QStringLiteral("update 会员卡表 set 联系地址=:联系地址 where id=:id"),
                    {{QStringLiteral("联系地址"), card.address}, {QStringLiteral("id"), card.id.toLongLong()}});
            return;
        }
        Sql ins(db, QStringLiteral("insert into 会员卡表 (姓名,联系电话,联系地址,客户地区,职位) "
                                   "values (:姓名,:联系电话,:联系地址,:客户地区,:职位) returning id"));
        ins.bind(QStringLiteral("姓名"), card.name)
            .bind(QStringLiteral("联系电话"), card.phone)
            .bind(QStringLiteral("联系地址"), card.address)
            .bind(QStringLiteral("客户地区"), card.area)
            .bind(QStringLiteral("职位"), card.position)
            .exec();
        // A missing returned id throws DbError out of the step rather than leaving the caller
        // without a number.
        if (!ins.next())
            throw DbError(QStringLiteral("客户资料没有保存"));
        id = QString::number(ins.integer(QStringLiteral("id")));
    });
    if (!done)
        return done.refusal();
    return id;
}

std::vector<Row> list(Db& db, const Filter& f)
{
    // The 1=1 lets each optional condition be appended with "and".
    QString text = QStringLiteral("select * from 预定信息 where 1=1");
    if (f.byTable)
        text += QStringLiteral(" and 手牌号=:手牌号");
    if (f.byDate)
        text += QStringLiteral(" and 预定日期 between :起 and :止");
    text += QStringLiteral(" order by 预定日期, 手牌号, id");
    Sql q(db, text);
    if (f.byTable)
        q.bind(QStringLiteral("手牌号"), f.tableNo);
    if (f.byDate)
        q.bind(QStringLiteral("起"), f.from).bind(QStringLiteral("止"), f.to);
    q.exec();
    std::vector<Row> out;
    while (q.next()) {
        Row r;
        r.id = q.integer(QStringLiteral("id"));
        r.tableNo = q.text(QStringLiteral("手牌号"));
        r.date = q.date(QStringLiteral("预定日期"));
        r.slotText = q.text(QStringLiteral("时间段"));
        r.guestName = q.text(QStringLiteral("宾客姓名"));
        r.guestPhone = q.text(QStringLiteral("宾客电话"));
        r.guests = q.isNull(QStringLiteral("人数")) ? QString() : q.money(QStringLiteral("人数")).toString();
        r.arrival = q.dateTime(QStringLiteral("预抵时间"));
        r.holdUntil = q.dateTime(QStringLiteral("保留时间"));
        r.note = q.text(QStringLiteral("备注"));
        out.push_back(std::move(r));
    }
    return out;
}

Result<void> cancel(Session& session, qlonglong id)
{
    // exec returns the count of deleted rows. Anything but one, for example a row already removed
    // at another workstation, is reported as not found.
    if (session.venue().exec(QStringLiteral("delete from 预定信息 where id=:id"), {{QStringLiteral("id"), id}}) != 1)
        return refuse(Refusal::Code::NotFound, QStringLiteral("该预定信息已经被取消"));
    return {};
}

} // namespace fd::reservation
