/*
 * Stores kitchen tickets that did not print in the local table 未打印单据, with the laid-out document
 * kept as JSON. It lists them, prints them again and deletes each one that went out, or saves one
 * as PDF. For ESC/POS printers, printKeptFirst and printKeptTickets keep a printer's old tickets
 * ahead of new ones by holding and releasing it.
 */
#include "unprinted.h"

#include "data/database.h"

#include <algorithm>

namespace fd::printing {

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

UnprintedTicket readTicket(const Sql& q)
{
    UnprintedTicket t;
    t.id = q.integer(s(u"编号"));
    t.printer = q.text(s(u"打印机"));
    t.kind = q.text(s(u"类型"));
    t.jobName = q.text(s(u"单据名称"));
    t.at = q.dateTime(s(u"时间"));
    t.tableNo = q.text(s(u"手牌号"));
    t.reason = q.text(s(u"原因"));
    // A row whose JSON cannot be read keeps an empty document, and that empty document is the mark
    // of a damaged ticket everywhere below.
    if (auto doc = print::Document::fromJson(q.text(s(u"内容"))))
        t.document = std::move(*doc);
    else
        t.reason = s(u"内容已损坏");
    return t;
}

std::optional<UnprintedTicket> findTicket(Db& local, qlonglong id)
{
    Sql q(local, s(u"select * from 未打印单据 where 编号=:编号"));
    q.bind(s(u"编号"), id).exec();
    if (!q.next())
        return std::nullopt;
    return readTicket(q);
}

Refusal gone() { return refuse(Refusal::Code::NotFound, s(u"该单据已不存在")); }
Refusal damaged() { return refuse(Refusal::Code::Conflict, s(u"该单据内容已损坏，不能打印")); }

} // namespace

qlonglong keepUnprinted(Db& local, const UnprintedTicket& t)
{
    Sql q(local, s(u"insert into 未打印单据 (打印机,类型,单据名称,时间,手牌号,原因,内容) "
                   u"values (:打印机,:类型,:单据名称,:时间,:手牌号,:原因,:内容)"));
    q.bind(s(u"打印机"), t.printer)
        .bind(s(u"类型"), t.kind)
        .bind(s(u"单据名称"), t.jobName)
        .bind(s(u"时间"), t.at)
        .bind(s(u"手牌号"), t.tableNo)
        .bind(s(u"原因"), t.reason)
        .bind(s(u"内容"), t.document.toJson())
        .exec();
    // The 编号 the database gave the new row; the ticket's own id is not stored.
    return q.lastInsertId().toLongLong();
}

int keepFailedJobs(Db& local, const print::Outcome& outcome, const print::Document& doc, const QString& kind,
                   const QString& tableNo, const QDateTime& at)
{
    int kept = 0;
    for (const print::JobOutcome& j : outcome.jobs) {
        // Only Missing, NoPrinter and Failed jobs are kept; every other result counts as gone out.
        if (j.result != print::Result::Missing && j.result != print::Result::NoPrinter &&
            j.result != print::Result::Failed)
            continue;
        // The id 0 stands for a new row; keepUnprinted assigns the real one.
        keepUnprinted(local, {0, j.asked, kind, j.job, at, tableNo, j.reason, doc});
        ++kept;
    }
    return kept;
}

std::vector<UnprintedTicket> unprintedTickets(Db& local)
{
    // Ordered by time and then by 编号, so tickets with the same time keep the order they were kept
    // in.
    Sql q(local, s(u"select * from 未打印单据 order by 时间, 编号"));
    q.exec();
    std::vector<UnprintedTicket> out;
    while (q.next())
        out.push_back(readTicket(q));
    return out;
}

bool deleteUnprinted(Db& local, qlonglong id)
{
    return local.exec(s(u"delete from 未打印单据 where 编号=:编号"), {{s(u"编号"), id}}) == 1;
}

QStringList keptEscposPrinters(Db& local)
{
    QStringList out;
    // The first occurrence fixes a printer's place, so the printer with the oldest ticket comes
    // first.
    for (const UnprintedTicket& t : unprintedTickets(local))
        if (print::EscposTarget::parse(t.printer) && !out.contains(t.printer))
            out << t.printer;
    return out;
}

int printKeptTickets(Db& local, print::Printers& printers, const QString& printer)
{
    int went = 0;
    for (const UnprintedTicket& t : unprintedTickets(local)) {
        if (t.printer != printer)
            continue;
        if (t.document.rows.empty())
            continue; // unreadable: left for the operator to see and delete
        const print::Job job{printer, true, t.jobName, 1, print::Output::Direct, {}};
        // Stopping at the first failure keeps the later tickets behind it in order.
        if (print::print(printers, t.document, job).result != print::Result::Printed)
            break;
        // Removed at once: a ticket that went is never printed again.
        if (deleteUnprinted(local, t.id))
            ++went;
    }
    return went;
}

bool printKeptFirst(Db& local, print::Printers& printers, const QString& printer)
{
    // A printer name that is not ESC/POS is never held, so the new ticket goes straight on.
    if (!print::EscposTarget::parse(printer))
        return true;
    // Held only while its kept tickets wait: try them now.
    printers.escpos.release(printer);
    printKeptTickets(local, printers, printer);
    // Read again, so the check sees what is actually left after the reprint.
    const auto tickets = unprintedTickets(local);
    const bool waiting = std::any_of(tickets.begin(), tickets.end(), [&](const UnprintedTicket& t) {
        return t.printer == printer && !t.document.rows.empty();
    });
    // Damaged tickets are not counted as waiting, so they never hold the printer.
    if (waiting)
        printers.escpos.hold(printer);
    return !waiting;
}

QString printingMessage(const print::Outcome& outcome, int kept)
{
    QStringList lines;
    if (const QString m = outcome.message(); !m.isEmpty())
        lines << m;
    if (kept > 0)
        lines << s(KeptMessage);
    return lines.join(u'\n');
}

Result<Reprinted> reprintUnprinted(Db& local, print::Printers& printers, qlonglong id, const QString& printer)
{
    const auto t = findTicket(local, id);
    if (!t)
        return gone();
    if (t->document.rows.empty())
        return damaged();
    Reprinted r;
    print::Job job{printer, true, t->jobName, 1, print::Output::Direct, {}};
    // The printer service forgets this printer first, so a reprint by hand is sent even if it just
    // failed.
    printers.escpos.forget(printer); // asked for by hand: tried now, even if it just did not answer
    r.printing.add(print::print(printers, t->document, job));
    // A partial success (any job not Printed) keeps the ticket in the list.
    if (r.printing.overall() == print::Result::Printed)
        r.removed = deleteUnprinted(local, id);
    return r;
}

Result<Reprinted> saveUnprintedAsPdf(Db& local, qlonglong id, const QString& file)
{
    const auto t = findTicket(local, id);
    if (!t)
        return gone();
    if (t->document.rows.empty())
        return damaged();
    if (!print::printToPdf(t->document, file))
        return refuse(Refusal::Code::Invalid, s(u"不能写入文件：") + file);
    Reprinted r;
    r.removed = deleteUnprinted(local, id);
    return r;
}

QString unprintedPdfName(const UnprintedTicket& t)
{
    // The 编号 in the name keeps two tickets of the same kind, table and time apart.
    return print::documentFileName(t.kind + u'-' + t.tableNo + u'-' + QString::number(t.id), t.at) +
           QStringLiteral(".pdf");
}

} // namespace fd::printing
