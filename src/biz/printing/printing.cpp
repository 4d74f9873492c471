#include "printing.h"

#include "common/runtime.h"

#include <utility>

namespace fd::printing {

namespace {

print::Printers*& installed()
{
    static print::Printers* p = nullptr;
    return p;
}

Db*& keeper()
{
    static Db* db = nullptr;
    return db;
}

} // namespace

print::Setup setupFromRuntime()
{
    const Runtime& r = rt();
    print::Setup s;
    s.venue = {r.venueName, r.venuePhone, r.venueAddress, r.receiptFooter3, double(r.receiptLeftMargin)};
    const SzSettings& sz = r.sz;
    print::PrintSettings& p = s.settings;
    p.receiptWidth = sz.receiptWidth;
    p.receiptCopies = sz.receiptCopies;
    p.printAfterOpening = sz.printAfterOpening;
    p.dineInPrintMode = sz.dineInPrintMode;
    p.takeoutPrintMode = sz.takeoutPrintMode;
    p.customReportStyle = sz.customReportStyle;
    p.receiptRowHeight = sz.receiptRowHeight;
    p.takeoutCustomerSlip = sz.takeoutCustomerSlip;
    p.takeoutFinanceSlip = sz.takeoutFinanceSlip;
    p.takeoutKitchenSlip = sz.takeoutKitchenSlip;
    p.takeoutCustomerPrinter = sz.takeoutCustomerPrinter;
    p.takeoutKitchenPrinter = sz.takeoutKitchenPrinter;
    p.kitchenTicketWidth = sz.kitchenTicketWidth;
    p.kitchenCopies = sz.kitchenCopies;
    p.dateFormat = r.dateFormat();
    return s;
}

print::Printers& printers()
{
    static print::SystemPrinters system;
    return installed() ? *installed() : system;
}

print::Printers* setPrinters(print::Printers* printers) { return std::exchange(installed(), printers); }

Db* keepStore() { return keeper(); }

Db* setKeepStore(Db* local) { return std::exchange(keeper(), local); }

} // namespace fd::printing
