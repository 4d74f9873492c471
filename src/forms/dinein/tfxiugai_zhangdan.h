#pragma once
// "修改账单": corrects a settled bill on a working copy of its lines and writes
// it back when the operator confirms with "立即结帐F5".
#include "biz/dinein/billedit.h"
#include "forms/common/widgetsfwd.h"

#include <QDialog>

namespace fd {

class Session;
class Tguadan_mima;
class TFxiugai_shuliang;
class TFzengjia_zhangdan;
enum class Waiver;

class TFxiugai_zhangdan : public QDialog {
    Q_OBJECT
public:
    TFxiugai_zhangdan(Session& session, Tguadan_mima* prompt, QWidget* parent = nullptr);
    // Loads the bill and a fresh working copy of its lines; false when it could
    // not be opened (said).
    bool prepare(const QString& billNo);

    TFzengjia_zhangdan* addWindow() const { return zengjia_; }
    TFxiugai_shuliang* quantityWindow() const { return shuliang_; }

public slots:
    void Button1Click(); // 增加
    void Button2Click(); // 修改
    void Button3Click(); // 删除
    void Button4Click(); // 立即结帐F5
    void Button5Click(); // 整体打折 确定
    void Button6Click(); // 打印
    void CheckBox2Click(); // 挂单
    void CheckBox3Click(); // 免单

signals:
    // The bill was rewritten.
    void billChanged(const QString& billNo);

private:
    void loadGrid();
    // Consumption, due and received from the working totals, the discount and
    // the write-off as they stand; no rounding.
    void recompute();
    void waive();
    void followWaiver(Waiver w);
    void unwaive();
    qlonglong currentLine() const;

    Session& session_;
    Tguadan_mima* prompt_;
    TFzengjia_zhangdan* zengjia_;
    TFxiugai_shuliang* shuliang_;
    dinein::EditedBill bill_;
    QString administratorPassword_; // typed when "挂单" or "免单" was granted by it
    dinein::WorkingTotals totals_;

    QLabel* Label2; // 结帐餐台
    QLabel* Label4; // 进店时间
    QTableWidget* DBGrid1;
    QLineEdit* Edit1;  // 消费金额
    QLineEdit* Edit2;  // 会员优惠
    QLineEdit* Edit3;  // 抹零
    QLineEdit* Edit4;  // 应收金额
    QLineEdit* Edit5;  // 实收金额
    QLineEdit* Edit6;  // 发票金额
    QLineEdit* Edit7;  // 押金
    QLineEdit* Edit8;  // 现金支付
    QLineEdit* Edit9;  // 代金卷
    QLineEdit* Edit10; // 储值支付
    QLineEdit* Edit11; // 信用卡
    QLineEdit* Edit12; // 找零
    QLineEdit* Edit13; // 会员卡号
    QLineEdit* Edit14; // 结账类型
    QGroupBox* GroupBox2; // the member fields, hidden here
    QCheckBox* CheckBox1; // 会员消费
    QCheckBox* CheckBox2; // 挂单
    QCheckBox* CheckBox3; // 免单
    QCheckBox* CheckBox4; // 打印
    QComboBox* ComboBox1; // 整体打折
};

} // namespace fd
