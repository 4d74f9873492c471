#pragma once
// What the member log queries share: three conditions over a read-only grid.
#include "biz/members/customers.h"
#include "forms/common/widgetsfwd.h"

#include <QDialog>

namespace fd {

class Session;

// Controls: group "查询条件" with CheckBox1 日期 and DateTimePicker1/DateTimePicker2,
// CheckBox2 with ComboBox1 (typed or chosen), CheckBox3 with Edit1, Button1 查询;
// DBGrid1 below. The dates show today whenever the window is shown.
class LogQueryDialog : public QDialog {
    Q_OBJECT
public:
    void Button1Click(); // 查询
    int rowCount() const;

protected:
    LogQueryDialog(Session& session, const char* objectName, const QString& title, int width,
                   const QString& secondCaption, const QString& thirdCaption, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    // The rows for the ticked conditions.
    virtual members::Grid rows() = 0;
    // The date range, when its box is ticked.
    std::optional<std::pair<QDate, QDate>> days() const;

    Session& session_;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QTableView* DBGrid1;
    QStandardItemModel* model_;
};

} // namespace fd
