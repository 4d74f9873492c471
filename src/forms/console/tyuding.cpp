/*
 * Collects a reservation for one table and submits it. The constructor builds a form prefilled
 * with the session's current date and time for both arrival and hold, one guest and no customer.
 * The table's area, the slot list and the slot index from board::currentSlotIndex come from the
 * venue database. Enter moves focus along a fixed chain that ends at the OK button. Choosing an
 * existing customer goes out through customerPickRequested and comes back through setCustomer.
 * Button1Click sends the fields as one reservation::Request to reservation::reserve and, on
 * success, emits reserved with the table number and accepts.
 */
#include "tyuding.h"
#include "biz/console/board.h"
#include "biz/console/reservation.h"
#include "biz/session.h"
#include "forms/common/ui.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace fd {

namespace {
// Shown in Label14 when no customer is chosen. Button1Click turns it back into an empty customer
// number, so a customer number equal to this text would be sent as none.
const QString NoCustomer = QStringLiteral("空");

QLabel* namedLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}
} // namespace

Tyuding::Tyuding(Session& session, const QString& tableNo, QWidget* parent)
    : QDialog(parent), session_(session), tableNo_(tableNo)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tyuding"));
    setWindowTitle(QStringLiteral("预定"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Label10 = namedLabel(this, "Label10");
    Label11 = namedLabel(this, "Label11");
    Edit1 = ui::edit(this, "Edit1");
    Edit2 = ui::edit(this, "Edit2");
    Edit3 = ui::edit(this, "Edit3");
    dp1 = new QDateEdit(this);
    dp1->setObjectName(QStringLiteral("dp1"));
    dp1->setCalendarPopup(true);
    dp1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dp2 = new QTimeEdit(this);
    dp2->setObjectName(QStringLiteral("dp2"));
    dp2->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    dp3 = new QDateEdit(this);
    dp3->setObjectName(QStringLiteral("dp3"));
    dp3->setCalendarPopup(true);
    dp3->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dp4 = new QTimeEdit(this);
    dp4->setObjectName(QStringLiteral("dp4"));
    dp4->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaximumHeight(60);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Label14 = namedLabel(this, "Label14");

    // Puts a date edit and a time edit side by side on one form row.
    auto pair = [this](QWidget* a, QWidget* b) {
        auto* w = new QWidget(this);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a);
        h->addWidget(b);
        return w;
    };
    form->addRow(QStringLiteral("主单手牌："), Label10);
    form->addRow(QStringLiteral("包房类型："), Label11);
    form->addRow(QStringLiteral("人数："), Edit1);
    form->addRow(QStringLiteral("宾客姓名："), Edit2);
    form->addRow(QStringLiteral("宾客电话："), Edit3);
    form->addRow(QStringLiteral("预抵时间："), pair(dp1, dp2));
    form->addRow(QStringLiteral("保留时间："), pair(dp3, dp4));
    form->addRow(QStringLiteral("时间段："), ComboBox1);
    form->addRow(QStringLiteral("备注："), Memo1);
    form->addRow(QStringLiteral("客户编号："), Label14);
    layout->addLayout(form);
    auto* customers = new QHBoxLayout;
    auto* pick = ui::button(this, "Button3", QStringLiteral("选择老客户"));
    auto* clear = ui::button(this, "Button4", QStringLiteral("清空客户"));
    customers->addWidget(pick);
    customers->addWidget(clear);
    layout->addLayout(customers);
    QPushButton* ok = ui::okCancelRow(this, layout);
    connect(ok, &QPushButton::clicked, this, &Tyuding::Button1Click);
    connect(pick, &QPushButton::clicked, this, &Tyuding::Button3Click);
    connect(clear, &QPushButton::clicked, this, &Tyuding::Button4Click);

    // Enter walks name -> phone -> guests -> date -> arrival -> slot -> "确定".
    enterChain_ = {Edit2, Edit3, Edit1, dp1, dp2, ComboBox1, ok};
    // The filter catches Enter on each of these widgets; see eventFilter.
    for (QWidget* w : enterChain_)
        w->installEventFilter(this);

    const QDateTime now = session_.now();
    Label10->setText(tableNo_);
    dp1->setDate(now.date());
    dp2->setTime(now.time());
    dp3->setDate(now.date());
    dp4->setTime(now.time());
    Label14->setText(NoCustomer);
    Edit1->setText(QStringLiteral("1"));
    ui::guarded(this, [&] {
        Db& db = session_.venue();
        const SlotRule rule = session_.sz.reservationSlotRule;
        Label11->setText(reservation::tableArea(db, tableNo_));
        const QStringList slots_ = board::slotTexts(db, rule);
        ComboBox1->addItems(slots_);
        // Under the New rule the slot is found among the texts just listed, and an empty list
        // leaves no selection (-1), so the request's slot text is empty. Other rules ask the
        // database for the index.
        if (rule == SlotRule::New)
            ComboBox1->setCurrentIndex(slots_.isEmpty() ? -1 : board::currentSlotIndex(slots_, now.time()));
        else
            ComboBox1->setCurrentIndex(board::currentSlotIndex(db, rule, now.time()));
    });
    Edit2->setFocus();
}

// Enter on a chain widget moves focus to the next one and is consumed. On the last widget, the
// "确定" button, it submits through Button1Click instead. Other keys and other widgets get the
// default handling.
bool Tyuding::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const qsizetype at = enterChain_.indexOf(qobject_cast<QWidget*>(watched));
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && at >= 0) {
            if (at + 1 < enterChain_.size())
                enterChain_[at + 1]->setFocus();
            else
                Button1Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The answer to customerPickRequested. An empty number resets the label to NoCustomer, and name
// and phone are overwritten even when they are empty.
void Tyuding::setCustomer(const QString& number, const QString& name, const QString& phone)
{
    Label14->setText(number.isEmpty() ? NoCustomer : number);
    Edit2->setText(name);
    Edit3->setText(phone);
}

// The dialog does not pick customers itself; whoever handles the signal answers through
// setCustomer.
void Tyuding::Button3Click()
{
    emit customerPickRequested();
}

void Tyuding::Button4Click()
{
    Edit2->clear();
    Edit3->clear();
    Label14->setText(NoCustomer);
}

// Collects every field as typed, including the guest count as text, and leaves validation to
// reservation::reserve. The dialog closes only after a successful reservation, emitting reserved
// first.
void Tyuding::Button1Click()
{
    reservation::Request r;
    r.tableNo = tableNo_;
    r.guests = Edit1->text();
    r.guestName = Edit2->text();
    r.guestPhone = Edit3->text();
    r.date = dp1->date();
    r.arrival = dp2->time();
    r.holdDate = dp3->date();
    r.holdTime = dp4->time();
    r.note = Memo1->toPlainText();
    r.slotText = ComboBox1->currentText();
    r.customerNo = Label14->text() == NoCustomer ? QString() : Label14->text();
    Result<void> done;
    if (!ui::guarded(this, [&] { done = reservation::reserve(session_, r); }))
        return;
    if (!done) {
        ui::showMessage(this, done.text());
        return;
    }
    ui::showMessage(this, QStringLiteral("预定成功，如果要查看预定状态，请修改查询预定日期才能查询到，默认显示为当日的餐台信息！！"));
    emit reserved(tableNo_);
    accept();
}

} // namespace fd
