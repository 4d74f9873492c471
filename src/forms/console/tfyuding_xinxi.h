#pragma once
// "预定信息查看": the reservations of one table and/or a date range, and
// "取消预定" for the chosen row.
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace fd {

class Session;

class TFyuding_xinxi : public QDialog {
    Q_OBJECT
public:
    explicit TFyuding_xinxi(Session& session, QWidget* parent = nullptr);

    // The pop-up's preparation: a table given filters by it, none by the dates.
    void prepare(const QString& tableNo);

signals:
    void reservationCancelled();

public slots:
    void Button1Click(); // 查询
    void Button2Click(); // 取消预定

private:
    void showNote();

    Session& session_;
    QCheckBox* CheckBox1;
    QLineEdit* Edit1;
    QCheckBox* CheckBox2;
    QDateEdit* dp1;
    QDateEdit* dp2;
    QTableWidget* DBGrid1;
    QPlainTextEdit* Memo1;
};

} // namespace fd
