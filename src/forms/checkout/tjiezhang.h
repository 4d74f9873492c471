#pragma once
// "宾客结帐": settling one table together with every table of its bill group,
// and "快速结账", the chooser of an occupied table to settle.
#include "biz/checkout/amountdue.h"
#include "biz/checkout/posting.h"
#include "forms/common/widgetsfwd.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <functional>

namespace fd {

class Session;

class Db;
class Tguadan_mima;
class Tjiezhang;
enum class Waiver;

// Payment captions.
inline constexpr char16_t CashCaption[] = u"现金支付";
inline constexpr char16_t CustomerCaption[] = u"顾客支付";
inline constexpr char16_t CardCaption[] = u"储值支付";

// Controls (objectName): Label2 table, Label4 arrival, Edit1 消费金额, Edit2 会员优惠,
// Edit3 抹零, Edit4 应收金额, Edit5 押金, Edit6 实收金额, Label7 payment caption,
// Edit7 payment, Edit8 找零, Edit9 发票金额, Edit10 非会员姓名; group GroupBox1
// "会员消费信息" with Edit11 会员编号, Edit12 会员姓名, Edit13 会员级别, Edit14 打折比率,
// Edit15 卡余额, Edit16 会员单位; CheckBox1 会员消费, CheckBox2 挂单, CheckBox3 免单,
// CheckBox4 打印; Panel1 with ComboBox1 整体打折 and Button3 确定; Button1 立即结帐F5,
// Button2 打印, Button4 联合结帐; DBGrid1 消费项目 with the sums in Label8, Label9.
class Tjiezhang : public QDialog {
    Q_OBJECT
public:
    // `prompt`: the long-lived administrator prompt (none: a missing right is refused).
    explicit Tjiezhang(Session& session, Tguadan_mima* prompt = nullptr, QWidget* parent = nullptr);

    QString tableNo;  // set by the opener
    QString mainTag;  // reloaded from the table when shown

    void setPaymentCaption(const QString& caption);
    checkout::PaymentMode paymentMode() const { return mode_; }
    // The values shown, for posting and the combined-payment window. Throws
    // MoneyError when a box holds text that is not a number.
    checkout::CheckoutRequest request() const;

    void FormShow();

signals:
    // Settled: the board goes back to today's current slot and is refreshed.
    void currentSlotWanted();
    // A posting failed and was rolled back: the line for the console's error
    // log. Unconnected, the line goes to "bug.txt" only.
    void postingFailed(const QString& text);

public slots:
    void Button1Click(); // 立即结帐F5
    void Button2Click(); // 打印
    void Button3Click(); // 整体打折 确定
    void Button4Click(); // 联合结帐
    void CheckBox1Click(); // 会员消费
    void CheckBox2Click(); // 挂单
    void CheckBox3Click(); // 免单
    void CheckBox4Click(); // 打印
    void cardLookup();
    void Edit3Change();  // 抹零 or 发票金额 edited
    void Edit7Change();  // payment edited

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void sayBeside(QLineEdit* box, const QString& text);
    // The change of `payment` against the amount due shown, as the posting
    // core figures it; `waived`: with "挂单"/"免单" as ticked (nothing paid).
    // Throws MoneyError when the amount due is not a number.
    Money changeFor(Money payment, bool waived = true) const;
    // A posting rolled back: its cause to postingFailed, or straight to bug.txt
    // when nobody listens.
    void keepPostingError(const QString& text);
    QHash<QLineEdit*, QLabel*> hints_;
    // Amount due, net due, payment and change from the current discount rate,
    // write-off, card and check boxes. False (after the message) on a bad number.
    bool recompute();
    void setPaymentEditable();
    void waive();   // "挂单" or "免单" ticked: nothing paid now
    void unwaive(); // both unticked again
    void followWaiver(Waiver w);
    void loadGrid();
    void gridItemChanged(QStandardItem* item);
    QDateTime now() const;

    Session& session_;
    Tguadan_mima* prompt_;
    checkout::BillGroup group_;
    checkout::PaymentMode mode_ = checkout::PaymentMode::Cash;
    QString rate_ = QStringLiteral("10"); // the rate of the discount in effect
    QString writeOff_ = QStringLiteral("0"); // the last write-off accepted
    QString invoice_ = QStringLiteral("0");
    QString payment_;
    QString administratorPassword_; // typed when "挂单" or "免单" was granted by it
    QDateTime arrival_;
    bool filling_ = false;
    bool lookingUp_ = false;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLabel* Label5;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QLabel* Label7;
    QLineEdit* Edit7;
    QLineEdit* Edit8;
    QLineEdit* Edit9;
    QLineEdit* Edit10;
    QGroupBox* GroupBox1;
    QLineEdit* Edit11;
    QLineEdit* Edit12;
    QLineEdit* Edit13;
    QLineEdit* Edit14;
    QLineEdit* Edit15;
    QLineEdit* Edit16;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4;
    QWidget* Panel1;
    QComboBox* ComboBox1;
    QTableView* DBGrid1;
    QStandardItemModel* gridModel_;
    QLabel* Label8;
    QLabel* Label9;
    QStringList technicians_;
};

// The board's pop-up "结帐" for the selected table (`tableNo` empty when nothing
// is selected) with the state the board shows: true when the table may be
// settled. Refuses what cannot be settled; a board that showed a stale state is
// refreshed through `refreshBoard` first.
bool checkoutFromBoard(QWidget* parent, Session& session, const QString& tableNo, const QString& shownState,
                       bool reservationView, const std::function<void()>& refreshBoard);

} // namespace fd
