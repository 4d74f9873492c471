#pragma once
// The member card typed at checkout: who holds it, its rate and balance, and
// the payment mode it gives (stored value when found, cash otherwise).
#include "biz/checkout/posting.h"
#include "common/money.h"

#include <QString>

namespace fd::checkout {

struct CardLookup {
    bool found = false;
    QString name;  // 姓名
    QString level; // 会员卡类型
    QString rate;  // 折扣率 as shown; empty when the card has none
    Money balance; // 储值金额
    PaymentMode mode = PaymentMode::Cash;
};
CardLookup lookUpCard(Db& db, const QString& cardNo);

} // namespace fd::checkout
