/*
 * Works out a payment's figures from its input without touching the database, and chargeCard then
 * writes the card's share. paymentFigures sets only the fields its means uses, leaving the rest at
 * zero or an empty optional. chargeCard picks one of three updates from whether cardDebit and
 * points are set.
 */
#include "payment.h"

#include "data/database.h"

namespace fd::checkout {

PaymentFigures paymentFigures(const PaymentInput& in)
{
    PaymentFigures f;
    // When waived, netDue, received and change stay 0. A credit bill on a card sets cardDebit to
    // 0, so chargeCard still runs the guarded debit. A free bill on a card sets neither, so only
    // the date is written.
    if (in.waived()) {
        if (in.means == Means::Cash)
            f.points = in.amountDue;
        else if (in.means == Means::Card && in.credit)
            f.cardDebit = f.points = Money();
        return f;
    }
    // Example: due 120, deposit 20 gives netDue 100. Cash handed 150 gives change 50, cashKept 100
    // and drawer 150.
    f.netDue = in.amountDue - in.deposit;
    f.received = in.amountDue;
    switch (in.means) {
    case Means::Cash:
        f.payment = f.cashPaid = f.drawer = in.handed;
        f.change = f.payment - f.netDue;
        f.cashKept = f.netDue;
        f.points = in.amountDue;
        break;
    case Means::Card:
        f.payment = f.cardPaid = in.handed;
        f.change = f.payment - f.netDue;
        f.cardDebit = f.points = in.handed;
        break;
    case Means::Split: {
        const SplitFigures s = splitFigures(f.netDue, in.split);
        f.payment = in.split.sum();
        f.change = s.change;
        f.stillDue = s.stillDue;
        f.cashPaid = f.drawer = in.split.cash;
        // Example: cash 60 with change 10 leaves 50 in the drawer's takings.
        f.cashKept = in.split.cash - s.change;
        f.cardPaid = in.split.memberCard;
        f.cardDebit = in.split.memberCard;
        f.points = in.amountDue; // the card pays its share and earns the whole bill
        break;
    }
    }
    return f;
}

bool chargeCard(Db& db, const QString& cardNo, const PaymentFigures& f, const QDate& today)
{
    // No card number: nothing is written and the payment counts as charged.
    if (cardNo.isEmpty())
        return true;
    // One update both debits the card and adds points. The balance condition or an unknown card
    // number leaves 0 rows changed, which returns false.
    if (f.cardDebit)
        return db.exec(QStringLiteral("update 会员卡表 set 储值金额=coalesce(储值金额,0)-:金额,"
                                      "当前积分=coalesce(当前积分,0)+:积分,最后消费时间=:最后消费时间 "
                                      "where 卡号=:卡号 and coalesce(储值金额,0)>=:金额"),
                       {{QStringLiteral("金额"), *f.cardDebit},
                        {QStringLiteral("积分"), f.points.value_or(Money())},
                        {QStringLiteral("最后消费时间"), today},
                        {QStringLiteral("卡号"), cardNo}}) == 1;
    if (f.points) {
        // The row count is not checked, so an unknown card number still returns true.
        db.exec(QStringLiteral("update 会员卡表 set 当前积分=coalesce(当前积分,0)+:积分,最后消费时间=:最后消费时间 "
                               "where 卡号=:卡号"),
                {{QStringLiteral("积分"), *f.points}, {QStringLiteral("最后消费时间"), today},
                 {QStringLiteral("卡号"), cardNo}});
        return true;
    }
    // Neither debit nor points: only the last-used date changes.
    db.exec(QStringLiteral("update 会员卡表 set 最后消费时间=:最后消费时间 where 卡号=:卡号"),
            {{QStringLiteral("最后消费时间"), today}, {QStringLiteral("卡号"), cardNo}});
    return true;
}

} // namespace fd::checkout
