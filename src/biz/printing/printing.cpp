#include "printing.h"

#include "biz/session.h"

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

print::Setup setupFrom(const Session& session)
{
    print::Setup s;
    const VenueInfo& v = session.venueInfo;
    s.venue = {v.name, v.phone, v.address, v.receiptFooter3, double(v.receiptLeftMargin)};
    const SzSettings& sz = session.sz;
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
    p.dateFormat = session.dateFormat();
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
