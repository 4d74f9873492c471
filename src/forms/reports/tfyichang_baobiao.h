#pragma once
// "异常操作报表": the sensitive actions of a period per day and operator, with
// a chart per operator, the journal rows behind a total, and the operators
// above the owner's threshold marked.
#include "biz/audit/audit.h"

#include <QDialog>
#include <vector>

class QChartView;
class QSpinBox;
class QTableWidget;

namespace fd {

class PeriodChoice;
class Session;

// Controls (objectName): the period, SpinEdit1 (次数超过), Button1 查询,
// DBGrid1 (the totals; a double click shows their rows in DBGrid2), DBChart1,
// DBGrid2, Button2 导出到EXCEL, Button3 退出.
class TFyichang_baobiao : public QDialog {
    Q_OBJECT
public:
    explicit TFyichang_baobiao(Session& session, QWidget* parent = nullptr);

public slots:
    void Button1Click();
    void Button2Click();
    void DBGrid1DblClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
    PeriodChoice* period_;
    QSpinBox* SpinEdit1;
    QTableWidget* DBGrid1;
    QChartView* DBChart1;
    QTableWidget* DBGrid2;
    std::vector<audit::ActionTotal> totals_;
};

} // namespace fd
