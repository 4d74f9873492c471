/*
 * Routes documents to printers and paints them. print() sends a direct job for an "escpos:" name
 * as ESC/POS bytes through the service's EscposLink; any other job goes to the installed printer
 * of that name or the default one, through the service's output(). Each job's JobOutcome collects
 * in an Outcome, which ranks results and builds the single operator message. paint() lays rows
 * into weighted columns, and the same routine draws on a QPrinter or an image and measures content
 * for fitPageHeight. The paper size is not set by paint(), so setUpPage must run on a QPrinter
 * first.
 */
#include "printer.h"
#include "common/paths.h"
#include "escpos.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

namespace fd::print {

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

// CRLF is replaced before lone CR; the other order would turn each CRLF into two line breaks.
QString cellText(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

// Left, and anything not listed, falls through to left alignment.
Qt::Alignment alignment(Align a)
{
    switch (a) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

// Lays the rows out on a device whose page is set up, painting them unless
// `measure` is set; returns the height the rows took in device pixels, or
// nothing when the painter cannot start. `newPage` starts the next page (null:
// the device is one long page).
std::optional<double> paint(const Document& doc, QPaintDevice& device, double dpi,
                            const std::function<void()>& newPage, bool measure = false)
{
    QPainter p;
    if (!p.begin(&device))
        return std::nullopt;
    p.setRenderHint(QPainter::Antialiasing);
    // For example 203 dpi gives about 7.99 pixels per millimetre, so a 2 mm margin is about 16
    // pixels.
    const double k = dpi / 25.4; // device pixels per millimetre
    const double left = doc.page.leftMm * k;
    const double right = (doc.page.widthMm - doc.page.rightMm) * k;
    const double top = doc.page.topMm * k;
    const double bottom = (doc.page.heightMm - doc.page.bottomMm) * k;
    // A floor of one pixel keeps cell widths positive when the margins eat the whole page.
    const double width = std::max(right - left, 1.0);
    QPen pen(Qt::black);
    pen.setWidthF(0.2 * k);
    p.setPen(pen);

    double y = top;
    double used = 0;
    for (const Row& row : doc.rows) {
        QFont font(doc.fontFamily);
        font.setPointSizeF(row.fontPt > 0 ? row.fontPt : doc.fontPt);
        font.setBold(row.bold);
        p.setFont(font);
        // One line of this font is the least height of any text row, even one whose cells are all
        // empty.
        const double lineHeight = QFontMetricsF(font, &device).height();

        double h = row.heightMm * k;
        std::vector<QRectF> rects;
        std::vector<QString> texts;
        if (row.kind == Row::Kind::Rule) {
            h = std::max(h, 1.5 * k);
        } else if (row.kind == Row::Kind::Text) {
            double total = 0;
            // Negative weights count as zero. If all weights are zero, the total becomes 1 so
            // every cell gets zero width and nothing divides by zero.
            for (const Cell& c : row.cells)
                total += std::max(c.weight, 0.0);
            if (total <= 0)
                total = 1;
            double x = left;
            for (const Cell& c : row.cells) {
                // Example: weights 5, 2, 3 on a 58 mm page with 2 mm margins (54 mm usable) give
                // cells of 27, 10.8 and 16.2 mm.
                const double w = width * std::max(c.weight, 0.0) / total;
                const QString t = cellText(c.text);
                // The nearly unbounded height lets the bounding rectangle report the full wrapped
                // height, so the row grows to fit its tallest cell.
                const QRectF need = p.boundingRect(QRectF(x, 0, w, 1e6), int(alignment(c.align)) | Qt::TextWordWrap, t);
                h = std::max({h, need.height(), lineHeight});
                rects.emplace_back(x, 0, w, 0);
                texts.push_back(t);
                x += w;
            }
        }
        // The height is counted before the measuring skip, so measuring and painting add up the
        // same row heights.
        used += h;
        if (measure)
            continue;
        // A row that overflows breaks to a new page only if something is already on this one; a
        // row taller than a page is painted from the top instead of breaking forever. Without
        // newPage everything runs down one long surface.
        if (newPage && y + h > bottom && y > top) {
            newPage();
            y = top;
        }
        if (row.kind == Row::Kind::Rule) {
            p.drawLine(QPointF(left, y + h / 2), QPointF(left + width, y + h / 2));
        } else if (row.kind == Row::Kind::Text) {
            for (size_t i = 0; i < rects.size(); ++i) {
                QRectF r = rects[i];
                r.setTop(y);
                r.setHeight(h);
                if (row.boxed)
                    p.drawRect(r);
                // Boxed cells are inset by half a millimetre each side so the text does not touch
                // the box lines.
                const QRectF inner = row.boxed ? r.adjusted(0.5 * k, 0, -0.5 * k, 0) : r;
                p.drawText(inner, int(alignment(row.cells[i].align)) | Qt::AlignVCenter | Qt::TextWordWrap, texts[i]);
            }
        }
        y += h;
    }
    // Painting that cannot be finished counts as failed even though the rows were drawn.
    if (!p.end())
        return std::nullopt;
    return used;
}

bool paintOn(const Document& doc, QPrinter& printer)
{
    return paint(doc, printer, printer.resolution(), [&printer] { printer.newPage(); }).has_value();
}

QString plural(const QStringList& names) { return names.join(u'、'); }

} // namespace

// A Missing job still counts as gone when it was printed on the fallback printer.
bool JobOutcome::went() const
{
    return result == Result::Printed || result == Result::Previewed || (result == Result::Missing && !printedOn.isEmpty());
}

void Outcome::note(const QString& text)
{
    // Empty notes are dropped and a repeated note is kept once, so merging steps never says the
    // same thing twice.
    if (!text.isEmpty() && !notes.contains(text))
        notes << text;
}

void Outcome::merge(const Outcome& other)
{
    jobs.insert(jobs.end(), other.jobs.begin(), other.jobs.end());
    for (const QString& n : other.notes)
        note(n);
}

// Ties keep the earlier result because only a strictly higher rank replaces it. Example: Printed,
// Missing, Printed gives Missing, and no jobs gives Skipped.
Result Outcome::overall() const
{
    auto rank = [](Result r) {
        switch (r) {
        case Result::NoPrinter:
        case Result::Failed:
            return 4;
        case Result::Missing:
            return 3;
        case Result::Printed:
        case Result::Previewed:
            return 2;
        case Result::Skipped:
            break;
        }
        return 1;
    };
    Result out = Result::Skipped;
    for (const JobOutcome& j : jobs)
        if (rank(j.result) > rank(out))
            out = j.result;
    return out;
}

int Outcome::wentCount() const
{
    return int(std::count_if(jobs.begin(), jobs.end(), [](const JobOutcome& j) { return j.went(); }));
}

QStringList Outcome::troubledPrinters() const
{
    QStringList out;
    for (const JobOutcome& j : jobs) {
        if (j.result != Result::Missing && j.result != Result::NoPrinter && j.result != Result::Failed)
            continue;
        // A job that asked for no printer is listed under the default printer's label, so several
        // such jobs appear once.
        const QString name = j.asked.isEmpty() ? s(u"默认打印机") : j.asked;
        if (!out.contains(name))
            out << name;
    }
    return out;
}

QString Outcome::message() const
{
    QStringList lines = notes;
    QStringList missing, failed, none;
    QStringList failures;
    // Each printer is listed once per kind. A failed printer keeps the reason of its first failing
    // job, so a later job failing otherwise adds nothing.
    for (const JobOutcome& j : jobs) {
        const QString name = j.asked.isEmpty() ? s(u"默认打印机") : j.asked;
        if (j.result == Result::Missing && !missing.contains(name))
            missing << name;
        else if (j.result == Result::NoPrinter && !none.contains(name))
            none << name;
        else if (j.result == Result::Failed && !failed.contains(name)) {
            failed << name;
            failures << name + s(u"（") + j.reason + s(u"）");
        }
    }
    if (!missing.isEmpty())
        lines << missingPrinterMessage(plural(missing));
    if (!none.isEmpty())
        lines << s(NoPrinterMessage) + s(u"，没有打印：") + plural(none);
    if (!failed.isEmpty())
        lines << s(u"打印失败：") + plural(failures);
    return lines.join(u'\n');
}

QString Printers::resolve(const QString& name) const
{
    // An empty or uninstalled name falls to the default, which is empty when the machine has no
    // printer.
    if (!name.isEmpty() && installed().contains(name))
        return name;
    return defaultPrinter();
}

JobOutcome print(Printers& printers, const Document& doc, const Job& job)
{
    JobOutcome o;
    o.job = job.name;
    o.asked = job.printer;
    const bool preview = job.output == Output::Preview;
    const bool escpos = isEscposName(job.printer);
    // A direct ESC/POS job never reaches the spooler or the default printer. Whether it is sent at
    // all, or refused while the printer is held or recently silent, is up to the link.
    if (escpos && !preview) {
        const QString error = printers.escpos.send(job.printer, renderEscpos(doc, {std::max(job.copies, 1), true, false}));
        o.result = error.isEmpty() ? Result::Printed : Result::Failed;
        o.reason = error;
        if (error.isEmpty())
            o.printedOn = job.printer;
        return o;
    }
    // Only a named, non-ESC/POS printer can be missing; an empty name means the default and is
    // never reported.
    const bool missing = !escpos && !job.printer.isEmpty() && !printers.installed().contains(job.printer);
    const QString target = escpos ? printers.defaultPrinter() : printers.resolve(job.printer);
    // A preview may go on without a target, since it needs no printer; only a direct print stops
    // here.
    if (!preview && target.isEmpty()) {
        o.result = Result::NoPrinter;
        o.reason = s(NoPrinterMessage);
        return o;
    }
    if (const QString error = printers.output(doc, job, target); !error.isEmpty()) {
        o.result = Result::Failed;
        o.reason = error;
        return o;
    }
    o.printedOn = target;
    // A fallback is reported only when the job asks for the warning; otherwise the job counts as
    // Printed on the default printer.
    if (missing && job.warnMissingPrinter) {
        o.result = Result::Missing;
        o.reason = missingPrinterMessage(job.printer);
    } else {
        o.result = preview ? Result::Previewed : Result::Printed;
    }
    return o;
}

JobOutcome openCashDrawer(Printers& printers, const QString& printer)
{
    JobOutcome o;
    o.job = s(u"打开钱箱");
    o.asked = printer;
    // Other printers return the untouched outcome: Skipped, with no reason.
    if (!isEscposName(printer))
        return o;
    o.reason = printers.escpos.send(printer, escposDrawerKick());
    o.result = o.reason.isEmpty() ? Result::Printed : Result::Failed;
    if (o.reason.isEmpty())
        o.printedOn = printer;
    return o;
}

QStringList printerChoices(const Printers& printers, const QStringList& inUse)
{
    QStringList out = printers.installed();
    // Order is kept: installed printers, then USB ESC/POS devices, then names in use; empty names
    // and repeats are dropped.
    for (const QStringList& more : {printers.usbEscpos(), inUse})
        for (const QString& name : more)
            if (!name.isEmpty() && !out.contains(name))
                out << name;
    return out;
}

QString missingPrinterMessage(const QString& name)
{
    return QStringLiteral("该打印机") + name + QStringLiteral("没有找到，请检查是否有该打印机，现在以默认打印机打印");
}

SystemPrinters::SystemPrinters(ProgramFolder folder, Previewer previewer)
    : folder_(std::move(folder)), previewer_(std::move(previewer))
{
}

QStringList SystemPrinters::installed() const { return QPrinterInfo::availablePrinterNames(); }

QString SystemPrinters::defaultPrinter() const
{
    const QString name = QPrinterInfo::defaultPrinterName();
    // With no default set, the first available printer is used. With none at all, value(0) gives
    // an empty name.
    return name.isEmpty() ? QPrinterInfo::availablePrinterNames().value(0) : name;
}

QString SystemPrinters::output(const Document& doc, const Job& job, const QString& target)
{
    if (job.output == Output::Preview) {
        // This reason makes print() record the preview as Failed.
        if (!previewer_)
            return s(u"不能打印预览");
        // The preview needs no printer; printing from it goes to the chosen one.
        QPrinter printer(QPrinter::HighResolution);
        // The dialog's "print to file" offers the document's own name (unique per
        // document) in the PDF folder, not the home folder. Named first: a file
        // name switches the printer to PDF, and the printer named after it takes
        // over with the file name kept for the dialog.
        const QString name = job.fileName.isEmpty() ? job.name : job.fileName;
        const QString pdf = QDir(folder_.pdfFolder()).filePath(name + QStringLiteral(".pdf"));
        printer.setOutputFileName(pdf);
        if (!target.isEmpty())
            printer.setPrinterName(target);
        printer.setDocName(name);
        printer.setCopyCount(std::max(job.copies, 1));
        if (!setUpPage(doc, printer))
            return s(u"打印机不支持该纸张大小");
        // The earlier timestamp lets a PDF be announced only if the dialog wrote it anew, or wrote
        // a file under another name.
        const QDateTime before = QFileInfo(pdf).lastModified();
        previewer_(printer, [&doc](QPrinter& p) {
            setUpPage(doc, p);
            paintOn(doc, p);
        });
        // Only a printer still set to PDF output after the dialog wrote a file; a real printer
        // chosen in the dialog leaves nothing to announce.
        const QString written = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
        if (!written.isEmpty() && QFileInfo::exists(written) &&
            (written != pdf || QFileInfo(written).lastModified() != before))
            announceSavedPdf(written);
        return {};
    }
    QPrinter printer(QPrinterInfo::printerInfo(target), QPrinter::HighResolution);
    // An unknown target gives an invalid printer, reported with the no-printer message.
    if (!printer.isValid())
        return s(NoPrinterMessage);
    printer.setDocName(job.name);
    printer.setCopyCount(std::max(job.copies, 1));
    if (!setUpPage(doc, printer))
        return s(u"打印机不支持该纸张大小");
    if (!paintOn(doc, printer))
        return s(u"打印机出错，没有打印");
    return {};
}

bool setUpPage(const Document& doc, QPrinter& printer)
{
    // ExactMatch keeps the roll width and length as given instead of snapping to the nearest
    // standard paper size; a zero height becomes 1 mm.
    const QPageSize size(QSizeF(doc.page.widthMm, std::max(doc.page.heightMm, 1.0)), QPageSize::Millimeter,
                         QString(), QPageSize::ExactMatch);
    // Full-page mode: the printer's own least margins do not refuse the layout
    // (a refused layout left the printer on its default paper); the document's
    // margins are painted by the layout itself.
    QPageLayout layout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    printer.setFullPage(true);
    if (!printer.setPageLayout(layout))
        return false;
    // A printer may accept a layout but hold a different paper, so the size it really took is
    // compared with half a millimetre of tolerance.
    const QSizeF got = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    return std::abs(got.width() - size.size(QPageSize::Millimeter).width()) < 0.5 &&
           std::abs(got.height() - size.size(QPageSize::Millimeter).height()) < 0.5;
}

// The page is set up before painting because paint() reads the page size only from the document,
// not from the printer.
bool render(const Document& doc, QPrinter& printer) { return setUpPage(doc, printer) && paintOn(doc, printer); }

QImage renderImage(const Document& doc, double dpi)
{
    const double k = dpi / 25.4;
    // Example: 58 mm at 203 dpi is ceil(463.5) = 464 pixels wide; 203 dpi sets about 7992 dots per
    // metre.
    QImage image(int(std::ceil(doc.page.widthMm * k)), int(std::ceil(doc.page.heightMm * k)), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dpi / 0.0254));
    image.setDotsPerMeterY(int(dpi / 0.0254));
    image.fill(Qt::white);
    // With no page break callback, rows past the image's height are clipped.
    paint(doc, image, dpi, {});
    return image;
}

bool printToPdf(const Document& doc, const QString& file)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return render(doc, printer);
}

QString documentFileName(const QString& stem, const QDateTime& at)
{
    // Each run of path characters, quotes, wildcards or whitespace becomes one underscore, so "A/B
    // 1" gives "A_B_1-" followed by the timestamp.
    static const QRegularExpression unsafe(QStringLiteral(R"([\\/:*?"<>|\s]+)"));
    QString name = stem;
    name.replace(unsafe, QStringLiteral("_"));
    return name + u'-' + at.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

double contentHeightMm(const Document& doc)
{
    // Measured at a printer's resolution so that the font metrics match the print.
    constexpr double dpi = 600;
    // The probe's height does not matter: measuring paints nothing and never breaks pages, so only
    // its width, which drives wrapping, counts.
    QImage probe(int(std::ceil(std::max(doc.page.widthMm, 1.0) * dpi / 25.4)), 16, QImage::Format_RGB32);
    probe.setDotsPerMeterX(int(dpi / 0.0254));
    probe.setDotsPerMeterY(int(dpi / 0.0254));
    const auto used = paint(doc, probe, dpi, {}, true);
    // Pixels are turned back into millimetres; a painter that cannot start gives 0.
    return used ? *used * 25.4 / dpi : 0;
}

double textWidthMm(const Document& doc, const QString& text, double fontPt)
{
    // The resolution of contentHeightMm, so that both measure alike.
    constexpr double dpi = 600;
    QImage probe(16, 16, QImage::Format_RGB32);
    probe.setDotsPerMeterX(int(dpi / 0.0254));
    probe.setDotsPerMeterY(int(dpi / 0.0254));
    QFont font(doc.fontFamily);
    font.setPointSizeF(fontPt > 0 ? fontPt : doc.fontPt);
    return QFontMetricsF(font, &probe).horizontalAdvance(cellText(text)) * 25.4 / dpi;
}

void fitPageHeight(Document& doc)
{
    // A little slack: printers round font metrics differently from the probe.
    constexpr double slackMm = 2;
    // Example: 2 mm top and bottom margins and 40 mm of rows need 2 + 40 + 2 + 2 = 46 mm.
    const double need = doc.page.topMm + contentHeightMm(doc) + doc.page.bottomMm + slackMm;
    doc.page.heightMm = std::max(doc.page.heightMm, need);
}

Capture::Capture(QStringList installed) : printers(std::move(installed)) {}

QString Capture::output(const Document& doc, const Job& job, const QString& printer)
{
    // The failing list is checked against the printer the job resolved to, so a missing name that
    // fell back fails only if the default is listed.
    if (failing.contains(printer))
        return s(u"打印机出错，没有打印");
    PrintedDocument d;
    d.printer = printer;
    d.jobName = job.name;
    d.fileName = job.fileName;
    // Copies are recorded as the job asked, without the raise to one that the system printers
    // apply.
    d.copies = job.copies;
    d.preview = job.output == Output::Preview;
    d.page = doc.page;
    d.rows = doc.textRows();
    d.document = doc;
    documents.push_back(std::move(d));
    return {};
}

} // namespace fd::print
