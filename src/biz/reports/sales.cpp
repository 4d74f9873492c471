/*
 * Runs the read-only sales queries. Period queries pick lines through the 流水号 of bills whose 时间
 * falls in the period. The item filter adds a condition and its bindings, and both are decided by
 * oneItem, so the placeholders match the text. Commission queries share one condition builder and
 * one binder. Results are read into plain rows, and dayChart also copies the day totals into the
 * local scratch table.
 */
#include "sales.h"

#include "data/database.h"

#include <QStringList>

namespace fd::reports {

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

// The column list shared by every line query; readLines reads these names, so the two must change
// together.
constexpr char16_t LineColumns[] = u"流水号,手牌号,消费项目,单价,消费数量,金额,技师,提成,消费日期,退菜原因";

// The lines of the bills timed in the period, as a condition on 流水号.
constexpr char16_t BillsInPeriod[] = u"流水号 in (select 流水号 from 消费主表 where 时间 between :时间1 and :时间2)";

std::vector<SoldLine> readLines(Sql& q)
{
    std::vector<SoldLine> out;
    while (q.next())
        out.push_back({q.text(s(u"流水号")), q.text(s(u"手牌号")), q.text(s(u"消费项目")), q.money(s(u"单价")),
                       q.money(s(u"消费数量")), q.money(s(u"金额")), q.text(s(u"技师")), q.money(s(u"提成")),
                       q.dateTime(s(u"消费日期")), q.text(s(u"退菜原因"))});
    return out;
}

// An item counts only when a category is set; an empty item or "全部" means the whole category.
bool oneItem(const ItemFilter& f) { return f.category && !f.item.isEmpty() && f.item != u"全部"; }

QString itemCondition(const ItemFilter& f)
{
    if (!f.category)
        return {};
    return oneItem(f) ? s(u" and 消费项目=:消费项目")
                      : s(u" and 消费项目 in (select 项目名称 from 服务项目 where 项目类别=:项目类别)");
}

void bindItem(Sql& q, const ItemFilter& f)
{
    if (!f.category)
        return;
    if (oneItem(f))
        q.bind(s(u"消费项目"), f.item);
    else
        q.bind(s(u"项目类别"), *f.category);
}

// Keeps lines whose 提成 differs from a default Money; with days, only lines whose 消费日期 falls in the
// range are kept.
QString commissionSql(const QString& head, const std::optional<std::pair<QDate, QDate>>& days)
{
    QString text = head + s(u" where 提成<>:零");
    if (days)
        text += s(u" and 消费日期>=:sj1 and 消费日期<:sj2");
    return text;
}

void bindCommission(Sql& q, const std::optional<std::pair<QDate, QDate>>& days)
{
    q.bind(s(u"零"), Money());
    // The range is half-open: days from the 3rd to the 5th bind 00:00 on the 3rd and 00:00 on the
    // 6th, so the whole last day is included.
    if (days)
        q.bind(s(u"sj1"), QDateTime(days->first, QTime(0, 0))).bind(s(u"sj2"), QDateTime(days->second.addDays(1), QTime(0, 0)));
}

std::vector<CommissionTotal> readCommissionTotals(Sql& q)
{
    std::vector<CommissionTotal> out;
    while (q.next())
        out.push_back({q.text(s(u"技师")), q.money(s(u"总数量")), q.money(s(u"总提成"))});
    return out;
}

} // namespace

// For the 3rd, this gives 00:00 on the 3rd to 00:00 on the 4th.
Period Period::today(const QDate& today)
{
    return {QDateTime(today, QTime(0, 0)), QDateTime(today.addDays(1), QTime(0, 0))};
}

// days(3rd, 5th) spans 00:00 on the 3rd to 00:00 on the 6th, so the last day is covered whole.
Period Period::days(const QDate& first, const QDate& last)
{
    return {QDateTime(first, QTime(0, 0)), QDateTime(last.addDays(1), QTime(0, 0))};
}

std::vector<DayTotal> dayTotals(Db& db, const QDate& first, const QDate& last)
{
    const PlanEachRun plans(db);
    Sql q(db, s(u"select 结帐日期,sum(应收) as 应收金额,sum(现金收取) as 总现金,sum(代金卷收取) as 总代金卷,"
                u"sum(信用卡收取) as 信用卡总额,sum(会员卡收取) as 会员卡总额 from 消费主表 "
                u"where 结帐日期 between :sj1 and :sj2 group by 结帐日期 order by 结帐日期"));
    // Filters by settlement date rather than bill time, and between includes both ends.
    q.bind(s(u"sj1"), first).bind(s(u"sj2"), last).exec();
    std::vector<DayTotal> out;
    while (q.next())
        out.push_back({q.date(s(u"结帐日期")), q.money(s(u"应收金额")), q.money(s(u"总现金")), q.money(s(u"总代金卷")),
                       q.money(s(u"信用卡总额")), q.money(s(u"会员卡总额"))});
    return out;
}

std::vector<ChartBar> dayChart(Db& venue, Db& local, const QDate& first, const QDate& last)
{
    // The summary's own figures: the two reports of a day never disagree.
    std::vector<ChartBar> out;
    for (const DayTotal& d : dayTotals(venue, first, last))
        out.push_back({int(out.size()) + 1, d.date, d.amountDue});
    Transaction tx(local);
    // The emptying and the refilling commit together in one transaction.
    local.exec(s(u"delete from 收入统计临时表"));
    for (const ChartBar& b : out)
        local.exec(s(u"insert into 收入统计临时表 (日期,金额,编号2) values (:日期,:金额,:编号2)"),
                   {{s(u"日期"), b.date}, {s(u"金额"), b.amount}, {s(u"编号2"), QString::number(b.number)}});
    tx.commit();
    return out;
}

std::vector<SoldLine> soldLines(Db& db, const Period& period, const ItemFilter& filter)
{
    const PlanEachRun plans(db);
    // A line is kept when its bill's 时间 is in the period, whatever the line's own 消费日期.
    Sql q(db, s(u"select ") + s(LineColumns) + s(u" from 消费详细 where ") + s(BillsInPeriod) + itemCondition(filter));
    q.bind(s(u"时间1"), period.from).bind(s(u"时间2"), period.to);
    bindItem(q, filter);
    q.exec();
    return readLines(q);
}

std::vector<ItemTotal> itemTotals(Db& db, const Period& period, const ItemFilter& filter, const QString& nameLike)
{
    const PlanEachRun plans(db);
    QString text = s(u"select 消费项目,sum(消费数量) as 总数量,sum(金额) as 总金额 from 消费详细 where ") +
                   s(BillsInPeriod) + itemCondition(filter);
    if (!nameLike.isEmpty())
        text += s(u" and 消费项目 like :名称");
    Sql q(db, text + s(u" group by 消费项目 order by 消费项目"));
    q.bind(s(u"时间1"), period.from).bind(s(u"时间2"), period.to);
    bindItem(q, filter);
    if (!nameLike.isEmpty())
        q.bind(s(u"名称"), u'%' + nameLike + u'%');
    q.exec();
    std::vector<ItemTotal> out;
    while (q.next())
        out.push_back({q.text(s(u"消费项目")), q.money(s(u"总数量")), q.money(s(u"总金额"))});
    return out;
}

std::vector<SoldLine> returnedLines(Db& db, const Period& period)
{
    const PlanEachRun plans(db);
    Sql q(db, s(u"select ") + s(LineColumns) +
                  s(u" from 消费详细 where 消费日期 between :sj1 and :sj2 and 退菜=:退菜 order by 消费日期"));
    // Filters by the line's own 消费日期, with 退菜 holding the word 退菜, not by the bill's time.
    q.bind(s(u"sj1"), period.from).bind(s(u"sj2"), period.to).bind(s(u"退菜"), s(u"退菜")).exec();
    return readLines(q);
}

std::vector<SoldLine> commissionLines(Db& db, const std::optional<std::pair<QDate, QDate>>& days)
{
    const PlanEachRun plans(db);
    Sql q(db, commissionSql(s(u"select ") + s(LineColumns) + s(u" from 消费详细"), days) + s(u" order by 消费日期"));
    bindCommission(q, days);
    q.exec();
    return readLines(q);
}

std::vector<CommissionTotal> commissionTotals(Db& db, const std::optional<std::pair<QDate, QDate>>& days)
{
    const PlanEachRun plans(db);
    // Grouped per 技师 over the same lines that commissionLines lists.
    Sql q(db, commissionSql(s(u"select 技师,sum(消费数量) as 总数量,sum(提成) as 总提成 from 消费详细"), days) +
                  s(u" group by 技师 order by 技师"));
    bindCommission(q, days);
    q.exec();
    return readCommissionTotals(q);
}

QStringList itemsOf(Db& db, const QString& category)
{
    return db.texts(s(u"select 项目名称 from 服务项目 where 项目类别=:项目类别 order by id"), {{s(u"项目类别"), category}});
}

QStringList itemCategories(Db& db)
{
    return db.texts(s(u"select 类别 from 美容类别"));
}

} // namespace fd::reports
