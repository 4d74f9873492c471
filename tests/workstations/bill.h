#pragma once
// The checkout request of a bill group settled in full, as the checkout window
// hands it over: in cash, or from the member card when one is given.
#include "biz/checkout/amountdue.h"
#include "biz/checkout/posting.h"
#include "biz/stock/stock.h"
#include "biz/session.h"
#include "common/money.h"
#include "data/database.h"
#include "print/printer.h"

namespace wstest {

// One fixed evening: every station numbers its bills on the same day.
inline const QDateTime Now(QDate(2026, 12, 12), QTime(20, 0, 0));

// The session a station works in: every right, ingredients lowered by recipe,
// kitchen tickets and receipts captured, not printed.
struct StationSession {
    explicit StationSession(fd::Db& db) : session(&db, &db, clock)
    {
        session.sz.ingredientSoldOutMethod = fd::SoldOutMethod::ByRecipe;
        session.printing.printers = &capture;
    }
    fd::ManualClock clock{Now};
    fd::print::Capture capture;
    fd::Session session;
};

inline fd::checkout::CheckoutRequest request(fd::Db& db, const QString& mainTag,
                                             const fd::checkout::BillGroup& group, const QString& card)
{
    using fd::Money;
    fd::checkout::CheckoutRequest r;
    r.tableNo = mainTag;
    r.mainTag = mainTag;
    r.group = group;
    r.consumption = group.consumption();
    r.rate = Money::fromInt(10);
    r.amountDue = r.consumption;
    r.deposit = group.deposit;
    r.netDue = r.amountDue - r.deposit;
    r.payment = r.netDue < Money() ? Money() : r.netDue;
    r.change = r.payment - r.netDue;
    r.nonMemberName = QStringLiteral("散客");
    r.now = Now;
    if (!card.isEmpty()) {
        fd::Sql q(db, QStringLiteral("select 姓名, 储值金额 from 会员卡表 where 卡号=:卡号"));
        q.bind(QStringLiteral("卡号"), card).exec();
        if (q.next()) {
            r.paymentMode = fd::checkout::PaymentMode::StoredValue;
            r.member = true;
            r.cardNo = card;
            r.memberName = q.text(QStringLiteral("姓名"));
            r.cardBalance = q.money(QStringLiteral("储值金额"));
        }
    }
    return r;
}

// The card a prepared group pays with: its main table's 备注 (empty: cash).
inline QString cardOf(fd::Db& db, const QString& mainTag)
{
    return db.scalar(QStringLiteral("select 备注 from 手牌表 where 手牌号=:t"), {{QStringLiteral("t"), mainTag}})
        .toString();
}

} // namespace wstest
