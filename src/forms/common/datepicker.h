#pragma once
// The date field of list and query windows: a calendar popup, named by its
// component name (tests find controls by it).
class QDateEdit;
class QWidget;

namespace fd::ui {

// Shown as yyyy-MM-dd.
QDateEdit* datePicker(QWidget* parent, const char* name);
// Shown in the system's own short date form.
QDateEdit* plainDatePicker(QWidget* parent, const char* name);

} // namespace fd::ui
