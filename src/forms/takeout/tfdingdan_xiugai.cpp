/*
 * Order correction window built on TakeoutEntry. It adds a group with the order number, running
 * number, time entered, company and delivery date and time, plus buttons for checkout and for
 * copying the order to the clipboard. Each time the window is shown it clears the lines, reloads
 * the lists and the order named by liushuihao, then applies locked_ again, so a setLocked call
 * made before showing decides what can be changed. Save (F1) and checkout (F5) both send a
 * takeout::Correction through save, which emits ordersChanged when it succeeds; save can then
 * print, and checkout emits paymentRequested.
 */
#include "tfdingdan_xiugai.h"

#include "biz/session.h"
#include "forms/common/ui.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace fd {

TFdingdan_xiugai::TFdingdan_xiugai(Session& session, QWidget* parent) : TakeoutEntry(session, parent)
{
    setObjectName(QStringLiteral("TFdingdan_xiugai"));
    setWindowTitle(QStringLiteral("订单修改"));
    auto* info = new QGroupBox(QStringLiteral("当前购物信息"), this);
    // setLocked finds this group by the name GroupBox3, so the name must not change.
    info->setObjectName(QStringLiteral("GroupBox3"));
    auto* grid = new QGridLayout(info);
    Edit8 = ui::edit(info, "Edit8");
    Edit9 = ui::edit(info, "Edit9");
    // The order number and running number are for display only.
    Edit8->setReadOnly(true);
    Edit9->setReadOnly(true);
    Label4 = new QLabel(info);
    Label4->setObjectName(QStringLiteral("Label4"));
    Edit10 = ui::edit(info, "Edit10");
    DateTimePicker1 = new QDateEdit(info);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker2 = new QTimeEdit(info);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    grid->addWidget(new QLabel(QStringLiteral("订单编号"), info), 0, 0);
    grid->addWidget(Edit8, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("总流水号"), info), 0, 2);
    grid->addWidget(Edit9, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("来电日期/来电时间"), info), 1, 0);
    grid->addWidget(Label4, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("客户单位"), info), 2, 0);
    grid->addWidget(Edit10, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("送餐时间"), info), 3, 0);
    grid->addWidget(DateTimePicker1, 3, 1);
    grid->addWidget(DateTimePicker2, 3, 2);
    extra()->addWidget(info);
    BitBtn4 = ui::button(this, "BitBtn4", QStringLiteral("结账F5"));
    BitBtn5 = ui::button(this, "BitBtn5", QStringLiteral("复制到剪贴板"));
    // Because addButton inserts at the same place each time, the row ends up as 保存, 打印, 结账F5,
    // 复制到剪贴板.
    addButton(BitBtn5);
    addButton(BitBtn4);
    connect(BitBtn4, &QPushButton::clicked, this, &TFdingdan_xiugai::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFdingdan_xiugai::BitBtn5Click);
    ui::showReadOnly(this);
}

void TFdingdan_xiugai::setLocked(bool locked)
{
    locked_ = locked;
    // Locking disables ordering, save, checkout and the information group; 打印 and 复制到剪贴板 stay
    // usable.
    setOrdering(!locked);
    BitBtn1->setEnabled(!locked);
    BitBtn4->setEnabled(!locked);
    findChild<QGroupBox*>(QStringLiteral("GroupBox3"))->setEnabled(!locked);
}

void TFdingdan_xiugai::showEvent(QShowEvent* event)
{
    // The lines are cleared first so a missing order or a failed load shows none left from an
    // earlier showing.
    setLines({});
    ui::guarded(this, [&] {
        loadLists();
        const auto o = takeout::loadOrder(session_.venue(), liushuihao);
        if (!o) {
            // When the order is gone, the message is shown and the boxes are not filled, but the
            // lock is still applied below.
            ui::showMessage(this, QString::fromUtf16(takeout::OrderGone));
            return;
        }
        showCustomer(o->customer);
        Edit10->setText(o->customer.company);
        Edit8->setText(o->orderNo);
        Edit9->setText(QString::number(o->runningNo));
        Label4->setText(o->enteredAt.toString(session_.dateFormat() + QStringLiteral(" HH:mm:ss")));
        // A missing delivery date or time falls back to the session's current date or time.
        DateTimePicker1->setDate(o->deliveryDate.isValid() ? o->deliveryDate : session_.now().date());
        DateTimePicker2->setTime(o->deliveryTime.isValid() ? o->deliveryTime : session_.now().time());
        Edit5->setText(o->rate.toString());
        Edit6->setText(o->writeOff.toString());
        setLines(o->lines);
        // The stored due amount replaces the one setLines just computed, and it stays until the
        // discount, write-off or lines change.
        Label2->setText(o->due.toString());
    });
    setLocked(locked_);
    QDialog::showEvent(event);
}

QString TFdingdan_xiugai::deliveryText() const
{
    // Only the time goes on the ticket as delivery time, not the date.
    return DateTimePicker2->time().toString(QStringLiteral("HH:mm:ss"));
}

bool TFdingdan_xiugai::save(bool forPayment)
{
    takeout::Correction c;
    c.orderNo = liushuihao;
    c.lines = lines_;
    c.customer = customer();
    // The company is taken from Edit10, not from the company_ that showCustomer stored.
    c.customer.company = Edit10->text();
    c.deliveryDate = DateTimePicker1->date();
    c.deliveryTime = DateTimePicker2->time();
    c.forPayment = forPayment;
    std::optional<Result<takeout::Saved>> r;
    // amounts() runs inside the guard, so bad discount or write-off text shows the error and
    // nothing is sent.
    const bool ran = ui::guarded(this, [&] {
        const takeout::Amounts a = amounts();
        c.rate = a.rate;
        c.writeOff = a.writeOff;
        r = takeout::correctOrder(session_, c);
    });
    // r stays empty when the guard stopped before the call returned.
    if (!ran || !r)
        return false;
    if (!r->ok()) {
        ui::showMessage(this, r->text());
        return false;
    }
    emit ordersChanged();
    return true;
}

void TFdingdan_xiugai::BitBtn1Click()
{
    if (locked_ || !save(false))
        return;
    // Printing follows a successful save unless the settings say None.
    if (session_.sz.printAfterOpening != PrintOutput::None)
        BitBtn2Click();
}

void TFdingdan_xiugai::BitBtn4Click()
{
    if (locked_ || !save(true))
        return;
    // The receiver gets the order number and the customer name as typed in Edit2.
    emit paymentRequested(liushuihao, Edit2->text());
}

QString TFdingdan_xiugai::clipboardText() const
{
    // The text is name/phone/address, then each dish followed by its quantity and "份" inside
    // square brackets, then the total.
    QString t = Edit2->text() + u'/' + Edit1->text() + u'/' + ComboBox2->currentText() + u'[';
    for (const takeout::Line& l : lines_)
        t += l.name + l.quantity.toString() + QStringLiteral("份");
    // The total is Label2 as shown, which after opening can be the stored due amount.
    return t + QStringLiteral("]总计:") + dueText() + QStringLiteral("元");
}

void TFdingdan_xiugai::BitBtn5Click()
{
    QApplication::clipboard()->setText(clipboardText());
    ui::showMessage(this, QStringLiteral("复制成功"));
}

void TFdingdan_xiugai::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5) {
        // F5 checks out only while its button is enabled; every other key goes to TakeoutEntry, so
        // F1 and Esc still work.
        if (BitBtn4->isEnabled())
            BitBtn4Click();
        return;
    }
    TakeoutEntry::keyPressEvent(event);
}

} // namespace fd
