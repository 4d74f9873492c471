#pragma once
// "提成查询": the lines that earned staff commissions and the totals per staff
// member, of every day or of a period; it opens on today's.
#include "forms/common/widgetsfwd.h"
#include "forms/reports/gridexport.h"

#include <QDate>
#include <QDialog>
#include <optional>

namespace fd {

class Session;

// Controls (objectName): CheckBox1 日期从 with DateTimePicker1 and DateTimePicker2,
// Button1 查询 (the lines, DBGrid1), Button2 查询 (the totals, DBGrid2), Button3
// and Button4 导出到EXCEL (lines, totals), Button5 退出.
class Tticheng_chaxun : public QDialog {
    Q_OBJECT
public:
    explicit Tticheng_chaxun(Session& session, QWidget* parent = nullptr);

    void FormShow();

public slots:
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::optional<std::pair<QDate, QDate>> days() const;

    Session& session_;
    QCheckBox* CheckBox1;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QTableWidget* DBGrid1;
    QTableWidget* DBGrid2;
};

} // namespace fd
