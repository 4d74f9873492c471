/*
 * Turns a session into what the printing layer takes, and does the steps every printing action
 * shares. setupFrom copies the venue and print switches. keptTicketsFirst and keepFailed work
 * through the session's store of kept tickets and do nothing without one. openDrawerForCash opens
 * the cash drawer through the receipt printer.
 */
#include "printing.h"

#include "biz/session.h"
#include "unprinted.h"

namespace fd::printing {

print::Setup setupFrom(const Session& session)
{
    print::Setup s;
    const VenueInfo& v = session.venueInfo;
    s.folder = session.folder;
    s.venue = {v.name, v.phone, v.address, v.receiptFooter3, double(v.receiptLeftMargin)};
    const SzSettings& sz = session.sz;
    print::PrintSettings& p = s.settings;
    // Width, copies and row heights are read as settings by their stored names; the rest are
    // fields of the settings.
    p.receiptWidth = sz.word(u"打印幅面");
    p.receiptCopies = sz.word(u"打印份数");
    p.printAfterOpening = sz.printAfterOpening;
    p.dineInPrintMode = sz.dineInPrintMode;
    p.takeoutPrintMode = sz.takeoutPrintMode;
    p.customReportStyle = sz.customReportStyle;
    p.receiptRowHeight = sz.word(u"主项数据高度");
    p.takeoutCustomerSlip = sz.takeoutCustomerSlip;
    p.takeoutFinanceSlip = sz.takeoutFinanceSlip;
    p.takeoutKitchenSlip = sz.takeoutKitchenSlip;
    p.takeoutCustomerPrinter = sz.takeoutCustomerPrinter;
    p.takeoutKitchenPrinter = sz.takeoutKitchenPrinter;
    p.receiptPrinter = sz.receiptPrinter;
    p.kitchenTicketWidth = sz.word(u"后厨打印幅面");
    p.kitchenCopies = sz.word(u"后厨打印份数");
    p.dateFormat = session.dateFormat();
    return s;
}

void keptTicketsFirst(const Session& session, const QString& printer)
{
    // A session without a keep store sends no kept tickets first.
    if (Db* local = session.printing.keepStore)
        printKeptFirst(*local, session.printers(), printer);
}

int keepFailed(const Session& session, const print::Outcome& outcome, const std::vector<print::Document>& documents,
               const QString& kind, const QString& tableNo, const QDateTime& at)
{
    Db* local = session.printing.keepStore;
    if (!local)
        return 0;
    int kept = 0;
    // Job i is paired with document i; extra jobs or documents on either side are ignored.
    for (size_t i = 0; i < outcome.jobs.size() && i < documents.size(); ++i) {
        // Each job goes alone into its own Outcome, so keepFailedJobs stores it with its own
        // document, not with the first one.
        print::Outcome one;
        one.add(outcome.jobs[i]);
        kept += keepFailedJobs(*local, one, documents[i], kind, tableNo, at);
    }
    return kept;
}

print::Outcome openDrawerForCash(const Session& session, Money cash)
{
    print::Outcome o;
    // No drawer when the switch is off or no cash was taken (zero or less).
    if (!session.sz.drawerAfterCheckout || cash <= Money())
        return o;
    // The drawer hangs on the receipt printer; only an ESC/POS one can open it.
    const QString printer = session.sz.receiptPrinter;
    // A receipt printer that is not ESC/POS leaves only a note in the outcome, and nothing is
    // sent.
    if (!print::isEscposName(printer)) {
        o.note(QStringLiteral("钱箱只能由ESC/POS收银打印机打开，请在[收银打印机]中选择escpos打印机"));
        return o;
    }
    o.add(print::openCashDrawer(session.printers(), printer));
    return o;
}

} // namespace fd::printing
