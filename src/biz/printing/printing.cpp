#include "printing.h"

#include "biz/session.h"

namespace fd::printing {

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
    p.receiptPrinter = sz.receiptPrinter;
    p.kitchenTicketWidth = sz.kitchenTicketWidth;
    p.kitchenCopies = sz.kitchenCopies;
    p.dateFormat = session.dateFormat();
    return s;
}

} // namespace fd::printing
