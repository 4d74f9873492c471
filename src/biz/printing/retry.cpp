/*
 * Retries kept ESC/POS tickets in the background. The timer calls check, which lists the printers
 * with kept tickets and probes them on a worker thread. The answers come back queued to this
 * object's thread, where answered prints the kept tickets of each printer that answered. probing_
 * keeps one probe at a time.
 */
#include "retry.h"

#include "biz/session.h"
#include "data/database.h"
#include "print/escposlink.h"
#include "print/printer.h"
#include "unprinted.h"

namespace fd::printing {

KeptTicketRetry::KeptTicketRetry(Session& session, QObject* parent) : QObject(parent), session_(session)
{
    connect(&timer_, &QTimer::timeout, this, &KeptTicketRetry::check);
}

KeptTicketRetry::~KeptTicketRetry()
{
    // A probe under way ends within its time-out; its answer is dropped with us.
    if (probe_.joinable())
        probe_.join();
}

void KeptTicketRetry::start(std::chrono::milliseconds every) { timer_.start(every); }

void KeptTicketRetry::check()
{
    Db* local = session_.printing.keepStore;
    if (probing_ || !local)
        return;
    QStringList printers;
    try {
        // On a store error the list stays empty, and the check ends as if nothing were kept.
        printers = keptEscposPrinters(*local);
    } catch (const DbError&) {
        // The local store is unreadable now; the next check tries again.
    }
    if (printers.isEmpty()) {
        emit checked();
        return;
    }
    probing_ = true;
    // The previous probe has already posted its answer; the join only waits for its thread to end
    // before it is replaced.
    if (probe_.joinable())
        probe_.join();
    const int timeoutMs = session_.printers().escpos.timeoutMs;
    // Names and time-out are copied in, so the thread never reads the session.
    probe_ = std::thread([this, printers, timeoutMs] {
        QStringList up;
        for (const QString& name : printers)
            if (print::escposAnswers(name, timeoutMs))
                up << name;
        QMetaObject::invokeMethod(this, [this, up] { answered(up); }, Qt::QueuedConnection);
    });
}

void KeptTicketRetry::answered(const QStringList& up)
{
    probing_ = false;
    int went = 0;
    Db* local = session_.printing.keepStore;
    print::Printers& printers = session_.printers();
    for (const QString& name : up) {
        // Cleared the same way as a reprint by hand, so the printer that just answered is tried at
        // once.
        printers.escpos.forget(name);
        try {
            if (local)
                went += printKeptTickets(*local, printers, name);
        } catch (const DbError&) {
            // A store error stops the remaining printers until the next check.
            break;
        }
    }
    if (went > 0)
        emit printed(went);
    emit checked();
}

} // namespace fd::printing
