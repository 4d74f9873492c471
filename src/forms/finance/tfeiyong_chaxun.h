#pragma once
// "收支明细表": the income and expense register, filtered by direction,
// category, date and remark; entries made, edited and deleted from here.
#include "forms/reports/gridexport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableView;

namespace fd {

class Session;
class EntryWindow;
class EntryModel;

// Controls (objectName): ComboBox1 收支类型/支出/收入, CheckBox1 类型 with ComboBox2
// and Edit1 the sub-category, CheckBox2 发生时间从 with DateTimePicker1 and
// DateTimePicker2, CheckBox3 备注 with Edit2, DBGrid1 the rows, Button1 查询,
// Button2 新建收入, Button3 新建支出, Button4 修改, Button5 删除, Button6 导出到EXCEL,
// Button7 退出. The grid is a view over the rows read (a year is a hundred thousand),
// its texts made only for the rows shown.
class Tfeiyong_chaxun : public QDialog {
    Q_OBJECT
public:
    explicit Tfeiyong_chaxun(Session& session, QWidget* parent = nullptr);

    void FormShow();
    // The id of the selected row; 0 when none is.
    qlonglong selectedId() const;

public slots:
    void ComboBox1Change();
    void Button1Click(); // 查询
    void Button2Click(); // 新建收入
    void Button3Click(); // 新建支出
    void Button4Click(); // 修改
    void Button5Click(); // 删除
    void Button6Click(); // 导出到EXCEL

protected:
    void showEvent(QShowEvent* event) override;
    // Shows an entry window, modal.
    virtual void openEntry(EntryWindow& window);

private:
    Session& session_;
    QComboBox* ComboBox1;
    QCheckBox* CheckBox1;
    QComboBox* ComboBox2;
    QLineEdit* Edit1;
    QCheckBox* CheckBox2;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QCheckBox* CheckBox3;
    QLineEdit* Edit2;
    EntryModel* rows_;
    QTableView* DBGrid1;
};

} // namespace fd
