/*
 * Builds named date edits with a calendar popup; datePicker reuses plainDatePicker and only adds
 * the yyyy-MM-dd display format.
 */
#include "datepicker.h"

#include <QDateEdit>

namespace fd::ui {

QDateEdit* plainDatePicker(QWidget* parent, const char* name)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    return d;
}

QDateEdit* datePicker(QWidget* parent, const char* name)
{
    QDateEdit* d = plainDatePicker(parent, name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

} // namespace fd::ui
