#pragma once
// "提成查询": the lines that earned staff commissions and the totals per staff
// member, of every day or of a period; it opens on today's.
#include "forms/reports/reportdialog.h"

#include <QDate>
#include <optional>

namespace fd {

// Controls (objectName): CheckBox1 日期从 with DateTimePicker1 and DateTimePicker2,
// Button1 查询 (the lines, DBGrid1), Button2 查询 (the totals, DBGrid2), Button3
// and Button4 导出到EXCEL (lines, totals), Button5 退出.
class Tticheng_chaxun : public ReportDialog {
    Q_OBJECT
public:
    explicit Tticheng_chaxun(Session& session, QWidget* parent = nullptr);

    void Button1Click() override; // the lines
    void Button2Click() override; // the totals

protected:
    void openOn(const QDate& today) override;

private:
    std::optional<std::pair<QDate, QDate>> days() const;

    QCheckBox* CheckBox1;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QTableWidget* DBGrid2;
};

} // namespace fd
