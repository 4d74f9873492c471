#pragma once
// "销售菜品汇总查询": quantity and amount per item over a period, with a bar per item.
#include "forms/reports/reportdialog.h"

class QChartView;

namespace fd {

class ItemFilterBox;
class PeriodChoice;

// Controls (objectName): the period, the item filter (CheckBox1, ComboBox1,
// ComboBox2), CheckBox2 菜品名称 with Edit1, Button1 查询, DBGrid1, DBChart1,
// Button2 导出到EXCEL, Button3 保存图片, Button4 退出.
class TFcaipin_xiaoshou_huizong : public ReportDialog {
    Q_OBJECT
public:
    explicit TFcaipin_xiaoshou_huizong(Session& session, QWidget* parent = nullptr);

    void Button1Click() override;

public slots:
    void Button3Click(); // 保存图片

protected:
    void openOn(const QDate& today) override;

private:
    PeriodChoice* period_;
    ItemFilterBox* items_;
    QCheckBox* CheckBox2;
    QLineEdit* Edit1;
    QChartView* DBChart1;
};

} // namespace fd
