#pragma once
// What the business steps print with: the venue and switches as the printing
// layer takes them, the printer service, and the local database where kitchen
// tickets that did not reach their printer are kept.
#include "print/context.h"
#include "print/printer.h"

namespace fd {
class Db;
class Session;
}

namespace fd::printing {

// The venue and print switches of the session.
print::Setup setupFrom(const Session& session);

// The printer service the steps print through: the one the application (or a
// test) installed, else the system's printers without a preview.
print::Printers& printers();
// Installs a service (null: back to the default); the caller keeps it alive.
// Returns the one installed before.
print::Printers* setPrinters(print::Printers* printers);

// The workstation's local database (bendi.db) that keeps unprinted kitchen
// tickets; null: they are not kept.
Db* keepStore();
// Returns the one set before.
Db* setKeepStore(Db* local);

} // namespace fd::printing
