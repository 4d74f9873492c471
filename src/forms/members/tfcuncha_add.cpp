/*
 * Edits one stored-goods lot: the constructor copies the lot into lot_ and its fields into the
 * edits, 确定 builds a lot from the edits and saves it, and only a successful save updates lot_ and
 * accepts. 选择客户 only emits customerListRequested; the listener is expected to answer through
 * setCustomer, which fills number, name and phone. Enter in 商品名称 turns typed initials into one
 * item name, opening TFshangpin_xuanze when several items match.
 */
#include "tfcuncha_add.h"

#include "biz/session.h"
#include "forms/common/ui.h"
#include "tfshangpin_xuanze.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

namespace {

// Enter in a line edit runs `f` (the edit's own Return handling stays).
void onEnter(QLineEdit* e, std::function<void()> f) { QObject::connect(e, &QLineEdit::returnPressed, e, std::move(f)); }

} // namespace

TFcuncha_add::TFcuncha_add(Session& session, const members::StoredTea& lot, QWidget* parent)
    : QDialog(parent), session_(session), lot_(lot)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFcuncha_add"));
    setWindowTitle(QStringLiteral("存茶数据修改"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    DBEdit1 = ui::edit(this, "DBEdit1");
    // The customer number comes only from the passed lot or from setCustomer, never from typing.
    DBEdit1->setReadOnly(true);
    DBEdit2 = ui::edit(this, "DBEdit2");
    DBEdit3 = ui::edit(this, "DBEdit3");
    DBEdit4 = ui::edit(this, "DBEdit4");
    DBEdit5 = ui::edit(this, "DBEdit5");
    form->addRow(QStringLiteral("客户编号"), DBEdit1);
    form->addRow(QStringLiteral("客户姓名"), DBEdit2);
    form->addRow(QStringLiteral("联系电话"), DBEdit3);
    form->addRow(QStringLiteral("存放编号"), DBEdit4);
    form->addRow(QStringLiteral("商品名称"), DBEdit5);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    auto* pick = ui::button(this, "Button1", QStringLiteral("选择客户"));
    auto* ok = ui::button(this, "Button2", QStringLiteral("确定"));
    auto* quit = ui::button(this, "Button3", QStringLiteral("退出"));
    // No button is auto-default, so Enter in an edit, above all DBEdit5's lookup, does not also
    // click a button and close the dialog.
    ok->setAutoDefault(false);
    pick->setAutoDefault(false);
    quit->setAutoDefault(false);
    row->addWidget(pick);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(quit);
    layout->addLayout(row);
    // The window is fixed at its laid-out size and cannot be resized.
    setFixedSize(sizeHint());
    DBEdit1->setText(lot.customerId);
    DBEdit2->setText(lot.customerName);
    DBEdit3->setText(lot.phone);
    DBEdit4->setText(lot.place);
    DBEdit5->setText(lot.goods);
    connect(pick, &QPushButton::clicked, this, &TFcuncha_add::Button1Click);
    connect(ok, &QPushButton::clicked, this, &TFcuncha_add::Button2Click);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    onEnter(DBEdit5, [this] { DBEdit5Enter(); });
}

void TFcuncha_add::Button1Click() { emit customerListRequested(); }

void TFcuncha_add::setCustomer(const members::Customer& c)
{
    DBEdit1->setText(QString::number(c.id));
    DBEdit2->setText(c.name);
    DBEdit3->setText(c.phone);
}

void TFcuncha_add::DBEdit5Enter()
{
    const QString typed = DBEdit5->text().trimmed();
    if (typed.isEmpty())
        return;
    QStringList items;
    // Nothing changes when the lookup fails or no item matches the initials.
    if (!ui::guarded(this, [&] { items = members::goodsForInitials(session_.venue(), typed); }) || items.isEmpty())
        return;
    // A single match is filled in directly, without opening the chooser.
    if (items.size() == 1) {
        DBEdit5->setText(items.front());
        return;
    }
    // The chooser runs its own search for the same text; if it is accepted with nothing chosen,
    // the edit keeps what was typed.
    TFshangpin_xuanze chooser(session_, typed, this);
    if (chooser.exec() == QDialog::Accepted && !chooser.chosen().isEmpty())
        DBEdit5->setText(chooser.chosen());
}

void TFcuncha_add::Button2Click()
{
    // Working on a copy keeps lot_ as it was unless the save succeeds, and carries over any fields
    // the form does not show.
    members::StoredTea lot = lot_;
    lot.customerId = DBEdit1->text();
    lot.customerName = DBEdit2->text();
    lot.phone = DBEdit3->text();
    lot.place = DBEdit4->text();
    lot.goods = DBEdit5->text();
    ui::guarded(this, [&] {
        const auto saved = members::saveStoredTea(session_, lot);
        if (!saved) {
            ui::showMessage(this, saved.text());
            return;
        }
        // The id reported by the save goes into the lot, so lot() afterwards carries the stored
        // key.
        lot.id = saved.value();
        lot_ = lot;
        accept();
    });
}

} // namespace fd
