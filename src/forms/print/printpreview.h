#pragma once
// The print preview window the application hands to the system printer service.
#include <functional>

class QPrinter;

namespace fd::ui {

// Shows the preview of `printer` (set up for the document) modally; `paint`
// draws the document on the printer the preview asks for.
void showPrintPreview(QPrinter& printer, const std::function<void(QPrinter&)>& paint);

} // namespace fd::ui
