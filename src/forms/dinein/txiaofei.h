#pragma once
// "增加消费": adding items to an open table and correcting what was just ordered.
// Every item is a row of 店内消费记录 at once; the order is committed when the
// window closes.
#include "biz/dinein/ordering.h"
#include "common/settings.h"

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;
class QTreeWidget;
class QTableWidget;

namespace fd {

class Session;
class TFtuidan_yuanyin;
class Tguadan_mima;
class TechnicianChooser;
class Txuanze_jishi;

class Txiaofei : public QDialog {
    Q_OBJECT
public:
    // `technicians` asks who did a service item; without one the window asks
    // through its own technician list.
    Txiaofei(Session& session, Tguadan_mima* prompt, QWidget* parent = nullptr,
             TechnicianChooser* technicians = nullptr);

    QString tableNo;
    QString mainTag;
    QString closeMode; // "点单关闭" or "结帐关闭"

    void FormShow();
    // The selected item's name, empty when none.
    QString selectedItem() const;
    void selectItem(const QString& name);
    qlonglong currentRowId() const;
    // A handheld terminal changed a table's rows: reloaded when shown for that table.
    void rowsChangedElsewhere(const QString& changedTable);
    void selectRow(int row);
    QStandardItemModel* gridModel() const { return gridModel_; }

signals:
    // The board must show what changed (a commit, a table taken by its first item).
    void boardChanged();
    // A table's first item occupied it: the board goes back to the current slot.
    void currentSlotWanted();
    // "结帐F5": committed and closed; the checkout of this table follows.
    void checkoutWanted(const QString& tableNo, const QString& mainTag);

public slots:
    void Button1Click(); // 添加>>
    void BitBtn1Click(); // 删菜 / 退菜
    void BitBtn2Click(); // 赠单
    void BitBtn3Click(); // 结束点菜
    void Button2Click(); // 结帐F5
    void Button3Click(); // 催菜
    void Edit2Change();
    void ComboBox2Change();
    void ListView2Click();
    void setViewMode(ItemListView view);
    void CheckBox1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    // Runs `act` on the grid's current line as stored, guarded; nothing when
    // no line is chosen or it is gone.
    void withCurrentRow(const std::function<void(const dinein::OrderRow& row)>& act);
    void loadCategories();
    // The item list of the category last chosen (all items at first).
    void showCategory();
    void loadItems(dinein::ItemFilter filter, const QString& text);
    // Adds the named item; true when a row was written.
    bool addItem(const QString& name, Money quantity);
    void reloadGrid(bool toLast);
    void rowChanged();
    void gridItemChanged(QStandardItem* item);
    void focusItems();
    enum class Commit { Done, Failed, Refused };
    // Commits the new rows. Failed: a database error; Refused: a row beyond its
    // dish's sold-out estimate, nothing committed. Either was shown.
    Commit commit(bool toCheckout);

    Session& session_;
    Tguadan_mima* prompt_;
    Txuanze_jishi* jishi_;
    TechnicianChooser* technicians_;
    TFtuidan_yuanyin* yuanyin_;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    QComboBox* ComboBox1;
    QListWidget* ListView2;
    QComboBox* ComboBox2;
    QTreeWidget* ListView1;
    QListWidget* iconList_;
    QLineEdit* Edit2;
    std::pair<dinein::ItemFilter, QString> category_{dinein::ItemFilter::Initial, QString()};
    QLineEdit* Edit1;
    QTableView* DBGrid2;
    QStandardItemModel* gridModel_;
    QLabel* footer_;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* Button3;
    QCheckBox* CheckBox1;
    bool filling_ = false;
    QStringList gridTastes_; // the taste column's choices, read on every show
};

} // namespace fd
