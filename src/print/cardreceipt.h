#pragma once
// The member card receipt: the venue's layout "会员卡办卡收据" filled with the
// card and the money taken, shown in the preview.
#include "common/money.h"
#include "printer.h"
#include "template.h"

#include <QDateTime>
#include <QString>

namespace fd::print {

struct CardReceipt {
    QString cardType;   // 会员卡类型
    QString cardNo;     // 会员卡号
    Money paid;         // 支付金额
    Money credited;     // 入卡金额
    QString name;       // 客户姓名
    QString phone;      // 联系电话
    QString address;    // 联系地址 (empty for a recharge)
    QString venueName;  // 公司名称
    QDateTime at;       // 办理时间
};

Variables cardReceiptVariables(const CardReceipt& r);

// Previews the receipt; Skipped when the venue has no such layout.
JobOutcome printCardReceipt(Printers& printers, const ProgramFolder& folder, const CardReceipt& r);

} // namespace fd::print
