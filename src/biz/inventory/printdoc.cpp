/*
 * Builds a printable copy of a saved document from the venue database and hands it to the printing
 * layer. The number's prefix chooses between the loss tables and the shared purchase and return
 * tables. Within the shared tables, the stored 单据类型 picks the title, the amount columns and the
 * line table. A missing header gives the same not-found refusal the document functions use.
 */
#include "printdoc.h"

#include "biz/session.h"
#include "data/database.h"
#include "documents.h"

namespace fd::inventory {

namespace {
QString q(const char16_t* s) { return QString::fromUtf16(s); }
}

Result<print::StockDocument> printableDocument(Session& s, const QString& number)
{
    Db& db = s.venue();
    // Only the BS prefix is tested; every other number is looked up in 采购进货主表.
    const bool loss = number.startsWith(prefix(DocKind::Loss));
    print::StockDocument d;
    d.venueName = s.venueInfo.name;
    d.number = number;
    QString lineTable;
    {
        Sql h(db, loss ? q(u"select * from 报损主表 where 货单编号=:货单编号")
                       : q(u"select * from 采购进货主表 where 货单编号=:货单编号"));
        h.bind(q(u"货单编号"), number).exec();
        if (!h.next())
            return refuse(Refusal::Code::NotFound, q(DocumentGone));
        d.date = h.dateTime(q(u"填表日期"));
        d.handler = h.text(q(u"经手员工"));
        if (loss) {
            d.title = q(u"库存报损单");
            d.total = h.money(q(u"报损金额"));
            d.totalCaption = q(u"报损金额");
            d.note = h.text(q(u"报损备注"));
            lineTable = q(u"报损明细表");
        } else {
            // Any type other than PurchaseType prints as a return.
            const bool purchase = h.text(q(u"单据类型")) == PurchaseType;
            d.supplier = h.text(q(u"供货商"));
            d.note = h.text(q(u"采购备注"));
            d.title = purchase ? q(u"采购进货单") : q(u"采购退货单");
            d.total = h.money(purchase ? q(u"应付货款") : q(u"应收帐款"));
            d.settled = h.money(purchase ? q(u"实付货款") : q(u"实收帐款"));
            d.totalCaption = purchase ? q(u"应付货款") : q(u"应收帐款");
            d.settledCaption = purchase ? q(u"实付货款") : q(u"实收帐款");
            lineTable = purchase ? q(u"采购进货明细表") : q(u"采购退货明细表");
        }
    }
    Sql l(db, q(u"select 项目名称, 数量, 单位成本, 金额 from ") + lineTable + q(u" where 货单编号=:货单编号"));
    l.bind(q(u"货单编号"), number).exec();
    while (l.next())
        d.lines.push_back({l.text(q(u"项目名称")), l.money(q(u"数量")), l.money(q(u"单位成本")), l.money(q(u"金额"))});
    return d;
}

Result<print::JobOutcome> printDocument(Session& s, const QString& number)
{
    // A refusal from the lookup is passed on before anything reaches the printers.
    auto d = printableDocument(s, number);
    if (!d.ok())
        return d.refusal();
    return print::printStockDocument(s.printers(), *d);
}

} // namespace fd::inventory
