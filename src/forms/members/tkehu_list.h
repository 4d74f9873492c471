#pragma once
// "客户资料": the customer list with its search, import and export, and the
// chooser other windows open with a pick mode to take a customer over.
#include "cardforms.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace fd {

class Session;

namespace ui {
class GridColumnSort;
}

// Controls (objectName): Button1 新建, Button2 修改, Button4 删除, Button3 退出,
// Button6 excel文件成批导入, Button7 excel文件成批导入必看, Button9 导出至excel文件;
// group "查询条件" with ComboBox3 客户姓名, ComboBox4 客户电话, Edit1 手工编码,
// Button5 查询, Label5 the count; DBGrid1 the customers.
class Tkehu_list : public QDialog {
    Q_OBJECT
public:
    explicit Tkehu_list(Session& session, QWidget* parent = nullptr);

    // Set by the opener: "销售", "销售2", "积分兑换", "手工预定", "存茶添加", or
    // empty from the menu and tool bar.
    QString pickMode;

    void Button1Click(); // 新建
    void Button2Click(); // 修改
    void Button4Click(); // 删除
    void Button5Click(); // 查询
    void Button6Click(); // import: asks for the file
    void Button7Click(); // the template
    void Button9Click(); // export: asks for the file
    void DBGrid1DblClick();

    // The import and export of a chosen file, with their closing messages.
    void importFile(const QString& path);
    void exportFile(const QString& path);

    // The "手工编码" box: an opener shows the code it was given (a typed card number).
    void showCode(const QString& code);

    // The customer of the grid's current row.
    std::optional<members::Customer> currentCustomer() const;
    int rowCount() const;
    bool selectCustomer(qlonglong id);

signals:
    // A double-click in pick mode: the customer goes to the window that opened the list.
    void customerPicked(const QString& mode, const fd::members::Customer& customer);
    // A file for the desktop's default program (the import template).
    void fileToOpen(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load(const members::Grid& grid);
    void reload();
    void fillCombos();
    void editCustomer(const members::Customer& c, bool existing);

    Session& session_;
    QComboBox* ComboBox3;
    QComboBox* ComboBox4;
    QLineEdit* Edit1;
    QLabel* Label5;
    QTableView* DBGrid1;
    QStandardItemModel* model_;
    QSortFilterProxyModel* proxy_;
    ui::GridColumnSort* sort_;
    int idColumn_ = -1;
};

} // namespace fd
