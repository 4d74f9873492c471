/*
 * Stores and reads the kitchen display tickets, with heads in 厨显单 and dishes in 厨显明细 of the venue
 * database. recordTickets, markDone, recallLast and moveTickets write, and each calls announce so
 * that PostgreSQL listeners get one pg_notify per station when the surrounding transaction
 * commits. openTickets and allOpenTickets read through withDishes, which fetches the heads and
 * then the dishes in two queries. servedRows and stations answer from the same tables.
 */
#include "tickets.h"

#include "biz/session.h"
#include "data/database.h"

#include <QHash>

namespace fd::kitchen {

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

// Ends with a space so that a where clause can be appended directly.
constexpr char16_t TicketColumns[] = u"select id, 站点, 手牌号, 类型, 下单时间, 完成时间 from 厨显单 ";

Ticket readTicket(const Sql& q)
{
    Ticket t;
    t.id = q.integer(s(u"id"));
    t.station = q.text(s(u"站点"));
    t.table = q.text(s(u"手牌号"));
    t.type = q.text(s(u"类型"));
    t.orderedAt = q.dateTime(s(u"下单时间"));
    // A null 完成时间 leaves doneAt invalid, and that is how an open ticket is told apart.
    if (!q.isNull(s(u"完成时间")))
        t.doneAt = q.dateTime(s(u"完成时间"));
    return t;
}

// The tickets matching `where` (over 厨显单, :站点 bound when given) with
// their dishes, in two reads whatever their number.
std::vector<Ticket> withDishes(Db& db, const QString& where, const QString* station)
{
    std::vector<Ticket> tickets;
    // Maps a ticket id to its index in tickets, so each dish row finds its ticket with one lookup.
    QHash<qlonglong, size_t> at;
    {
        Sql q(db, s(TicketColumns) + where + s(u" order by id"));
        if (station)
            q.bind(s(u"站点"), *station);
        q.exec();
        while (q.next()) {
            tickets.push_back(readTicket(q));
            at.insert(tickets.back().id, tickets.size() - 1);
        }
    }
    if (tickets.empty())
        return tickets;
    // The same where text filters the join, so only dishes of the matching tickets come back;
    // ordering by 厨显明细.id keeps the order they were written in.
    Sql q(db, s(u"select 厨显明细.单号 as 单号, 行号, 消费项目, 消费数量, 口味, 赠单 from 厨显明细 "
                u"join 厨显单 on 厨显单.id=厨显明细.单号 ") + where + s(u" order by 厨显明细.id"));
    if (station)
        q.bind(s(u"站点"), *station);
    q.exec();
    while (q.next()) {
        const auto it = at.constFind(q.integer(s(u"单号")));
        if (it == at.constEnd())
            continue; // a ticket that arrived between the two reads shows on the next one
        Dish d;
        d.rowId = q.integer(s(u"行号"));
        d.item = q.text(s(u"消费项目"));
        d.quantity = q.money(s(u"消费数量"));
        d.taste = q.text(s(u"口味"));
        d.gift = q.text(s(u"赠单")) == u"是";
        tickets[*it].dishes.push_back(std::move(d));
    }
    return tickets;
}

// Tells the display servers listening on the server that the station's
// tickets changed; the notice goes out when the transaction commits. SQLite
// has no such thing: the servers see its file's data version change instead.
void announce(Db& db, const QStringList& stations)
{
    // Nothing is sent on other engines, or when no station changed.
    if (db.engine() != Engine::PostgreSQL || stations.isEmpty())
        return;
    QStringList calls;
    for (qsizetype i = 0; i < stations.size(); ++i)
        calls << s(u"pg_notify(:channel, :station%1)").arg(i);
    Sql q(db, s(u"select ") + calls.join(u','));
    q.bind(s(u"channel"), QString::fromLatin1(ChangeChannel));
    for (qsizetype i = 0; i < stations.size(); ++i)
        q.bind(s(u"station%1").arg(i), stations[i]);
    q.exec();
}

} // namespace

void recordTickets(Db& db, const std::vector<Ticket>& tickets)
{
    // Each ticket is two round trips to the server whatever its dishes: its
    // head, then its dishes in one statement; the stations are told at once.
    QStringList announced;
    for (const Ticket& t : tickets) {
        // A ticket without a station has no screen and one without dishes has nothing to show, so
        // neither is written.
        if (t.station.isEmpty() || t.dishes.empty())
            continue;
        Sql ins(db, s(u"insert into 厨显单 (站点,手牌号,类型,下单时间) values (:站点,:手牌号,:类型,:下单时间) returning id"));
        ins.bind(s(u"站点"), t.station)
            .bind(s(u"手牌号"), t.table)
            .bind(s(u"类型"), t.type)
            .bind(s(u"下单时间"), t.orderedAt)
            .exec();
        // The dishes cannot be linked without the returned id, so this throws and the caller's
        // transaction fails.
        if (!ins.next())
            throw DbError(s(u"厨显单没有取得编号"));
        const qlonglong id = ins.integer(s(u"id"));
        QStringList values;
        // Parameters are numbered per dish: three dishes give
        // (:单号,:行号0,...),(:单号,:行号1,...),(:单号,:行号2,...), all sharing the single :单号.
        for (size_t i = 0; i < t.dishes.size(); ++i)
            values << s(u"(:单号,:行号%1,:消费项目%1,:消费数量%1,:口味%1,:赠单%1)").arg(i);
        Sql dishes(db, s(u"insert into 厨显明细 (单号,行号,消费项目,消费数量,口味,赠单) values ") + values.join(u','));
        dishes.bind(s(u"单号"), id);
        for (size_t i = 0; i < t.dishes.size(); ++i) {
            const Dish& d = t.dishes[i];
            const QString k = QString::number(i);
            // 赠单 is stored as the text 是 or 否, and withDishes reads back only 是 as a gift.
            dishes.bind(s(u"行号") + k, d.rowId)
                .bind(s(u"消费项目") + k, d.item)
                .bind(s(u"消费数量") + k, d.quantity)
                .bind(s(u"口味") + k, d.taste)
                .bind(s(u"赠单") + k, d.gift ? u"是" : u"否");
        }
        dishes.exec();
        // Each station is announced once, however many of its tickets were written.
        if (!announced.contains(t.station))
            announced << t.station;
    }
    announce(db, announced);
}

std::vector<Ticket> openTickets(Db& db, const QString& station)
{
    return withDishes(db, s(u"where 厨显单.站点=:站点 and 厨显单.完成时间 is null"), &station);
}

std::vector<Ticket> allOpenTickets(Db& db)
{
    return withDishes(db, s(u"where 厨显单.完成时间 is null"), nullptr);
}

Result<void> markDone(Session& session, const QString& station, qlonglong ticketId)
{
    Db& db = session.venue();
    Transaction tx(db);
    // The station and the open state are both in the update's condition, so one statement checks
    // and sets; n is 0 when the id belongs to another station or is already done.
    const int n = db.exec(s(u"update 厨显单 set 完成时间=:完成时间 where id=:id and 站点=:站点 and 完成时间 is null"),
                          {{s(u"完成时间"), session.now()}, {s(u"id"), ticketId}, {s(u"站点"), station}});
    if (n != 1)
        return refuse(Refusal::Code::Stale, s(u"该单已完成或不属于本站点"));
    // pg_notify is held until the commit below, so listeners that reread find the ticket already
    // done.
    announce(db, {station});
    tx.commit();
    return {};
}

Result<qlonglong> recallLast(Session& session, const QString& station)
{
    Db& db = session.venue();
    Transaction tx(db, Transaction::Immediate);
    // Picks the station's most recently finished ticket; when two share a time, the higher id
    // wins.
    Sql q(db, db.dialect().limit(s(u"select id, 完成时间 from 厨显单 where 站点=:站点 and 完成时间 is not null "
                                    u"order by 完成时间 desc, id desc"),
                                  1));
    q.bind(s(u"站点"), station).exec();
    if (!q.next())
        return refuse(Refusal::Code::NotFound, s(u"没有可以召回的单"));
    const qlonglong id = q.integer(s(u"id"));
    const QDateTime doneAt = q.dateTime(s(u"完成时间"));
    // Only when it is still done as read: two screens recalling at once bring back one ticket.
    const int n = db.exec(s(u"update 厨显单 set 完成时间=null where id=:id and 完成时间=:完成时间"),
                          {{s(u"id"), id}, {s(u"完成时间"), doneAt}});
    if (n != 1)
        return refuse(Refusal::Code::Stale, s(u"该单已被其他屏幕召回"));
    announce(db, {station});
    tx.commit();
    return id;
}

void moveTickets(Db& db, const QString& from, const QString& to)
{
    // By the dishes, not the table alone: a ticket of the table's earlier guests stays theirs.
    const QString ofDishes = s(u" where 手牌号=:手牌号 and id in (select 单号 from 厨显明细 where 行号 in "
                               u"(select ID from 店内消费记录 where 手牌号=:手牌号))");
    // The stations are read before the update, because afterwards the tickets no longer match
    // 手牌号=from.
    const QStringList moved = db.texts(s(u"select distinct 站点 from 厨显单") + ofDishes, {{s(u"手牌号"), from}});
    if (moved.isEmpty())
        return;
    db.exec(s(u"update 厨显单 set 手牌号=:新手牌号") + ofDishes, {{s(u"新手牌号"), to}, {s(u"手牌号"), from}});
    for (const QString& station : moved)
        announce(db, {station});
}

QSet<qlonglong> servedRows(Db& db, const QString& table)
{
    // Only done tickets that are not 退菜 count; a row that is on several such tickets appears once
    // in the set.
    Sql q(db, s(u"select 厨显明细.行号 as 行号 from 厨显明细 join 厨显单 on 厨显单.id=厨显明细.单号 "
                u"where 厨显单.手牌号=:手牌号 and 厨显单.类型<>:退菜 and 厨显单.完成时间 is not null"));
    q.bind(s(u"手牌号"), table).bind(s(u"退菜"), u"退菜").exec();
    QSet<qlonglong> rows;
    while (q.next())
        rows.insert(q.integer(s(u"行号")));
    return rows;
}

QStringList stations(Db& db)
{
    QStringList out;
    Sql q(db, s(u"select distinct 后厨打印机 from 美容类别"));
    q.exec();
    while (q.next())
        if (const QString name = q.text(s(u"后厨打印机")); !name.trimmed().isEmpty() && !out.contains(name))
            out << name;
    out.sort();
    return out;
}

} // namespace fd::kitchen
