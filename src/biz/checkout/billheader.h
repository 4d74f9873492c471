#pragma once
// A settled bill's header row (消费主表) as the lists of bills show it: the
// credit list, the bill query and the handover's open bills read it alike.
#include "common/money.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace fd {
class Sql;
}

namespace fd::checkout {

struct BillHeader {
    QString dailyNo;         // 流水号
    qlonglong runningNo = 0; // 总流水号
    QString type;            // 类型
    QString tableNo;         // 手牌号
    QDateTime time;          // 时间
    Money consumption;       // 消费金额
    Money discount;          // 优惠
    Money writeOff;          // 抹零
    Money amountDue;         // 应收
    Money received;          // 实收
    Money deposit;           // 押金
    Money cash;              // 现金收取
    Money storedValue;       // 会员卡收取
    Money creditCard;        // 信用卡收取
    Money voucher;           // 代金卷收取
    QString cardNo;          // 会员卡号
    QString memberName;      // 会员姓名
};

// Every row of an executed "select * from 消费主表 ..." (NULL amounts as 0).
std::vector<BillHeader> readBillHeaders(Sql& q);

} // namespace fd::checkout
