/*
 * Turns a table's 新单 rows in 店内消费记录 into 老单 and sends them to the kitchen. claim marks each row
 * with a conditional update and lowers stock (unless the mode is 结帐) and the sold-out estimates.
 * It also records screen tickets, all in one transaction. Paper tickets are printed by
 * kitchenTicketDispatch only after that commit, grouped by printer and type or made one per dish.
 * orderCommit claims all of a table's new rows, while claimRows claims only the chosen IDs.
 * printRowNotice and printHurryTicket print a notice for one row using the category's current
 * printer. Unprinted tickets are kept on the workstation and counted in the result.
 */
#include "ordercommit.h"

#include "biz/printing/printing.h"
#include "biz/kitchen/tickets.h"
#include "biz/printing/unprinted.h"
#include "biz/session.h"
#include "data/database.h"
#include "print/kitchen.h"
#include "print/receipt.h"
#include "biz/stock/stock.h"

#include <algorithm>

namespace fd::dinein {

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

// A row asked for by its ID that is not (or no longer) one of the table's.
constexpr const char16_t* NotOnTable = u"该菜品不是此餐台点的";

// isReturn is true only when 退菜 holds the text "退菜", and gift only when 赠单 is "是".
OrderedRow readOrderedRow(const Sql& q)
{
    OrderedRow r;
    r.id = q.integer(s(u"ID"));
    r.item = q.text(s(u"消费项目"));
    r.quantity = q.money(s(u"消费数量"));
    r.price = q.money(s(u"单价"));
    r.amount = q.money(s(u"金额"));
    r.technician = q.text(s(u"技师"));
    r.taste = q.text(s(u"口味"));
    r.printer = q.text(s(u"打印机"));
    r.orderedAt = q.dateTime(s(u"消费时间"));
    r.isReturn = q.text(s(u"退菜")) == u"退菜";
    r.gift = q.text(s(u"赠单")) == u"是";
    return r;
}

// Only rows still marked 新单 are read, in ID order, which is also the order they are claimed and
// printed in.
std::vector<OrderedRow> newRows(Db& db, const QString& tableNo)
{
    Sql q(db, s(u"select * from 店内消费记录 where 手牌号=:手牌号 and 新老=:新老 order by ID"));
    q.bind(s(u"手牌号"), tableNo).bind(s(u"新老"), u"新单").exec();
    std::vector<OrderedRow> rows;
    while (q.next())
        rows.push_back(readOrderedRow(q));
    return rows;
}

// Reads the first row of 库存减少模式. With no row, the empty text counts as "not 结帐", so stock is
// lowered at ordering.
QString stockMode(Db& db)
{
    Sql q(db, s(u"select 模式 from 库存减少模式"));
    q.exec();
    return q.next() ? q.text(s(u"模式")) : QString();
}

// The rows of each kitchen ticket: one ticket per dish, or one per printer and
// per type (a return listed on an order ticket, or an order on a return
// ticket, would tell the kitchen the opposite). Rows without a printer get none.
std::vector<std::vector<const OrderedRow*>> ticketGroups(const std::vector<OrderedRow>& rows, bool onePerDish)
{
    std::vector<std::vector<const OrderedRow*>> groups;
    for (const OrderedRow& r : rows) {
        if (r.printer.isEmpty())
            continue;
        // Starting at end() means "open a new group". In one-per-dish mode every row therefore
        // gets its own group. Otherwise rows join the first group with the same printer and type.
        // Example: A (P1, order), B (P1, return), C (P1, order) and D (P2, order) give [A, C],
        // [B], [D].
        auto it = groups.end();
        if (!onePerDish)
            it = std::find_if(groups.begin(), groups.end(), [&](const std::vector<const OrderedRow*>& g) {
                return g.front()->printer == r.printer && g.front()->ticketType() == r.ticketType();
            });
        if (it == groups.end())
            groups.push_back({&r});
        else
            it->push_back(&r);
    }
    return groups;
}

bool onePerDish(const SzSettings& sz) { return sz.kitchenPrintType == KitchenTicketKind::OnePerDish; }

kitchen::Dish dish(const OrderedRow& r) { return {r.id, r.item, r.quantity, r.taste, r.gift}; }

// Makes the rows "老单", lowers their stock and sold-out estimates and writes
// their screen tickets in one transaction. A row that another workstation
// committed in the meantime is left out, so neither its stock nor its ticket is
// done twice. A row beyond what is left of its estimate commits nothing at all:
// `refusal` says which.
std::vector<OrderedRow> claim(Db& db, const std::vector<OrderedRow>& rows, const SzSettings& sz,
                              const QString& tableNo, const QDateTime& now, std::optional<Refusal>& refusal)
{
    std::vector<OrderedRow> claimed;
    if (rows.empty())
        return claimed;
    // Stock is lowered here only when the mode is not 结帐; the estimates below are counted whatever
    // the mode.
    const bool deduct = stockMode(db) != u"结帐"; // else the checkout lowers the stock
    Transaction tx(db, Transaction::Immediate);
    stock::lockStock(db); // the estimates are counted down whatever the mode
    try {
        for (const OrderedRow& r : rows) {
            // The 新单 condition lets only one workstation claim a row; whoever comes second gets n
            // = 0 and skips it.
            const int n = db.exec(s(u"update 店内消费记录 set 新老=:老单 where ID=:ID and 新老=:新单"),
                                  {{s(u"老单"), u"老单"}, {s(u"ID"), r.id}, {s(u"新单"), u"新单"}});
            if (n != 1)
                continue;
            claimed.push_back(r);
            if (deduct)
                stock::stockDeduction(db, r.item, r.quantity, sz.ingredientSoldOutMethod);
        }
        // The estimates, returns first: a portion sent back covers one ordered with it.
        std::vector<const OrderedRow*> byReturn;
        for (const OrderedRow& r : claimed)
            byReturn.push_back(&r);
        // Negative quantities are moved first, keeping their order within each part. Example: +2
        // A, −1 A and +1 B are counted as −1 A, +2 A, +1 B.
        std::stable_partition(byReturn.begin(), byReturn.end(),
                              [](const OrderedRow* r) { return r->quantity < Money(); });
        for (const OrderedRow* r : byReturn) {
            // Returning before tx.commit() leaves nothing of this call committed: no 老单 marks,
            // stock changes or tickets.
            if (!stock::soldOutDeduction(db, r->item, r->quantity)) {
                refusal = refuse(Refusal::Code::Conflict,
                                 stock::soldOutRefusal(r->item, stock::soldOutEstimate(db, r->item).value_or(Money())));
                return {};
            }
        }
    } catch (const MoneyError& e) {
        throw DbError(e.text); // an amount out of range stops the commit like a database error
    }
    // Screen tickets are built only from rows actually claimed, inside the same transaction as the
    // claim.
    kitchen::recordTickets(db, screenTickets(tableNo, claimed, sz, now));
    tx.commit();
    return claimed;
}

print::KitchenTicket ticket(const QString& tableNo, const QString& type, const QString& printer,
                            const QDateTime& now)
{
    print::KitchenTicket t;
    t.table = tableNo;
    t.type = type;
    t.printer = printer;
    t.printedAt = now;
    return t;
}

// With a null item, sums the quantity of every row on the table, new and old; with an item, only
// that item's rows.
Money sumQuantity(Db& db, const QString& tableNo, const QString* item)
{
    QString sql = s(u"select sum(消费数量) as cc from 店内消费记录 where 手牌号=:手牌号");
    if (item)
        sql += s(u" and 消费项目=:消费项目");
    Sql q(db, sql);
    q.bind(s(u"手牌号"), tableNo);
    if (item)
        q.bind(s(u"消费项目"), *item);
    q.exec();
    return q.next() ? q.money(s(u"cc")) : Money();
}

// A ticket that did not reach its printer is kept on the workstation.
void keepIfUnprinted(const Session& session, const print::Outcome& outcome, const print::Document& doc,
                     const QString& kind, const QString& tableNo, const QDateTime& now, int& kept)
{
    if (Db* local = session.printing.keepStore)
        kept += printing::keepFailedJobs(*local, outcome, doc, kind, tableNo, now);
}

// Fills the single-dish template's variables, including two table-wide quantity sums. A Custom
// layout uses SingleDishTemplate, any other layout the 58 one. When no printer is installed and
// the row's printer is not an ESC/POS name, a NoPrinter result is recorded without a print
// attempt.
void customOneDish(Session& session, Db& db, const SzSettings& sz, const QString& tableNo, const OrderedRow& r, const QDateTime& now,
                   Committed& result)
{
    print::Printers& printers = session.printers();
    const print::Variables vars{
        {s(u"餐台号"), tableNo},
        {s(u"份数"), r.quantity.toString()},
        {s(u"菜品"), r.item},
        {s(u"口味"), r.taste},
        {s(u"订餐时间"), r.orderedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {s(u"类型"), r.ticketType()},
        {s(u"该账单所有菜品总数"), sumQuantity(db, tableNo, nullptr).toString()},
        {s(u"该账单该菜品总数"), sumQuantity(db, tableNo, &r.item).toString()},
    };
    const QString base = sz.kitchenSingleItemLayout == SingleDishLayout::Custom ? s(print::SingleDishTemplate)
                                                                      : s(print::SingleDishTemplate58);
    const auto doc = print::templateDocument(session.folder, base, vars, {});
    if (!doc)
        return; // a venue without this layout prints nothing
    print::Outcome outcome;
    printing::keptTicketsFirst(session, r.printer);
    if (printers.installed().isEmpty() && !print::isEscposName(r.printer)) {
        const QString none = s(u"该电脑未连接打印机，不能进行后厨一菜一单打印");
        outcome.note(none);
        outcome.add({base, r.printer, QString(), print::Result::NoPrinter, none});
    } else {
        outcome.add(print::print(printers, *doc, {r.printer, true, base, 1, print::Output::Direct, {}}));
    }
    result.ticketsPrinted += outcome.wentCount();
    keepIfUnprinted(session, outcome, *doc, r.ticketType(), tableNo, now, result.ticketsKept);
    result.printing.merge(outcome);
}

// The new-items bill has no discount: due equals the sum of the rows' 金额. billPrinted is true once
// at least one job went.
void printNewItemsBill(const Session& session, const QString& tableNo, const std::vector<OrderedRow>& rows,
                       const QDateTime& now, Committed& result)
{
    print::Receipt b;
    b.table = tableNo;
    for (const OrderedRow& r : rows) {
        b.lines.push_back({r.item, r.quantity, r.price, r.amount, r.technician});
        b.total += r.amount;
    }
    b.due = b.total;
    b.newItemsBill = true;
    b.printedAt = now;
    const print::Outcome p = print::printReceipt(b, printing::setupFrom(session), session.printers());
    result.billPrinted = p.wentCount() > 0;
    result.printing.merge(p);
}

// One text for the whole order: the notes, the printers that did not print,
// and where their tickets went.
void sayOnce(Committed& result)
{
    if (const QString m = printing::printingMessage(result.printing, result.ticketsKept); !m.isEmpty())
        result.messages << m;
}

} // namespace

QString OrderedRow::ticketType() const { return isReturn ? s(u"退菜") : s(u"点菜"); }

// One screen ticket per group, with the row's printer as its station and every dish stamped with
// the same `now`.
std::vector<kitchen::Ticket> screenTickets(const QString& tableNo, const std::vector<OrderedRow>& rows,
                                           const SzSettings& sz, const QDateTime& now)
{
    std::vector<kitchen::Ticket> tickets;
    for (const auto& group : ticketGroups(rows, onePerDish(sz))) {
        kitchen::Ticket t;
        t.station = group.front()->printer;
        t.table = tableNo;
        t.type = group.front()->ticketType();
        t.orderedAt = now;
        for (const OrderedRow* r : group)
            t.dishes.push_back(dish(*r));
        tickets.push_back(std::move(t));
    }
    return tickets;
}

// IDs not among the table's current 新单 rows are dropped without a refusal. The result holds only
// the rows this workstation claimed.
Result<std::vector<OrderedRow>> claimRows(Session& session, const QString& tableNo, const std::vector<qlonglong>& ids,
                                          const QDateTime& now)
{
    Db& db = session.venue();
    std::vector<OrderedRow> rows = newRows(db, tableNo);
    std::erase_if(rows, [&ids](const OrderedRow& r) { return std::find(ids.begin(), ids.end(), r.id) == ids.end(); });
    std::optional<Refusal> refusal;
    std::vector<OrderedRow> claimed = claim(db, rows, session.sz, tableNo, now, refusal);
    if (refusal)
        return *refusal;
    return claimed;
}

// builtInOnly forces the built-in layout for one-per-dish tickets too. Each ticket calls
// keptTicketsFirst with its printer before it prints. Rows without a printer get no ticket.
void kitchenTicketDispatch(Session& session, const QString& tableNo, const std::vector<OrderedRow>& rows,
                           bool builtInOnly, const QDateTime& now, Committed& result)
{
    Db& db = session.venue();
    const SzSettings& sz = session.sz;
    const print::PrintSettings settings = printing::setupFrom(session).settings;
    auto builtIn = [&](const print::KitchenTicket& t) {
        printing::keptTicketsFirst(session, t.printer);
        print::Document doc;
        const print::Outcome o = print::printKitchenTicket(t, settings, session.printers(), &doc);
        result.ticketsPrinted += o.wentCount();
        keepIfUnprinted(session, o, doc, t.type, tableNo, now, result.ticketsKept);
        result.printing.merge(o);
    };

    if (onePerDish(sz)) {
        for (const OrderedRow& r : rows) {
            if (r.printer.isEmpty())
                continue;
            if (builtInOnly || sz.kitchenSingleItemLayout == SingleDishLayout::BuiltIn) {
                print::KitchenTicket t = ticket(tableNo, r.ticketType(), r.printer, now);
                t.rows = {{r.item, r.quantity, r.taste}};
                builtIn(t);
            } else {
                customOneDish(session, db, sz, tableNo, r, now, result);
            }
        }
        return;
    }

    for (const auto& group : ticketGroups(rows, false)) {
        print::KitchenTicket t = ticket(tableNo, group.front()->ticketType(), group.front()->printer, now);
        for (const OrderedRow* r : group)
            t.rows.push_back({r->item, r->quantity, r->taste});
        builtIn(t);
    }
}

// Claims first, prints after the commit. The bill of new items is printed only when closing the
// window, with at least one claimed row, and only if the setting asks for it. unpaidTotal is
// filled only on CloseWindow: the 金额 sum over rows whose table number is still in 手牌表.
Result<Committed> orderCommit(Session& session, const CommitRequest& request)
{
    Db& db = session.venue();
    const QDateTime& now = request.now;
    const QString& tableNo = request.tableNo;
    std::optional<Refusal> refusal;
    const std::vector<OrderedRow> rows = claim(db, newRows(db, tableNo), session.sz, tableNo, now, refusal);
    if (refusal)
        return *refusal;
    Committed result;
    result.newRows = int(rows.size());
    kitchenTicketDispatch(session, tableNo, rows, request.mode == CommitMode::ToCheckout, now, result);
    if (request.mode == CommitMode::CloseWindow && !rows.empty() && session.sz.printBillAfterOrdering)
        printNewItemsBill(session, tableNo, rows, now, result);
    sayOnce(result);
    if (request.mode != CommitMode::CloseWindow)
        return result;
    Sql q(db, s(u"select sum(金额) as cc from 店内消费记录 where 手牌号 in (select 手牌号 from 手牌表)"));
    q.exec();
    result.unpaidTotal = q.next() ? q.money(s(u"cc")) : Money();
    return result;
}

// A row still 新单, or one with nothing left to return, is refused. Otherwise the request is printed
// by printRowNotice with its type set to 催菜.
Result<Noticed> printHurryTicket(Session& session, const NoticeRequest& request)
{
    Db& db = session.venue();
    Sql q(db, s(u"select * from 店内消费记录 where 手牌号=:手牌号 and ID=:ID"));
    q.bind(s(u"手牌号"), request.tableNo).bind(s(u"ID"), request.rowId).exec();
    if (!q.next())
        return refuse(Refusal::Code::NotFound, s(NotOnTable));
    if (q.text(s(u"新老")) == u"新单")
        return refuse(Refusal::Code::Conflict, s(u"新单未结束点菜，不能催单"));
    if (q.money(s(u"可退数量")) <= Money())
        return refuse(Refusal::Code::Conflict, s(u"可退数量为0，不能催单"));
    NoticeRequest hurry = request;
    hurry.type = s(u"催菜");
    return printRowNotice(session, hurry);
}

// The printer is the current one of the item's category, taken from the first 服务项目 match by id.
// With no printer, no screen ticket is recorded, but the paper ticket is still attempted with an
// empty printer name. The width is 58 only when the setting is exactly 58, and 76 for any other
// value.
Result<Noticed> printRowNotice(Session& session, const NoticeRequest& request)
{
    Db& db = session.venue();
    const QString& tableNo = request.tableNo;
    const QDateTime& now = request.now;
    Sql q(db, s(u"select * from 店内消费记录 where 手牌号=:手牌号 and ID=:ID"));
    q.bind(s(u"手牌号"), tableNo).bind(s(u"ID"), request.rowId).exec();
    if (!q.next())
        return refuse(Refusal::Code::NotFound, s(NotOnTable));
    const OrderedRow r = readOrderedRow(q);
    // The category's printer now, which may differ from the one the row was ordered on.
    QString printer;
    {
        Sql p(db, s(u"select 美容类别.后厨打印机 as 后厨打印机 from 服务项目 join 美容类别 on 美容类别.类别=服务项目.项目类别 "
                    u"where 服务项目.项目名称=:项目名称 order by 服务项目.id"));
        p.bind(s(u"项目名称"), r.item).exec();
        if (p.next())
            printer = p.text(s(u"后厨打印机"));
    }
    if (!printer.isEmpty()) {
        Transaction tx(db);
        kitchen::recordTickets(db, {{0, printer, tableNo, request.type, now, {}, {dish(r)}}});
        tx.commit();
    }
    print::KitchenTicket t = ticket(tableNo, request.type, printer, now);
    t.rows = {{r.item, r.quantity, r.taste}};
    // A hurry ticket is on the 58 mm layout only when asked for, else on 76 mm.
    print::PrintSettings settings = printing::setupFrom(session).settings;
    settings.kitchenTicketWidth = session.sz.kitchenTicketWidth == 58 ? s(u"58") : s(u"76");
    print::Document doc;
    printing::keptTicketsFirst(session, printer);
    Noticed result;
    result.printing = print::printKitchenTicket(t, settings, session.printers(), &doc);
    // printed is true only when the whole outcome is Printed, not merely some jobs.
    result.printed = result.printing.overall() == print::Result::Printed;
    int kept = 0;
    keepIfUnprinted(session, result.printing, doc, t.type, tableNo, now, kept);
    result.kept = kept > 0;
    return result;
}

// The kept count given to printingMessage is 1 or 0, not the number of kept jobs.
QString Noticed::message() const { return printing::printingMessage(printing, kept ? 1 : 0); }

} // namespace fd::dinein
