/*
 * Small layout helpers for the query windows; each returns a new layout with no parent, which the
 * caller adds to its own layout.
 */
#include "queryparts.h"
#include "forms/common/datepicker.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace fd::reportsui {

QHBoxLayout* dateRangeRow(QWidget* parent, QDateEdit*& first, QDateEdit*& second, QPushButton* find)
{
    // The pickers are created here and handed back through the reference parameters, so the
    // caller's members are set by the time the row is returned.
    first = datePicker(parent, "DateTimePicker1");
    second = datePicker(parent, "DateTimePicker2");
    auto* row = new QHBoxLayout;
    row->addWidget(first);
    row->addWidget(new QLabel(QStringLiteral("到"), parent));
    row->addWidget(second);
    row->addWidget(find);
    row->addStretch(1);
    return row;
}

void setToday(QDateEdit* first, QDateEdit* second, const QDate& today)
{
    first->setDate(today);
    second->setDate(today);
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    // The leading stretch pushes the buttons to the right edge.
    row->addStretch(1);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

QString amountDueNote()
{
    // One shared string, so every daily report shows the same wording.
    return QStringLiteral("注：应收金额按结帐日期统计全部帐单，含挂单、免单和外卖未收的帐单。");
}

} // namespace fd::reportsui
