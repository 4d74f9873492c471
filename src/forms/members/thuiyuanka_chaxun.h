#pragma once
// "会员卡查询": one card with its bills, the issuing log and the deletion log.
#include "cardforms.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace fd {

class Session;

// Controls (objectName): PageControl1 with the tabs
// "单一查询": Edit1 card number, Button1 查询, Edit2 姓名, Edit3 性别, Edit4 联系电话,
//   dp1 出生日期, Edit5 储值金额, Edit6 会员卡类型, DBGrid1 the card's bills, DBGrid2
//   the lines of the bill clicked;
// "会员卡办理详细查询": RadioButton1 全部, RadioButton2 时间, SpinEdit1 year, SpinEdit2
//   month, Button2 查询, DBGrid3;
// "会员卡删除查询": RadioButton3 全部, RadioButton4 时间, DateTimePicker1 from,
//   DateTimePicker2 to, Button3 查询, DBGrid4.
class Thuiyuanka_chaxun : public QDialog {
    Q_OBJECT
public:
    explicit Thuiyuanka_chaxun(Session& session, QWidget* parent = nullptr);

    void Button1Click(); // the card and its bills
    void DBGrid1Click(); // the lines of the current bill
    void Button2Click(); // the issuing log
    void Button3Click(); // the deletion log

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTableView* grid(QWidget* parent, const char* name, QStandardItemModel* model);
    void clearCard();

    Session& session_;
    QTabWidget* PageControl1;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QDateEdit* dp1;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QTableView* DBGrid1;
    QRadioButton* RadioButton2;
    QSpinBox* SpinEdit1;
    QSpinBox* SpinEdit2;
    QRadioButton* RadioButton4;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QStandardItemModel* bills_;
    QStandardItemModel* lines_;
    QStandardItemModel* issued_;
    QStandardItemModel* deleted_;
};

} // namespace fd
