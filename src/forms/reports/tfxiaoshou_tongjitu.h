#pragma once
// "日销售统计图": a bar per settlement day of a period, its height the day's 实收.
#include "forms/common/widgetsfwd.h"
#include "forms/reports/gridexport.h"

#include <QDialog>

class QChartView;

namespace fd {

class Session;

// Controls (objectName): DateTimePicker1, DateTimePicker2, Button1 查询, DBChart1,
// DBGrid1 the bars' figures (编号2, 日期, 金额), Button2 打印, Button3 保存图片,
// Button4 退出.
class TFxiaoshou_tongjitu : public QDialog {
    Q_OBJECT
public:
    explicit TFxiaoshou_tongjitu(Session& session, QWidget* parent = nullptr);

public slots:
    void Button1Click(); // 查询
    void Button2Click(); // 打印
    void Button3Click(); // 保存图片

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QChartView* DBChart1;
    QTableWidget* DBGrid1;
};

} // namespace fd
