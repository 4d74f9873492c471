#pragma once
// "日销售汇总查询": the takings per settlement day of a period.
#include "forms/common/widgetsfwd.h"
#include "forms/reports/gridexport.h"

#include <QDialog>

namespace fd {

class Session;

// Controls (objectName): DateTimePicker1, DateTimePicker2, Button1 查询, DBGrid1,
// Button2 导出到EXCEL, Button3 退出.
class TFyewu_huizong : public QDialog {
    Q_OBJECT
public:
    explicit TFyewu_huizong(Session& session, QWidget* parent = nullptr);

public slots:
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QTableWidget* DBGrid1;
};

} // namespace fd
