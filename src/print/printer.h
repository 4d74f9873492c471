#pragma once
// Printer output: a document goes to an installed printer chosen by name, to the
// print preview, or to a PDF file. A capture sink can take the place of the
// printers so that tests see what would have been printed.
#include "document.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QPrinter;

namespace fd::print {

enum class Output { Direct, Preview };

struct Job {
    QString printer;                  // empty: the default printer
    bool warnMissingPrinter = false;  // tell the operator when the name is not installed
    QString name;                     // the print job's name in the spooler
    int copies = 1;
    Output output = Output::Direct;
};

enum class Result {
    Printed,    // sent to the printer (or recorded by the capture sink)
    Previewed,  // shown in the preview (or recorded)
    NoPrinter,  // direct print with no printer on the machine; reported
    Failed,     // the printer refused the job; reported
    Skipped,    // nothing to print (no layout for the settings, a missing template)
};

// Prints the document. A printer name that is not installed falls back to the
// default printer ("该打印机…没有找到…" when warnMissingPrinter). With no printer at
// all a direct print reports "没有找到打印机" and returns; it never hangs.
Result print(const Document& doc, const Job& job);

// Renders the document onto a printer (or PDF printer) that is set up already;
// also used by the preview. Sets the page size of the document.
bool render(const Document& doc, QPrinter& printer);

// The first page as an image at `dpi` (content past the page is cut off).
QImage renderImage(const Document& doc, double dpi = 203);

// Writes the document as a PDF file; false when the file cannot be written.
bool printToPdf(const Document& doc, const QString& file);

// The installed printers and the default one, as print() sees them (the capture
// sink's list while it is on).
QStringList installedPrinters();
QString defaultPrinter();
// The printer a job for `name` goes to: the name itself when installed, else the
// default printer (empty when there is none).
QString resolvePrinter(const QString& name);

// The message shown when a printer name is not installed.
QString missingPrinterMessage(const QString& name);
inline constexpr char16_t NoPrinterMessage[] = u"没有找到打印机";

// Where the printing layer's messages go; by default a plain message box. The
// capture sink records them instead while it is on.
using MessageHandler = std::function<void(const QString& text)>;
void setMessageHandler(MessageHandler handler);
void report(const QString& text);

// One printed document as the capture sink records it.
struct PrintedDocument {
    QString printer; // the printer it went to (empty: preview without a printer)
    QString jobName;
    int copies = 1;
    bool preview = false;
    PageSetup page;
    QStringList rows; // Document::textRows()
};

// While an instance exists every print() is recorded here instead of printed, and
// messages are recorded instead of shown. It pretends that `printers` are
// installed, the first being the default (an empty list: no printer at all).
class Capture {
public:
    explicit Capture(QStringList printers = {QStringLiteral("默认打印机")});
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    static Capture* active();

    QStringList printers;
    std::vector<PrintedDocument> documents;
    QStringList messages;

private:
    Capture* previous_;
};

} // namespace fd::print
