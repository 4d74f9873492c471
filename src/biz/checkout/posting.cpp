#include "posting.h"

#include "biz/audit/audit.h"
#include "biz/checkout/member.h"
#include "biz/checkout/receipt.h"
#include "biz/dinein/ordering.h"
#include "biz/login/login.h"
#include "biz/stock/stock.h"
#include "biz/session.h"
#include "data/database.h"
#include "biz/printing/printing.h"
#include "print/receipt.h"

#include <algorithm>
#include <set>

namespace fd::checkout {

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

const QString Occupied = QStringLiteral("占用");

// Empty text, never NULL: a null QString is bound as NULL.
SqlValue word(const QString& text) { return text.isNull() ? SqlValue(QStringLiteral("")) : SqlValue(text); }

Refusal refused(Refusal::Code code, const char16_t* text) { return refuse(code, s(text)); }

QString stockMode(Db& db)
{
    Sql q(db, s(u"select * from 库存减少模式"));
    q.exec();
    return q.next() ? q.text(s(u"模式")) : QString();
}

// The discount rate of the member card the request names (10: none).
Money cardRate(Db& db, const CheckoutRequest& req)
{
    if (!req.member || req.cardNo.isEmpty())
        return Money::fromInt(10);
    const CardLookup card = lookUpCard(db, req.cardNo);
    return card.found ? discountRate(card.rate) : Money::fromInt(10);
}

// Checks that stop before anything is written.
std::optional<Refusal> check(Session& session, Db& db, const CheckoutRequest& req, bool stockAtCheckout)
{
    if (!session.hasRight(2, 3))
        return noRight();
    if (req.credit)
        if (auto r = checkRight(session, 2, 8, req.administratorPassword); !r)
            return r.refusal();
    if (req.freeBill)
        if (auto r = checkRight(session, 2, 9, req.administratorPassword); !r)
            return r.refusal();
    // A rate other than the member card's own is a discount given at checkout.
    if (req.rate != Money::fromInt(10) && !session.hasRight(2, 11) && req.rate != cardRate(db, req))
        return refused(Refusal::Code::NoRight, u"该操作员没有该权限");
    if (auto bad = amountsRefusal(req.consumption, req.discount, req.rate, req.writeOff, req.payment))
        return *bad;
    if (stockAtCheckout) {
        // Only items that keep stock: a dish without it (its 当前库存 is a
        // sold-out estimate) or a charge not on the menu (房间费) never blocks.
        Sql q(db, db.dialect().limit(
                      s(u"select 参与库存计算, 当前库存 from 服务项目 where 项目名称=:项目名称 order by id"), 1));
        for (const BillRow& row : req.group.rows) {
            q.bind(s(u"项目名称"), row.item).exec();
            if (q.next() && q.text(s(u"参与库存计算")) == u"是" && row.quantity > q.money(s(u"当前库存")))
                return refused(Refusal::Code::Conflict, u"库存数量过低，不能结帐");
        }
    }
    if (req.paymentMode == PaymentMode::StoredValue && req.amountDue > req.cardBalance + req.deposit)
        return refused(Refusal::Code::Conflict, u"卡内余额不足，请使用联合结帐方式！！");
    return std::nullopt;
}

SqlValue dateTimeOrNull(const QDateTime& t) { return t.isValid() ? SqlValue(t) : SqlValue(); }

// The group is still open: a table of the group is still occupied and some row
// the window loaded is still there (or the window had none).
bool stillOpen(const CheckoutRequest& req, const BillGroup& stored)
{
    if (stored.occupied == 0)
        return false;
    if (req.group.rows.empty())
        return true;
    std::set<qlonglong> open;
    for (const BillRow& row : stored.rows)
        open.insert(row.id);
    for (const BillRow& row : req.group.rows)
        if (open.count(row.id))
            return true;
    return false;
}

// Rows ordered on the group (at another station or a handheld) after this window
// loaded it: settling would delete them unbilled with the group.
bool hasUnbilledRows(const CheckoutRequest& req, const BillGroup& stored)
{
    std::set<qlonglong> billed;
    for (const BillRow& row : req.group.rows)
        billed.insert(row.id);
    for (const BillRow& row : stored.rows)
        if (!billed.count(row.id))
            return true;
    return false;
}

// The figures the window showed, computed again from the group as it is stored
// now, inside the posting's transaction. A group whose rows, deposit or amounts
// changed since the window read them is refused: it must never be posted with
// the old amounts.
bool figuresStillHold(const Session& session, const CheckoutRequest& req, const BillGroup& stored)
{
    if (stored.rows.size() != req.group.rows.size() || stored.deposit != req.deposit)
        return false;
    for (size_t i = 0; i < stored.rows.size(); ++i) {
        const BillRow& a = stored.rows[i];
        const BillRow& b = req.group.rows[i];
        if (a.id != b.id || a.item != b.item || a.quantity != b.quantity || a.amount != b.amount ||
            a.discountable != b.discountable)
            return false;
    }
    DueInput in;
    in.discountable = stored.discountable;
    in.fixed = stored.fixed;
    in.rate = req.rate.toString();
    in.writeOff = req.writeOff.toString();
    in.roundingMode = session.sz.roundingMode;
    in.deposit = stored.deposit;
    in.waived = req.credit || req.freeBill;
    const Due due = amountDue(in);
    if (due.consumption != req.consumption || due.discount != req.discount || due.writeOff != req.writeOff ||
        due.amountDue != req.amountDue)
        return false;
    // A bill on credit or free pays nothing now; an empty bill has no change.
    if (in.waived || req.consumption.isZero())
        return true;
    return due.netDue == req.netDue && (req.paymentMode == PaymentMode::StoredValue ||
                                        req.change == paymentFigures(paymentOf(req)).change);
}

// `joint`: the group is paid over several means (always settled, never on
// credit or free); the header then carries each means. A single payment leaves
// the columns of the means it does not use empty. Returns the header's digest
// for the audit chain, from the figures the insert gives back as stored.
QString insertHeader(Db& db, const CheckoutRequest& req, const BillNumber& no, const PaymentFigures& f,
                  const JointPayment* joint)
{
    const QDate today = req.now.date();
    const bool stored = req.paymentMode == PaymentMode::StoredValue;
    const QString type = req.credit ? s(CreditBill) : req.freeBill ? s(FreeBill) : s(SettledBill);
    const bool free = !req.credit && req.freeBill;
    const SqlValue none;
    const SqlValue cashDue = req.credit ? none : SqlValue(f.cashKept); // 现金收取
    const SqlValue cardPaid = stored || joint ? SqlValue(f.cardPaid) : none; // 会员卡收取
    const SqlValue unit = word(joint || (stored && !free) ? req.memberUnit : QString()); // 客户单位
    const SqlValue cardNo = word(joint ? joint->memberCardNo : req.credit ? QString() : req.cardNo);
    const SqlValue voucher = joint ? SqlValue(joint->amounts.voucher) : none;
    const SqlValue creditCard = joint ? SqlValue(joint->amounts.creditCard) : none;
    const SqlValue creditCardNo = joint ? word(joint->creditCardNo) : none;
    const SqlValue cheque = joint ? SqlValue(joint->amounts.cheque) : none;
    const SqlValue year = today.year(), month = today.month();

    Sql q(db, s(u"insert into 消费主表 (流水号,会员姓名,应收,实收,会员级别,类型,会员卡号,时间,年份,月份,挂单年份,挂单月份,"
                u"打折比率,现金收取,会员卡收取,客户单位,优惠,抹零,结帐日期,消费金额,找零,收现金,总流水号,发票金额,手牌号,"
                u"进店时间,交款完毕,押金,交班完毕,代金卷收取,信用卡收取,信用卡号,支票支付) values (:流水号,:会员姓名,:应收,:实收,"
                u":会员级别,:类型,:会员卡号,:时间,:年份,:月份,:挂单年份,:挂单月份,:打折比率,:现金收取,:会员卡收取,:客户单位,"
                u":优惠,:抹零,:结帐日期,:消费金额,:找零,:收现金,:总流水号,:发票金额,:手牌号,:进店时间,:交款完毕,:押金,"
                u":交班完毕,:代金卷收取,:信用卡收取,:信用卡号,:支票支付) returning ") + audit::chainedBillColumns());
    q.bind(s(u"流水号"), no.daily)
        .bind(s(u"会员姓名"), word(req.member ? req.memberName : req.nonMemberName))
        .bind(s(u"应收"), req.amountDue)
        .bind(s(u"实收"), f.received)
        .bind(s(u"会员级别"), word(req.memberLevel))
        .bind(s(u"类型"), type)
        .bind(s(u"会员卡号"), cardNo)
        .bind(s(u"时间"), req.now)
        .bind(s(u"年份"), req.credit ? SqlValue() : year)
        .bind(s(u"月份"), req.credit ? SqlValue() : month)
        .bind(s(u"挂单年份"), req.credit ? year : SqlValue())
        .bind(s(u"挂单月份"), req.credit ? month : SqlValue())
        .bind(s(u"打折比率"), req.rate)
        .bind(s(u"现金收取"), cashDue)
        .bind(s(u"会员卡收取"), cardPaid)
        .bind(s(u"客户单位"), unit)
        .bind(s(u"优惠"), req.discount)
        .bind(s(u"抹零"), req.writeOff)
        .bind(s(u"结帐日期"), today)
        .bind(s(u"消费金额"), req.consumption)
        .bind(s(u"找零"), f.change)
        .bind(s(u"收现金"), f.cashPaid)
        .bind(s(u"总流水号"), no.running)
        .bind(s(u"发票金额"), req.invoice)
        .bind(s(u"手牌号"), word(req.tableNo))
        .bind(s(u"进店时间"), dateTimeOrNull(req.arrival))
        .bind(s(u"交款完毕"), true)
        .bind(s(u"押金"), req.deposit)
        .bind(s(u"交班完毕"), u"否")
        .bind(s(u"代金卷收取"), voucher)
        .bind(s(u"信用卡收取"), creditCard)
        .bind(s(u"信用卡号"), creditCardNo)
        .bind(s(u"支票支付"), cheque)
        .exec();
    if (!q.next())
        throw DbError(s(u"没有写入流水号") + no.daily);
    return audit::billDigest(q);
}

// The lines go in as multi-row statements, so a bill of any length costs the
// server one round trip per chunk rather than one per line.
void insertLines(Db& db, const CheckoutRequest& req, const BillNumber& no, bool stockAtCheckout,
                 SoldOutMethod method)
{
    static const QStringList columns = {s(u"流水号"), s(u"消费项目"), s(u"单价"),  s(u"消费数量"), s(u"金额"),
                                        s(u"技师"),   s(u"总流水号"), s(u"消费日期"), s(u"参与打折"), s(u"手牌号"),
                                        s(u"退菜"),   s(u"退菜原因"), s(u"库存金额"), s(u"提成")};
    // Well below both engines' limits on the parameters of one statement.
    constexpr size_t Chunk = 200;
    const std::vector<BillRow>& rows = req.group.rows;
    for (size_t first = 0; first < rows.size(); first += Chunk) {
        const size_t n = std::min(Chunk, rows.size() - first);
        QString text = s(u"insert into 消费详细 (") + columns.join(u',') + s(u") values ");
        for (size_t i = 0; i < n; ++i) {
            QStringList names;
            for (const QString& c : columns)
                names << u':' + c + QString::number(i);
            text += (i ? s(u",(") : s(u"(")) + names.join(u',') + u')';
        }
        Sql q(db, text);
        for (size_t i = 0; i < n; ++i) {
            const BillRow& row = rows[first + i];
            const QString k = QString::number(i);
            q.bind(s(u"流水号") + k, no.daily)
                .bind(s(u"消费项目") + k, row.item)
                .bind(s(u"单价") + k, row.price)
                .bind(s(u"消费数量") + k, row.quantity)
                .bind(s(u"金额") + k, row.amount)
                .bind(s(u"技师") + k, row.technician)
                .bind(s(u"总流水号") + k, no.running)
                .bind(s(u"消费日期") + k, row.orderedAt.isValid() ? row.orderedAt : req.now)
                .bind(s(u"参与打折") + k, row.discountable)
                .bind(s(u"手牌号") + k, row.tableNo)
                .bind(s(u"退菜") + k, row.returned)
                .bind(s(u"退菜原因") + k, row.returnReason)
                .bind(s(u"库存金额") + k, row.stockValue)
                .bind(s(u"提成") + k, row.commission);
        }
        q.exec();
    }
    if (stockAtCheckout)
        for (const BillRow& row : rows)
            stock::stockDeduction(db, row.item, row.quantity, method);
}

// The group's tables freed, checked against what was read: none of them still
// under the group means another workstation settled it meanwhile (Conflict), a
// table more or less that the group changed (Stale). The update locks the rows,
// so of two stations the second finds nothing.
std::optional<Refusal> closeTables(Db& db, const CheckoutRequest& req, const BillGroup& stored)
{
    // The deposit, arrival and note go with the group: the next group to open
    // the table must not be credited with this one's deposit nor shown its note.
    const int freed = db.exec(s(u"update 手牌表 set 使用状态=:使用状态,主牌=:主牌2,人数=:人数,押金=:押金,进店时间=:进店时间,备注=:备注 "
              u"where 主牌=:主牌"),
            {{s(u"使用状态"), u"空闲"},
             {s(u"主牌2"), word(QString())},
             {s(u"人数"), Money()},
             {s(u"押金"), Money()},
             {s(u"进店时间"), SqlValue()},
             {s(u"备注"), word(QString())},
             {s(u"主牌"), req.mainTag}});
    if (freed == 0)
        return refused(Refusal::Code::Conflict, u"该餐台已结帐");
    if (freed != stored.tables)
        return refused(Refusal::Code::Stale, u"该餐台的消费已经变化，请重新结帐");
    return std::nullopt;
}

print::Receipt requestReceipt(const CheckoutRequest& req)
{
    print::Receipt r;
    for (const BillRow& row : req.group.rows)
        r.lines.push_back({dinein::shownItem(row.item, row.gift), row.quantity, row.price, row.amount, row.technician});
    r.table = req.tableNo;
    r.total = req.consumption;
    r.discount = req.discount;
    r.writeOff = req.writeOff;
    r.change = req.change;
    r.due = req.amountDue;
    const bool stored = req.paymentMode == PaymentMode::StoredValue;
    r.cardPaid = stored ? req.payment : Money();
    r.cashPaid = stored ? Money() : req.payment;
    r.invoice = req.invoice.toString();
    r.cardNo = req.cardNo;
    r.runningNo = QStringLiteral("0");
    r.receiptSource = s(print::ImmediateCheckout);
    r.printedAt = req.now;
    return r;
}

// What a posting writes besides the group: the payment, the card it charges,
// the refusal when that card no longer covers its share, the receipt's source.
struct Plan {
    PaymentFigures figures;
    QString cardNo;
    const JointPayment* joint = nullptr;
    const char16_t* cardShort;
    const char16_t* source;
};

// The one transaction of a checkout, single or joint: the group's rows deleted
// and read back, still open and as shown, its tables freed, then the bill's numbers, the
// header, lines and stock, the card last; then the drawer and the receipt. The
// numbers come after the group's own rows, so two workstations settling
// different groups wait for each other only from the numbers to the commit.
Result<Posted> postGroup(Session& session, const CheckoutRequest& req, bool stockAtCheckout, const Plan& plan)
{
    Db& db = session.venue();
    Posted out;
    std::optional<print::Receipt> receipt;
    {
        Transaction tx(db, Transaction::Immediate);
        const BillGroup stored = takeBillGroup(db, req.mainTag);
        if (!stillOpen(req, stored))
            return refused(Refusal::Code::Conflict, u"该餐台已结帐");
        if (hasUnbilledRows(req, stored))
            return refused(Refusal::Code::Stale, u"该餐台有新的消费，请重新结帐");
        // A row still being ordered (a waiter's terminal before its order end, an
        // ordering window whose commit failed) never reached the kitchen or the
        // stock: settling it would bill a dish nobody makes and keep its stock.
        if (std::any_of(stored.rows.begin(), stored.rows.end(), [](const BillRow& r) { return r.unsent; }))
            return refused(Refusal::Code::Conflict, u"该餐台还有未下单的菜品，请先下单再结帐");
        if (!figuresStillHold(session, req, stored))
            return refused(Refusal::Code::Stale, u"该餐台的消费已经变化，请重新结帐");
        if (std::optional<Refusal> changed = closeTables(db, req, stored))
            return *changed;
        const BillNumber no = takeBillNumber(db, req.now.date());
        const QString header = insertHeader(db, req, no, plan.figures, plan.joint);
        insertLines(db, req, no, stockAtCheckout, session.sz.ingredientSoldOutMethod);
        if (!chargeCard(db, plan.cardNo, plan.figures, req.now.date()))
            return refused(Refusal::Code::Conflict, plan.cardShort);
        if (req.print && !req.group.rows.empty()) {
            receipt = billReceipt(db, no.daily);
            if (!receipt)
                throw DbError(s(u"没有找到流水号") + no.daily);
        }
        // The owner's audit trail: a free bill is journaled, and so is a bill
        // that came to less than the rules give (the card's own rate or none, no
        // write-off, the venue's rounding) or at a rate other than the card's,
        // from what the rules give to what was due; the header chained.
        if (req.freeBill)
            audit::journal(db, session, {audit::Action::BillWaived, req.tableNo, no.daily, req.amountDue, Money(), {}, {}, {}});
        const Money ownRate = req.rate == Money::fromInt(10) ? req.rate : cardRate(db, req);
        const bool rateGiven = req.rate != ownRate;
        const Money ruleDue =
            applyRounding(req.consumption - memberDiscount(stored.discountable, ownRate), session.sz.roundingMode);
        if (rateGiven || (!req.freeBill && ruleDue > req.amountDue)) {
            QStringList given;
            if (rateGiven)
                given << QStringLiteral("折扣率%1").arg(req.rate.toString());
            if (!req.writeOff.isZero())
                given << QStringLiteral("抹零%1").arg(req.writeOff.toString());
            audit::journal(db, session, {audit::Action::WriteOff, req.tableNo, no.daily, ruleDue, req.amountDue,
                                         given.join(u'，'), {}, {}});
        }
        audit::chainBill(db, no.daily, header);
        tx.commit();
        out.dailyNo = no.daily;
        out.runningNo = no.running;
    }
    // After the commit: the printer can no longer undo a settled bill. The
    // drawer first, then the receipt.
    out.printing = printing::openDrawerForCash(session, plan.figures.drawer);
    if (receipt) {
        receipt->receiptSource = s(plan.source);
        receipt->printedAt = req.now;
        out.printing.merge(print::printReceipt(*receipt, printing::setupFrom(session), session.printers()));
    }
    return out;
}

} // namespace

namespace {

const QString BillCounter = QStringLiteral("消费单");

QString dailyNumber(const QDate& day, qlonglong counter)
{
    return day.toString(QStringLiteral("yyyyMMdd")) + QString::number(counter).rightJustified(4, u'0');
}

// The bills' counter row set to what the bills hold: the highest counter of
// `today` and the highest 总流水号. Written only when the row is missing or of
// another day; a row another workstation wrote meanwhile is left as it is (the
// upsert waits for its lock and then finds the day equal). The 总流水号 never
// goes back, whichever of the row and the bills is higher.
void seedBillCounter(Db& db, const QDate& today)
{
    const QString prefix = today.toString(QStringLiteral("yyyyMMdd"));
    // The day's counter has four digits and goes on with five past 9999, so the
    // longest number of the day is the highest.
    const QString highest =
        db.scalar(db.dialect().limit(s(u"select 流水号 from 消费主表 where 结帐日期=:结帐日期 and 流水号 like :前缀 "
                                       u"order by length(流水号) desc, 流水号 desc"),
                                     1),
                  {{s(u"结帐日期"), today}, {s(u"前缀"), prefix + u'%'}})
            .toString();
    qlonglong counter = 0;
    if (!highest.isEmpty()) {
        bool ok = false;
        counter = highest.mid(prefix.size()).toLongLong(&ok);
        if (!ok)
            throw DbError(s(u"流水号不是数字：") + highest);
    }
    // The condition matches the partial unique index, so the highest is read from it.
    const qlonglong running =
        db.scalar(s(u"select max(总流水号) as cc from 消费主表 where 总流水号 is not null")).toLongLong();
    db.exec(s(u"insert into 编号计数 (种类,日期,最后编号,最后总编号) values (:种类,:日期,:编号,:总编号) "
              u"on conflict (种类) do update set 日期=excluded.日期, 最后编号=excluded.最后编号, "
              u"最后总编号=case when 编号计数.最后总编号>excluded.最后总编号 then 编号计数.最后总编号 "
              u"else excluded.最后总编号 end where 编号计数.日期<>excluded.日期 or 编号计数.日期 is null"),
            {{s(u"种类"), BillCounter}, {s(u"日期"), today}, {s(u"编号"), counter}, {s(u"总编号"), running}});
}

} // namespace

BillNumber takeBillNumber(Db& db, const QDate& today)
{
    // Locks the counter row until the transaction ends: the next workstation's
    // number waits for this one's commit, or its rollback gives the number back.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Sql q(db, s(u"update 编号计数 set 最后编号=最后编号+1, 最后总编号=最后总编号+1 "
                    u"where 种类=:种类 and 日期=:日期 returning 最后编号, 最后总编号"));
        q.bind(s(u"种类"), BillCounter).bind(s(u"日期"), today).exec();
        if (q.next())
            return {dailyNumber(today, q.integer(0)), q.integer(1)};
        seedBillCounter(db, today);
    }
    throw DbError(s(u"没有取到流水号"));
}

PaymentInput paymentOf(const CheckoutRequest& req)
{
    PaymentInput in;
    in.amountDue = req.amountDue;
    in.deposit = req.deposit;
    in.means = req.paymentMode == PaymentMode::StoredValue ? Means::Card : Means::Cash;
    in.handed = req.payment;
    in.credit = req.credit;
    in.freeBill = req.freeBill;
    return in;
}

Result<Posted> postCheckout(Session& session, const CheckoutRequest& req)
{
    Db& db = session.venue();
    const bool stockAtCheckout = stockMode(db) == u"结帐";
    if (std::optional<Refusal> no = check(session, db, req, stockAtCheckout))
        return *no;
    const PaymentFigures figures = paymentFigures(paymentOf(req));
    if (req.credit) {
        if (!req.creditConfirmed)
            return refused(Refusal::Code::NeedsConfirmation, u"确实要挂帐吗？");
        if (!req.print)
            return refused(Refusal::Code::Invalid, u"挂单必须选择打印！！");
    } else if (!req.consumption.isZero() && !req.freeBill && figures.change < Money()) {
        return refused(Refusal::Code::Invalid, u"请输入宾客支付金额或者挂单处理！！");
    }
    return postGroup(session, req, stockAtCheckout,
                     {figures, req.cardNo, nullptr, u"卡内余额不足，请使用联合结帐方式！！", print::ImmediateCheckout});
}

std::optional<Refusal> splitPaymentRefusal(Db& db, Money settle, const SplitAmounts& amounts,
                                           const QString& memberCardNo)
{
    if (auto bad = splitRefusal(settle, amounts))
        return bad;
    if (memberCardNo.isEmpty())
        return amounts.memberCard.isZero() ? std::nullopt
                                           : std::optional(refused(Refusal::Code::Invalid, u"没有这个卡号！！"));
    const CardLookup found = lookUpCard(db, memberCardNo);
    if (!found.found)
        return refused(Refusal::Code::NotFound, u"没有这个卡号！！");
    if (amounts.memberCard > found.balance)
        return refused(Refusal::Code::Conflict, u"会员卡支付金额大于会员卡余额");
    return std::nullopt;
}

QString failureLine(const QString& error)
{
    return QString(error).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').trimmed();
}

print::Outcome printCheckoutReceipt(Session& session, const CheckoutRequest& request)
{
    return print::printReceipt(requestReceipt(request), printing::setupFrom(session), session.printers());
}

Result<Posted> postJointCheckout(Session& session, const CheckoutRequest& req, const JointPayment& pay)
{
    Db& db = session.venue();
    if (req.credit || req.freeBill)
        return refused(Refusal::Code::Invalid, u"挂单或免单不能联合结帐");
    const bool stockAtCheckout = stockMode(db) == u"结帐";
    // The card's balance is checked against its own share below, not against the bill.
    CheckoutRequest asCash = req;
    asCash.paymentMode = PaymentMode::Cash;
    if (std::optional<Refusal> no = check(session, db, asCash, stockAtCheckout))
        return *no;
    const Money settle = req.amountDue - req.deposit;
    if (std::optional<Refusal> no = splitPaymentRefusal(db, settle, pay.amounts, pay.memberCardNo))
        return *no;
    PaymentInput in = paymentOf(asCash);
    in.means = Means::Split;
    in.split = pay.amounts;
    return postGroup(session, req, stockAtCheckout,
                     {paymentFigures(in), pay.memberCardNo, &pay, u"会员卡支付金额大于会员卡余额", print::JointCheckout});
}

} // namespace fd::checkout
