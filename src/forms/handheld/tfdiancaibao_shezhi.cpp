/*
 * Edits the handheld link's stored settings: the port, the switch that disables temporary dishes
 * and the auto-start switch. Every show reloads them from the session through
 * handheld::currentSettings, so edits that were never saved are dropped. 确定 stores them with
 * handheld::saveSettings and closes only when the save succeeds. The advanced, open and close
 * buttons do no work here; they only emit signals for whoever owns the link.
 */
#include "tfdiancaibao_shezhi.h"
#include "biz/handheld/settings.h"
#include "biz/session.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

TFdiancaibao_shezhi::TFdiancaibao_shezhi(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFdiancaibao_shezhi"));
    setWindowTitle(QStringLiteral("点菜宝设置"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    form->addRow(QStringLiteral("点菜宝串口号"), ComboBox1);
    layout->addLayout(form);
    CheckBox1 = new QCheckBox(QStringLiteral("禁用点临时菜功能"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("软件运行后自动开启点菜宝"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    layout->addWidget(CheckBox1);
    layout->addWidget(CheckBox2);
    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    Button1 = button("Button1", QStringLiteral("确定"));
    Button2 = button("Button2", QStringLiteral("退出"));
    Button3 = button("Button3", QStringLiteral("高级设置"));
    Button4 = button("Button4", QStringLiteral("打开点菜宝"));
    Button5 = button("Button5", QStringLiteral("关闭点菜宝"));
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TFdiancaibao_shezhi::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // The three link buttons are turned into signals because this dialog holds no handle to the
    // link or its host window.
    connect(Button3, &QPushButton::clicked, this, &TFdiancaibao_shezhi::advancedRequested);
    connect(Button4, &QPushButton::clicked, this, &TFdiancaibao_shezhi::openRequested);
    connect(Button5, &QPushButton::clicked, this, &TFdiancaibao_shezhi::closeRequested);
}

void TFdiancaibao_shezhi::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFdiancaibao_shezhi::FormShow()
{
    const handheld::LinkSettings now = handheld::currentSettings(session_);
    // The port list is rebuilt on each show from handheld::portChoices, so a port offered or
    // withdrawn since the last show is reflected.
    ComboBox1->clear();
    ComboBox1->addItems(handheld::portChoices());
    // A port stored by hand that is not offered still shows as it is.
    if (ComboBox1->findText(now.port) < 0)
        ComboBox1->addItem(now.port);
    ComboBox1->setCurrentText(now.port);
    // After the add above, findText always finds the stored port, so the stored value is the one
    // selected even when it was typed by hand.
    ComboBox1->setCurrentIndex(ComboBox1->findText(now.port));
    CheckBox1->setChecked(now.tempItemsOff);
    CheckBox2->setChecked(now.autoStart);
}

void TFdiancaibao_shezhi::Button1Click()
{
    // The combo's text is saved as it stands, together with the two switches in the order
    // tempItemsOff, autoStart.
    const auto saved = handheld::saveSettings(
        session_, {ComboBox1->currentText(), CheckBox1->isChecked(), CheckBox2->isChecked()});
    if (!saved) {
        // On a refusal the refusal's text is shown and the dialog stays open with the user's
        // choices, so they can be corrected and saved again.
        ui::showMessage(this, saved.refusal().text);
        return;
    }
    ui::showMessage(this, QStringLiteral("设置完毕"));
    accept();
}

} // namespace fd
