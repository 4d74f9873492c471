/*
 * Reads the technician list and the return-reason list from the venue database, and rewrites or
 * deletes return reasons. saveReturnReasons empties the table and inserts the kept reasons within
 * one transaction.
 */
#include "staff.h"
#include "biz/session.h"
#include "data/database.h"

namespace fd::dinein {

namespace {
QString s(const char16_t* text) { return QString::fromUtf16(text); }
} // namespace

std::vector<Technician> technicians(Db& db)
{
    std::vector<Technician> out;
    Sql q(db, s(u"select 姓名, 性别, 职称, 状态 from 服务员列表"));
    q.exec();
    while (q.next())
        out.push_back({q.text(s(u"姓名")), q.text(s(u"性别")), q.text(s(u"职称")), q.text(s(u"状态"))});
    return out;
}

// Names in the order technicians() returns its rows.
QStringList technicianNames(Db& db)
{
    QStringList out;
    for (const Technician& t : technicians(db))
        out << t.name;
    return out;
}

std::vector<ReturnReason> returnReasonList(Db& db)
{
    std::vector<ReturnReason> out;
    Sql q(db, s(u"select 退菜编号, 退菜原因 from 退菜原因"));
    q.exec();
    while (q.next())
        out.push_back({q.text(s(u"退菜编号")), q.text(s(u"退菜原因"))});
    return out;
}

void saveReturnReasons(Session& session, const std::vector<ReturnReason>& reasons)
{
    Db& db = session.venue();
    Transaction tx(db);
    db.exec(s(u"delete from 退菜原因"));
    for (const ReturnReason& r : reasons) {
        // Only the reason text is trimmed and tested; the number is stored as given.
        const QString text = r.text.trimmed();
        if (text.isEmpty())
            continue;
        db.exec(s(u"insert into 退菜原因 (退菜编号, 退菜原因) values (:编号, :原因)"),
                {{s(u"编号"), r.number}, {s(u"原因"), text}});
    }
    tx.commit();
}

void deleteReturnReason(Session& session, const QString& text)
{
    // An empty text deletes nothing; otherwise every row with that exact text goes, duplicates
    // included.
    if (!text.isEmpty())
        session.venue().exec(s(u"delete from 退菜原因 where 退菜原因=:原因"), {{s(u"原因"), text}});
}

} // namespace fd::dinein
