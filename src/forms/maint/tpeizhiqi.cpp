/*
 * The database settings dialog for the file at kfPath_. The constructor reads the file into the
 * fields, entered gathers the fields back into a ServerSettings, and the buttons test a
 * connection, create the venue database or save. Only network mode uses the server fields;
 * modeChanged enables them only then, and saving in network mode first proves the connection.
 */
#include "tpeizhiqi.h"
#include "biz/maint/serversettings.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

Tpeizhiqi::Tpeizhiqi(QString kfPath, QWidget* parent) : QDialog(parent), kfPath_(std::move(kfPath))
{
    setObjectName(QStringLiteral("Tpeizhiqi"));
    setWindowTitle(QStringLiteral("数据库设置"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Index 0 is standalone and 1 is network; entered, modeChanged and the loading code all depend
    // on this order.
    ComboBox1->addItems({runModeWord(RunMode::Standalone), runModeWord(RunMode::Network)});
    Edit1 = ui::edit(this, "Edit1");
    Edit2 = ui::edit(this, "Edit2");
    Edit3 = ui::edit(this, "Edit3");
    Edit3->setEchoMode(QLineEdit::Password);
    Edit3->setPlaceholderText(QStringLiteral("不修改请留空"));
    Edit4 = ui::edit(this, "Edit4");
    CheckBox1 = new QCheckBox(QStringLiteral("启动时显示进度"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    form->addRow(QStringLiteral("运行模式"), ComboBox1);
    form->addRow(QStringLiteral("服务器"), Edit1);
    form->addRow(QStringLiteral("用户名"), Edit2);
    form->addRow(QStringLiteral("密码"), Edit3);
    form->addRow(QStringLiteral("数据库名"), Edit4);
    form->addRow(QStringLiteral("调试模式"), CheckBox1);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    Button1 = ui::button(this, "Button1", QStringLiteral("测试连接"));
    Button2 = ui::button(this, "Button2", QStringLiteral("创建数据库"));
    Button3 = ui::button(this, "Button3", QStringLiteral("保存"));
    Button4 = ui::button(this, "Button4", QStringLiteral("退出"));
    for (QPushButton* b : {Button1, Button2, Button3, Button4})
        row->addWidget(b);
    layout->addLayout(row);
    connect(Button1, &QPushButton::clicked, this, &Tpeizhiqi::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tpeizhiqi::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tpeizhiqi::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    // Connected before the settings load, so setting the index to network below already enables
    // the server fields.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &Tpeizhiqi::modeChanged);

    try {
        const maint::ServerSettings s = maint::readServerSettings(kfPath_);
        ComboBox1->setCurrentIndex(s.runMode == RunMode::Network ? 1 : 0);
        // "default" is what an absent key reads as; the operator sees an empty box.
        auto shown = [](const QString& v) { return v == u"default" ? QString() : v; };
        Edit1->setText(shown(s.server));
        Edit2->setText(shown(s.user));
        Edit4->setText(shown(s.databaseName));
        // The password goes into storedPassword_ only; the password box stays empty.
        storedPassword_ = s.password;
        CheckBox1->setChecked(s.debug);
    } catch (const SettingsError& e) {
        // A broken file is shown and rewritten by the next save.
        ui::showMessage(this, e.text);
    }
    // Still needed: a standalone file leaves the index at 0, no change is signalled, and the
    // server fields would otherwise stay enabled.
    modeChanged();
}

maint::ServerSettings Tpeizhiqi::entered() const
{
    maint::ServerSettings s;
    s.runMode = ComboBox1->currentIndex() == 1 ? RunMode::Network : RunMode::Standalone;
    s.debug = CheckBox1->isChecked();
    s.server = Edit1->text();
    s.user = Edit2->text();
    // An empty box keeps the stored password, so saving without retyping it does not wipe it.
    s.password = Edit3->text().isEmpty() ? storedPassword_ : Edit3->text();
    s.databaseName = Edit4->text();
    return s;
}

void Tpeizhiqi::modeChanged()
{
    const bool network = ComboBox1->currentIndex() == 1;
    // In standalone mode the server fields and the test and create buttons are disabled; the debug
    // box and save stay usable.
    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Edit3),
                       static_cast<QWidget*>(Edit4), static_cast<QWidget*>(Button1), static_cast<QWidget*>(Button2)})
        w->setEnabled(network);
}

void Tpeizhiqi::Button1Click()
{
    const auto r = maint::testConnection(entered());
    // Either the success text or the refusal is shown; the dialog stays open either way.
    ui::showMessage(this, r ? *r : r.text());
}

void Tpeizhiqi::Button2Click()
{
    const auto r = maint::createVenueDatabase(entered());
    ui::showMessage(this, r ? *r : r.text());
}

void Tpeizhiqi::Button3Click()
{
    const maint::ServerSettings s = entered();
    // Standalone settings are written without any connection test.
    if (s.runMode == RunMode::Network) {
        const auto test = maint::testConnection(s);
        if (!test) {
            ui::showMessage(this, test.text());
            return;
        }
    }
    // A failed write leaves the dialog open with the fields as entered.
    if (const auto w = maint::writeServerSettings(kfPath_, s); !w) {
        ui::showMessage(this, w.text());
        return;
    }
    ui::showMessage(this, QStringLiteral("设置已保存，重新启动前台程序后生效"));
    accept();
}

} // namespace fd
