#pragma once
// "客户回访": calls to members recorded, with their outcome.
#include "biz/members/followups.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QShowEvent;
class QStandardItemModel;
class QTableView;
class QTimeEdit;

namespace fd {

class Session;

// Controls (objectName): CheckBox1 会员级别 with ComboBox1, CheckBox2 客户姓名 with
// Edit1, CheckBox3 会员卡号 with Edit2, Button1 查询; ListView1 the customers (ticks),
// Button2 ">>", Button3 "<<", ListView2 the customers to record; DateTimePicker1
// 回访日期, DateTimePicker2 回访时间, ComboBox2 回访人员, RadioButton1 回访成功,
// RadioButton2 回访失败, ComboBox3 客户满意度, Edit3 回访备注, Edit4 失败原因,
// Button4 确定, Button5 退出.
class TFkehu_huifang : public QDialog {
    Q_OBJECT
public:
    explicit TFkehu_huifang(Session& session, QWidget* parent = nullptr);
    void Button1Click(); // 查询
    void Button2Click(); // >>
    void Button3Click(); // <<
    void Button4Click(); // 确定

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillLeft(const std::vector<members::Callee>& cs);
    static void move(QStandardItemModel* from, QStandardItemModel* to);

    Session& session_;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QTableView* ListView1;
    QTableView* ListView2;
    QStandardItemModel* left_;
    QStandardItemModel* right_;
    QDateEdit* DateTimePicker1;
    QTimeEdit* DateTimePicker2;
    QComboBox* ComboBox2;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QComboBox* ComboBox3;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
};

} // namespace fd
