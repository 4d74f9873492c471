/*
 * The points exchange dialog: the member is found by card number or handed in through setCustomer,
 * which stores the id in customerId_ and fills the form, and 兑换 sends the exchange with that id.
 * Every show clears the form, resets customerId_ to 0 with 客户编号 showing 无, and sets today's date,
 * so nothing carries over from an earlier exchange. An empty card number or several matches ask
 * for the customer list through customerListRequested, which is answered by setCustomer.
 */
#include "tfjifen_duihuan.h"

#include "biz/session.h"
#include "cardforms.h"
#include "forms/common/ui.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace fd {

namespace {

// Turns a UTF-16 message constant into a QString.
QString q(const char16_t* s) { return QString::fromUtf16(s); }

// Editable, so setEditText can show a value that is not among the items.
QComboBox* textCombo(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    return c;
}

} // namespace

TFjifen_duihuan::TFjifen_duihuan(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFjifen_duihuan"));
    setWindowTitle(QStringLiteral("积分兑换"));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("基本信息"));
    layout->addWidget(tabs);
    auto* form = new QFormLayout(page);
    auto* lookup = new QHBoxLayout;
    Edit3 = ui::edit(page, "Edit3");
    lookup->addWidget(Edit3, 1);
    lookup->addWidget(ui::button(page, "Button7", QStringLiteral("查询")));
    form->addRow(QStringLiteral("会员卡号"), lookup);
    Label14 = new QLabel(QStringLiteral("无"), page);
    Label14->setObjectName(QStringLiteral("Label14"));
    form->addRow(QStringLiteral("客户编号"), Label14);
    ComboBox3 = textCombo(page, "ComboBox3");
    form->addRow(QStringLiteral("客户姓名"), ComboBox3);
    Edit4 = ui::edit(page, "Edit4");
    form->addRow(QStringLiteral("客户单位"), Edit4);
    ComboBox7 = textCombo(page, "ComboBox7");
    form->addRow(QStringLiteral("会员级别"), ComboBox7);
    Edit7 = ui::edit(page, "Edit7");
    // Current points are display-only and come from the chosen member.
    Edit7->setReadOnly(true);
    form->addRow(QStringLiteral("当前积分"), Edit7);
    Edit9 = ui::edit(page, "Edit9");
    form->addRow(QStringLiteral("电话号码"), Edit9);
    Edt_dz = ui::edit(page, "Edt_dz");
    form->addRow(QStringLiteral("联系地址"), Edt_dz);
    dp1 = members::datePicker(page, "dp1");
    form->addRow(QStringLiteral("兑换日期"), dp1);
    Edit5 = ui::edit(page, "Edit5");
    form->addRow(QStringLiteral("兑换商品"), Edit5);
    Edit1 = ui::edit(page, "Edit1");
    form->addRow(QStringLiteral("等价积分"), Edit1);
    Edit6 = ui::edit(page, "Edit6");
    form->addRow(QStringLiteral("兑换备注"), Edit6);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = ui::button(this, "Button1", QStringLiteral("兑换(&S)"));
    auto* quit = ui::button(this, "Button3", QStringLiteral("退出(&C)"));
    row->addWidget(ok);
    row->addWidget(quit);
    layout->addLayout(row);
    // Button7 is not kept in a variable and is found by its object name; renaming it in the
    // constructor would leave this connect without a sender.
    connect(findChild<QPushButton*>(QStringLiteral("Button7")), &QPushButton::clicked, this,
            &TFjifen_duihuan::Button7Click);
    connect(ok, &QPushButton::clicked, this, &TFjifen_duihuan::Button1Click);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

void TFjifen_duihuan::showEvent(QShowEvent* event)
{
    for (QLineEdit* e : {Edit3, Edit4, Edt_dz, Edit9, Edit7, Edit1, Edit5, Edit6})
        e->clear();
    ComboBox3->setEditText(QString());
    ComboBox7->setEditText(QString());
    customerId_ = 0;
    Label14->setText(QStringLiteral("无"));
    dp1->setDate(session_.clock().today());
    QDialog::showEvent(event);
}

void TFjifen_duihuan::setCustomer(const members::Customer& c)
{
    customerId_ = c.id;
    ComboBox7->setEditText(c.cardType);
    Edit3->setText(c.cardNo);
    ComboBox3->setEditText(c.name);
    Edit4->setText(c.company);
    Edt_dz->setText(c.address);
    Label14->setText(QString::number(c.id));
    Edit9->setText(c.phone);
    Edit7->setText(c.points.toString());
}

void TFjifen_duihuan::Button7Click()
{
    const QString typed = Edit3->text();
    if (typed.isEmpty()) {
        emit customerListRequested(QString());
        return;
    }
    std::vector<members::Customer> found;
    if (!ui::guarded(this, [&] { found = members::cardsContaining(session_.venue(), typed); }))
        return;
    // No match clears the chosen id so a later 兑换 does not use the previous member; the other
    // fields keep their text.
    if (found.empty()) {
        customerId_ = 0;
        Label14->setText(QStringLiteral("无"));
        ui::showMessage(this, q(members::NoMemberFound));
    } else if (found.size() == 1) {
        setCustomer(found.front());
    } else {
        // Several matches: the list opens with the typed text so the user picks one.
        ui::showMessage(this, q(members::TooManyMembers));
        emit customerListRequested(typed);
    }
}

void TFjifen_duihuan::Button1Click()
{
    // An empty result stops the exchange before anything is sent.
    const auto points = members::amountOf(this, Edit1->text(), QStringLiteral("等价积分"));
    if (!points)
        return;
    // customerId_ is still 0 when no member was chosen; it is passed as is, and any rejection
    // comes back through done.text().
    const members::ExchangeRequest r{customerId_, ComboBox3->currentText(), dp1->date(), Edit5->text(), *points,
                                     Edit6->text()};
    ui::guarded(this, [&] {
        const auto done = members::exchangePoints(session_, r);
        if (!done) {
            ui::showMessage(this, done.text());
            return;
        }
        ui::showMessage(this, q(members::ExchangeDone));
        // Only a successful exchange closes the dialog; on failure the form stays filled for
        // correction.
        accept();
    });
}

} // namespace fd
