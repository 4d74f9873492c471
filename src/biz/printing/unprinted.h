#pragma once
// Kitchen tickets that did not reach their printer (not installed, failed, no
// printer at all) are kept in the workstation's local database, listed, printed
// again on any printer or saved as PDF, and deleted. They are kept exactly as
// they were laid out, so a reprint shows the order's original time.
#include "common/result.h"
#include "print/document.h"
#include "print/printer.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace fd {
class Db;
}

namespace fd::printing {

// The window's caption, and what the operator is told when tickets were kept.
inline constexpr char16_t UnprintedCaption[] = u"未打印单据";
inline constexpr char16_t KeptMessage[] = u"没有打印到后厨的单据已保存，请在“未打印单据”中重新打印";

struct UnprintedTicket {
    qlonglong id = 0;      // 编号
    QString printer;       // 打印机: the printer it was meant for (empty: the default)
    QString kind;          // 类型: "点菜", "退菜", "催菜", ...
    QString jobName;       // 单据名称
    QDateTime at;          // 时间: when it should have printed
    QString tableNo;       // 手牌号: the order it belongs to
    QString reason;        // 原因: why it did not print
    print::Document document; // 内容
};

// Keeps one ticket; returns its 编号.
qlonglong keepUnprinted(Db& local, const UnprintedTicket& ticket);

// Keeps every job of `outcome` that did not reach its printer, the document
// being `doc`. Returns how many were kept.
int keepFailedJobs(Db& local, const print::Outcome& outcome, const print::Document& doc, const QString& kind,
                   const QString& tableNo, const QDateTime& at);

// The kept tickets, oldest first. A stored row whose content cannot be read is
// listed with an empty document and the reason "内容已损坏".
std::vector<UnprintedTicket> unprintedTickets(Db& local);

struct Reprinted {
    print::Outcome printing;
    bool removed = false; // it went out and is no longer kept
};

// Prints a kept ticket on `printer` (empty: the default printer). It is removed
// from the list only when it went out on the printer asked for. Refused (nothing
// printed) for a ticket that is gone or whose content cannot be read.
Result<Reprinted> reprintUnprinted(Db& local, print::Printers& printers, qlonglong id, const QString& printer);

// Saves a kept ticket as a PDF file; removed from the list when the file is written.
Result<Reprinted> saveUnprintedAsPdf(Db& local, qlonglong id, const QString& file);

// The default PDF name of a kept ticket: its name, table and time, unique per ticket.
QString unprintedPdfName(const UnprintedTicket& ticket);

// Deletes a kept ticket; false when it was gone already.
bool deleteUnprinted(Db& local, qlonglong id);

// The ESC/POS printers that have kept tickets, each once, the one with the
// oldest ticket first. Only they are retried by themselves: a spooler keeps
// its own queue, and a ticket kept for a missing spooler printer has printed
// on the default one already.
QStringList keptEscposPrinters(Db& local);

// Prints the kept tickets of `printer` again, oldest first, each removed as
// soon as it went; stops at the first that does not go, so the rest keep their
// order for the next time. Returns how many went.
int printKeptTickets(Db& local, print::Printers& printers, const QString& printer);

// Before a new ticket goes to the ESC/POS printer `printer`: the tickets kept
// for it print first, oldest first, each once. True when none is left waiting;
// when one did not go, the printer is held (nothing is sent to it until the
// kept tickets went), so the new ticket fails at once and is kept behind them.
// A spooler printer's kept tickets wait for the operator: true at once.
bool printKeptFirst(Db& local, print::Printers& printers, const QString& printer);

// The one message about a step's printing: what went wrong, naming the
// printers, and where the tickets that were kept are. Empty when all went.
QString printingMessage(const print::Outcome& outcome, int kept);

} // namespace fd::printing
