#pragma once
// The takeout ticket "手工开票": a new takeout order with its customer.
#include "takeoutentry.h"

#include <QDateTime>
#include <optional>

class QCheckBox;

namespace fd {

// Controls besides TakeoutEntry's: Label3 时间编号 (the entry key), ComboBox7
// hours, ComboBox8 minutes, Edit3 送餐时间, CheckBox1 直接收现金.
class Txiaoshou : public TakeoutEntry {
    Q_OBJECT
public:
    explicit Txiaoshou(Session& session, QWidget* parent = nullptr);

    QLabel* Label3;
    QComboBox* ComboBox7; // 小时
    QComboBox* ComboBox8; // 分钟以后，为
    QLineEdit* Edit3;     // 送餐时间
    QCheckBox* CheckBox1; // 直接收现金

    void BitBtn1Click() override;
    void deliveryChanged();

    // The next showing starts with this phone, and this customer when known
    // (an incoming call); cleared once shown.
    void prepareFor(const QString& phone, const std::optional<takeout::Customer>& customer);
    // The order saved by this showing, empty before.
    const QString& savedOrderNo() const { return saved_; }

protected:
    void showEvent(QShowEvent* event) override;
    // Enter walks hours, minutes, the delivery time and the delivery staff.
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString deliveryText() const override;
    QString orderNo() const override { return saved_; }

private:
    void FormShow();

    QDateTime deliveryAt_;
    QString saved_;
    QString presetPhone_;
    std::optional<takeout::Customer> presetCustomer_;

protected:
    // Orders taken on the phone (see takeout::NewOrder::byPhone).
    bool byPhone_ = false;
};

} // namespace fd
