/*
 * Counts the money taken since the last handover and records a new handover. lastHandover finds
 * where the shift starts and what was carried over, addBills sums the bills carrying a given 交班完毕
 * value, and currentFigures combines the two for the window. handOver repeats that inside one
 * locked transaction: it relabels the open bills with a temporary word, sums them, and checks the
 * result against the figures the operator confirmed. Only then does it mark those bills handed
 * over and insert the 交班管理 row. The print helpers build A4 documents from a HandedOver, listing
 * the bills open at print time when it carries none.
 */
#include "handover.h"

#include "biz/session.h"
#include "data/database.h"
#include "data/dialect.h"
#include "print/document.h"

#include <algorithm>

namespace fd::reports {

namespace {

// Wraps a UTF-16 literal as a QString; every table, column and parameter name in this file goes
// through it.
QString s(const char16_t* text) { return QString::fromUtf16(text); }

// Open bills being counted by the running handover. Only that transaction ever
// sees the word: it becomes "是" before the commit, or rolls back to "否".
constexpr char16_t Counting[] = u"交班中";

// Used for both ends of 当班时间, so the stored text and the printouts read alike.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The last handover's end and the money it left. Before the first handover the
// shift starts at the venue's first business, the earliest open bill (an entry
// of the register has a day only), and with no business yet at its own end.
void lastHandover(Db& db, HandoverFigures& f)
{
    // The highest 编号 is taken as the latest handover; the dialect adds the one-row limit in its
    // own syntax.
    Sql q(db, db.dialect().limit(s(u"select 交班时间, 交接金额 from 交班管理 order by 编号 desc"), 1));
    q.exec();
    if (q.next()) {
        f.shiftStart = q.dateTime(s(u"交班时间"));
        f.carried = q.money(s(u"交接金额"));
        return;
    }
    // Needs shiftEnd already set by the caller. With no open bill, the shift starts and ends at
    // the same moment, and each min below can only move the start earlier.
    f.shiftStart = f.shiftEnd;
    Sql first(db, s(u"select min(时间) as 最早时间, min(case when 时间 is null then 结帐日期 end) as 最早日期 "
                    u"from 消费主表 where 交班完毕=:交班完毕"));
    first.bind(s(u"交班完毕"), s(OpenBill)).exec();
    if (!first.next())
        return;
    if (!first.isNull(s(u"最早时间")))
        f.shiftStart = std::min(f.shiftStart, first.dateTime(s(u"最早时间")));
    // A dated-only entry counts from that day's midnight: a 结帐日期 of the 3rd with the earliest
    // timed bill at 09:30 on the 4th gives a start of 00:00 on the 3rd.
    if (!first.isNull(s(u"最早日期")))
        f.shiftStart = std::min(f.shiftStart, QDateTime(first.date(s(u"最早日期")), QTime(0, 0)));
}

// Sums the bills whose 交班完毕 is `flag`. Summed here, a missing amount as 0,
// so a bill without a deposit still counts its cash.
void addBills(Db& db, const QString& flag, HandoverFigures& f)
{
    Sql q(db, s(u"select 类型,现金收取,押金,应收,会员卡收取,代金卷收取,信用卡收取 from 消费主表 "
                u"where 交班完毕=:交班完毕"));
    q.bind(s(u"交班完毕"), flag).exec();
    while (q.next()) {
        const Money deposit = q.money(s(u"押金"));
        // Every bill's deposit counts as cash, and credit bills then subtract it from credit: a 挂单
        // bill with 应收 300, deposit 50 and no cash adds 50 to cash and 250 to credit.
        f.cash += q.money(s(u"现金收取")) + deposit;
        if (q.text(s(u"类型")).contains(u"挂单"))
            f.credit += q.money(s(u"应收")) - deposit;
        f.storedValue += q.money(s(u"会员卡收取"));
        f.voucher += q.money(s(u"代金卷收取"));
        f.creditCard += q.money(s(u"信用卡收取"));
        // Counts the rows read, which handOver compares with the number of rows it relabelled.
        ++f.bills;
    }
}

// A4 portrait with 10 mm margins on every side, shared by the three printouts.
print::Document listPage()
{
    print::Document d;
    d.page.widthMm = 210;
    d.page.heightMm = 297;
    d.page.topMm = d.page.bottomMm = d.page.leftMm = d.page.rightMm = 10;
    return d;
}

// Every cell gets weight 1 and left alignment, so the columns share the page width equally.
print::Row cells(const QStringList& texts, bool bold = false)
{
    std::vector<print::Cell> c;
    for (const QString& t : texts)
        c.push_back({t, 1, print::Align::Left});
    print::Row r = print::Row::columns(std::move(c));
    r.bold = bold;
    return r;
}

// Title, operator, shift and a rule: the top of the bill and line listings, which the sheet does
// not use.
void heading(print::Document& d, const QString& title, const HandedOver& h)
{
    d.add(print::Row::line(title, print::Align::Center, 14, true));
    d.add(print::Row::line(s(u"交接员工：") + h.operatorName));
    d.add(print::Row::line(s(u"当班时间：") + h.figures.shiftText()));
    d.add(print::Row::rule());
}

print::Document sheetDocument(const HandedOver& h)
{
    print::Document d = listPage();
    d.add(print::Row::line(s(u"当班营业款"), print::Align::Center, 14, true));
    // The same captions and values as the confirmation window shows, taken from sheetFields.
    for (const auto& [label, value] : sheetFields(h))
        d.add(cells({label, value}));
    d.add(print::Row::line(s(u"注：挂帐金额、储值卡收入不包含在营业款总额内。")));
    return d;
}

print::Document billsDocument(const HandedOver& h, const std::vector<OpenBillRow>& bills)
{
    print::Document d = listPage();
    d.fontPt = 8;
    heading(d, s(u"交班帐单明细"), h);
    d.add(cells({s(u"类型"), s(u"总流水号"), s(u"会员姓名"), s(u"消费金额"), s(u"现金收取"), s(u"应收"), s(u"抹零"),
                 s(u"优惠"), s(u"代金卷收取"), s(u"会员卡收取"), s(u"信用卡收取")},
                true));
    // A default-built row accumulates the money columns; the running number and member name stay
    // blank in the total row.
    OpenBillRow sum;
    for (const OpenBillRow& b : bills) {
        d.add(cells({b.type, QString::number(b.runningNo), b.memberName, b.consumption.toString(), b.cash.toString(),
                     b.amountDue.toString(), b.writeOff.toString(), b.discount.toString(), b.voucher.toString(),
                     b.storedValue.toString(), b.creditCard.toString()}));
        sum.consumption += b.consumption;
        sum.discount += b.discount;
        sum.writeOff += b.writeOff;
        sum.amountDue += b.amountDue;
        sum.cash += b.cash;
        sum.voucher += b.voucher;
        sum.storedValue += b.storedValue;
        sum.creditCard += b.creditCard;
    }
    d.add(print::Row::rule());
    // The cell order must match the header row above: 应收 comes before 抹零, then 优惠.
    d.add(cells({s(u"合计："), QString(), QString(), sum.consumption.toString(), sum.cash.toString(),
                 sum.amountDue.toString(), sum.writeOff.toString(), sum.discount.toString(), sum.voucher.toString(),
                 sum.storedValue.toString(), sum.creditCard.toString()},
                true));
    return d;
}

print::Document linesDocument(const HandedOver& h, const std::vector<OpenLineRow>& lines)
{
    print::Document d = listPage();
    heading(d, s(u"交班菜品明细"), h);
    d.add(cells({s(u"总流水号"), s(u"消费项目"), s(u"单价"), s(u"消费数量"), s(u"金额")}, true));
    for (const OpenLineRow& l : lines)
        d.add(cells({QString::number(l.runningNo), l.item, l.price.toString(), l.quantity.toString(),
                     l.amount.toString()}));
    return d;
}

std::vector<OpenBillRow> billsFlagged(Db& db, const QString& flag)
{
    // readBillHeaders picks the columns it needs from select *; order by id keeps the bills in
    // posting order.
    Sql q(db, s(u"select * from 消费主表 where 交班完毕=:交班完毕2 order by id"));
    q.bind(s(u"交班完毕2"), flag).exec();
    return checkout::readBillHeaders(q);
}

std::vector<OpenLineRow> linesFlagged(Db& db, const QString& flag)
{
    // Lines are chosen through their bill's 流水号, so each line follows its bill's flag; they come
    // out ordered by 总流水号, not grouped per bill.
    Sql q(db, s(u"select 总流水号,消费项目,单价,消费数量,金额 from 消费详细 where 流水号 in "
                u"(select 流水号 from 消费主表 where 交班完毕=:交班完毕2) order by 总流水号"));
    q.bind(s(u"交班完毕2"), flag).exec();
    std::vector<OpenLineRow> out;
    while (q.next())
        out.push_back({q.integer(s(u"总流水号")), q.text(s(u"消费项目")), q.money(s(u"单价")),
                       q.money(s(u"消费数量")), q.money(s(u"金额"))});
    return out;
}

} // namespace

std::vector<std::pair<QString, QString>> sheetFields(const HandedOver& h)
{
    const HandoverFigures& f = h.figures;
    // This fixed order is the sheet's order. 营业款总额 is computed from the figures rather than stored
    // in them, and the last four values come from the handover itself.
    const std::pair<const char16_t*, QString> fields[] = {
        {u"当班时间：", f.shiftText()},
        {u"前班结余：", f.carried.toString()},
        {u"现金收入：", f.cash.toString()},
        {u"挂帐金额：", f.credit.toString()},
        {u"储值卡收入：", f.storedValue.toString()},
        {u"代金卷收入：", f.voucher.toString()},
        {u"信用卡收入：", f.creditCard.toString()},
        {u"营业款总额：", f.takings().toString()},
        {u"上交营业款：", h.handedIn.toString()},
        {u"下放营业款：", h.handedDown.toString()},
        {u"交接金额：", h.amount.toString()},
        {u"交接员工：", h.operatorName},
    };
    std::vector<std::pair<QString, QString>> out;
    for (const auto& [label, value] : fields)
        out.emplace_back(s(label), value);
    return out;
}

QString HandoverFigures::shiftText() const
{
    return shiftStart.toString(TimeFormat) + s(u" 至 ") + shiftEnd.toString(TimeFormat);
}

Money handoverAmount(const HandoverFigures& f, Money handedIn, Money handedDown)
{
    // Takings plus the amount carried in and the amount handed down, less the amount handed in:
    // takings 500, carried 200, handed down 100 and handed in 400 give 400.
    return f.takings() + f.carried + handedDown - handedIn;
}

HandoverFigures currentFigures(Db& db, const QDateTime& now)
{
    HandoverFigures f;
    // Set before lastHandover, which uses it as the start when nothing has been handed over and no
    // bill is open.
    f.shiftEnd = now;
    lastHandover(db, f);
    addBills(db, s(OpenBill), f);
    return f;
}

Result<HandedOver> handOver(Session& session, const HandoverRequest& req)
{
    Db& db = session.venue();
    HandedOver out;
    out.handedIn = req.handedIn;
    out.handedDown = req.handedDown;
    out.operatorName = session.op.name;
    Transaction tx(db, Transaction::Immediate);
    // Two handovers take turns, so the second starts from the first's row.
    db.lockTable(s(u"交班管理"));
    HandoverFigures& f = out.figures;
    // The shift ends when the operator was shown its figures.
    f.shiftEnd = req.confirmed.shiftEnd;
    // Read after the lock, so it sees any handover another workstation committed while this one
    // waited.
    lastHandover(db, f);
    // Taking the open bills first locks them: what is summed next is exactly
    // what is closed, and a bill posted from now on is not among them.
    const int taken = db.exec(s(u"update 消费主表 set 交班完毕=:计数 where 交班完毕=:交班完毕"),
                              {{s(u"计数"), s(Counting)}, {s(u"交班完毕"), s(OpenBill)}});
    addBills(db, s(Counting), f);
    // A mismatch means the set of bills changed between the relabelling and the summing; returning
    // here skips tx.commit().
    if (f.bills != taken)
        return refuse(Refusal::Code::Stale, s(u"交班帐单数目不符，请重新交班"));
    // A bill posted or a shift handed over elsewhere since the figures were
    // shown: the operator sees the new figures before any is stored.
    if (f != req.confirmed)
        return refuse(Refusal::Code::Stale, s(u"交班数字已经变化（其他站点刚结了帐或交了班），请核对新的数字后再确定交班"));
    // Read while the bills still carry the temporary word, so the printouts list exactly the bills
    // and lines being closed.
    out.bills = billsFlagged(db, s(Counting));
    out.lines = linesFlagged(db, s(Counting));
    out.amount = handoverAmount(f, req.handedIn, req.handedDown);
    // Only rows carrying the temporary word are flipped, which are the same rows counted above.
    db.exec(s(u"update 消费主表 set 交班完毕=:交班完毕 where 交班完毕=:计数"),
            {{s(u"交班完毕"), s(HandedOverBill)}, {s(u"计数"), s(Counting)}});
    // 当班时间 is stored as text and 交班时间 as the confirmed end; the next handover's lastHandover reads
    // that end as its start.
    db.exec(s(u"insert into 交班管理 (当班时间,前班结余,现金收入,挂帐金额,储值卡收入,代金卷收入,信用卡收入,营业款总额,"
              u"上交营业款,下放营业款,交接金额,交接员工,交班时间,交班日期) values (:当班时间,:前班结余,:现金收入,"
              u":挂帐金额,:储值卡收入,:代金卷收入,:信用卡收入,:营业款总额,:上交营业款,:下放营业款,:交接金额,:交接员工,"
              u":交班时间,:交班日期)"),
            {{s(u"当班时间"), f.shiftText()},
             {s(u"前班结余"), f.carried},
             {s(u"现金收入"), f.cash},
             {s(u"挂帐金额"), f.credit},
             {s(u"储值卡收入"), f.storedValue},
             {s(u"代金卷收入"), f.voucher},
             {s(u"信用卡收入"), f.creditCard},
             {s(u"营业款总额"), f.takings()},
             {s(u"上交营业款"), req.handedIn},
             {s(u"下放营业款"), req.handedDown},
             {s(u"交接金额"), out.amount},
             {s(u"交接员工"), out.operatorName},
             {s(u"交班时间"), f.shiftEnd},
             {s(u"交班日期"), f.shiftEnd.date()}});
    // Other connections see none of the changes until this commit; every earlier return skips it.
    tx.commit();
    return out;
}

std::vector<HandoverRow> handoverHistory(Db& db, const QString& operatorName, const QDate& date)
{
    // Matches one operator on one 交班日期; order by 编号 lists that day's handovers in the order they
    // were stored.
    Sql q(db, s(u"select * from 交班管理 where 交接员工=:交接员工 and 交班日期=:交班日期 order by 编号"));
    q.bind(s(u"交接员工"), operatorName).bind(s(u"交班日期"), date).exec();
    std::vector<HandoverRow> out;
    while (q.next()) {
        HandoverRow r;
        r.time = q.dateTime(s(u"交班时间"));
        r.operatorName = q.text(s(u"交接员工"));
        r.successor = q.text(s(u"接班人"));
        r.shiftText = q.text(s(u"当班时间"));
        r.carried = q.money(s(u"前班结余"));
        r.cash = q.money(s(u"现金收入"));
        r.credit = q.money(s(u"挂帐金额"));
        r.storedValue = q.money(s(u"储值卡收入"));
        r.voucher = q.money(s(u"代金卷收入"));
        r.creditCard = q.money(s(u"信用卡收入"));
        r.takings = q.money(s(u"营业款总额"));
        r.handedIn = q.money(s(u"上交营业款"));
        r.handedDown = q.money(s(u"下放营业款"));
        r.amount = q.money(s(u"交接金额"));
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<OpenBillRow> openBills(Db& db)
{
    return billsFlagged(db, s(OpenBill));
}

std::vector<OpenLineRow> openBillLines(Db& db)
{
    return linesFlagged(db, s(OpenBill));
}

print::Outcome printHandover(Session& session, const HandedOver& h, const HandoverPrint& what)
{
    print::Outcome out;
    // Each document goes out as its own job with the requested output, and the outcomes are
    // gathered into one.
    const auto send = [&](const print::Document& doc, const char16_t* name) {
        print::Job job;
        job.name = s(name);
        job.output = what.output;
        out.add(print::print(session.printers(), doc, job));
    };
    if (what.sheet)
        send(sheetDocument(h), u"当班营业款");
    if (what.bills)
        send(billsDocument(h, h.bills ? *h.bills : openBills(session.venue())), u"交班帐单明细");
    if (what.lines)
        send(linesDocument(h, h.lines ? *h.lines : openBillLines(session.venue())), u"交班菜品明细");
    return out;
}

} // namespace fd::reports
