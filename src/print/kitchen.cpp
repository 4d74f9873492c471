/*
 * Builds and prints one kitchen ticket. kitchenDocument picks the built-in layout whose width text
 * matches and lays the rows out in large print. printKitchenTicket snaps the configured width to a
 * built-in one, reads the copy count from text, and hands the document to print() as one direct
 * job named by kitchenJobName.
 */
#include "kitchen.h"


namespace fd::print {

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

struct KitchenLayout {
    const char16_t* width;
    double paperMm;
    // Example on the 58 layout with 3 rows: (3 - 1) x 24 + 140 = 188 units before conversion to
    // millimetres. With no rows the count is -1, giving 140 - 24 = 116 units.
    double detailUnits, fixedUnits; // page length = (rows - 1) x detail + fixed
};

// Each entry's width text is what callers pass as `width`; the two entries hold different texts,
// so at most one layout matches.
const KitchenLayout kitchenLayouts[] = {
    {u"58", 58.0, 24, 140},
    {u"76", 76.0, 24, 71},
};

} // namespace

QStringList kitchenWidths()
{
    QStringList out;
    for (const KitchenLayout& k : kitchenLayouts)
        out << s(k.width);
    return out;
}

QString kitchenJobName(const KitchenTicket& t)
{
    // Only hurry and hold tickets keep their own type in the job name; every other type, a return
    // among them, is named as an order.
    const QString kind = t.type == u"催菜" || t.type == u"叫起" ? t.type : s(u"点菜");
    // With no rows, a default-constructed row stands in, so the name still builds with an empty
    // dish.
    const KitchenRow first = t.rows.empty() ? KitchenRow{} : t.rows.front();
    return kind + s(u"餐台:") + t.table + s(u",菜品:") + first.item + s(u",份：") + first.quantity.toString();
}

std::optional<Document> kitchenDocument(const KitchenTicket& t, const QString& width)
{
    const KitchenLayout* l = nullptr;
    for (const KitchenLayout& k : kitchenLayouts)
        if (width == k.width)
            l = &k;
    // A width outside the built-in list gives nothing rather than a guessed layout.
    if (!l)
        return std::nullopt;
    // Large print: the ticket is read from across a kitchen.
    Document doc;
    doc.fontPt = 12;
    const int n = int(t.rows.size());
    // The computed length is a starting estimate; fitPageHeight below only ever lengthens it when
    // wrapped rows need more.
    doc.page = {l->paperMm, layoutUnitsToMm((n - 1) * l->detailUnits + l->fixedUnits), 2, 2, 2, 2};
    const QString time = t.printedAt.toString(QStringLiteral("HH:mm:ss"));
    const double detailMm = layoutUnitsToMm(l->detailUnits);

    // The 58 layout is a boxed grid with the table on its own line. The other layout puts table,
    // type and time on one line and the quantity before the dish.
    if (QStringView(l->width) == u"58") {
        doc.add(Row::line(s(u"餐台：") + t.table, Align::Left, 14, true));
        doc.add(Row::columns({{s(u"类型：") + t.type}, {time, 1, Align::Right}}));
        Row header = Row::columns({{s(u"项目名称"), 5}, {s(u"数量"), 2, Align::Right}, {s(u"口味"), 3}});
        header.boxed = true;
        doc.add(std::move(header));
        for (const KitchenRow& r : t.rows) {
            Row row = Row::columns({{r.item, 5}, {r.quantity.toString(), 2, Align::Right}, {r.taste, 3}}, detailMm);
            row.boxed = true;
            doc.add(std::move(row));
        }
    } else {
        doc.add(Row::columns({{s(u"餐台：") + t.table, 4}, {t.type, 2, Align::Center}, {time, 3, Align::Right}}));
        for (const KitchenRow& r : t.rows)
            doc.add(Row::columns({{r.quantity.toString(), 1.5}, {r.item, 5}, {r.taste, 3}}, detailMm));
    }
    fitPageHeight(doc);
    return doc;
}

Outcome printKitchenTicket(const KitchenTicket& t, const PrintSettings& settings, Printers& printers,
                           Document* document)
{
    Outcome outcome;
    QString note;
    const QString width = nearestWidth(settings.kitchenTicketWidth, kitchenWidths(), s(u"76"), s(u"后厨打印幅面"), &note);
    if (width != settings.kitchenTicketWidth)
        outcome.note(note);
    const Document doc = *kitchenDocument(t, width);
    bool ok = false;
    // Text that is not a number prints one copy. Zero or a negative number passes through, and the
    // ESC/POS and system printer paths raise it to one.
    const int copies = settings.kitchenCopies.trimmed().toInt(&ok);
    outcome.add(print(printers, doc, {t.printer, true, kitchenJobName(t), ok ? copies : 1, Output::Direct}));
    if (document)
        *document = doc;
    return outcome;
}

} // namespace fd::print
