#pragma once
// Small parts the query windows are built from.
#include <QString>
#include <initializer_list>

class QDateEdit;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace fd::reportsui {

QDateEdit* datePicker(QWidget* parent, const char* name);
// The buttons in a row, on the right.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);

} // namespace fd::reportsui
