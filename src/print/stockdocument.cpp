/*
 * Lays out a stock document on a fixed A4 Document with 15 mm margins and 10 pt text, and prints
 * it as a single job that is always previewed.
 */
#include "stockdocument.h"

namespace fd::print {

namespace {
QString s(const char16_t* t) { return QString::fromUtf16(t); }
}

Document stockDocumentLayout(const StockDocument& d)
{
    Document doc;
    doc.page = PageSetup{210, 297, 15, 15, 15, 15};
    doc.fontPt = 10;
    doc.add(Row::line(d.venueName + d.title, Align::Center, 16, true));
    doc.add(Row::gap(3));
    doc.add(Row::columns({{s(u"单据编号：") + d.number}, {s(u"日期：") + d.date.toString(QStringLiteral("yyyy-MM-dd"))}}));
    // The supplier shares a row with the handler only when present. Otherwise the handler stands
    // alone.
    if (!d.supplier.isEmpty())
        doc.add(Row::columns({{s(u"供货商：") + d.supplier}, {s(u"经手员工：") + d.handler}}));
    else
        doc.add(Row::line(s(u"经手员工：") + d.handler));
    doc.add(Row::rule());
    Row head = Row::columns({{s(u"商品名称"), 3}, {s(u"数量"), 1, Align::Right}, {s(u"单位成本"), 1, Align::Right},
                             {s(u"金额"), 1, Align::Right}});
    head.bold = true;
    doc.add(head);
    // Quantity and unit cost print as Money's toString gives them. The amount, like the totals,
    // always shows two decimals.
    for (const StockDocumentLine& l : d.lines)
        doc.add(Row::columns({{l.item, 3},
                              {l.quantity.toString(), 1, Align::Right},
                              {l.unitCost.toString(), 1, Align::Right},
                              {l.amount.toFixed(2), 1, Align::Right}}));
    doc.add(Row::rule());
    // One totals row with one or two cells. The second cell is added only when a settled caption
    // is given.
    std::vector<Cell> totals{{d.totalCaption + s(u"：") + d.total.toFixed(2)}};
    if (!d.settledCaption.isEmpty())
        totals.push_back({d.settledCaption + s(u"：") + d.settled.toFixed(2)});
    doc.add(Row::columns(std::move(totals)));
    if (!d.note.isEmpty())
        doc.add(Row::line(s(u"备注：") + d.note));
    return doc;
}

JobOutcome printStockDocument(Printers& printers, const StockDocument& d)
{
    Job job;
    job.output = Output::Preview;
    // The job name joins title and number, and the other job fields keep their defaults.
    job.name = d.title + d.number;
    return print(printers, stockDocumentLayout(d), job);
}

} // namespace fd::print
