/*
 * Maps a card receipt's fields to template variables keyed by the layout's Chinese field captions
 * and passes them to printTemplate as a preview job. Money goes through Money::toString and the
 * time uses a fixed date-and-seconds format.
 */
#include "cardreceipt.h"

#include "receipt.h"

namespace fd::print {

Variables cardReceiptVariables(const CardReceipt& r)
{
    return {
        {QStringLiteral("会员卡类型"), r.cardType},
        {QStringLiteral("会员卡号"), r.cardNo},
        {QStringLiteral("支付金额"), r.paid.toString()},
        {QStringLiteral("入卡金额"), r.credited.toString()},
        {QStringLiteral("客户姓名"), r.name},
        {QStringLiteral("联系电话"), r.phone},
        {QStringLiteral("联系地址"), r.address},
        {QStringLiteral("公司名称"), r.venueName},
        {QStringLiteral("办理时间"), r.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
    };
}

JobOutcome printCardReceipt(Printers& printers, const ProgramFolder& folder, const CardReceipt& r)
{
    Job job;
    job.output = Output::Preview;
    return printTemplate(printers, folder, QString::fromUtf16(CardReceiptTemplate), cardReceiptVariables(r), {}, job);
}

} // namespace fd::print
