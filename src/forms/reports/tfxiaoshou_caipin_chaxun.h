#pragma once
// "销售菜品流水查询": the item lines of the bills settled in a period.
#include "forms/reports/reportdialog.h"

namespace fd {

class ItemFilterBox;
class PeriodChoice;

// Controls (objectName): the period (RadioButton1, RadioButton2, DateTimePicker1,
// DateTimePicker2), the item filter (CheckBox1, ComboBox1, ComboBox2), Button1
// 查询, DBGrid1, Button2 导出到EXCEL, Button3 退出.
class TFxiaoshou_caipin_chaxun : public ReportDialog {
    Q_OBJECT
public:
    explicit TFxiaoshou_caipin_chaxun(Session& session, QWidget* parent = nullptr);

    void Button1Click() override;

protected:
    void openOn(const QDate& today) override;

private:
    PeriodChoice* period_;
    ItemFilterBox* items_;
};

} // namespace fd
