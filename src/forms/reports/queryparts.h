#pragma once
// Small parts the query windows are built from.
#include "forms/common/datepicker.h"
#include <QString>
#include <initializer_list>

class QDate;
class QDateEdit;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace fd::reportsui {

using ui::datePicker;
// The top row of a query over two dates: DateTimePicker1 "到" DateTimePicker2 and
// the query button; the pickers are made here.
QHBoxLayout* dateRangeRow(QWidget* parent, QDateEdit*& first, QDateEdit*& second, QPushButton* find);
// Both pickers on today, as the windows open.
void setToday(QDateEdit* first, QDateEdit* second, const QDate& today);
// What the daily reports' 应收 counts, said under both of them alike.
QString amountDueNote();
// The buttons in a row, on the right.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);

} // namespace fd::reportsui
