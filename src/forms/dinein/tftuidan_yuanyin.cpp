/*
 * Asks how much of a row to return and why. Call setLimit with the returnable quantity before
 * showing the dialog. Each show resets the quantity to 1 and reloads the reasons, and Button1Click
 * checks the typed quantity against the limit. quantity() gives the typed text only after 确定 was
 * accepted; reason() gives the combo's text whether or not it was.
 */
#include "tftuidan_yuanyin.h"
#include "tftuicai_yuanyin_add.h"
#include "biz/session.h"
#include "biz/dinein/ordering.h"
#include "common/money.h"
#include "common/dberror.h"
#include "forms/common/ui.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace fd {

namespace {
using ui::button;
using ui::edit;
} // namespace

TFtuidan_yuanyin::TFtuidan_yuanyin(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFtuidan_yuanyin"));
    setWindowTitle(QStringLiteral("退单原因"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    form->addRow(QStringLiteral("可退数量："), Label2);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The validator allows only digits and dots, so text like "1.2.3" can still be typed;
    // Money::tryParse in Button1Click rejects it.
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), Edit1));
    form->addRow(QStringLiteral("退单数量："), Edit1);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Reasons are read in full: the box grows to the longest, and so does its list.
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ui::widenPopup(ComboBox1);
    form->addRow(QStringLiteral("退单原因："), ComboBox1);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* edit = button(this, "Button3", QStringLiteral("编辑原因"));
    auto* ok = button(this, "Button1", QStringLiteral("确定"));
    auto* cancel = button(this, "Button2", QStringLiteral("取消"));
    buttons->addWidget(edit);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFtuidan_yuanyin::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edit, &QPushButton::clicked, this, &TFtuidan_yuanyin::editReasons);
}

void TFtuidan_yuanyin::setLimit(const QString& limit) { limit_ = limit; }

void TFtuidan_yuanyin::showEvent(QShowEvent* event)
{
    // The flag is reset on every show, so a reused dialog that is cancelled reports "0" even after
    // an earlier accepted return.
    accepted_ = false;
    Label2->setText(limit_);
    Edit1->setText(QStringLiteral("1"));
    loadReasons();
    // Clearing the text leaves no reason preselected after the reload.
    ComboBox1->setCurrentText(QString());
    QDialog::showEvent(event);
}

void TFtuidan_yuanyin::loadReasons()
{
    ComboBox1->clear();
    try {
        ComboBox1->addItems(dinein::returnReasons(session_.venue()));
    } catch (const DbError& e) {
        ui::showDbError(this, e);
    }
    // The box is at least as wide as the longest reason, and the window with it.
    ComboBox1->setMinimumWidth(ComboBox1->sizeHint().width());
}

void TFtuidan_yuanyin::editReasons()
{
    TFtuicai_yuanyin_add editor(session_, this);
    editor.exec();
    // The current text is saved before the reload because loadReasons clears the box, which would
    // lose a typed or chosen reason.
    const QString typed = ComboBox1->currentText();
    loadReasons();
    ComboBox1->setCurrentText(typed);
}

void TFtuidan_yuanyin::Button1Click()
{
    const auto quantity = Money::tryParse(Edit1->text());
    if (!quantity) {
        ui::showMessage(this, QStringLiteral("“%1”不是有效的数值").arg(Edit1->text()));
        return;
    }
    // A limit that does not parse counts as zero, so every positive quantity is then refused. With
    // a limit of 2, a quantity of 2 passes and 2.5 is refused.
    if (*quantity > Money::tryParse(limit_).value_or(Money())) {
        ui::showMessage(this, QStringLiteral("退单数量大于可退数量"));
        return;
    }
    accepted_ = true;
    accept();
}

QString TFtuidan_yuanyin::quantity() const { return accepted_ ? Edit1->text() : QStringLiteral("0"); }
QString TFtuidan_yuanyin::reason() const { return ComboBox1->currentText(); }

} // namespace fd
