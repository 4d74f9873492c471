/*
 * A choice between today and a range of dates. RadioButtonClick hides the pickers and "到" unless
 * 任意时间段 is checked. period turns the choice into a reports::Period and takes today from the caller
 * rather than from the pickers.
 */
#include "periodchoice.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace fd {

PeriodChoice::PeriodChoice(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    RadioButton1 = new QRadioButton(QStringLiteral("当日"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("任意时间段"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // Both pickers get the same setup: a calendar popup and the yyyy-MM-dd display.
    const auto date = [this](const char* name) {
        auto* d = new QDateEdit(this);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return d;
    };
    DateTimePicker1 = date("DateTimePicker1");
    Label1 = new QLabel(QStringLiteral("到"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DateTimePicker2 = date("DateTimePicker2");
    for (QWidget* w : std::initializer_list<QWidget*>{RadioButton1, RadioButton2, DateTimePicker1, Label1,
                                                      DateTimePicker2})
        layout->addWidget(w);
    layout->addStretch(1);
    RadioButton1->setChecked(true);
    // Only RadioButton1's toggled is connected; the two radio buttons share a parent and are
    // auto-exclusive, so checking either one toggles RadioButton1 and this single connection
    // covers both.
    connect(RadioButton1, &QRadioButton::toggled, this, &PeriodChoice::RadioButtonClick);
    // Called once directly so the pickers start hidden, matching the checked 当日.
    RadioButtonClick();
}

void PeriodChoice::reset(const QDate& today)
{
    RadioButton1->setChecked(true);
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    // setChecked emits no toggled when RadioButton1 is already checked, so visibility is refreshed
    // explicitly.
    RadioButtonClick();
}

void PeriodChoice::RadioButtonClick()
{
    const bool period = RadioButton2->isChecked();
    DateTimePicker1->setVisible(period);
    Label1->setVisible(period);
    DateTimePicker2->setVisible(period);
}

reports::Period PeriodChoice::period(const QDate& today) const
{
    // With 当日 the pickers are ignored even when they hold other dates; the two dates are passed in
    // picker order and are never swapped here.
    return RadioButton1->isChecked() ? reports::Period::today(today)
                                     : reports::Period::days(DateTimePicker1->date(), DateTimePicker2->date());
}

// first and last return the picker dates whatever the radio choice is.
QDate PeriodChoice::first() const { return DateTimePicker1->date(); }
QDate PeriodChoice::last() const { return DateTimePicker2->date(); }

} // namespace fd
