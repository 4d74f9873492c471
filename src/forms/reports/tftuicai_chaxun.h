#pragma once
// "堂食退菜明细查询": the returned dine-in items of a period.
#include "forms/common/widgetsfwd.h"
#include "forms/reports/gridexport.h"

#include <QDialog>

namespace fd {

class PeriodChoice;
class Session;

// Controls (objectName): the period, Button1 查询, DBGrid1, Button2 导出到EXCEL,
// Button3 退出.
class TFtuicai_chaxun : public QDialog {
    Q_OBJECT
public:
    explicit TFtuicai_chaxun(Session& session, QWidget* parent = nullptr);

public slots:
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
    PeriodChoice* period_;
    QTableWidget* DBGrid1;
};

} // namespace fd
