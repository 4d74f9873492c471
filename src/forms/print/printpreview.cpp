/*
 * Opens a modal QPrintPreviewDialog on the caller's printer and forwards each paintRequested to
 * `paint` to draw the pages.
 */
#include "printpreview.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace fd::ui {

void showPrintPreview(QPrinter& printer, const std::function<void(QPrinter&)>& paint)
{
    QPrintPreviewDialog dialog(&printer);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter* p) { paint(*p); });
    dialog.exec();
}

} // namespace fd::ui
