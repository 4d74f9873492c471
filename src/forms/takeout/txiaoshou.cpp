/*
 * A manual takeout ticket dialog. It extends TakeoutEntry with a delivery time chosen as hours and
 * minutes from now, a paid-in-cash check and a time-key label. Each showing resets the form
 * through FormShow, loads the lists, and applies a phone or customer handed in earlier by
 * prepareFor. BitBtn1Click builds a takeout::NewOrder from the entry's lines, amounts and customer
 * plus the delivery time, then saves it with takeout::newOrder. On success it records the order
 * number, leaves ordering mode, emits ordersChanged and prints when the settings ask for it.
 */
#include "txiaoshou.h"

#include "biz/session.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace fd {

Txiaoshou::Txiaoshou(Session& session, QWidget* parent) : TakeoutEntry(session, parent)
{
    setObjectName(QStringLiteral("Txiaoshou"));
    setWindowTitle(QStringLiteral("手工开票"));
    auto* row = new QHBoxLayout;
    ComboBox7 = new QComboBox(this);
    ComboBox7->setObjectName(QStringLiteral("ComboBox7"));
    // Thirteen hour choices, 0 to 12. Each item's data is the hour itself.
    for (int h = 0; h <= 12; ++h)
        ComboBox7->addItem(QString::number(h), h);
    ComboBox8 = new QComboBox(this);
    ComboBox8->setObjectName(QStringLiteral("ComboBox8"));
    // Twelve minute choices, 0 to 55 in steps of 5. Each item's data is the minute count.
    for (int m = 0; m <= 55; m += 5)
        ComboBox8->addItem(QString::number(m), m);
    Edit3 = ui::edit(this, "Edit3");
    Edit3->setReadOnly(true);
    row->addWidget(new QLabel(QStringLiteral("送餐时间"), this));
    row->addWidget(ComboBox7);
    row->addWidget(new QLabel(QStringLiteral("小时"), this));
    row->addWidget(ComboBox8);
    row->addWidget(new QLabel(QStringLiteral("分钟以后，为"), this));
    row->addWidget(Edit3, 1);
    extra()->addLayout(row);
    auto* keys = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("直接收现金"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    keys->addWidget(CheckBox1);
    keys->addStretch(1);
    keys->addWidget(new QLabel(QStringLiteral("时间编号"), this));
    keys->addWidget(Label3);
    extra()->addLayout(keys);
    // activated fires only on a user's choice. Changes made in code, as in FormShow, do not fire
    // it, so FormShow calls deliveryChanged itself.
    connect(ComboBox7, &QComboBox::activated, this, &Txiaoshou::deliveryChanged);
    connect(ComboBox8, &QComboBox::activated, this, &Txiaoshou::deliveryChanged);
    for (QWidget* w : {static_cast<QWidget*>(ComboBox7), static_cast<QWidget*>(ComboBox8), static_cast<QWidget*>(Edit3)})
        w->installEventFilter(this);
    ui::showReadOnly(this);
}

bool Txiaoshou::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter walks the fields in order: hours, minutes, delivery time, then ComboBox5 from
        // TakeoutEntry.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == ComboBox7) {
                ComboBox8->setFocus();
                return true;
            }
            if (watched == ComboBox8) {
                Edit3->setFocus();
                return true;
            }
            if (watched == Edit3) {
                ComboBox5->setFocus();
                return true;
            }
        }
    }
    // Other keys and other widgets fall through to TakeoutEntry's own filter.
    return TakeoutEntry::eventFilter(watched, event);
}

void Txiaoshou::prepareFor(const QString& phone, const std::optional<takeout::Customer>& customer)
{
    // Only stored here. They take effect in the next FormShow, which then clears them.
    presetPhone_ = phone;
    presetCustomer_ = customer;
}

void Txiaoshou::showEvent(QShowEvent* event)
{
    // The form is reset before the base show, so it never appears with the previous order's
    // content.
    FormShow();
    QDialog::showEvent(event);
}

void Txiaoshou::FormShow()
{
    Button2Click(); // an empty customer panel, customer "空"
    Edit6->setText(QStringLiteral("0"));
    Edit5->setText(QStringLiteral("10"));
    CheckBox1->setChecked(false);
    SpinEdit1->setValue(1);
    saved_.clear();
    Label3->setText(QString::number(session_.tickKey()));
    ComboBox7->setCurrentIndex(0);
    // Defaults to 0 hours and 30 minutes. For example, if now is 12:00:00, Edit3 shows 12:30:00.
    ComboBox8->setCurrentIndex(ComboBox8->findData(30));
    // Needed because setCurrentIndex does not emit activated.
    deliveryChanged();
    setLines({});
    ui::guarded(this, [&] { loadLists(); });
    setOrdering(true);
    BitBtn1->setEnabled(true);
    // A known customer wins over a bare phone. Both are cleared afterwards, so a later plain
    // showing starts blank.
    if (presetCustomer_)
        showCustomer(*presetCustomer_);
    else if (!presetPhone_.isEmpty())
        Edit1->setText(presetPhone_);
    presetPhone_.clear();
    presetCustomer_.reset();
    Edit1->setFocus();
}

void Txiaoshou::deliveryChanged()
{
    // Counted from the moment of choosing, not from saving. For example, 1 hour and 45 minutes
    // gives 3600 + 2700 = 6300 seconds from now.
    deliveryAt_ = session_.now().addSecs(qint64(ComboBox7->currentData().toInt()) * 3600 +
                                         qint64(ComboBox8->currentData().toInt()) * 60);
    Edit3->setText(deliveryText());
}

QString Txiaoshou::deliveryText() const
{
    // The session's date format followed by the time to the second.
    return deliveryAt_.toString(session_.dateFormat() + QStringLiteral(" HH:mm:ss"));
}

void Txiaoshou::BitBtn1Click()
{
    // Returns at once when the button is disabled: while a save runs and after a successful save,
    // until the next FormShow enables it.
    if (!BitBtn1->isEnabled())
        return;
    takeout::NewOrder order;
    // If reading the amounts fails, nothing is saved and the button stays enabled.
    const bool read = ui::guarded(this, [&] {
        const takeout::Amounts a = amounts();
        order.rate = a.rate;
        order.writeOff = a.writeOff;
    });
    if (!read)
        return;
    order.lines = lines_;
    order.customer = customer();
    order.paidInCash = CheckBox1->isChecked();
    order.byPhone = byPhone_;
    order.deliveryAt = deliveryAt_;
    // Disabled before saving, so a second press cannot save the order twice.
    BitBtn1->setEnabled(false);
    std::optional<Result<takeout::Saved>> r;
    // Three failures end here: an exception, no result, or a refused result. Only a refused result
    // has a text to show.
    if (!ui::guarded(this, [&] { r = takeout::newOrder(session_, order); }) || !r || !r->ok()) {
        if (r && !r->ok())
            ui::showMessage(this, r->text());
        BitBtn1->setEnabled(true); // nothing was written
        return;
    }
    // saved_ is what orderNo() and savedOrderNo() return from now on.
    saved_ = (*r)->orderNo;
    customerId_ = (*r)->customerId;
    Label1->setText(QString::number(customerId_));
    setOrdering(false);
    emit ordersChanged();
    QString done = QStringLiteral("订单录入完毕！！");
    if (const QString drawer = (*r)->printing.message(); !drawer.isEmpty())
        done += u'\n' + drawer;
    ui::showMessage(this, done);
    // The ticket is printed right away unless the setting is None.
    if (session_.sz.printAfterOpening != PrintOutput::None)
        BitBtn2Click();
}

} // namespace fd
