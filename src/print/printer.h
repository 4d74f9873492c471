#pragma once
// Printer output: a document goes to a printer chosen by name, to the print
// preview, or to a PDF file, through a printer service: the system's printers
// (made by the application) or the capture sink (made by tests). Nothing here
// shows a message; every print returns what became of it, and the caller says
// it once.
#include "document.h"
#include "escposlink.h"
#include "common/paths.h"

#include <QDateTime>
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
    bool warnMissingPrinter = false;  // a printer name that is not installed is a problem to report
    QString name;                     // the print job's name in the spooler
    int copies = 1;
    Output output = Output::Direct;
    QString fileName;                 // default name of a PDF saved from the preview; empty: `name`
};

// What became of one print job.
enum class Result {
    Printed,    // sent to the printer asked for (or recorded by the capture sink)
    Previewed,  // shown in the preview (or recorded)
    Missing,    // the printer asked for is not installed; sent to the default printer instead
    NoPrinter,  // direct print with no printer on the machine: nothing printed
    Failed,     // the printer refused the job: nothing printed
    Skipped,    // nothing to print (no copies, "不打印", a missing template)
};

struct JobOutcome {
    QString job;       // the job's name
    QString asked;     // the printer asked for (empty: the default)
    QString printedOn; // the printer it went to (empty: none)
    Result result = Result::Skipped;
    QString reason;    // Missing, NoPrinter, Failed: why, in the operator's words

    // Did paper come out (or the preview open), on whichever printer?
    bool went() const;
};

// Everything one step printed: each job, and notes said once (a width setting
// replaced by the nearest built-in layout).
struct Outcome {
    std::vector<JobOutcome> jobs;
    QStringList notes;

    void add(JobOutcome job) { jobs.push_back(std::move(job)); }
    void note(const QString& text);
    void merge(const Outcome& other);

    // One word for the whole step: a failure wins, then a missing printer, then
    // something printed or previewed; Skipped when nothing was tried.
    Result overall() const;
    int wentCount() const;
    // The printers that did not get their job (missing, failed, none at all), each once.
    QStringList troubledPrinters() const;
    // The one message for the operator; empty when everything went as asked.
    QString message() const;
};

// The printers a job can go to.
class Printers {
public:
    virtual ~Printers() = default;
    virtual QStringList installed() const = 0;
    virtual QString defaultPrinter() const = 0;
    // The ESC/POS printers plugged in by USB ("escpos:/dev/usb/lp0").
    virtual QStringList usbEscpos() const { return escposDevices(); }
    // The printer a job for `name` goes to: the name itself when installed, else
    // the default printer (empty when there is none).
    QString resolve(const QString& name) const;

    // The ESC/POS printers named "escpos:..." (they are not installed: a job
    // for one goes straight to it, never to the default printer).
    EscposLink escpos;

    // Told the file whenever a document was saved as PDF (from the preview's
    // print dialog, or a kept ticket saved by hand); the application names it
    // in the main window's status bar. Null: nobody is told.
    std::function<void(const QString& file)> savedPdf;
    void announceSavedPdf(const QString& file) const
    {
        if (savedPdf)
            savedPdf(file);
    }

protected:
    friend JobOutcome print(Printers&, const Document&, const Job&);
    // Puts the document out on `printer` (empty: a preview with no printer).
    // Returns the reason when it failed, an empty text when it went.
    virtual QString output(const Document& doc, const Job& job, const QString& printer) = 0;
};

// Prints the document. A printer name that is not installed falls back to the
// default printer (Missing when the job warns about it). A direct print with
// no printer at all returns NoPrinter; it never hangs. A direct print for an
// ESC/POS printer goes to it as ESC/POS, each copy cut off; one that does not
// answer is Failed ("打印机<name>没有响应"). Its preview is the default printer's.
JobOutcome print(Printers& printers, const Document& doc, const Job& job);

// Opens the cash drawer wired to an ESC/POS printer. Skipped for a printer of
// another kind (its drawer cannot be reached); Failed when it does not answer.
JobOutcome openCashDrawer(Printers& printers, const QString& printer);

// What an operator can choose as a printer: the installed printers, then the
// ESC/POS printers plugged in by USB, then `inUse` names (printers already
// chosen somewhere, a network ESC/POS printer among them) not listed yet.
QStringList printerChoices(const Printers& printers, const QStringList& inUse = {});

// The machine's printers through QPrinter. The preview is a window, so the
// application hands over how to show it; without one a preview is Skipped. The
// preview's printer is the one asked for (the dialog offers the machine's
// printers), with "print to file" writing into the PDF folder under the
// program folder; a PDF written from the preview is announced.
class SystemPrinters : public Printers {
public:
    // Shows a preview of `printer` (set up for the document already); `paint`
    // draws the document on whatever printer the preview asks it to.
    using Previewer = std::function<void(QPrinter& printer, const std::function<void(QPrinter&)>& paint)>;
    explicit SystemPrinters(ProgramFolder folder, Previewer previewer = {});
    QStringList installed() const override;
    QString defaultPrinter() const override;

protected:
    QString output(const Document& doc, const Job& job, const QString& printer) override;

private:
    ProgramFolder folder_;
    Previewer previewer_;
};

// Sets the printer (a PDF printer too) up for the document: the document's own
// paper width and height, the whole sheet addressable, whatever paper the printer
// had before. The preview and the direct print use this alike. False when the
// printer does not take that page.
bool setUpPage(const Document& doc, QPrinter& printer);
// Sets up the page and paints the document; false when the printer refused.
bool render(const Document& doc, QPrinter& printer);

// The first page as an image at `dpi` (content past the page is cut off).
QImage renderImage(const Document& doc, double dpi = 203);

// Writes the document as a PDF file; false when the file cannot be written.
bool printToPdf(const Document& doc, const QString& file);

// A name for one document's file that does not overwrite another's:
// "<stem>-yyyyMMdd-HHmmss" (the stem names the document, e.g. its bill number),
// with characters a file name cannot hold replaced. No extension.
QString documentFileName(const QString& stem, const QDateTime& at);

// The height the rows take when painted, wrapped cells included (millimetres,
// margins not counted).
double contentHeightMm(const Document& doc);
// The width `text` takes on one line in the document's font at `fontPt` (0:
// the document's size), millimetres, measured as the rows are painted.
double textWidthMm(const Document& doc, const QString& text, double fontPt = 0);
// Makes the page tall enough for its rows, so that wrapped rows never push the
// end of a one-page ticket onto a second page. Never makes it shorter.
void fitPageHeight(Document& doc);

// The message for a printer name that is not installed (its job went to the
// default printer).
QString missingPrinterMessage(const QString& name);
inline constexpr char16_t NoPrinterMessage[] = u"没有找到打印机";

// One printed document as the capture sink records it.
struct PrintedDocument {
    QString printer; // the printer it went to (empty: preview without a printer)
    QString jobName;
    QString fileName;
    int copies = 1;
    bool preview = false;
    PageSetup page;
    QStringList rows; // Document::textRows()
    Document document;
};

// A printer service that records instead of printing. It pretends that
// `printers` are installed, the first being the default (an empty list: no
// printer at all); a job for a printer in `failing` fails.
class Capture : public Printers {
public:
    explicit Capture(QStringList printers = {QStringLiteral("默认打印机")});
    QStringList installed() const override { return printers; }
    QString defaultPrinter() const override { return printers.value(0); }
    QStringList usbEscpos() const override { return usbPrinters; }

    QStringList printers;
    QStringList usbPrinters; // the ESC/POS printers it pretends are plugged in
    QStringList failing;
    std::vector<PrintedDocument> documents;

protected:
    QString output(const Document& doc, const Job& job, const QString& printer) override;
};

} // namespace fd::print
