#pragma once
// "日销售汇总查询": the takings per settlement day of a period.
#include "forms/reports/reportdialog.h"

namespace fd {

// Controls (objectName): DateTimePicker1, DateTimePicker2, Button1 查询, DBGrid1,
// Button2 导出到EXCEL, Button3 退出.
class TFyewu_huizong : public ReportDialog {
    Q_OBJECT
public:
    explicit TFyewu_huizong(Session& session, QWidget* parent = nullptr);

    void Button1Click() override;

protected:
    // Opens on today's takings.
    void openOn(const QDate& today) override;

private:
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
};

} // namespace fd
