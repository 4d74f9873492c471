#include "repayment.h"

#include "biz/checkout/member.h"
#include "biz/checkout/receipt.h"
#include "biz/printing/printing.h"
#include "biz/session.h"
#include "data/database.h"
#include "print/receipt.h"

namespace fd::checkout {

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

SqlValue word(const QString& text) { return text.isNull() ? SqlValue(QStringLiteral("")) : SqlValue(text); }

Refusal refused(Refusal::Code code, const char16_t* text) { return refuse(code, s(text)); }

// The stored bill, still on credit, and its figures under the request's terms;
// read inside the repayment's transaction.
struct Checked {
    OwedBill bill;
    Due due;
};

Result<Checked> checkBill(Session& session, const QString& dailyNo, RepayTerms terms, Money amountShown)
{
    std::optional<OwedBill> bill = loadOwedBill(session.venue(), dailyNo);
    if (!bill)
        return refuse(Refusal::Code::NotFound, s(u"没有找到流水号") + dailyNo);
    if (!bill->stillCredit())
        return refused(Refusal::Code::Conflict, u"该挂单已经归还");
    terms.roundingMode = switchWord(session.sz.roundingMode);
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
    if (freeBill)
        return s(WaivedBill);
    return bill.tableNo.isEmpty() ? s(TakeoutSettledBill) : s(SettledBill);
}

// The bill leaves the credit list, only while it is still on it: of two
// stations collecting one debt, the second changes no row.
bool markSettled(Db& db, const QString& dailyNo, const QString& columns,
                 std::initializer_list<std::pair<QString, SqlValue>> values)
{
    Sql q(db, s(u"update 消费主表 set ") + columns + s(u" where 流水号=:流水号 and 类型 like :挂单"));
    for (const auto& [name, value] : values)
        q.bind(name, value);
    q.bind(s(u"流水号"), dailyNo).bind(s(u"挂单"), s(CreditKinds)).exec();
    return q.rowsAffected() == 1;
}

// Relative updates, the debit only while the balance still covers it.
bool debitCard(Db& db, const QString& cardNo, Money amount, Money points)
{
    return db.exec(s(u"update 会员卡表 set 储值金额=coalesce(储值金额,0)-:金额,当前积分=coalesce(当前积分,0)+:积分 "
                     u"where 卡号=:卡号 and coalesce(储值金额,0)>=:金额"),
                   {{s(u"金额"), amount}, {s(u"积分"), points}, {s(u"卡号"), cardNo}}) == 1;
}

void addPoints(Db& db, const QString& cardNo, Money points)
{
    db.exec(s(u"update 会员卡表 set 当前积分=coalesce(当前积分,0)+:积分 where 卡号=:卡号"),
            {{s(u"积分"), points}, {s(u"卡号"), cardNo}});
}

void markUsed(Db& db, const QString& cardNo, const QDateTime& now)
{
    db.exec(s(u"update 会员卡表 set 最后消费时间=:最后消费时间 where 卡号=:卡号"),
            {{s(u"最后消费时间"), now.date()}, {s(u"卡号"), cardNo}});
}

// The settled bill's receipt, read before the commit so it shows what was written.
std::optional<print::Receipt> storedReceipt(Db& db, const QString& dailyNo, const QString& cashier,
                                            const char16_t* source, const QDateTime& now)
{
    std::optional<print::Receipt> r = billReceipt(db, dailyNo);
    if (!r)
        throw DbError(s(u"没有找到流水号") + dailyNo);
    r->cashier = cashier;
    r->receiptSource = s(source);
    r->printedAt = now;
    return r;
}

} // namespace

Due repaymentDue(const OwedBill& bill, const RepayTerms& terms)
{
    Due d;
    d.consumption = bill.consumption;
    if (!terms.rate && !terms.writeOff && !terms.freeBill) {
        d.discount = bill.discount;
        d.writeOff = bill.writeOff;
        d.amountDue = applyRounding(bill.amountDue, terms.roundingMode);
    } else {
        const Money rate = terms.rate ? discountRate(*terms.rate) : bill.rate;
        d.discount = terms.rate ? memberDiscount(bill.discountable, rate) : bill.discount;
        if (!terms.freeBill)
            d.writeOff = terms.writeOff ? (terms.writeOff->trimmed().isEmpty() ? Money() : Money::parse(*terms.writeOff))
                                        : bill.writeOff;
        if (const QString r = amountsRefusal(d.consumption, d.discount, rate, d.writeOff, Money()); !r.isEmpty())
            throw MoneyError(r);
        d.amountDue = applyRounding(d.consumption - d.discount - d.writeOff, terms.roundingMode);
    }
    if (terms.freeBill)
        return d; // nothing collected, no change
    d.netDue = d.amountDue - bill.deposit;
    d.payment = d.netDue < Money() ? Money() : d.netDue;
    d.change = terms.cardPays ? Money() : d.payment - d.netDue;
    return d;
}

Result<Repaid> repayCredit(Session& session, const RepaymentRequest& req)
{
    if (!session.hasRight(2, 1))
        return refused(Refusal::Code::NoRight, u"该操作员没有该权限");
    const bool card = req.mode == PaymentMode::StoredValue && !req.terms.freeBill;
    if (!card && req.payment < Money())
        return refused(Refusal::Code::Invalid, u"支付金额不能为负数");
    Db& db = session.venue();
    RepayTerms terms = req.terms;
    terms.cardPays = req.mode == PaymentMode::StoredValue;

    Repaid out;
    std::optional<print::Receipt> receipt;
    Money cashTaken;
    {
        Transaction tx(db, Transaction::Immediate);
        Result<Checked> checked = checkBill(session, req.dailyNo, terms, req.amountDue);
        if (!checked)
            return checked.refusal();
        const OwedBill& bill = checked->bill;
        const Due& due = checked->due;
        if (card) {
            const CardLookup found = lookUpCard(db, req.cardNo);
            if (!found.found)
                return refused(Refusal::Code::NotFound, u"没有这个卡号！！");
            if (due.amountDue > found.balance + bill.deposit)
                return refused(Refusal::Code::Conflict, u"卡内余额不足，请使用联合结帐方式！！");
        }
        const Money payment = card ? due.payment : req.payment;
        const Money change = card || req.terms.freeBill ? Money() : payment - due.netDue;
        if (req.mode == PaymentMode::Cash && !req.terms.freeBill)
            cashTaken = payment;
        if (!bill.consumption.isZero() && !req.terms.freeBill && change < Money())
            return refused(Refusal::Code::Invalid, u"请输入宾客支付金额或者挂单处理！！");

        out.dailyNo = bill.dailyNo;
        out.type = settledType(bill, req.terms.freeBill);
        const QDate today = req.now.date();
        const bool freeBill = req.terms.freeBill;
        // A card repayment names its card and what it took; cash and free bills
        // name the card typed (if any), which earns the points, with nothing taken.
        if (!markSettled(db, bill.dailyNo,
                         s(u"类型=:类型,应收=:应收,年份=:年份,月份=:月份,现金收取=:现金收取,实收=:实收,交班完毕=:交班完毕,"
                           u"抹零=:抹零,找零=:找零,收现金=:收现金,会员卡收取=:会员卡收取,会员卡号=:会员卡号,"
                           u"优惠=:优惠,打折比率=:打折比率"),
                         {{s(u"类型"), out.type},
                          {s(u"应收"), due.amountDue},
                          {s(u"年份"), today.year()},
                          {s(u"月份"), today.month()},
                          {s(u"现金收取"), card || freeBill ? Money() : due.netDue},
                          {s(u"实收"), freeBill ? Money() : due.amountDue},
                          {s(u"交班完毕"), s(u"否")},
                          {s(u"抹零"), due.writeOff},
                          {s(u"找零"), change},
                          {s(u"收现金"), card || freeBill ? Money() : payment},
                          {s(u"会员卡收取"), card ? payment : Money()},
                          {s(u"会员卡号"), word(req.cardNo)},
                          {s(u"优惠"), due.discount},
                          {s(u"打折比率"), terms.rate ? discountRate(*terms.rate) : bill.rate}}))
            return refused(Refusal::Code::Conflict, u"该挂单已经归还");
        if (!req.cardNo.isEmpty()) {
            if (card) {
                if (!debitCard(db, req.cardNo, payment, payment))
                    return refused(Refusal::Code::Conflict, u"卡内余额不足，请使用联合结帐方式！！");
            } else if (req.mode == PaymentMode::Cash) {
                addPoints(db, req.cardNo, due.amountDue);
            }
            markUsed(db, req.cardNo, req.now);
        }
        if (req.print && !bill.lines.empty())
            receipt = storedReceipt(db, bill.dailyNo, req.cashier, print::ImmediateCheckout, req.now);
        tx.commit();
    }
    // After the commit: the printer can no longer undo a repaid bill.
    out.printing = printing::openDrawerForCash(session, cashTaken);
    if (receipt)
        out.printing.merge(print::printReceipt(*receipt, printing::setupFrom(session), session.printers()));
    return out;
}

Result<Repaid> repayCreditSplit(Session& session, const SplitRepaymentRequest& req)
{
    if (!session.hasRight(2, 1))
        return refused(Refusal::Code::NoRight, u"该操作员没有该权限");
    Db& db = session.venue();
    RepayTerms terms = req.terms;
    terms.cardPays = false;
    terms.freeBill = false;

    Repaid out;
    std::optional<print::Receipt> receipt;
    {
        Transaction tx(db, Transaction::Immediate);
        Result<Checked> checked = checkBill(session, req.dailyNo, terms, req.amountDue);
        if (!checked)
            return checked.refusal();
        const OwedBill& bill = checked->bill;
        const Due& due = checked->due;
        const Money settle = due.amountDue - bill.deposit;
        if (const QString r = splitRefusal(settle, req.amounts); !r.isEmpty())
            return refuse(Refusal::Code::Invalid, r);
        const bool card = !req.memberCardNo.isEmpty();
        if (card) {
            const CardLookup found = lookUpCard(db, req.memberCardNo);
            if (!found.found)
                return refused(Refusal::Code::NotFound, u"没有这个卡号！！");
            if (req.amounts.memberCard > found.balance)
                return refused(Refusal::Code::Conflict, u"会员卡支付金额大于会员卡余额");
        } else if (!req.amounts.memberCard.isZero()) {
            return refused(Refusal::Code::Invalid, u"没有这个卡号！！");
        }
        const SplitFigures f = splitFigures(settle, req.amounts);
        const QDate today = req.now.date();
        out.dailyNo = bill.dailyNo;
        out.type = settledType(bill, false);
        if (!markSettled(db, bill.dailyNo,
                         s(u"类型=:类型,应收=:应收,年份=:年份,月份=:月份,现金收取=:现金收取,实收=:实收,交班完毕=:交班完毕,"
                           u"抹零=:抹零,找零=:找零,收现金=:收现金,代金卷收取=:代金卷收取,会员卡收取=:会员卡收取,"
                           u"信用卡收取=:信用卡收取,信用卡号=:信用卡号,会员卡号=:会员卡号,支票支付=:支票支付,"
                           u"优惠=:优惠,打折比率=:打折比率"),
                         {{s(u"类型"), out.type},
                          {s(u"应收"), due.amountDue},
                          {s(u"年份"), today.year()},
                          {s(u"月份"), today.month()},
                          {s(u"现金收取"), req.amounts.cash - f.change},
                          {s(u"实收"), due.amountDue},
                          {s(u"交班完毕"), s(u"否")},
                          {s(u"抹零"), due.writeOff},
                          {s(u"找零"), f.change},
                          {s(u"收现金"), req.amounts.cash},
                          {s(u"代金卷收取"), req.amounts.voucher},
                          {s(u"会员卡收取"), req.amounts.memberCard},
                          {s(u"信用卡收取"), req.amounts.creditCard},
                          {s(u"信用卡号"), word(req.creditCardNo)},
                          {s(u"会员卡号"), word(req.memberCardNo)},
                          {s(u"支票支付"), req.amounts.cheque},
                          {s(u"优惠"), due.discount},
                          {s(u"打折比率"), terms.rate ? discountRate(*terms.rate) : bill.rate}}))
            return refused(Refusal::Code::Conflict, u"该挂单已经归还");
        if (card) {
            // The whole amount due earns points; the card pays only its share.
            if (!debitCard(db, req.memberCardNo, req.amounts.memberCard, due.amountDue))
                return refused(Refusal::Code::Conflict, u"会员卡支付金额大于会员卡余额");
            markUsed(db, req.memberCardNo, req.now);
        }
        if (req.print && !bill.lines.empty())
            receipt = storedReceipt(db, bill.dailyNo, req.cashier, print::JointCheckout, req.now);
        tx.commit();
    }
    out.printing = printing::openDrawerForCash(session, req.amounts.cash);
    if (receipt)
        out.printing.merge(print::printReceipt(*receipt, printing::setupFrom(session), session.printers()));
    return out;
}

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
