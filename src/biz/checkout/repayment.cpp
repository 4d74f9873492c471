/*
 * Turns a credit bill into a settled one. repayCredit and repayCreditSplit check rights and
 * inputs, then pass repay a callback that chooses the way of paying. Inside one transaction, repay
 * re-reads the bill through checkBill, runs the callback, updates the header and charges the card
 * through settleBill, writes the audit trail and commits. Only after that does it open the drawer
 * and print. repaymentDue computes the figures that both the window and checkBill use, and
 * printRepaymentPreview prints them without writing anything.
 */
#include "repayment.h"
#include "biz/audit/audit.h"

#include "biz/checkout/member.h"
#include "biz/checkout/payment.h"
#include "biz/checkout/receipt.h"
#include "biz/printing/printing.h"
#include "biz/session.h"
#include "data/database.h"
#include "print/receipt.h"

#include <algorithm>
#include <functional>

namespace fd::checkout {

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

// A null QString is bound as an empty string rather than as SQL null, so an absent card number is
// stored as ''.
SqlValue word(const QString& text) { return text.isNull() ? SqlValue(QStringLiteral("")) : SqlValue(text); }

Refusal refused(Refusal::Code code, const char16_t* text) { return refuse(code, s(text)); }

// The stored bill, still on credit, and its figures under the request's terms;
// read inside the repayment's transaction.
struct Checked {
    OwedBill bill;
    Due due;
};

// Re-reads the bill inside the transaction and recomputes its figures with the session's rounding
// mode, replacing the mode the request carried. A MoneyError from bad rate or write-off text
// becomes an Invalid refusal. The amount due must equal the one the window showed, so a bill that
// changed after it was opened is refused as Stale instead of being settled on old figures.
Result<Checked> checkBill(Session& session, const QString& dailyNo, RepayTerms terms, Money amountShown)
{
    std::optional<OwedBill> bill = loadOwedBill(session.venue(), dailyNo);
    if (!bill)
        return refuse(Refusal::Code::NotFound, s(u"没有找到流水号") + dailyNo);
    if (!bill->stillCredit())
        return refused(Refusal::Code::Conflict, u"该挂单已经归还");
    terms.roundingMode = session.sz.roundingMode;
    Checked c{std::move(*bill), {}};
    try {
        c.due = repaymentDue(c.bill, terms);
    } catch (const MoneyError& e) {
        return refuse(Refusal::Code::Invalid, e.text);
    }
    if (c.due.amountDue != amountShown)
        return refused(Refusal::Code::Stale, u"该挂单的金额已经变化，请重新打开");
    return c;
}

QString settledType(const OwedBill& bill, bool freeBill)
{
    // A free bill becomes WaivedBill whatever its table. Otherwise a bill with no table number
    // takes the takeout kind.
    if (freeBill)
        return s(WaivedBill);
    return bill.tableNo.isEmpty() ? s(TakeoutSettledBill) : s(SettledBill);
}

// How the bill is settled besides its figures.
struct Settling {
    PaymentFigures figures;
    QString cardNo;              // 会员卡号: the card charged or earning the points
    const SplitRepaymentRequest* split = nullptr; // the split's other means
    const char16_t* cardShort;   // the refusal when the card no longer covers its share
    const char16_t* source;      // the receipt's
};

// The bill leaves the credit list, only while it is still on it (of two
// stations collecting one debt, the second changes no row); then the card.
std::optional<Refusal> settleBill(Db& db, const Checked& c, const RepayTerms& terms, const QString& type,
                                  const Settling& how, const QDate& today)
{
    const PaymentFigures& f = how.figures;
    QString columns = s(u"类型=:类型,应收=:应收,年份=:年份,月份=:月份,现金收取=:现金收取,实收=:实收,交班完毕=:交班完毕,"
                        u"抹零=:抹零,找零=:找零,收现金=:收现金,会员卡收取=:会员卡收取,会员卡号=:会员卡号,"
                        u"优惠=:优惠,打折比率=:打折比率");
    // Only a split writes the voucher, credit-card and cheque columns. A single-means repayment
    // leaves their stored values as they were.
    if (how.split)
        columns += s(u",代金卷收取=:代金卷收取,信用卡收取=:信用卡收取,信用卡号=:信用卡号,支票支付=:支票支付");
    // The where clause also requires the kind to still match CreditKinds. If another station
    // repaid the bill first, the update touches no row and the refusal below follows.
    Sql q(db, s(u"update 消费主表 set ") + columns + s(u" where 流水号=:流水号 and 类型 like :挂单"));
    q.bind(s(u"类型"), type)
        .bind(s(u"应收"), c.due.amountDue)
        .bind(s(u"年份"), today.year())
        .bind(s(u"月份"), today.month())
        .bind(s(u"现金收取"), f.cashKept)
        .bind(s(u"实收"), f.received)
        .bind(s(u"交班完毕"), s(u"否"))
        .bind(s(u"抹零"), c.due.writeOff)
        .bind(s(u"找零"), f.change)
        .bind(s(u"收现金"), f.cashPaid)
        .bind(s(u"会员卡收取"), f.cardPaid)
        .bind(s(u"会员卡号"), word(how.cardNo))
        .bind(s(u"优惠"), c.due.discount)
        .bind(s(u"打折比率"), terms.rate ? discountRate(*terms.rate) : c.bill.rate);
    if (how.split)
        q.bind(s(u"代金卷收取"), how.split->amounts.voucher)
            .bind(s(u"信用卡收取"), how.split->amounts.creditCard)
            .bind(s(u"信用卡号"), word(how.split->creditCardNo))
            .bind(s(u"支票支付"), how.split->amounts.cheque);
    q.bind(s(u"流水号"), c.bill.dailyNo).bind(s(u"挂单"), s(CreditKinds)).exec();
    if (q.rowsAffected() != 1)
        return refused(Refusal::Code::Conflict, u"该挂单已经归还");
    // The card is charged after the header update, in the same transaction. A refusal here returns
    // before repay commits, so the header change is not kept either.
    if (!chargeCard(db, how.cardNo, f, today))
        return refused(Refusal::Code::Conflict, how.cardShort);
    return std::nullopt;
}

// The settled bill's receipt, read before the commit so it shows what was written.
std::optional<print::Receipt> storedReceipt(Db& db, const QString& dailyNo, const QString& cashier,
                                            const char16_t* source, const QDateTime& now)
{
    std::optional<print::Receipt> r = billReceipt(db, dailyNo);
    // The header was just updated in this transaction, so a missing row is thrown as DbError
    // rather than returned as a refusal.
    if (!r)
        throw DbError(s(u"没有找到流水号") + dailyNo);
    r->cashier = cashier;
    r->receiptSource = s(source);
    r->printedAt = now;
    return r;
}

// The one transaction of a repayment, in one go or split: the bill read and
// checked again, the way of paying (`settling`, which may refuse), the bill
// settled and the card charged; then the drawer and the receipt.
Result<Repaid> repay(Session& session, const QString& dailyNo, const RepayTerms& terms, Money amountShown,
                     bool print, const QString& cashier, const QDateTime& now,
                     const std::function<Result<Settling>(Db&, const Checked&)>& settling)
{
    Db& db = session.venue();
    Repaid out;
    // The receipt and the drawer amount are declared outside the transaction block so they are
    // still available after the commit.
    std::optional<print::Receipt> receipt;
    Money drawer;
    {
        // Every early return inside this block leaves before tx.commit().
        Transaction tx(db, Transaction::Immediate);
        Result<Checked> checked = checkBill(session, dailyNo, terms, amountShown);
        if (!checked)
            return checked.refusal();
        const Checked& c = *checked;
        Result<Settling> how = settling(db, c);
        if (!how)
            return how.refusal();
        out.dailyNo = c.bill.dailyNo;
        out.type = settledType(c.bill, terms.freeBill);
        if (std::optional<Refusal> no = settleBill(db, c, terms, out.type, *how, now.date()))
            return *no;
        // A bill with no lines prints no receipt, even when "打印" is ticked.
        if (print && !c.bill.lines.empty())
            receipt = storedReceipt(db, c.bill.dailyNo, cashier, how->source, now);
        drawer = how->figures.drawer;
        // The owner's audit trail: a bill repaid as free, and a write-off typed
        // now that takes it below the bill's own write-off and the venue's
        // rounding, from what those give to what was due.
        if (terms.freeBill) {
            audit::journal(db, session, {audit::Action::BillWaived, c.bill.tableNo, c.bill.dailyNo, c.due.amountDue,
                                         Money(), {}, {}, {}});
        } else if (terms.writeOff) {
            // ruleDue is what the bill's own write-off and the rounding would give. With
            // consumption 105.30, discount 5.00 and stored write-off 0.30 it is 100.00. A typed
            // write-off that brings the due to 95.00 is then journalled as 100.00 to 95.00. A
            // typed write-off that does not lower the due is not journalled.
            const Money ruleDue = applyRounding(c.due.consumption - c.due.discount - c.bill.writeOff, session.sz.roundingMode);
            if (ruleDue > c.due.amountDue)
                audit::journal(db, session, {audit::Action::WriteOff, c.bill.tableNo, c.bill.dailyNo, ruleDue, c.due.amountDue,
                                             QStringLiteral("抹零%1").arg(c.due.writeOff.toString()), {}, {}});
        }
        audit::chainBill(db, c.bill.dailyNo);
        tx.commit();
    }
    // After the commit: the printer can no longer undo a repaid bill.
    out.printing = printing::openDrawerForCash(session, drawer);
    if (receipt)
        out.printing.merge(print::printReceipt(*receipt, printing::setupFrom(session), session.printers()));
    return out;
}

} // namespace

Due repaymentDue(const OwedBill& bill, const RepayTerms& terms)
{
    Due d;
    d.consumption = bill.consumption;
    // When the terms are the bill's own, the stored discount and write-off stand, and only the
    // stored amount due is rounded again.
    if (!terms.rate && !terms.writeOff && !terms.freeBill) {
        d.discount = bill.discount;
        d.writeOff = bill.writeOff;
        d.amountDue = applyRounding(bill.amountDue, terms.roundingMode);
    } else {
        // Without a new rate the bill's rate is kept. The discount is recomputed from the
        // discountable lines only when a rate is given. A blank typed write-off means zero, and a
        // free bill keeps a zero write-off.
        const Money rate = terms.rate ? discountRate(*terms.rate) : bill.rate;
        d.discount = terms.rate ? memberDiscount(bill.discountable, rate) : bill.discount;
        if (!terms.freeBill)
            d.writeOff = terms.writeOff ? (terms.writeOff->trimmed().isEmpty() ? Money() : Money::parse(*terms.writeOff))
                                        : bill.writeOff;
        // A refusal here is thrown as MoneyError, which checkBill turns into an Invalid refusal.
        if (const auto r = amountsRefusal(d.consumption, d.discount, rate, d.writeOff, Money()))
            throw MoneyError(r->text);
        // For example, 200.00 consumption, 20.00 discount and 0.50 write-off give 179.50 before
        // rounding.
        d.amountDue = applyRounding(d.consumption - d.discount - d.writeOff, terms.roundingMode);
    }
    if (terms.freeBill)
        return d; // nothing collected, no change
    PaymentInput in;
    in.amountDue = d.amountDue;
    in.deposit = bill.deposit;
    in.means = terms.cardPays ? Means::Card : Means::Cash;
    // The amount handed over is taken to be exactly what is left after the deposit, clamped at
    // zero: 150.00 due with a 200.00 deposit hands 0.00, not -50.00.
    in.handed = std::max(d.amountDue - bill.deposit, Money()); // what is left to collect
    const PaymentFigures f = paymentFigures(in);
    d.netDue = f.netDue;
    d.payment = f.payment;
    d.change = f.change;
    return d;
}

Result<Repaid> repayCredit(Session& session, const RepaymentRequest& req)
{
    if (!session.hasRight(2, 1))
        return noRight();
    // Only a free bill needs the further right, or the administrator password that checkRight
    // verifies.
    if (req.terms.freeBill)
        if (auto r = checkRight(session, 2, 9, req.administratorPassword); !r)
            return r.refusal();
    // A free bill never charges a card, even in stored-value mode. Only a cash payment is checked
    // for a negative amount.
    const bool card = req.mode == PaymentMode::StoredValue && !req.terms.freeBill;
    if (!card && req.payment < Money())
        return refused(Refusal::Code::Invalid, u"支付金额不能为负数");
    RepayTerms terms = req.terms;
    // cardPays follows the mode so that the figures checkBill recomputes match the ones the window
    // computed.
    terms.cardPays = req.mode == PaymentMode::StoredValue;
    return repay(session, req.dailyNo, terms, req.amountDue, req.print, req.cashier, req.now,
                 [&](Db& db, const Checked& c) -> Result<Settling> {
                     if (card) {
                         const CardLookup found = lookUpCard(db, req.cardNo);
                         if (!found.found)
                             return refused(Refusal::Code::NotFound, u"没有这个卡号！！");
                         // The card and the deposit together must cover the whole amount due. For
                         // 300.00 due with a 50.00 deposit, the balance must be at least 250.00.
                         // chargeCard checks again at the update, so a card spent elsewhere in the
                         // meantime still fails there.
                         if (c.due.amountDue > found.balance + c.bill.deposit)
                             return refused(Refusal::Code::Conflict, u"卡内余额不足，请使用联合结帐方式！！");
                     }
                     PaymentInput in;
                     in.amountDue = c.due.amountDue;
                     in.deposit = c.bill.deposit;
                     in.means = req.mode == PaymentMode::StoredValue ? Means::Card : Means::Cash;
                     // A card pays exactly the computed payment. Cash uses what was handed over,
                     // which can leave change.
                     in.handed = card ? c.due.payment : req.payment;
                     in.freeBill = req.terms.freeBill;
                     Settling how{paymentFigures(in), req.cardNo, nullptr,
                                  u"卡内余额不足，请使用联合结帐方式！！", print::ImmediateCheckout};
                     // Negative change means the cash handed over is short. A bill with zero
                     // consumption and a free bill are exempt.
                     if (!c.bill.consumption.isZero() && !in.freeBill && how.figures.change < Money())
                         return refused(Refusal::Code::Invalid, u"请输入宾客支付金额或者挂单处理！！");
                     return how;
                 });
}

Result<Repaid> repayCreditSplit(Session& session, const SplitRepaymentRequest& req)
{
    if (!session.hasRight(2, 1))
        return refused(Refusal::Code::NoRight, u"该操作员没有该权限");
    RepayTerms terms = req.terms;
    // Both flags are cleared so that checkBill computes the figures as a plain repayment, whatever
    // the request held.
    terms.cardPays = false;
    terms.freeBill = false;
    return repay(session, req.dailyNo, terms, req.amountDue, req.print, req.cashier, req.now,
                 [&](Db& db, const Checked& c) -> Result<Settling> {
                     // The means must settle the amount due less the deposit. The card balance
                     // read here is checked again by chargeCard inside settleBill.
                     if (std::optional<Refusal> no = splitPaymentRefusal(db, c.due.amountDue - c.bill.deposit,
                                                                         req.amounts, req.memberCardNo))
                         return *no;
                     PaymentInput in;
                     in.amountDue = c.due.amountDue;
                     in.deposit = c.bill.deposit;
                     in.means = Means::Split;
                     in.split = req.amounts;
                     // The voucher, credit-card and cheque amounts reach settleBill through &req,
                     // which outlives the repay call.
                     return Settling{paymentFigures(in), req.memberCardNo, &req, u"会员卡支付金额大于会员卡余额",
                                     print::JointCheckout};
                 });
}

// Builds the receipt from the window's figures without reading or writing the database. The
// payment counts as card or cash according to cardPays, and the source is always
// ImmediateCheckout.
print::Outcome printRepaymentPreview(Session& session, const OwedBill& bill, const Due& due, Money invoice,
                                     const QString& cardNo, bool cardPays, const QString& cashier)
{
    print::Receipt r;
    r.lines = bill.lines;
    r.table = bill.tableNo;
    r.cashier = cashier;
    r.total = due.consumption;
    r.discount = due.discount;
    r.writeOff = due.writeOff;
    r.change = due.change;
    r.due = due.amountDue;
    r.cardPaid = cardPays ? due.payment : Money();
    r.cashPaid = cardPays ? Money() : due.payment;
    r.invoice = invoice.toString();
    r.cardNo = cardNo;
    r.runningNo = QString::number(bill.runningNo);
    r.dailyNo = bill.dailyNo;
    r.receiptSource = s(print::ImmediateCheckout);
    r.printedAt = session.now();
    return print::printReceipt(r, printing::setupFrom(session), session.printers());
}

} // namespace fd::checkout
