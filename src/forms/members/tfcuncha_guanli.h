#pragma once
// "存茶管理" ("存货管理" outside teahouses): the members' stored goods.
#include "biz/members/points.h"
#include "forms/common/widgetsfwd.h"

#include <QDialog>

namespace fd {

class Session;
class TFcuncha_add;

// "存茶管理" (reads "存货管理" outside teahouses): N1 新增, N2 删除, N3 退出;
// group "操作" with CheckBox1 客户姓名, Edit1, Button1 查询; DBGrid1.
class TFcuncha_guanli : public QDialog {
    Q_OBJECT
public:
    explicit TFcuncha_guanli(Session& session, QWidget* parent = nullptr);
    void N1Click();          // 新增
    void N2Click();          // 删除
    void Button1Click();     // 查询
    void DBGrid1DblClick();  // edit the current lot
    int rowCount() const;
    bool selectRow(int row);

signals:
    // The editor's "选择客户": the customer list in the mode "存茶添加".
    void customerListRequested(fd::TFcuncha_add* editor);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload();
    void edit(const members::StoredTea& lot);
    qlonglong currentId() const;

    Session& session_;
    QCheckBox* CheckBox1;
    QLineEdit* Edit1;
    QTableView* DBGrid1;
    QStandardItemModel* model_;
};

} // namespace fd
