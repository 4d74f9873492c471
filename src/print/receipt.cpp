/*
 * Builds the customer's receipt for a settled bill and the takeout ticket, and sends them to the
 * printers. Each print function uses one of two paths: a venue template, loaded and filled with
 * the name-to-text variables built here, or a built-in layout. The built-in layout is picked by
 * paper width from a fixed table and built row by row into a Document whose page height is
 * estimated from the line count. Both print functions take preview or direct output from the 开单后打印
 * setting and gather every job's result into one Outcome. That Outcome gets a note when the
 * configured width was replaced by the nearest one.
 */
#include "receipt.h"

#include "common/textsplit.h"

namespace fd::print {

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

// The venue's date format is followed by a fixed 24-hour time, so every stamp on built-in layouts
// and templates uses the same form.
QString stamp(const QDateTime& at, const Setup& setup)
{
    return at.toString(setup.settings.dateFormat + QStringLiteral(" HH:mm:ss"));
}

// Every setting other than Preview maps to Direct, so a caller that must honour the no-print
// setting has to check for it itself, as the built-in takeout path does.
Output outputFor(PrintOutput printAfterOpening)
{
    return printAfterOpening == PrintOutput::Preview ? Output::Preview : Output::Direct;
}

// A count switch ("打印份数"): its integer value, none when it is not a number.
int countOf(const QString& text)
{
    bool ok = false;
    // Surrounding blanks are ignored, so " 3 " gives 3. The 0 given for other text makes the
    // printing loops run zero times.
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// ---- settled bill -------------------------------------------------------

struct BillLayout {
    // The key matched against the configured width, and also the label that receiptWidths lists.
    const char16_t* width;
    // Paper width and the top, bottom and right margins, all in millimetres.
    double paperMm, topMm, bottomMm, rightMm;
    double detailUnits;  // height of one detail row, layout units
    int fixedUnits;      // the rest of the page for checkout, repayment, new items
    int jointFixedUnits; // the same for the joint checkout
    int summaryPerRow;   // caption/value pairs side by side
    double fontPt, titlePt;
};

// The left margin is the venue's (酒店设置.页面左边距), not the layout's.
const BillLayout billLayouts[] = {
    {u"120", 140.2, 10, 10, 10, 20, 331, 315, 2, 10, 16},
    {u"100", 100.0, 5, 10, 10, 20, 375, 375, 2, 9, 14},
    {u"76", 96.0, 3, 10, 10, 18, 346, 375, 2, 9, 14},
    {u"58", 58.0, 5, 10, 3, 17, 375, 375, 1, 8, 12},
};

// Looks for an exact text match in the table. Any other width, including one with blanks around
// it, gives null, which receiptDocument turns into no document.
const BillLayout* billLayout(const QString& width)
{
    for (const BillLayout& l : billLayouts)
        if (width == l.width)
            return &l;
    return nullptr;
}

// A caption and its value ("应收：" "30"), printed as one text.
struct Pair {
    QString caption, value;
};

// Rows of caption+value cells, `perRow` to a row, in the given order. A pair too
// long for its share of a row (a date and time on narrow paper) gets a row of
// its own, and its value a line under the caption when even that is too
// narrow: a value is never broken inside.
void addPairs(Document& doc, const std::vector<Pair>& items, int perRow)
{
    // A little slack: the painted cell wraps a hair before the measured width.
    const double full = doc.page.widthMm - doc.page.leftMm - doc.page.rightMm - 1;
    // full is the printable width less 1 mm, and a pair fits a cell when its measured width is at
    // most full / perRow. Example: 140.2 mm paper with a 10 mm venue margin and a 10 mm right
    // margin gives 119.2 mm, so with two pairs to a row each pair may take 59.6 mm.
    auto fits = [&](const QString& text, double mm) { return textWidthMm(doc, text) <= mm; };
    std::vector<Cell> cells;
    // Emits the pending cells as one row and does nothing when none are pending. It pads with
    // empty cells up to perRow so that a short last row keeps the same column widths as full rows.
    auto flush = [&] {
        if (cells.empty())
            return;
        while (int(cells.size()) < perRow)
            cells.push_back({QString(), 1, Align::Left});
        doc.add(Row::columns(std::move(cells)));
        cells.clear();
    };
    for (const Pair& p : items) {
        const QString text = p.caption + p.value;
        if (fits(text, full / perRow)) {
            cells.push_back({text, 1, Align::Left});
            if (int(cells.size()) == perRow)
                flush();
            continue;
        }
        // A pair that does not fit its share first closes the pending row, so the printed order
        // always follows items.
        flush();
        if (fits(text, full)) {
            doc.add(Row::line(text));
        } else {
            doc.add(Row::line(p.caption));
            doc.add(Row::line(p.value));
        }
    }
    // Emits the last row if it is only partly filled.
    flush();
}

// ---- takeout ticket -----------------------------------------------------

struct TakeoutLayout {
    const char16_t* width;
    double paperMm;
    // perLineUnits is the height of one detail line and fixedUnits is the rest of the page, both
    // in layout units.
    double perLineUnits, fixedUnits;
    double captionWeight; // share of the caption column, of 100
    double fontPt, titlePt;
};

const TakeoutLayout takeoutLayouts[] = {
    {u"76", 75.0, 24, 394, 25, 9, 14},
    {u"58", 56.9, 32, 384, 30, 8, 12},
};

const TakeoutLayout* takeoutLayout(const QString& width)
{
    for (const TakeoutLayout& l : takeoutLayouts)
        if (width == l.width)
            return &l;
    return nullptr;
}

// Sums the quantity of every line, offered to templates as 合计份数. A ticket without lines gives
// zero.
Money totalQuantity(const TakeoutTicket& t)
{
    Money sum;
    for (const TakeoutLine& l : t.lines)
        sum += l.quantity;
    return sum;
}

// The venue's footers, as on the receipt; blank ones are left out.
void addFooters(Document& doc, const Venue& venue)
{
    for (const QString& f : {venue.phone, venue.address, venue.footer3})
        if (!f.isEmpty())
            doc.add(Row::line(f, Align::Center));
}

} // namespace

// Follows the table's order, so the list is 120, 100, 76, 58. printReceipt passes it to
// nearestWidth as the candidates, and printTakeoutTicket uses it to tell receipt widths from
// unknown ones.
QStringList receiptWidths()
{
    QStringList out;
    for (const BillLayout& l : billLayouts)
        out << s(l.width);
    return out;
}

std::optional<Document> receiptDocument(const Receipt& r, const QString& width, const Setup& setup)
{
    const Venue& venue = setup.venue;
    const BillLayout* l = billLayout(width);
    if (!l)
        return std::nullopt;
    // The joint checkout is recognised by its source text alone. Any other source, including the
    // default 立即结账, takes the ordinary sizes.
    const bool joint = r.receiptSource == u"联合结账";
    const bool wide = QStringView(l->width) == u"120";

    Document doc;
    doc.fontPt = l->fontPt;
    // A joint receipt always uses the 120 layout's row height, together with the fixed part of its
    // own width. The first line is counted in the fixed part, hence n - 1. Example: 120 width,
    // three lines, not joint gives (3 - 1) × 20 + 331 = 371 units. A joint bill with three lines
    // on 58 paper gives 2 × 20 + 375 = 415 units.
    const double detailUnits = joint ? billLayouts[0].detailUnits : l->detailUnits;
    const double fixedUnits = joint ? l->jointFixedUnits : l->fixedUnits;
    const int n = int(r.lines.size());
    doc.page = {l->paperMm, layoutUnitsToMm((n - 1) * detailUnits + fixedUnits), l->topMm, l->bottomMm,
                venue.leftMarginMm, l->rightMm};

    // Title band.
    doc.add(Row::line(venue.name + s(u"帐单"), Align::Center, l->titlePt, true));
    // Only the 76 layout shows the cashier, beside the table on one row. The other widths print
    // the table alone.
    if (QStringView(l->width) == u"76")
        doc.add(Row::columns({{s(u"餐台：") + r.table}, {s(u"吧台员：") + r.cashier}}));
    else
        doc.add(Row::line(s(u"餐台：") + r.table));

    // Column header and one row per line.
    const double w[] = {4, 2, 2, 2};
    // Weights 4:2:2:2 give the item name 40 % of the row and each of the three figures 20 %,
    // right-aligned. The detail rows reuse the same weights so that they line up under this
    // header.
    doc.add(Row::columns({{s(u"项目名称"), w[0]},
                          {s(u"数量"), w[1], Align::Right},
                          {s(u"单价"), w[2], Align::Right},
                          {s(u"合计"), w[3], Align::Right}}));
    doc.add(Row::rule());
    // Each detail row gets the height of one detail row, in the same units the page height was
    // estimated with.
    const double detailMm = layoutUnitsToMm(detailUnits);
    for (const ReceiptLine& line : r.lines)
        doc.add(Row::columns({{line.item, w[0]},
                              {line.quantity.toString(), w[1], Align::Right},
                              {line.price.toString(), w[2], Align::Right},
                              {line.amount.toString(), w[3], Align::Right}},
                             detailMm));
    doc.add(Row::rule());

    // Summary band.
    addPairs(doc,
             {{s(u"合计："), r.total.toString()},
              {s(u"优惠："), r.discount.toString()},
              {s(u"抹零："), r.writeOff.toString()},
              {s(u"找零："), r.change.toString()},
              {s(u"消费日期："), stamp(r.printedAt, setup)},
              {s(u"应收："), r.due.toString()},
              {s(u"卡支付："), r.cardPaid.toString()},
              {s(u"收款："), r.cashPaid.toString()},
              {s(u"流水号："), r.runningNo},
              {s(u"发票："), r.invoice},
              {s(u"卡号："), r.cardNo}},
             l->summaryPerRow);
    // The credit pairs are a separate run of addPairs, so they start on a new row below the
    // summary even when its last row had room.
    if (r.credit)
        addPairs(doc, {{s(u"挂帐人："), r.debtor}, {s(u"欠款金额："), r.owed.toString()}}, l->summaryPerRow);

    // The three footer lines.
    QString footer1 = venue.phone;
    // Only a joint receipt on 120 paper puts phone and address, with their captions, on the first
    // footer line, and the address line below is still added. All three footer lines are added
    // even when blank, unlike the takeout ticket's footers.
    if (joint && wide)
        footer1 = s(u"联系电话：") + venue.phone + s(u"   联系地址：") + venue.address;
    doc.add(Row::line(footer1, Align::Center));
    doc.add(Row::line(venue.address, Align::Center));
    doc.add(Row::line(venue.footer3, Align::Center));
    fitPageHeight(doc);
    return doc;
}

Variables receiptVariables(const Receipt& r, const Setup& setup)
{
    // Keys are the names a template writes in brackets, and the values are already formatted text.
    // The credit fields are empty unless the bill is on credit, so a template prints nothing there
    // for an ordinary bill.
    return {
        {s(u"小票标题"), setup.venue.name},
        {s(u"脚注1"), setup.venue.phone},
        {s(u"脚注2"), setup.venue.address},
        {s(u"脚注3"), setup.venue.footer3},
        {s(u"消费合计"), r.total.toString()},
        {s(u"应收"), r.due.toString()},
        {s(u"优惠"), r.discount.toString()},
        {s(u"抹零"), r.writeOff.toString()},
        {s(u"结账时间"), stamp(r.printedAt, setup)},
        {s(u"餐台号"), r.table},
        {s(u"收现"), r.cashPaid.toString()},
        {s(u"储值卡支付"), r.cardPaid.toString()},
        {s(u"找零"), r.change.toString()},
        {s(u"日流水号"), r.dailyNo},
        {s(u"总流水号"), r.runningNo},
        // Also offered, so a template can print what the built-in layouts print.
        {s(u"发票"), r.invoice},
        {s(u"卡号"), r.cardNo},
        {s(u"吧台员"), r.cashier},
        {s(u"挂帐人"), r.credit ? r.debtor : QString()},
        {s(u"欠款金额"), r.credit ? r.owed.toString() : QString()},
    };
}

std::vector<Variables> receiptLineVariables(const Receipt& r)
{
    std::vector<Variables> out;
    // One variable set per bill line, in bill order. fill repeats the template's detail block once
    // for each set.
    for (const ReceiptLine& l : r.lines)
        out.push_back({{s(u"消费项目"), l.item},
                       {s(u"消费数量"), l.quantity.toString()},
                       {s(u"单价"), l.price.toString()},
                       {s(u"金额"), l.amount.toString()},
                       {s(u"技师"), l.technician}});
    return out;
}

Outcome printReceipt(const Receipt& r, const Setup& setup, Printers& printers)
{
    const PrintSettings& sz = setup.settings;
    const Output output = outputFor(sz.printAfterOpening);
    // The PDF a preview offers is named after this bill and this moment.
    const QString file = documentFileName(s(u"结帐单-") + (r.dailyNo.isEmpty() ? r.table : r.dailyNo), r.printedAt);
    Outcome outcome;
    // Template path: the report style picks the base name. Any style other than Plain or
    // Technician leaves the name empty. An empty name or a missing file returns an empty outcome
    // without printing.
    if (sz.dineInPrintMode == PrintLayout::Custom) {
        QString base;
        if (sz.customReportStyle == ReportStyle::Plain)
            base = s(BillTemplate);
        else if (sz.customReportStyle == ReportStyle::Technician)
            base = s(TechnicianBillTemplate);
        auto tpl = base.isEmpty() ? std::nullopt : loadTemplate(setup.folder, base);
        if (!tpl)
            return outcome;
        // The page grows once for the lines, the same for every copy.
        tpl->page.heightMm += pageGrowthMm(int(r.lines.size()), sz.receiptRowHeight);
        const Document doc = fill(*tpl, receiptVariables(r, setup), receiptLineVariables(r));
        // The new-items bill prints exactly once. Otherwise the copy count comes from 打印份数, and
        // text that is not a number gives zero copies. Each copy is a job of its own with a count
        // of 1, and the printer flag is set only when a printer is named.
        const int copies = r.newItemsBill ? 1 : countOf(sz.receiptCopies);
        for (int i = 0; i < copies; ++i)
            outcome.add(print(printers, doc, {sz.receiptPrinter, !sz.receiptPrinter.isEmpty(), base, 1, output, file}));
        return outcome;
    }

    QString note;
    // Built-in path: a width without a layout is replaced by the nearest listed one, with 120 as
    // the fallback, and note receives the text describing the change.
    const QString width = nearestWidth(sz.receiptWidth, receiptWidths(), s(u"120"), s(u"打印幅面"), &note);
    const auto doc = receiptDocument(r, width, setup);
    // Here the new-items bill keeps the configured copy count but is always printed directly,
    // never previewed.
    const int copies = countOf(sz.receiptCopies);
    for (int i = 0; i < copies; ++i)
        outcome.add(print(printers, *doc, {sz.receiptPrinter, !sz.receiptPrinter.isEmpty(), s(u"结帐单"), 1,
                                           r.newItemsBill ? Output::Direct : output, file}));
    // The note is reported only when the width actually changed and at least one copy was printed.
    if (width != sz.receiptWidth && copies > 0)
        outcome.note(note);
    return outcome;
}

std::optional<Document> takeoutDocument(const TakeoutTicket& t, const QString& width, const Setup& setup)
{
    const TakeoutLayout* l = takeoutLayout(width);
    if (!l)
        return std::nullopt;
    const bool narrow = QStringView(l->width) == u"58";
    Document doc;
    doc.fontPt = l->fontPt;
    const int n = int(t.lines.size());
    // Unlike the receipt, every line is counted, and all four margins are 2 mm. Example: three
    // lines on 76 paper give 3 × 24 + 394 = 466 units, and three lines on 58 paper give 3 × 32 +
    // 384 = 480.
    doc.page = {l->paperMm, layoutUnitsToMm(n * l->perLineUnits + l->fixedUnits), 2, 2, 2, 2};

    // Caption and value go side by side, weighted captionWeight against 100 minus it: 25:75 on 76
    // paper and 30:70 on 58.
    auto field = [&](const QString& caption, const QString& value) {
        doc.add(Row::columns({{caption, l->captionWeight}, {value, 100 - l->captionWeight}}));
    };
    doc.add(Row::line(setup.venue.name, Align::Center, l->titlePt, true));
    // On 58 paper the delivery and points values are printed blank. Wider paper prints the
    // delivery time and a literal 0 for points.
    if (narrow)
        field(s(u"送餐："), QStringLiteral("    "));
    else
        field(s(u"送餐时间："), t.deliveryTime);
    field(s(u"订单号码："), t.orderNo);
    field(s(u"送餐员："), t.deliveryStaff);
    field(s(u"姓    名："), t.customerName);
    if (narrow)
        field(s(u"积    分："), QString());
    else
        field(s(u"积  分："), QStringLiteral("0"));
    // Text is passed through splitLines with a limit of 20 on narrow paper. On 76 paper the
    // address gets 28 and the phone is printed as given.
    field(s(u"联系电话："), narrow ? splitLines(t.phone, 20) : t.phone);
    field(s(u"地    址："), splitLines(t.address, narrow ? 20 : 28));
    field(s(u"单    位："), t.company);
    field(s(u"金额合计："), t.amount.toString());
    doc.add(Row::line(narrow ? s(u"订餐明细：") : s(u"订餐明细")));

    const double detailMm = layoutUnitsToMm(l->perLineUnits);
    if (narrow) {
        const double w[] = {4, 2, 2, 2};
        doc.add(Row::columns({{s(u"菜品名称"), w[0]},
                              {s(u"份数"), w[1], Align::Right},
                              {s(u"单价"), w[2], Align::Right},
                              {s(u"小计"), w[3], Align::Right}}));
        doc.add(Row::rule());
        // Narrow paper gives each dish one line for its name and a second row for taste and
        // figures, under the four-column header.
        for (const TakeoutLine& line : t.lines) {
            doc.add(Row::line(line.name));
            doc.add(Row::columns({{line.taste, w[0]},
                                  {line.quantity.toString(), w[1], Align::Right},
                                  {line.price.toString(), w[2], Align::Right},
                                  {line.amount.toString(), w[3], Align::Right}}));
        }
    } else {
        // Wide paper fits five columns on one row. The price comes before the quantity here, the
        // reverse of the narrow header.
        const double w[] = {4, 2, 2, 1.5, 2};
        doc.add(Row::columns({{s(u"菜品名称"), w[0]},
                              {s(u"口味"), w[1]},
                              {s(u"单价"), w[2], Align::Right},
                              {s(u"份数"), w[3], Align::Right},
                              {s(u"合计"), w[4], Align::Right}}));
        doc.add(Row::rule());
        for (const TakeoutLine& line : t.lines)
            doc.add(Row::columns({{line.name, w[0]},
                                  {line.taste, w[1]},
                                  {line.price.toString(), w[2], Align::Right},
                                  {line.quantity.toString(), w[3], Align::Right},
                                  {line.amount.toString(), w[4], Align::Right}},
                                 detailMm));
    }
    doc.add(Row::rule());
    field(narrow ? s(u"订餐：") : s(u"订餐时间："), stamp(t.printedAt, setup));
    field(s(u"制 单 人："), t.operatorName);
    field(narrow ? s(u"发货备注：") : s(u"发货备注"), splitLines(t.deliveryRemark, 20));
    addFooters(doc, setup.venue);
    fitPageHeight(doc);
    return doc;
}

Variables takeoutVariables(const TakeoutTicket& t, const Setup& setup)
{
    // 合计份数 is the summed quantity of all lines, and 公司名称 is always empty.
    return {
        {s(u"订单号码"), t.orderNo},
        {s(u"订餐时间"), stamp(t.printedAt, setup)},
        {s(u"制单员"), t.operatorName},
        {s(u"送餐员"), t.deliveryStaff},
        {s(u"送餐时间"), t.deliveryTime},
        {s(u"姓名"), t.customerName},
        {s(u"电话"), t.phone},
        {s(u"单位"), t.company},
        {s(u"地址"), t.address},
        {s(u"合计"), t.amount.toString()},
        {s(u"合计份数"), totalQuantity(t).toString()},
        {s(u"支付方式"), t.payment},
        {s(u"客户备注"), t.customerRemark},
        {s(u"发货备注"), t.deliveryRemark},
        {s(u"公司名称"), QString()},
    };
}

std::vector<Variables> takeoutLineVariables(const TakeoutTicket& t)
{
    std::vector<Variables> out;
    for (const TakeoutLine& l : t.lines)
        out.push_back({{s(u"产品名称"), l.name},
                       {s(u"口味"), l.taste},
                       {s(u"单价"), l.price.toString()},
                       {s(u"数量"), l.quantity.toString()},
                       {s(u"应付货款"), l.amount.toString()}});
    return out;
}

Outcome printTakeoutTicket(const TakeoutTicket& t, const Setup& setup, Printers& printers,
                           std::vector<Document>* documents)
{
    const PrintSettings& sz = setup.settings;
    const QString file = documentFileName(s(u"外卖小票-") + t.orderNo, t.printedAt);
    Outcome outcome;
    // Keeps outcome jobs and documents index-aligned: each job pushes exactly one document when
    // documents is given.
    auto add = [&](JobOutcome job, Document doc) {
        outcome.add(std::move(job));
        if (documents)
            documents->push_back(std::move(doc));
    };
    if (sz.takeoutPrintMode == PrintLayout::Custom) {
        const Output output = outputFor(sz.printAfterOpening);
        const Variables vars = takeoutVariables(t, setup);
        const auto data = takeoutLineVariables(t);
        const double growth = pageGrowthMm(int(t.lines.size()), sz.receiptRowHeight);
        // A missing template leaves doc default-constructed, so documents still gets one entry for
        // that skipped job. Every slip uses the ticket's copy count and the same file name.
        auto slip = [&](const char16_t* base, const QString& printer) {
            Document doc;
            // A slip meant for a printer of its own must not end up elsewhere unnoticed.
            const Job job{printer, !printer.isEmpty(), {}, t.copies, output, file};
            JobOutcome printed = printTemplate(printers, setup.folder, s(base), vars, data, job, growth, &doc);
            add(std::move(printed), std::move(doc));
        };
        if (sz.takeoutCustomerSlip)
            slip(TakeoutCustomerTemplate, sz.takeoutCustomerPrinter);
        // The finance slip has no printer of its own: the printer is empty and the flag is off.
        if (sz.takeoutFinanceSlip)
            slip(TakeoutFinanceTemplate, QString());
        if (sz.takeoutKitchenSlip)
            slip(TakeoutKitchenTemplate, sz.takeoutKitchenPrinter);
        return outcome;
    }

    // The built-in path prints nothing for any setting other than preview or direct.
    Output output;
    if (sz.printAfterOpening == PrintOutput::Preview)
        output = Output::Preview;
    else if (sz.printAfterOpening == PrintOutput::Direct)
        output = Output::Direct;
    else
        return outcome; // "不打印"
    // The takeout ticket is on a roll: the wide receipt widths take the 76 mm
    // ticket as they are (no note: they are right for the settled bill); any
    // other width without a layout takes the nearest one, with a note.
    QStringList widths;
    for (const TakeoutLayout& l : takeoutLayouts)
        widths << s(l.width);
    QString width = s(u"76");
    // A receipt width with no takeout layout (120 or 100) keeps 76 without a note. 76, 58 or an
    // unlisted width goes through nearestWidth over 76 and 58, with 76 as the fallback and a note
    // when the width changed. Example: "120" prints at 76 silently, while "80" prints at the
    // nearest with a note.
    if (!receiptWidths().contains(sz.receiptWidth) || takeoutLayout(sz.receiptWidth)) {
        QString note;
        width = nearestWidth(sz.receiptWidth, widths, s(u"76"), s(u"打印幅面"), &note);
        if (width != sz.receiptWidth)
            outcome.note(note);
    }
    Document doc = *takeoutDocument(t, width, setup);
    // The built-in ticket is one job with no printer named, carrying the ticket's copy count.
    JobOutcome printed = print(printers, doc, {QString(), false, s(u"外卖小票"), t.copies, output, file});
    add(std::move(printed), std::move(doc));
    return outcome;
}

} // namespace fd::print
