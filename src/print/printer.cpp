#include "printer.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

namespace fd::print {

namespace {

Capture*& activeCapture()
{
    static Capture* c = nullptr;
    return c;
}

MessageHandler& messageHandler()
{
    static MessageHandler h;
    return h;
}

QString cellText(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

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

void setupPage(const Document& doc, QPrinter& printer)
{
    printer.setFullPage(true);
    const QPageSize size(QSizeF(doc.page.widthMm, std::max(doc.page.heightMm, 1.0)), QPageSize::Millimeter,
                         QString(), QPageSize::ExactMatch);
    printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
}

// Paints on a device whose page is set up; false when the painter cannot start.
// `newPage` starts the next page (null: the device is one long page).
bool paint(const Document& doc, QPaintDevice& device, double dpi, const std::function<void()>& newPage)
{
    QPainter p;
    if (!p.begin(&device))
        return false;
    p.setRenderHint(QPainter::Antialiasing);
    const double k = dpi / 25.4; // device pixels per millimetre
    const double left = doc.page.leftMm * k;
    const double right = (doc.page.widthMm - doc.page.rightMm) * k;
    const double top = doc.page.topMm * k;
    const double bottom = (doc.page.heightMm - doc.page.bottomMm) * k;
    const double width = std::max(right - left, 1.0);
    QPen pen(Qt::black);
    pen.setWidthF(0.2 * k);
    p.setPen(pen);

    double y = top;
    for (const Row& row : doc.rows) {
        QFont font(doc.fontFamily);
        font.setPointSizeF(row.fontPt > 0 ? row.fontPt : doc.fontPt);
        font.setBold(row.bold);
        p.setFont(font);
        const double lineHeight = QFontMetricsF(font, &device).height();

        double h = row.heightMm * k;
        std::vector<QRectF> rects;
        std::vector<QString> texts;
        if (row.kind == Row::Kind::Rule) {
            h = std::max(h, 1.5 * k);
        } else if (row.kind == Row::Kind::Text) {
            double total = 0;
            for (const Cell& c : row.cells)
                total += std::max(c.weight, 0.0);
            if (total <= 0)
                total = 1;
            double x = left;
            for (const Cell& c : row.cells) {
                const double w = width * std::max(c.weight, 0.0) / total;
                const QString t = cellText(c.text);
                const QRectF need = p.boundingRect(QRectF(x, 0, w, 1e6), int(alignment(c.align)) | Qt::TextWordWrap, t);
                h = std::max({h, need.height(), lineHeight});
                rects.emplace_back(x, 0, w, 0);
                texts.push_back(t);
                x += w;
            }
        }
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
                const QRectF inner = row.boxed ? r.adjusted(0.5 * k, 0, -0.5 * k, 0) : r;
                p.drawText(inner, int(alignment(row.cells[i].align)) | Qt::AlignVCenter | Qt::TextWordWrap, texts[i]);
            }
        }
        y += h;
    }
    return p.end();
}

bool paint(const Document& doc, QPrinter& printer)
{
    return paint(doc, printer, printer.resolution(), [&printer] { printer.newPage(); });
}

void record(Capture& c, const Document& doc, const Job& job, const QString& printer)
{
    PrintedDocument d;
    d.printer = printer;
    d.jobName = job.name;
    d.copies = job.copies;
    d.preview = job.output == Output::Preview;
    d.page = doc.page;
    d.rows = doc.textRows();
    c.documents.push_back(std::move(d));
}

} // namespace

Capture::Capture(QStringList installed) : printers(std::move(installed)), previous_(activeCapture())
{
    activeCapture() = this;
}

Capture::~Capture() { activeCapture() = previous_; }

Capture* Capture::active() { return activeCapture(); }

void setMessageHandler(MessageHandler handler) { messageHandler() = std::move(handler); }

void report(const QString& text)
{
    if (Capture* c = Capture::active()) {
        c->messages << text;
        return;
    }
    if (messageHandler()) {
        messageHandler()(text);
        return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMessageBox::information(nullptr, QApplication::applicationDisplayName(), text);
    else
        qWarning("%s", qPrintable(text));
}

QString missingPrinterMessage(const QString& name)
{
    return QStringLiteral("该打印机") + name + QStringLiteral("没有找到，请检查是否有该打印机，现在以默认打印机打印");
}

QStringList installedPrinters()
{
    if (Capture* c = Capture::active())
        return c->printers;
    return QPrinterInfo::availablePrinterNames();
}

QString defaultPrinter()
{
    if (Capture* c = Capture::active())
        return c->printers.value(0);
    const QString name = QPrinterInfo::defaultPrinterName();
    return name.isEmpty() ? QPrinterInfo::availablePrinterNames().value(0) : name;
}

QString resolvePrinter(const QString& name)
{
    if (!name.isEmpty() && installedPrinters().contains(name))
        return name;
    return defaultPrinter();
}

bool render(const Document& doc, QPrinter& printer)
{
    setupPage(doc, printer);
    return paint(doc, printer);
}

QImage renderImage(const Document& doc, double dpi)
{
    const double k = dpi / 25.4;
    QImage image(int(std::ceil(doc.page.widthMm * k)), int(std::ceil(doc.page.heightMm * k)), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dpi / 0.0254));
    image.setDotsPerMeterY(int(dpi / 0.0254));
    image.fill(Qt::white);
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

Result print(const Document& doc, const Job& job)
{
    if (!job.printer.isEmpty() && !installedPrinters().contains(job.printer) && job.warnMissingPrinter)
        report(missingPrinterMessage(job.printer));
    const QString target = resolvePrinter(job.printer);
    const bool preview = job.output == Output::Preview;

    if (!preview && target.isEmpty()) {
        report(QString::fromUtf16(NoPrinterMessage));
        return Result::NoPrinter;
    }
    if (Capture* c = Capture::active()) {
        record(*c, doc, job, target);
        return preview ? Result::Previewed : Result::Printed;
    }

    if (preview) {
        // The preview needs no printer; printing from it goes to the chosen one.
        QPrinter printer(QPrinter::HighResolution);
        if (!target.isEmpty())
            printer.setPrinterName(target);
        printer.setDocName(job.name);
        printer.setCopyCount(std::max(job.copies, 1));
        setupPage(doc, printer);
        QPrintPreviewDialog dialog(&printer);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&doc](QPrinter* p) { paint(doc, *p); });
        dialog.exec();
        return Result::Previewed;
    }

    QPrinter printer(QPrinterInfo::printerInfo(target), QPrinter::HighResolution);
    printer.setDocName(job.name);
    printer.setCopyCount(std::max(job.copies, 1));
    if (!render(doc, printer)) {
        report(QString::fromUtf16(NoPrinterMessage));
        return Result::Failed;
    }
    return Result::Printed;
}

} // namespace fd::print
