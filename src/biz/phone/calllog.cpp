/*
 * Reads and writes the call log table and looks up callers in the membership card table, all
 * through the session's venue database. logCall records a new call with the first customer found
 * and a default outcome, and returns the row's id and the call time cut to whole seconds.
 * completeCall later finds that same row again by its number and that exact time. The list, delete
 * and clear functions refuse without the call-log right; findCallers, logCall, todaysCalls and
 * completeCall check no right.
 */
#include "calllog.h"

#include "biz/session.h"
#include "data/database.h"

#include <QTime>

namespace fd::phone {

namespace {

QString s(const char16_t* t) { return QString::fromUtf16(t); }

Refusal noRight() { return refuse(Refusal::Code::NoRight, s(u"该操作员没有该权限")); }

// Drains a query that has already been executed, building one CallRow per row in the struct's
// field order.
std::vector<CallRow> readCalls(Sql& q)
{
    std::vector<CallRow> out;
    while (q.next())
        out.push_back({q.integer(s(u"编号")), q.text(s(u"电话号码")), q.date(s(u"来电日期")),
                       q.dateTime(s(u"来电时间")), q.text(s(u"客户编号")), q.text(s(u"客户名称")),
                       q.text(s(u"联系地址")), q.text(s(u"处理结果")), q.text(s(u"备注")), q.text(s(u"录音文件"))});
    return out;
}

} // namespace

std::vector<Caller> findCallers(Session& session, const QString& number)
{
    std::vector<Caller> out;
    // A blank number would become the pattern '%%' and match every customer, so it returns no
    // callers instead.
    if (number.trimmed().isEmpty())
        return out;
    Sql q(session.venue(), s(u"select * from 会员卡表 where 联系电话 like :联系电话 order by id"));
    // Substring match on the stored phone: "1380" also matches "013800001111". Ordering by id
    // makes the lowest id the caller that logCall picks.
    q.bind(s(u"联系电话"), u'%' + number.trimmed() + u'%').exec();
    while (q.next())
        out.push_back({QString::number(q.integer(s(u"id"))), q.text(s(u"姓名")), q.text(s(u"联系电话")),
                       q.text(s(u"联系地址")), q.text(s(u"客户地区")), q.text(s(u"职位")), q.text(s(u"客户单位")),
                       q.text(s(u"客户备注"))});
    return out;
}

Result<LoggedCall> logCall(Session& session, const QString& number)
{
    const QString n = number.trimmed();
    if (n.isEmpty())
        return refuse(Refusal::Code::Invalid, s(u"请输入电话号码"));
    LoggedCall out;
    const QDateTime now = session.now();
    // Milliseconds are dropped so the stored time equals out.at exactly, since completeCall
    // matches on that time. For example, 10:15:30.742 is stored as 10:15:30.
    out.at = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    const std::vector<Caller> found = findCallers(session, n);
    // With no match, caller keeps its defaults: id "空" and empty name and address.
    if (!found.empty())
        out.caller = found.front();
    Db& db = session.venue();
    Sql ins(db, s(u"insert into 来电历史记录表 (电话号码,来电日期,来电时间,客户名称,客户编号,联系地址,处理结果) "
                  u"values (:电话号码,:来电日期,:来电时间,:客户名称,:客户编号,:联系地址,:处理结果) returning 编号"));
    ins.bind(s(u"电话号码"), n)
        .bind(s(u"来电日期"), out.at.date())
        .bind(s(u"来电时间"), out.at)
        .bind(s(u"客户名称"), out.caller.name)
        .bind(s(u"客户编号"), out.caller.id)
        .bind(s(u"联系地址"), out.caller.address)
        .bind(s(u"处理结果"), s(u"直接关闭"))
        .exec();
    // The insert returns the new 编号 as a row; if no row comes back, that is thrown as a DbError
    // rather than returned as a refusal.
    if (!ins.next())
        throw DbError(s(u"来电记录没有保存"));
    out.id = ins.integer(s(u"编号"));
    return out;
}

std::vector<CallRow> todaysCalls(Session& session)
{
    Sql q(session.venue(), s(u"select * from 来电历史记录表 where 来电日期=:来电日期 order by 编号 desc"));
    q.bind(s(u"来电日期"), session.now().date()).exec();
    return readCalls(q);
}

Result<std::vector<CallRow>> findCalls(Session& session, const CallQuery& query)
{
    if (!session.hasRight(CallLogGroup, CallLogRight))
        return noRight();
    // Exactly one of the two dates is refused; both or neither are accepted.
    if (query.from.has_value() != query.to.has_value())
        return refuse(Refusal::Code::Invalid, s(u"请选择来电日期的起止日期"));
    QString text = s(u"select * from 来电历史记录表 where 电话号码 like :电话号码");
    if (query.from)
        text += s(u" and 来电日期 between :sj1 and :sj2");
    Sql q(session.venue(), text + s(u" order by 编号 desc"));
    // An empty number gives '%%', so only the date range, if any, filters the rows.
    q.bind(s(u"电话号码"), u'%' + query.number.trimmed() + u'%');
    if (query.from)
        q.bind(s(u"sj1"), *query.from).bind(s(u"sj2"), *query.to);
    q.exec();
    return readCalls(q);
}

Result<std::vector<CallRow>> allCalls(Session& session)
{
    if (!session.hasRight(CallLogGroup, CallLogRight))
        return noRight();
    Sql q(session.venue(), s(u"select * from 来电历史记录表 order by 编号 desc"));
    q.exec();
    return readCalls(q);
}

Result<void> deleteCall(Session& session, qlonglong id)
{
    if (!session.hasRight(CallLogGroup, CallLogRight))
        return noRight();
    // exec returns the number of rows affected; anything other than one is reported as an id that
    // no longer exists.
    if (session.venue().exec(s(u"delete from 来电历史记录表 where 编号=:编号"), {{s(u"编号"), id}}) != 1)
        return refuse(Refusal::Code::NotFound, s(u"该来电记录已经不存在"));
    return {};
}

Result<int> clearCalls(Session& session)
{
    if (!session.hasRight(CallLogGroup, CallLogRight))
        return noRight();
    return session.venue().exec(s(u"delete from 来电历史记录表"));
}

Result<int> completeCall(Session& session, const CallOutcome& o)
{
    // Only these two outcomes are kept; any other text, including an empty one, is stored as 直接关闭.
    const QString result = (o.result == s(u"订包厢") || o.result == s(u"订外卖")) ? o.result : s(u"直接关闭");
    // Matches on the trimmed number and the exact call time. An edited number or a deleted row
    // completes nothing, and the returned count says so.
    return session.venue().exec(
        s(u"update 来电历史记录表 set 处理结果=:处理结果,备注=:备注,录音文件=:录音文件 "
          u"where 电话号码=:电话号码 and 来电时间=:来电时间"),
        {{s(u"处理结果"), result},
         {s(u"备注"), o.remark},
         {s(u"录音文件"), o.recording},
         {s(u"电话号码"), o.number.trimmed()},
         {s(u"来电时间"), o.callTime}});
}

} // namespace fd::phone
