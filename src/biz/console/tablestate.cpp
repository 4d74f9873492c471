/*
 * Runs the console's direct updates to 手牌表 and its query for tables by state, each as a single
 * statement on the venue database.
 */
#include "tablestate.h"
#include "biz/session.h"
#include "data/database.h"

namespace fd::board {

namespace {
QString s(const char16_t* text) { return QString::fromUtf16(text); }
} // namespace

bool updateNote(Session& session, const QString& mainTag, const QString& note)
{
    // True when at least one row was updated; mainTag is matched against 手牌号.
    return session.venue().exec(s(u"update 手牌表 set 备注=:备注 where 手牌号=:手牌号"),
                                {{s(u"备注"), note}, {s(u"手牌号"), mainTag}}) > 0;
}

Result<void> changeTableState(Session& session, const QString& tableNo, const QString& state)
{
    const int n = session.venue().exec(
        s(u"update 手牌表 set 使用状态=:使用状态 where 手牌号=:手牌号 and (使用状态 is null or 使用状态<>:占用)"),
        {{s(u"使用状态"), state}, {s(u"手牌号"), tableNo}, {s(u"占用"), u"占用"}});
    if (n == 0)
        return refuse(Refusal::Code::Conflict, s(u"该餐台目前状态为：占用，无法更改其状态"));
    return {};
}

QString notSettleable(const QString& state)
{
    return s(u"该餐台目前状态为：") + state + s(u"，无法结帐");
}

std::vector<TableChoice> tablesInStates(Db& db, const QStringList& states)
{
    std::vector<TableChoice> out;
    // An empty list returns at once, since "in ()" with no marks is not valid SQL.
    if (states.isEmpty())
        return out;
    Sql q(db, s(u"select 手牌号, 主牌, 使用状态 from 手牌表 where 使用状态 in (") +
                  Sql::listMarks(s(u"s"), states.size()) + s(u") order by id"));
    q.bindList(s(u"s"), states).exec();
    while (q.next())
        out.push_back({q.text(s(u"手牌号")), q.text(s(u"主牌")), q.text(s(u"使用状态"))});
    return out;
}

} // namespace fd::board
