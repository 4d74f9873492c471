#pragma once
// "交班管理": the money of the shift since the last handover, what is handed in
// and down, the handover itself (its figures counted again and confirmed, the
// ticked printouts printed, then back to login), the bills and lines not yet
// handed over, the handover history and the three printouts.
#include "biz/reports/handover.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;

namespace fd {

class Session;

// Controls (objectName): PageControl1 with TabSheet1 "当次交班信息" (a label per
// field named after it, Edit1 上交营业款, Edit2 下放营业款, Button1 确定交班,
// Button2 取消交班, Button3 查看帐单, Button4 查看菜品, CheckBox1 交班记录,
// CheckBox2 帐单记录, CheckBox3 菜品记录, Button5 打印), TabSheet2 "未交班帐单明细"
// (DBGrid1), TabSheet3 "未交班菜品明细" (DBGrid2), TabSheet4 "历史交班信息"
// (ComboBox1 operator, DateTimePicker1, Button6 查询, DBGrid3).
class TFjiaoban_guanli : public QDialog {
    Q_OBJECT
public:
    explicit TFjiaoban_guanli(Session& session, QWidget* parent = nullptr);

    void FormShow();

public slots:
    void Button1Click(); // 确定交班: confirm the figures as they are now, hand over, print
    void Button3Click(); // 查看帐单
    void Button4Click(); // 查看菜品
    void Button5Click(); // 打印
    void Button6Click(); // 查询 of the history
    void EditChange();   // 上交营业款 / 下放营业款 typed

signals:
    // The shift is handed over: the console goes, the login window takes over.
    void handedOver();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showFigures();
    reports::HandedOver shown() const;

    Session& session_;
    reports::HandoverFigures figures_;
    Money amount_;
    QTabWidget* PageControl1;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QComboBox* ComboBox1;
    QDateEdit* DateTimePicker1;
    QTableWidget* DBGrid1;
    QTableWidget* DBGrid2;
    QTableWidget* DBGrid3;
};

} // namespace fd
