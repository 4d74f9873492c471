/*
 * The automatic backup dialog. Each show loads the flag and folder from session_.sz, and the
 * browse button fills the folder box. OK hands both to maint::setAutoBackup, showing either its
 * refusal or its success text.
 */
#include "tfzidong_beifen.h"
#include "biz/maint/backup.h"
#include "biz/session.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

TFzidong_beifen::TFzidong_beifen(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFzidong_beifen"));
    setWindowTitle(QStringLiteral("数据自动备份"));
    auto* layout = new QVBoxLayout(this);
    CheckBox1 = new QCheckBox(QStringLiteral("关闭程序时自动备份"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    layout->addWidget(CheckBox1);
    layout->addWidget(new QLabel(QStringLiteral("备份路径"), this));
    auto* folderRow = new QHBoxLayout;
    Edit1 = ui::edit(this, "Edit1");
    Button1 = ui::button(this, "Button1", QStringLiteral("选择"));
    folderRow->addWidget(Edit1);
    folderRow->addWidget(Button1);
    layout->addLayout(folderRow);
    auto* row = new QHBoxLayout;
    Button2 = ui::button(this, "Button2", QStringLiteral("确定"));
    Button3 = ui::button(this, "Button3", QStringLiteral("取消"));
    row->addWidget(Button2);
    row->addWidget(Button3);
    layout->addLayout(row);
    connect(Button1, &QPushButton::clicked, this, &TFzidong_beifen::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFzidong_beifen::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

void TFzidong_beifen::showEvent(QShowEvent* event)
{
    // Loaded on every show, so edits left behind by a cancel are replaced by the stored values.
    CheckBox1->setChecked(session_.sz.autoBackup);
    Edit1->setText(session_.sz.autoBackupFolder);
    QDialog::showEvent(event);
}

QString TFzidong_beifen::pickFolder(const QString& title, const QString& current)
{
    // Being virtual, this lets a subclass supply a folder without the browser opening.
    return ui::chooseFolder(this, title, current);
}

void TFzidong_beifen::Button1Click()
{
    const QString folder = pickFolder(QStringLiteral("请选择自动备份路径"), Edit1->text());
    // An empty result means the browser was cancelled, so the folder already typed stays.
    if (!folder.isEmpty())
        Edit1->setText(folder);
}

void TFzidong_beifen::Button2Click()
{
    // The folder is trimmed, so a path typed with stray spaces is saved without them.
    const auto r = maint::setAutoBackup(session_, {CheckBox1->isChecked(), Edit1->text().trimmed()});
    if (!r) {
        ui::showMessage(this, r.text());
        return;
    }
    // On success the result carries the text to show, and the dialog then closes.
    ui::showMessage(this, *r);
    accept();
}

} // namespace fd
