/*
 * Saves new and corrected takeout orders, loads a stored order, and prints its ticket. newOrder
 * validates the order, fixes the Amounts, and retries saveNew on a constraint failure. saveNew
 * works in one immediate transaction: it takes a bill number, locks stock, counts down estimates,
 * saves the customer, writes the header and lines with their stock, records kitchen tickets and
 * journals. correctOrder holds the unpaid order, gives back its stock and estimates, takes them
 * again for the new lines, and rewrites header and lines under the same numbers.
 */
#include "order.h"

#include "biz/audit/audit.h"
#include "biz/checkout/posting.h"
#include "biz/dinein/ordercommit.h"
#include "biz/dinein/ordering.h"
#include "biz/stock/stock.h"
#include "biz/kitchen/tickets.h"
#include "biz/printing/printing.h"
#include "biz/printing/unprinted.h"
#include "biz/session.h"
#include "common.h"
#include "data/database.h"
#include "print/receipt.h"

#include <algorithm>

namespace fd::takeout {

namespace {

// Another workstation may take the same order number between our read and our
// insert only where the lock does not hold it (a lost server connection made
// again); the unique index refuses the second one and the save runs again.
constexpr int SaveAttempts = 3;

// A positive id updates the customer's four columns in place; otherwise a new 会员卡表 row is inserted
// and its id returned.
qlonglong saveCustomer(Db& db, const Customer& c)
{
    if (c.id > 0) {
        db.exec(s(u"update 会员卡表 set 联系地址=:联系地址,姓名=:姓名,联系电话=:联系电话,客户地区=:客户地区 where id=:id"),
                {{s(u"联系地址"), c.address},
                 {s(u"姓名"), c.name},
                 {s(u"联系电话"), c.phone},
                 {s(u"客户地区"), c.area},
                 {s(u"id"), c.id}});
        return c.id;
    }
    Sql q(db, s(u"insert into 会员卡表 (姓名,联系电话,联系地址,客户地区) values (:姓名,:联系电话,:联系地址,:客户地区) "
                u"returning id"));
    q.bind(s(u"姓名"), c.name).bind(s(u"联系电话"), c.phone).bind(s(u"联系地址"), c.address);
    q.bind(s(u"客户地区"), c.area).exec();
    if (!q.next())
        throw DbError(s(u"新客户没有保存"));
    return q.integer(s(u"id"));
}

struct Header {
    QString type;
    QString orderNo;
    qlonglong runningNo = 0;
    QString name;
    Amounts amounts;
    QDateTime enteredAt;
    QDate day; // 结帐日期
    QDateTime deliveryAt;
    QString address;
    QString phone;
    qlonglong customerId = 0;
    bool paid = false;
};

void insertHeader(Db& db, const Header& h)
{
    // 现金收取 gets the due amount only for a paid order and is null otherwise; 客户自动编号 is stored as
    // text, which customerOf parses back.
    const Money due = h.amounts.afterDiscount();
    db.exec(s(u"insert into 消费主表 (类型,流水号,总流水号,会员姓名,应收,会员级别,时间,优惠,抹零,打折比率,结帐日期,"
              u"消费金额,送餐日期,送餐时间,地址,电话,现金收取,客户自动编号,交款完毕,押金) values (:类型,:流水号,"
              u":总流水号,:会员姓名,:应收,:会员级别,:时间,:优惠,:抹零,:打折比率,:结帐日期,:消费金额,:送餐日期,"
              u":送餐时间,:地址,:电话,:现金收取,:客户自动编号,:交款完毕,:押金)"),
            {{s(u"类型"), h.type},
             {s(u"流水号"), h.orderNo},
             {s(u"总流水号"), h.runningNo},
             {s(u"会员姓名"), h.name},
             {s(u"应收"), due},
             {s(u"会员级别"), QStringLiteral("")},
             {s(u"时间"), h.enteredAt},
             {s(u"优惠"), h.amounts.discount()},
             {s(u"抹零"), h.amounts.writeOff},
             {s(u"打折比率"), h.amounts.rate},
             {s(u"结帐日期"), h.day},
             {s(u"消费金额"), h.amounts.sum},
             {s(u"送餐日期"), h.deliveryAt.date()},
             {s(u"送餐时间"), h.deliveryAt},
             {s(u"地址"), h.address},
             {s(u"电话"), h.phone},
             {s(u"现金收取"), h.paid ? SqlValue(due) : SqlValue()},
             {s(u"客户自动编号"), QString::number(h.customerId)},
             {s(u"交款完毕"), h.paid},
             {s(u"押金"), Money()}});
}

// The first row by id gives the cost, and an unknown item costs 0.
Money unitCost(Db& db, const QString& item)
{
    Sql q(db, s(u"select 单位成本 from 服务项目 where 项目名称=:项目名称 order by id"));
    q.bind(s(u"项目名称"), item).exec();
    return q.next() ? q.money(s(u"单位成本")) : Money();
}

// The lines with their stock taken, as the dine-in commit takes it.
// `commission`: the lines' 提成 (a phone order writes 0), else left empty.
void insertLines(Session& session, Db& db, const QString& orderNo, qlonglong runningNo,
                 const std::vector<Line>& lines, const QDate& day, bool deduct, const SqlValue& commission = {})
{
    for (const Line& l : lines) {
        if (deduct)
            stock::stockDeduction(db, l.name, l.quantity, session.sz.ingredientSoldOutMethod);
        db.exec(s(u"insert into 消费详细 (流水号,消费项目,单价,消费数量,金额,技师,总流水号,消费日期,参与打折,库存金额,口味,提成) "
                  u"values (:流水号,:消费项目,:单价,:消费数量,:金额,:技师,:总流水号,:消费日期,:参与打折,:库存金额,:口味,:提成)"),
                {{s(u"提成"), commission},
                 {s(u"流水号"), orderNo},
                 {s(u"消费项目"), l.name},
                 {s(u"单价"), l.price},
                 {s(u"消费数量"), l.quantity},
                 {s(u"金额"), l.amount()},
                 {s(u"技师"), QStringLiteral("")},
                 {s(u"总流水号"), runningNo},
                 {s(u"消费日期"), day},
                 {s(u"参与打折"), u"否"},
                 {s(u"库存金额"), l.quantity * unitCost(db, l.name)},
                 {s(u"口味"), l.taste}});
    }
}

// Lowers the sold-out estimates by the lines, as the dine-in commit does, a
// dish's lines together: the refusal of the first dish beyond what is left
// then names what the order could have. The caller commits nothing after a
// refusal. Inside the step's transaction, after stock::lockStock.
std::optional<Refusal> takeEstimates(Db& db, const std::vector<Line>& lines)
{
    std::vector<std::pair<QString, Money>> dishes;
    // Merges lines per dish in first-seen order; for example, A×2, B×1, A×1 become A 3 and B 1, so
    // A is checked against 3 at once.
    for (const Line& l : lines) {
        auto d = std::find_if(dishes.begin(), dishes.end(), [&](const auto& e) { return e.first == l.name; });
        if (d == dishes.end())
            dishes.emplace_back(l.name, l.quantity);
        else
            d->second += l.quantity;
    }
    // Stops at the first dish that cannot be taken; the estimate is read again for the message,
    // and 0 is shown when it is no longer limited.
    for (const auto& [item, quantity] : dishes)
        if (!stock::soldOutDeduction(db, item, quantity))
            return refuse(Refusal::Code::Conflict,
                          stock::soldOutRefusal(item, stock::soldOutEstimate(db, item).value_or(Money())));
    return std::nullopt;
}

std::optional<Refusal> checkTicket(const std::vector<Line>& lines, const Customer& c, bool nameRequired = false)
{
    // Checks run in order: empty cart, then phone, then the name only when nameRequired (newOrder
    // passes byPhone).
    if (lines.empty())
        return refuse(Refusal::Code::Invalid, s(EmptyCart));
    if (c.phone.trimmed().isEmpty())
        return refuse(Refusal::Code::Invalid, s(NoPhone));
    if (nameRequired && c.name.trimmed().isEmpty())
        return refuse(Refusal::Code::Invalid, s(NoName));
    return std::nullopt;
}

// The kitchen screens' tickets of a new order: its lines as the dine-in commit
// sends ordered rows, to their categories' kitchen printers.
std::vector<kitchen::Ticket> kitchenTickets(Session& session, Db& db, const QString& orderNo,
                                            const std::vector<Line>& lines, const QDateTime& now)
{
    std::vector<dinein::OrderedRow> rows;
    for (const Line& l : lines) {
        dinein::OrderedRow r;
        r.item = l.name;
        r.quantity = l.quantity;
        r.price = l.price;
        r.amount = l.amount();
        r.taste = l.taste;
        r.orderedAt = now;
        // A line whose item is found goes to its category's printer; otherwise the row keeps its
        // default printer.
        if (const auto item = dinein::readItem(db, l.name))
            r.printer = dinein::readCategory(db, item->category).printer;
        rows.push_back(std::move(r));
    }
    std::vector<kitchen::Ticket> tickets = dinein::screenTickets(orderNo, rows, session.sz, now);
    // Every ticket is retyped as a takeout kitchen ticket.
    for (kitchen::Ticket& t : tickets)
        t.type = s(KitchenTicketType);
    return tickets;
}

// The owner's audit trail, last in the step's transaction: a takeout order has
// no card rate or rounding of its own, so any rate or write-off typed on the
// ticket is journaled, from the lines' sum to what is due; the header chained.
void auditOrder(Db& db, const Session& session, const QString& orderNo, const Amounts& amounts)
{
    // A rate of 10 is full price, since afterDiscount divides by 10; only a different rate or a
    // non-zero write-off is journaled.
    if (amounts.rate != Money::fromInt(10) || !amounts.writeOff.isZero()) {
        QStringList given;
        if (amounts.rate != Money::fromInt(10))
            given << QStringLiteral("折扣率%1").arg(amounts.rate.toString());
        if (!amounts.writeOff.isZero())
            given << QStringLiteral("抹零%1").arg(amounts.writeOff.toString());
        audit::journal(db, session, {audit::Action::WriteOff, {}, orderNo, amounts.sum, amounts.afterDiscount(),
                                     given.join(u'，'), {}, {}});
    }
    audit::chainBill(db, orderNo);
}

Result<Saved> saveNew(Session& session, const NewOrder& order, const Amounts& amounts)
{
    Db& db = session.venue();
    const QDateTime now = session.now();
    Transaction tx(db, Transaction::Immediate);
    // The bill number is taken inside the transaction, so a rollback releases it with everything
    // else.
    const checkout::BillNumber no = checkout::takeBillNumber(db, now.date());
    const bool deduct = deductsStock(db);
    stock::lockStock(db); // the estimates are counted down whatever the mode
    // Returning a refusal skips tx.commit, so no header or line is written.
    if (auto r = takeEstimates(db, order.lines))
        return *r;
    Saved out;
    out.customerId = saveCustomer(db, order.customer);
    Header h;
    // A phone order is never stored as paid, even when paidInCash is set.
    const bool paid = order.paidInCash && !order.byPhone;
    h.type = s(paid ? Paid : Unpaid);
    h.orderNo = no.daily;
    h.runningNo = no.running;
    h.name = order.customer.name;
    h.amounts = amounts;
    h.enteredAt = now;
    h.day = now.date();
    h.deliveryAt = order.deliveryAt;
    h.address = order.customer.address;
    h.phone = order.customer.phone;
    h.customerId = out.customerId;
    h.paid = paid;
    insertHeader(db, h);
    insertLines(session, db, no.daily, no.running, order.lines, now.date(), deduct,
                order.byPhone ? SqlValue(Money()) : SqlValue());
    // The kitchen tickets go in the same transaction as the order.
    kitchen::recordTickets(db, kitchenTickets(session, db, no.daily, order.lines, now));
    auditOrder(db, session, no.daily, amounts);
    tx.commit();
    out.orderNo = no.daily;
    out.runningNo = no.running;
    out.due = amounts.afterDiscount();
    return out;
}

Customer customerOf(const Sql& q)
{
    Customer c;
    c.id = q.text(s(u"客户自动编号")).toLongLong();
    c.name = q.text(s(u"会员姓名"));
    c.phone = q.text(s(u"电话"));
    c.address = q.text(s(u"地址"));
    return c;
}

} // namespace

Money Amounts::afterDiscount() const
{
    // The rate is in tenths; for example, a sum of 100 at rate 8 with a write-off of 2 gives 78.
    return sum * rate / Money::fromInt(10) - writeOff;
}

Amounts amountsOf(const std::vector<Line>& lines, Money rate, Money writeOff)
{
    Amounts a;
    for (const Line& l : lines)
        a.sum += l.amount();
    a.rate = rate;
    a.writeOff = writeOff;
    return a;
}

Result<Saved> newOrder(Session& session, const NewOrder& order)
{
    if (auto r = checkTicket(order.lines, order.customer, order.byPhone))
        return *r;
    const Amounts amounts = amountsOf(order.lines, order.rate, order.writeOff);
    amounts.afterDiscount(); // a figure out of range stops here, before anything is written
    // Each attempt is a fresh transaction. A constraint failure retries up to SaveAttempts; any
    // other error, or the last constraint failure, is rethrown.
    for (int attempt = 1;; ++attempt) {
        try {
            Result<Saved> saved = saveNew(session, order, amounts);
            // The drawer opens only after a successful save of a cash, non-phone order.
            if (saved && order.paidInCash && !order.byPhone)
                saved.value().printing = printing::openDrawerForCash(session, saved->due);
            return saved;
        } catch (const DbError& e) {
            if (e.fault != DbFault::Constraint || attempt == SaveAttempts)
                throw;
        }
    }
}

Result<Saved> correctOrder(Session& session, const Correction& c)
{
    if (auto r = checkTicket(c.lines, c.customer))
        return *r;
    const Amounts amounts = amountsOf(c.lines, c.rate, c.writeOff);
    amounts.afterDiscount();
    Db& db = session.venue();
    const QDateTime now = session.now();
    Transaction tx(db, Transaction::Immediate);
    // Holds the order against a payment or another correction until the end,
    // and only while it is still unpaid.
    const int held = db.exec(s(u"update 消费主表 set 交款完毕=:否 where 流水号=:流水号 and 交款完毕=:否 and 手牌号 is null"),
                             {{s(u"否"), false}, {s(u"流水号"), c.orderNo}});
    // Zero rows means the order is paid or gone; the count tells the two apart.
    if (held != 1) {
        const bool exists = db.scalar(s(u"select count(*) from 消费主表 where 流水号=:流水号"),
                                      {{s(u"流水号"), c.orderNo}})
                                .toLongLong() > 0;
        return exists ? refuse(Refusal::Code::Conflict, s(OrderLocked)) : refuse(Refusal::Code::NotFound, s(OrderGone));
    }
    const std::optional<StoredOrder> stored = loadOrder(db, c.orderNo);
    if (!stored)
        return refuse(Refusal::Code::NotFound, s(OrderGone));
    const bool deduct = deductsStock(db);
    stock::lockStock(db);
    if (deduct)
        giveStockBack(session, db, c.orderNo);
    // The stored lines' portions come back before the new lines take theirs.
    giveEstimatesBack(db, c.orderNo);
    if (auto r = takeEstimates(db, c.lines))
        return *r;
    // Header and lines are deleted and written again under the same order and running numbers; the
    // time entered is kept, and the type goes back to unpaid.
    db.exec(s(u"delete from 消费主表 where 流水号=:流水号"), {{s(u"流水号"), c.orderNo}});
    db.exec(s(u"delete from 消费详细 where 流水号=:流水号"), {{s(u"流水号"), c.orderNo}});
    Saved out;
    // A correction made for payment keeps the customer id without saving the customer.
    out.customerId = c.forPayment ? c.customer.id : saveCustomer(db, c.customer);
    Header h;
    h.type = s(Unpaid);
    h.orderNo = c.orderNo;
    h.runningNo = stored->runningNo;
    h.name = c.customer.name;
    h.amounts = amounts;
    h.enteredAt = stored->enteredAt;
    h.day = now.date(); // a corrected order moves to the day of correction
    h.deliveryAt = QDateTime(c.deliveryDate, c.deliveryTime);
    h.address = c.customer.address;
    h.phone = c.customer.phone;
    h.customerId = out.customerId;
    insertHeader(db, h);
    insertLines(session, db, c.orderNo, stored->runningNo, c.lines, now.date(), deduct);
    auditOrder(db, session, c.orderNo, amounts);
    tx.commit();
    out.orderNo = c.orderNo;
    out.runningNo = stored->runningNo;
    out.due = amounts.afterDiscount();
    return out;
}

std::optional<StoredOrder> loadOrder(Db& db, const QString& orderNo)
{
    StoredOrder o;
    {
        Sql q(db, s(u"select * from 消费主表 where 流水号=:流水号"));
        q.bind(s(u"流水号"), orderNo).exec();
        if (!q.next())
            return std::nullopt;
        o.orderNo = orderNo;
        o.runningNo = q.integer(s(u"总流水号"));
        o.type = q.text(s(u"类型"));
        o.paid = q.boolean(s(u"交款完毕"));
        o.enteredAt = q.dateTime(s(u"时间"));
        o.deliveryDate = q.date(s(u"送餐日期"));
        o.deliveryTime = q.dateTime(s(u"送餐时间")).time();
        o.sum = q.money(s(u"消费金额"));
        o.due = q.money(s(u"应收"));
        // A null 打折比率 leaves StoredOrder's default rate.
        if (!q.isNull(s(u"打折比率")))
            o.rate = q.money(s(u"打折比率"));
        o.writeOff = q.money(s(u"抹零"));
        o.cardNo = q.text(s(u"会员卡号"));
        o.customer = customerOf(q);
    }
    // Area, company and remark come from 会员卡表 only for a known positive customer id.
    if (o.customer.id > 0) {
        Sql q(db, s(u"select 客户地区,客户单位,客户备注 from 会员卡表 where id=:id"));
        q.bind(s(u"id"), o.customer.id).exec();
        if (q.next()) {
            o.customer.area = q.text(s(u"客户地区"));
            o.customer.company = q.text(s(u"客户单位"));
            o.customer.remark = q.text(s(u"客户备注"));
        }
    }
    for (const StoredLine& l : storedLines(db, orderNo))
        o.lines.push_back({l.item, l.taste, l.price, l.quantity});
    return o;
}

TicketPrinted printTicket(Session& session, const TicketRequest& r)
{
    print::TakeoutTicket t;
    for (const Line& l : r.lines)
        t.lines.push_back({l.name, l.taste, l.price, l.quantity, l.amount()});
    t.orderNo = r.orderNo;
    t.deliveryTime = r.deliveryTime;
    t.deliveryStaff = r.deliveryStaff;
    t.customerName = r.customer.name;
    t.phone = r.customer.phone;
    t.address = r.customer.address;
    t.company = r.customer.company;
    t.amount = r.due;
    t.payment = r.payment;
    t.customerRemark = r.customer.remark;
    t.deliveryRemark = r.deliveryRemark;
    t.copies = r.copies;
    t.printedAt = session.now();
    t.operatorName = session.op.name;
    print::Setup setup = printing::setupFrom(session);
    print::PrintSettings& sz = setup.settings;
    // Any output other than Preview is forced to Direct.
    if (sz.printAfterOpening != PrintOutput::Preview)
        sz.printAfterOpening = PrintOutput::Direct;
    // With the custom layout, tickets kept for either printer are printed before the new one.
    if (sz.takeoutPrintMode == PrintLayout::Custom)
        for (const QString& printer : {sz.takeoutCustomerPrinter, sz.takeoutKitchenPrinter})
            printing::keptTicketsFirst(session, printer);
    TicketPrinted out;
    std::vector<print::Document> documents;
    // documents is filled so that keepFailed can store what did not print.
    out.printing = print::printTakeoutTicket(t, setup, session.printers(), &documents);
    // A preview is in front of the operator, who prints it where he wants.
    if (sz.printAfterOpening != PrintOutput::Preview)
        out.kept = printing::keepFailed(session, out.printing, documents, s(KitchenTicketType), r.orderNo,
                                        t.printedAt);
    return out;
}

QString TicketPrinted::message() const { return printing::printingMessage(printing, kept); }

} // namespace fd::takeout
