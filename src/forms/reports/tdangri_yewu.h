#pragma once
// "业务查询": the settled bills of today or of a period, each with its lines; a
// receipt printed again, a bill deleted, and the bill editor opened.
#include "biz/reports/dailybills.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QRadioButton;
class QTableWidget;
class QTimeEdit;

namespace fd {

class Session;

// Controls (objectName): RadioButton1 当日, RadioButton2 任意时间段,
// DateTimePicker1/DateTimePicker2 the dates with DateTimePicker3/DateTimePicker4
// their times, CheckBox1 消费类型 with ComboBox1, Button1 查询, DBGrid1 the bills,
// DBGrid2 the lines with Label1 their sum, Button2 补偿打印, Button3 修改账单,
// Button4 删除, Button5 退出.
class Tdangri_yewu : public QDialog {
    Q_OBJECT
public:
    explicit Tdangri_yewu(Session& session, QWidget* parent = nullptr);

    void FormShow();
    // The 流水号 of the selected bill; empty when none is.
    QString selectedBill() const;

public slots:
    void RadioButtonClick();
    void Button1Click(); // 查询
    void DBGrid1CellClick();
    void Button2Click(); // 补偿打印
    void Button3Click(); // 修改账单
    void Button4Click(); // 删除

signals:
    // "修改账单": the bill editor is asked for this bill; the list is queried
    // again when the editor has closed (call Button1Click).
    void editBillRequested(const QString& dailyNo);

protected:
    void showEvent(QShowEvent* event) override;

private:
    reports::BillQuery query() const;

    Session& session_;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QTimeEdit* DateTimePicker3;
    QTimeEdit* DateTimePicker4;
    QCheckBox* CheckBox1;
    QComboBox* ComboBox1;
    QTableWidget* DBGrid1;
    QTableWidget* DBGrid2;
    QLabel* Label1;
    QWidget* period_;
};

} // namespace fd
