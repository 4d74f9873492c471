#pragma once
// "日销售统计图": a bar per settlement day of a period, its height the day's 实收.
#include "forms/reports/reportdialog.h"

class QChartView;

namespace fd {

// Controls (objectName): DateTimePicker1, DateTimePicker2, Button1 查询, DBChart1,
// DBGrid1 the bars' figures (编号2, 日期, 金额), Button2 打印, Button3 保存图片,
// Button4 退出.
class TFxiaoshou_tongjitu : public ReportDialog {
    Q_OBJECT
public:
    explicit TFxiaoshou_tongjitu(Session& session, QWidget* parent = nullptr);

    void Button1Click() override; // 查询
    void Button2Click() override; // 打印

public slots:
    void Button3Click(); // 保存图片

protected:
    void openOn(const QDate& today) override;

private:
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QChartView* DBChart1;
};

} // namespace fd
