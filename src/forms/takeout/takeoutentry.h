#pragma once
// What the takeout ticket and the order correction share: the customer panel,
// the menu (categories, items, quick search), the ordered lines with discount
// and write-off, and printing the ticket. The lines live in the window until
// they are saved; the derived windows save them.
#include "biz/takeout/desk.h"
#include "biz/takeout/order.h"
#include "forms/common/widgetsfwd.h"

#include <QDialog>
#include <QStringList>
#include <vector>

namespace fd {

class Session;

// Controls (objectName): Panel1 the customer panel with Edit1 电话, Button1 查询,
// Button2 新客户, Edit2 客户姓名, ComboBox1 客户区域, ComboBox2 送餐地址, ComboBox3
// 客户备注, ComboBox4 发货备注, ComboBox5 送餐员, ComboBox6 收款方式, Label1 客户编号;
// GroupBox2 "点菜" with ListView2 the categories, ListView1 the items, Edit4 the
// quick search; DBGrid1 the lines, Button3 删除, Edit5 打折, Edit6 抹零, Label2
// 折后金额, SpinEdit1 打印份数; BitBtn1 保存(F1), BitBtn2 打印, BitBtn3 退出(ESC).
class TakeoutEntry : public QDialog {
    Q_OBJECT
public:
    TakeoutEntry(Session& session, QWidget* parent);

    // Grid columns.
    enum { ColName, ColTaste, ColPrice, ColQuantity, ColAmount };

    QLineEdit* Edit1;      // 电话
    QLineEdit* Edit2;      // 客户姓名
    QComboBox* ComboBox1;  // 客户区域
    QComboBox* ComboBox2;  // 送餐地址
    QComboBox* ComboBox3;  // 客户备注
    QComboBox* ComboBox4;  // 发货备注
    QComboBox* ComboBox5;  // 送餐员
    QComboBox* ComboBox6;  // 收款方式
    QLabel* Label1;        // 客户编号
    QListWidget* ListView2; // categories
    QListWidget* ListView1; // items
    QLineEdit* Edit4;      // quick search
    QTableView* DBGrid1;
    QLineEdit* Edit5;      // 打折
    QLineEdit* Edit6;      // 抹零
    QLabel* Label2;        // 折后金额
    QSpinBox* SpinEdit1;   // 打印份数
    QPushButton* BitBtn1;  // 保存(F1)
    QPushButton* BitBtn2;  // 打印
    QPushButton* Button3;  // 删除
    QWidget* Panel1;       // the customer panel
    QGroupBox* GroupBox2;  // 点菜

    void Button1Click(); // 查询
    void Button2Click(); // 新客户
    void Button3Click(); // 删除 the current line
    void BitBtn2Click(); // 打印
    virtual void BitBtn1Click() = 0; // 保存(F1)

    // The menu's category, the quick search and adding the current item.
    void ListView2Click(QListWidgetItem* item);
    void Edit4Change(const QString& text);
    void addCurrentItem();

    // The customer panel shows this customer (a pick from the customer list).
    void showCustomer(const takeout::Customer& customer);
    takeout::Customer customer() const;
    const std::vector<takeout::Line>& lines() const { return lines_; }
    // Sum, rate and write-off as the boxes say; throws MoneyError for text that
    // is no number (an empty rate is 10, an empty write-off 0).
    takeout::Amounts amounts() const;
    // 折后金额 as shown.
    QString dueText() const;
    // Enables the ordering parts: the delete button, "点菜" and the customer panel.
    void setOrdering(bool on);

signals:
    // "查询" with an empty phone: the customer list in pick mode "销售".
    void customerListRequested();
    // The order was saved: the desk reloads its orders.
    void ordersChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Fills the menu, the tastes, the delivery staff and the addresses.
    void loadLists();
    void setLines(std::vector<takeout::Line> lines);
    void recompute();
    // What the ticket shows as delivery time.
    virtual QString deliveryText() const = 0;
    virtual QString orderNo() const = 0;
    QVBoxLayout* extra() const { return extra_; }
    void addButton(QPushButton* b);

    Session& session_;
    QStandardItemModel* model_;
    std::vector<takeout::Line> lines_;
    QStringList tastes_;
    qlonglong customerId_ = 0; // 0: "空"
    QString company_;          // 客户单位: printed as the ticket's 单位

private:
    void gridItemChanged(QStandardItem* item);
    void fillRow(int row);
    void listItems(const std::vector<takeout::MenuItem>& items);
    void setListStyle(bool icons);

    QVBoxLayout* extra_;
    QWidget* buttons_;
    bool filling_ = false;
};

} // namespace fd
