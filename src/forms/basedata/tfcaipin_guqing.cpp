/*
 * Dialog that sets one item's sold-out count. It shows the item's current stock and pre-fills that
 * value as the new count. 确定 passes the name and the parsed count to setSoldOut, and the dialog
 * closes only when that succeeds.
 */
#include "tfcaipin_guqing.h"
#include "biz/basedata/items.h"
#include "biz/session.h"
#include "forms/common/ui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace fd {

namespace bd = basedata;

using ui::s;

TFcaipin_guqing::TFcaipin_guqing(Session& session, const QString& itemName, QWidget* parent)
    : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFcaipin_guqing"));
    setWindowTitle(s(u"菜品估清"));
    Label1 = new QLabel(itemName, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit1 = ui::edit(this, "Edit1");
    Button1 = ui::button(this, "Button1", s(u"确定"));
    Button2 = ui::button(this, "Button2", s(u"取消"));
    auto* form = new QFormLayout(this);
    form->addRow(Label1);
    form->addRow(s(u"当前数量："), Label2);
    form->addRow(s(u"估清数量："), Edit1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    form->addRow(buttons);
    // When no item has this name, 当前数量 stays blank and the count field starts empty.
    if (const auto item = bd::itemByName(session_, itemName)) {
        Label2->setText(item->stock.toString());
        Edit1->setText(item->stock.toString());
    }
    connect(Button1, &QPushButton::clicked, this, &TFcaipin_guqing::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFcaipin_guqing::Button1Click()
{
    ui::guarded(this, [&] {
        // The item is found by the name shown in Label1. Money::parse runs inside guarded, so a
        // throw there skips setSoldOut.
        const Result<void> done = bd::setSoldOut(session_, Label1->text(), Money::parse(Edit1->text()));
        if (!done) {
            ui::showMessage(this, done.text());
            return;
        }
        accept();
    });
}

} // namespace fd
