#pragma once
// "员工列表": the staff and their details.

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace fd {

class Session;

class Tfuwuyuan_list : public QDialog {
    Q_OBJECT
public:
    explicit Tfuwuyuan_list(Session& session, QWidget* parent = nullptr);

    void reload();

public slots:
    void Button1Click(); // 查询
    void Button2Click(); // 添加 / 保存
    void Button3Click(); // 编辑 / 取消
    void Button4Click(); // 删除
    void Button5Click(); // 更改状态

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showCurrent();
    void setEditing(bool editing, bool adding);
    void fieldTyped();

    Session& session_;
    bool editing_ = false;
    bool adding_ = false;
    bool loading_ = false;
    QTableWidget* DBGrid1;
    QLineEdit* Edit1;     // 查询 name
    QLineEdit* Edit2;     // 姓名
    QComboBox* ComboBox1; // 性别
    QLineEdit* Edit3;     // 职务
    QComboBox* ComboBox2; // 职称
    QDateEdit* DateEdit1; // 生日
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
};

} // namespace fd
