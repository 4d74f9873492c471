#pragma once
// "销售菜品流水查询": the item lines of the bills settled in a period.
#include "forms/common/widgetsfwd.h"
#include "forms/reports/gridexport.h"

#include <QDialog>

namespace fd {

class ItemFilterBox;
class PeriodChoice;
class Session;

// Controls (objectName): the period (RadioButton1, RadioButton2, DateTimePicker1,
// DateTimePicker2), the item filter (CheckBox1, ComboBox1, ComboBox2), Button1
// 查询, DBGrid1, Button2 导出到EXCEL, Button3 退出.
class TFxiaoshou_caipin_chaxun : public QDialog {
    Q_OBJECT
public:
    explicit TFxiaoshou_caipin_chaxun(Session& session, QWidget* parent = nullptr);

public slots:
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
    PeriodChoice* period_;
    ItemFilterBox* items_;
    QTableWidget* DBGrid1;
};

} // namespace fd
