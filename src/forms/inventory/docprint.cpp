/*
 * Prints a document from a window; a failed result shows its text, and a printed one with a
 * non-empty reason shows that reason.
 */
#include "docprint.h"
#include "biz/inventory/printdoc.h"
#include "biz/session.h"
#include "forms/common/ui.h"

namespace fd {

void printDocumentFrom(QWidget* window, Session& session, const QString& number)
{
    ui::guarded(window, [&] {
        const auto printed = inventory::printDocument(session, number);
        if (!printed.ok())
            ui::showMessage(window, printed.text());
        else if (!printed->reason.isEmpty())
            ui::showMessage(window, printed->reason);
    });
}

} // namespace fd
