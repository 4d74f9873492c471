/*
 * Collects the payment for one takeout order, named by liushuihao, which the opener must set
 * before showing. Each showing clears the grid, resets the five payment boxes to 0, selects 联合结账,
 * and loads the order's lines, customer and amount due through takeout::paymentView. Button1Click
 * runs from the button or from F5. It parses the five amounts into a takeout::Payment, asks for
 * confirmation, submits it with takeout::payOrder and reports the outcome. On success it emits
 * ordersChanged and closes with accept. An event filter lets Up and Down walk the payment boxes
 * and move on to the collect button.
 */
#include "tshoukuan.h"

#include "biz/session.h"
#include "biz/takeout/order.h"
#include "biz/takeout/payment.h"
#include "forms/common/ui.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace fd {

Tshoukuan::Tshoukuan(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tshoukuan"));
    setWindowTitle(QStringLiteral("收款"));
    auto* layout = new QVBoxLayout(this);
    model_ = new QStandardItemModel(0, 3, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("消费项目"), QStringLiteral("数量"), QStringLiteral("金额")});
    auto* goods = new QGroupBox(QStringLiteral("商品列表"), this);
    auto* goodsLayout = new QVBoxLayout(goods);
    DBGrid1 = new QTableView(goods);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    // The goods grid is display only: no cell can be edited.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    goodsLayout->addWidget(DBGrid1);
    layout->addWidget(goods, 1);

    auto* form = new QFormLayout;
    Edit1 = ui::edit(this, "Edit1");
    Edit2 = ui::edit(this, "Edit2");
    Edit3 = ui::edit(this, "Edit3");
    // Name, customer number and amount due are only filled from the payment view, never typed.
    for (QLineEdit* e : {Edit1, Edit2, Edit3})
        e->setReadOnly(true);
    Edit4 = ui::edit(this, "Edit4");
    Edit5 = ui::edit(this, "Edit5");
    Edit6 = ui::edit(this, "Edit6");
    Edit7 = ui::edit(this, "Edit7");
    Edit8 = ui::edit(this, "Edit8");
    form->addRow(QStringLiteral("客户姓名"), Edit1);
    form->addRow(QStringLiteral("客户编号"), Edit2);
    form->addRow(QStringLiteral("应付货款"), Edit3);
    form->addRow(QStringLiteral("现    金"), Edit4);
    form->addRow(QStringLiteral("代 金 卷"), Edit5);
    form->addRow(QStringLiteral("储值支付"), Edit6);
    form->addRow(QStringLiteral("信 用 卡"), Edit7);
    form->addRow(QStringLiteral("支票支付"), Edit8);
    layout->addLayout(form);

    auto* modes = new QHBoxLayout;
    RadioButton1 = new QRadioButton(QStringLiteral("签    单"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("联合结账"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    auto* modeGroup = new QButtonGroup(this);
    modeGroup->addButton(RadioButton1);
    modeGroup->addButton(RadioButton2);
    // 联合结账 is the default mode. showEvent selects it again on every showing.
    RadioButton2->setChecked(true);
    modes->addWidget(RadioButton1);
    modes->addWidget(RadioButton2);
    modes->addSpacing(20);
    // The customer's feedback is offered to ask, not stored.
    auto* feedback = new QButtonGroup(this);
    // n numbers the feedback buttons RadioButton3 to RadioButton5. It is incremented as each name
    // is built, so n is 4 right after the first button, and only 非常满意 starts checked.
    int n = 3;
    for (const char* text : {"非常满意", "基本满意", "不满意"}) {
        auto* r = new QRadioButton(QString::fromUtf8(text), this);
        r->setObjectName(QStringLiteral("RadioButton%1").arg(n++));
        feedback->addButton(r);
        modes->addWidget(r);
        if (n == 4)
            r->setChecked(true);
    }
    layout->addLayout(modes);
    auto* buttons = new QHBoxLayout;
    auto* collect = ui::button(this, "Button1", QStringLiteral("收款F5"));
    auto* back = ui::button(this, "Button2", QStringLiteral("返回"));
    buttons->addStretch(1);
    buttons->addWidget(collect);
    buttons->addWidget(back);
    layout->addLayout(buttons);
    connect(collect, &QPushButton::clicked, this, &Tshoukuan::Button1Click);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    // Only the five payment boxes are filtered, for arrow-key movement between them.
    for (QLineEdit* e : {Edit4, Edit5, Edit6, Edit7, Edit8})
        e->installEventFilter(this);
    ui::showReadOnly(this);
    resize(520, 560);
}

void Tshoukuan::showEvent(QShowEvent* event)
{
    // Drops the previous order's lines before this order is loaded.
    model_->setRowCount(0);
    for (QLineEdit* e : {Edit4, Edit5, Edit6, Edit7, Edit8})
        e->setText(QStringLiteral("0"));
    RadioButton2->setChecked(true);
    ui::guarded(this, [&] {
        const auto v = takeout::paymentView(session_, liushuihao);
        // When the order no longer exists, a message is shown and no lines or customer fields are
        // filled, but the dialog still opens.
        if (!v) {
            ui::showMessage(this, QString::fromUtf16(takeout::OrderGone));
            return;
        }
        for (const auto& l : v->lines)
            model_->appendRow({new QStandardItem(l.item), new QStandardItem(l.quantity.toString()),
                               new QStandardItem(l.amount.toString())});
        Edit1->setText(v->name);
        Edit2->setText(v->cardNo);
        Edit3->setText(v->due.toString());
    });
    QDialog::showEvent(event);
    // Focus is set after the base show so it lands on the cash box, and selectAll lets typing
    // replace the preset 0.
    Edit4->setFocus();
    Edit4->selectAll();
}

void Tshoukuan::Button1Click()
{
    // A box left blank counts as 0, so Money::parse never sees empty text.
    for (QLineEdit* e : {Edit4, Edit5, Edit6, Edit7, Edit8})
        if (e->text().trimmed().isEmpty())
            e->setText(QStringLiteral("0"));
    takeout::Payment p;
    p.orderNo = liushuihao;
    // 签    单 gives SignedFor. Anything else, including the default, gives Joint.
    p.mode = RadioButton1->isChecked() ? takeout::PaymentMode::SignedFor : takeout::PaymentMode::Joint;
    // Text that is no number is said before anything is asked or written.
    if (!ui::guarded(this, [&] {
            p.cash = Money::parse(Edit4->text());
            p.voucher = Money::parse(Edit5->text());
            p.card = Money::parse(Edit6->text());
            p.creditCard = Money::parse(Edit7->text());
            p.cheque = Money::parse(Edit8->text());
        }))
        return;
    // Confirmation is asked only after every amount has parsed.
    if (!ui::confirmAction(this, QStringLiteral("确实要收款吗？"), true))
        return;
    // r stays empty when payOrder throws, so both the guard's false result and an empty r end here
    // without a message of this method's own.
    std::optional<Result<print::Outcome>> r;
    if (!ui::guarded(this, [&] { r = takeout::payOrder(session_, p); }) || !r)
        return;
    // A refused payment shows its text, and the dialog stays open so the amounts can be corrected.
    if (!r->ok()) {
        ui::showMessage(this, r->text());
        return;
    }
    // The cash drawer's trouble, if any, with the same message.
    QString done = QStringLiteral("收取完毕！！");
    if (const QString drawer = (*r)->message(); !drawer.isEmpty())
        done += u'\n' + drawer;
    ui::showMessage(this, done);
    // Emitted before accept, so the desk reloads its orders while this dialog is still alive.
    emit ordersChanged();
    accept();
}

void Tshoukuan::keyPressEvent(QKeyEvent* event)
{
    // F5 takes the same path as pressing 收款F5, including the confirmation.
    if (event->key() == Qt::Key_F5) {
        Button1Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool Tshoukuan::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Order of the boxes: cash, voucher, stored value, credit card, cheque. Index i is the
        // position of the box that got the key.
        QLineEdit* const boxes[] = {Edit4, Edit5, Edit6, Edit7, Edit8};
        for (int i = 0; i < 5; ++i) {
            if (watched != boxes[i])
                continue;
            if (key == Qt::Key_Down) {
                // Down from the last box (cheque, i == 4) moves to the collect button. Returning
                // true swallows the key.
                if (i == 4)
                    findChild<QPushButton*>(QStringLiteral("Button1"))->setFocus();
                else
                    boxes[i + 1]->setFocus();
                return true;
            }
            // Up in the first box is not handled here and goes to the default handling.
            if (key == Qt::Key_Up && i > 0) {
                boxes[i - 1]->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace fd
