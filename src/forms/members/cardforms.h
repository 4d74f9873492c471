#pragma once
// What the member card windows share: grids filled from a step's rows, typed
// amounts read with the money parser, and what a printed receipt has to say.
#include "forms/common/datepicker.h"
#include "biz/members/customers.h"

#include <QString>
#include <optional>

class QCheckBox;
class QDateEdit;
class QStandardItemModel;
class QTableView;
class QWidget;

namespace fd::members {

// Fills a grid's model: titles, then the rows (money without trailing zeros,
// dates without a time of midnight).
void fillModel(QStandardItemModel* model, const Grid& grid);

// A date picker (year first, with the calendar), a check box and a read-only
// grid of whole rows over the model, named as the windows' controls.
using ui::datePicker;
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text);
QTableView* readOnlyGrid(QWidget* parent, const char* name, QStandardItemModel* model);

// A typed amount; nothing, after saying so, when the text is not a number.
std::optional<Money> amountOf(QWidget* parent, const QString& text, const QString& label);

// Says what went wrong with a receipt (a missing printer, a failure); nothing
// when it printed or was not asked for.
void sayReceipt(QWidget* parent, const print::JobOutcome& receipt);

} // namespace fd::members
