#pragma once
// A saved purchase, return or loss document on paper, through the printing layer.
#include "common/result.h"
#include "print/stockdocument.h"

#include <QString>

namespace fd {
class Session;
}

namespace fd::inventory {

// The document as stored, by its number ("JH", "TH" or "BS" ...).
Result<print::StockDocument> printableDocument(Session& s, const QString& number);
// Previews it on the session's printers.
Result<print::JobOutcome> printDocument(Session& s, const QString& number);

} // namespace fd::inventory
