/*
 * Looks up one card in 会员卡表 by number. With no match it returns the default CardLookup (not found,
 * cash mode). Otherwise it fills the lookup from the first row and switches the mode to stored
 * value.
 */
#include "member.h"
#include "data/database.h"

namespace fd::checkout {

CardLookup lookUpCard(Db& db, const QString& cardNo)
{
    CardLookup c;
    Sql q(db, QStringLiteral("select 姓名, 会员卡类型, 折扣率, 储值金额 from 会员卡表 where 卡号=:卡号"));
    q.bind(QStringLiteral("卡号"), cardNo).exec();
    if (!q.next())
        return c;
    c.found = true;
    c.name = q.text(QStringLiteral("姓名"));
    c.level = q.text(QStringLiteral("会员卡类型"));
    // A NULL rate stays an empty string, so callers can tell a card without a rate from one with a
    // stored rate.
    c.rate = q.isNull(QStringLiteral("折扣率")) ? QString() : q.money(QStringLiteral("折扣率")).toString();
    c.balance = q.money(QStringLiteral("储值金额"));
    c.mode = PaymentMode::StoredValue;
    return c;
}

} // namespace fd::checkout
