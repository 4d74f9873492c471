/*
 * Rebuilds the receipt of a bill already in the database. billReceipt reads the 消费主表 header by 流水号
 * into a print::Receipt, then fills its lines through billLines from 消费详细 rows with the same
 * number. Both read through the Db they are given, so a caller inside an open transaction sees the
 * rows it has just written.
 */
#include "receipt.h"

#include "data/database.h"

namespace fd::checkout {

std::vector<print::ReceiptLine> billLines(Db& db, const QString& dailyNo)
{
    // 消费详细 has no key of its own; the engines hand the rows back as written.
    Sql q(db, QStringLiteral("select 消费项目,消费数量,单价,金额,技师 from 消费详细 where 流水号=:流水号"));
    q.bind(QStringLiteral("流水号"), dailyNo).exec();
    // An unknown 流水号 gives an empty vector, not an error.
    std::vector<print::ReceiptLine> out;
    while (q.next())
        out.push_back({q.text(QStringLiteral("消费项目")), q.money(QStringLiteral("消费数量")),
                       q.money(QStringLiteral("单价")), q.money(QStringLiteral("金额")),
                       q.text(QStringLiteral("技师"))});
    return out;
}

std::optional<print::Receipt> billReceipt(Db& db, const QString& dailyNo)
{
    Sql q(db, QStringLiteral("select 手牌号,消费金额,优惠,抹零,找零,应收,会员卡收取,收现金,发票金额,会员卡号,总流水号,"
                             "类型,会员姓名,押金 from 消费主表 where 流水号=:流水号"));
    q.bind(QStringLiteral("流水号"), dailyNo).exec();
    // No header for the number gives nothing, and the caller decides what that means.
    if (!q.next())
        return std::nullopt;
    print::Receipt r;
    r.table = q.text(QStringLiteral("手牌号"));
    r.total = q.money(QStringLiteral("消费金额"));
    r.discount = q.money(QStringLiteral("优惠"));
    r.writeOff = q.money(QStringLiteral("抹零"));
    r.change = q.money(QStringLiteral("找零"));
    r.due = q.money(QStringLiteral("应收"));
    r.cardPaid = q.money(QStringLiteral("会员卡收取"));
    r.cashPaid = q.money(QStringLiteral("收现金"));
    // The invoice amount is carried as text, formatted by Money::toString.
    r.invoice = q.money(QStringLiteral("发票金额")).toString();
    r.cardNo = q.text(QStringLiteral("会员卡号"));
    r.runningNo = QString::number(q.integer(QStringLiteral("总流水号")));
    r.dailyNo = dailyNo;
    // The kinds of a bill on credit all say "挂单" ("堂食挂单", "外卖挂单").
    r.credit = q.text(QStringLiteral("类型")).contains(u"挂单");
    if (r.credit) {
        r.debtor = q.text(QStringLiteral("会员姓名"));
        // What is owed is the amount due less the deposit: 120.00 due with a 20.00 deposit owes
        // 100.00. A bill not on credit leaves debtor and owed at their defaults.
        r.owed = r.due - q.money(QStringLiteral("押金"));
    }
    r.lines = billLines(db, dailyNo);
    return r;
}

} // namespace fd::checkout
