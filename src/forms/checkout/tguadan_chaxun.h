#pragma once
// "挂单查询": the credit bills still owed ("归还欠款"), from where one is repaid,
// and every credit bill of a period ("查询全部").
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

namespace fd {

class Session;
class Tguadan_mima;

// Controls (objectName): PageControl1 with TabSheet1 "归还欠款" (Edit2 name,
// CheckBox1 姓名, Button5 查询, ListView1, Button6 欠款回收新, Button2 退出) and
// TabSheet2 "查询全部" (DateTimePicker1, DateTimePicker2, Button3 查询, DBGrid1).
class Tguadan_chaxun : public QDialog {
    Q_OBJECT
public:
    Tguadan_chaxun(Session& session, Tguadan_mima* prompt, QWidget* parent = nullptr);

public slots:
    void Button5Click(); // 查询 of "归还欠款"
    void Button6Click(); // 欠款回收新
    void Button3Click(); // 查询 of "查询全部"

signals:
    // A bill was repaid: the board shows today's current slot again.
    void settled();
    // A repayment failed and was rolled back: the cause, for the error log.
    void postingFailed(const QString& error);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
    Tguadan_mima* prompt_;
    QTabWidget* PageControl1;
    QLineEdit* Edit2;
    QCheckBox* CheckBox1;
    QTreeWidget* ListView1;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QTableWidget* DBGrid1;
};

} // namespace fd
