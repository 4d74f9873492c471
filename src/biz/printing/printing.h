#pragma once
// The venue and print switches of a session as the printing layer takes them,
// and what every step that prints does alike with the session's services. The
// printer service and the store of kept tickets are the session's own
// (Session::printing).
#include "common/money.h"
#include "print/context.h"
#include "print/printer.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace fd {
class Db;
class Session;
}

namespace fd::printing {

// The venue and print switches of the session.
print::Setup setupFrom(const Session& session);

// Before a new ticket goes to `printer`: the tickets this workstation kept for
// it go first (printKeptFirst). Nothing when tickets are not kept.
void keptTicketsFirst(const Session& session, const QString& printer);

// Keeps every job of `outcome` that did not reach its printer in the session's
// store, `documents[i]` being what job i printed. Returns how many were kept.
int keepFailed(const Session& session, const print::Outcome& outcome, const std::vector<print::Document>& documents,
               const QString& kind, const QString& tableNo, const QDateTime& at);

// Cash was taken (`cash` above 0) and is committed: the drawer on the ESC/POS
// receipt printer opens when [结帐后打开钱箱] is on. Call after the commit: a
// printer that does not answer never undoes a taking.
print::Outcome openDrawerForCash(const Session& session, Money cash);

} // namespace fd::printing
