#pragma once
// "当日" or "任意时间段" with the two dates and the "到" between them, shown
// only for a period; both dates start at today.
#include "biz/reports/sales.h"

#include <QWidget>

class QDateEdit;
class QLabel;
class QRadioButton;

namespace fd {

// Controls (objectName): RadioButton1 当日, RadioButton2 任意时间段,
// DateTimePicker1, Label1 到, DateTimePicker2.
class PeriodChoice : public QWidget {
    Q_OBJECT
public:
    explicit PeriodChoice(QWidget* parent);
    // Back to "当日" with both dates today.
    void reset(const QDate& today);
    reports::Period period(const QDate& today) const;
    QDate first() const;
    QDate last() const;

private:
    void RadioButtonClick();

    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QDateEdit* DateTimePicker1;
    QLabel* Label1;
    QDateEdit* DateTimePicker2;
};

} // namespace fd
