#pragma once
// "堂食退菜明细查询": the returned dine-in items of a period.
#include "forms/reports/reportdialog.h"

namespace fd {

class PeriodChoice;

// Controls (objectName): the period, Button1 查询, DBGrid1, Button2 导出到EXCEL,
// Button3 退出.
class TFtuicai_chaxun : public ReportDialog {
    Q_OBJECT
public:
    explicit TFtuicai_chaxun(Session& session, QWidget* parent = nullptr);

    void Button1Click() override;

protected:
    void openOn(const QDate& today) override;

private:
    PeriodChoice* period_;
};

} // namespace fd
