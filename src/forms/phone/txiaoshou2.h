#pragma once
// The phone-order window "来电订餐": one per caller number, a top-level window
// of its own. The caller's customer panel sits above two tabs: a table
// reservation ("来电订桌") and a takeout order ("来电外卖").
#include "biz/phone/calllog.h"
#include "forms/common/widgetsfwd.h"

#include <QWidget>

namespace fd {

class Session;
class Txiaoshou;

// Controls (objectName): Panel1 the customer panel with Edit9 电话, Button6 查询,
// Label14 客户编号, ComboBox7 客户姓名, Editzw 职务, Editdw 单位名称, ComboBoxkhbz
// 客户备注, ComboBox10 送餐地址, Label21 来电时间, Label31 the recording, DBGrid2 the
// customers found; PageControl1 with "来电订桌" (ComboBox6 手牌号, Edit1 人数, dp1/dp2
// 预抵时间, dp3/dp4 保留时间, ComboBox8 时间段, Memo1 备注, Button4 确定, Button8 退出)
// and "来电外卖", the takeout ticket made when the tab is first opened: ComboBox9
// 发货备注, ComboBox4 客户区域, ComboBox2 收款方式, ComboBox1 送餐员, ComboBox3 hours,
// ComboBox5 minutes, Edit2 the time, group "当前购物信息" with Edit12 the quick
// search, Editdz 打折, Edit10 抹零, Label30 折后金额, Button1 保存(F1), Button2 打印.
// The ticket shows no customer boxes of its own: it takes the panel's.
class Txiaoshou2 : public QWidget {
    Q_OBJECT
public:
    // `callTime` is the time the call was logged with (with the number it finds
    // the log row on close); `caption` is "订餐：" or "客户来电：" followed by the number.
    Txiaoshou2(Session& session, const QString& number, const QDateTime& callTime, const QString& caption);
    ~Txiaoshou2() override;

    enum Tab { Reservation = 0, Takeout = 1 };
    void openTab(Tab tab);

    QLineEdit* Edit9;
    QLabel* Label14;
    QComboBox* ComboBox7;
    QLineEdit* Editzw;
    QLineEdit* Editdw;
    QComboBox* ComboBoxkhbz;
    QComboBox* ComboBox10;
    QLabel* Label21;
    QLabel* Label31;
    QTableView* DBGrid2;
    QTabWidget* PageControl1;
    QComboBox* ComboBox6;
    QLineEdit* Edit1;
    QDateEdit* dp1;
    QTimeEdit* dp2;
    QDateEdit* dp3;
    QTimeEdit* dp4;
    QComboBox* ComboBox8;
    QPlainTextEdit* Memo1;

    void Button6Click(); // 查询
    void Button4Click(); // 确定 (the reservation)
    void DBGrid2Click(int row);
    // "保存(F1)", whichever tab is open.
    void saveTakeout();
    // A customer picked from the customer list ("销售2").
    void takeCustomer(const phone::Caller& c);
    // 客户区域 (the takeout tab's box).
    QString area() const;
    // The ticket, as it starts (once), shows the panel's customer and area;
    // it follows every later change of the panel.
    void fillTicket();
    // The recorder hands over the call's recording.
    void setRecording(const QString& path);
    // The takeout ticket of the second tab (null before the tab was opened).
    Txiaoshou* ticket() const { return ticket_; }
    const QString& number() const { return number_; }
    const QString& resultWord() const { return result_; }

signals:
    // The window closed and completed its log row.
    void closed(const QString& number);
    // "查询" with an empty phone: the customer list picks for this window.
    void customerListRequested();
    // A reservation was taken: the board shows it.
    void tablesChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showCaller(const phone::Caller& c);
    void setArea(const QString& area);
    void loadLists();
    // The panel as the ticket's customer; the ticket follows every change.
    phone::Caller panelCustomer() const;
    void syncTicket();
    Session& session_;
    QString number_;
    QDateTime callTime_;
    QString result_;
    QString remark_;
    QStandardItemModel* found_;
    std::vector<phone::Caller> callers_;
    Txiaoshou* ticket_ = nullptr;
    QWidget* takeoutPage_;
    QWidget* panel_;
    QString area_; // 客户区域, kept here while the takeout tab does not exist
    bool closing_ = false;
};

} // namespace fd
