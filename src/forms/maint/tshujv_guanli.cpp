/*
 * The backup and restore dialog, opened in one mode with the other button disabled. Each action
 * asks for a file through a virtual picker, runs the copy under a busy note, and reports the
 * outcome; a successful restore also emits restored.
 */
#include "tshujv_guanli.h"
#include "biz/maint/backup.h"
#include "biz/session.h"
#include "common/paths.h"
#include "forms/common/ui.h"
#include "forms/maint/busynote.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

Tshujv_guanli::Tshujv_guanli(Session& session, Mode mode, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tshujv_guanli"));
    setWindowTitle(QStringLiteral("数据管理"));
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral("该操作是将数据库进行备份和恢复\n执行前一定要确认，以避免造成不必要的损失"));
    layout->addWidget(Memo1);
    auto* row = new QHBoxLayout;
    Button1 = ui::button(this, "Button1", QStringLiteral("备份"));
    Button2 = ui::button(this, "Button2", QStringLiteral("恢复"));
    Button3 = ui::button(this, "Button3", QStringLiteral("退出"));
    for (QPushButton* b : {Button1, Button2, Button3})
        row->addWidget(b);
    layout->addLayout(row);
    Button1->setEnabled(mode == Mode::Backup);
    Button2->setEnabled(mode == Mode::Restore);
    connect(Button1, &QPushButton::clicked, this, &Tshujv_guanli::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tshujv_guanli::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

QString Tshujv_guanli::pickSaveFile(const QString& title, const QString& filter)
{
    // The dialog starts in the session's folder and does not ask for confirmation before an
    // existing file is overwritten.
    return QFileDialog::getSaveFileName(this, title, session_.folder.path(), filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString Tshujv_guanli::pickOpenFile(const QString& title, const QString& filter)
{
    return QFileDialog::getOpenFileName(this, title, session_.folder.path(), filter);
}

void Tshujv_guanli::Button1Click()
{
    const QString ext = maint::backupExtension(session_);
    // The filter wording follows the session's mode; the extension comes from
    // maint::backupExtension for this session.
    const QString filter = session_.network() ? QStringLiteral("服务器备份文件 (*%1)").arg(ext)
                                              : QStringLiteral("数据库文件 (*%1)").arg(ext);
    const QString target = pickSaveFile(QStringLiteral("选择备份路径和文件名"), filter);
    if (target.isEmpty())
        return;
    // r starts as a refusal because it is assigned inside the block, which ends the busy note
    // before any message appears.
    Result<maint::BackupOutcome> r = refuse(Refusal::Code::Invalid, QString());
    {
        ui::BusyNote busy(this, QStringLiteral("正在备份数据，请稍候…"));
        r = maint::backupDatabase(session_, target);
    }
    if (!r) {
        ui::showError(this, r.text());
        return;
    }
    ui::showMessage(this, session_.network() ? QStringLiteral("备份成功！！") : QStringLiteral("数据文件备份成功！"));
}

void Tshujv_guanli::Button2Click()
{
    // Disabled while the file is chosen and the restore runs, and enabled again on every path,
    // cancel included.
    Button2->setEnabled(false);
    // Restore offers only .db files, whatever the session mode.
    const QString source = pickOpenFile(QStringLiteral("选择备份文件"), QStringLiteral("数据库文件 (*.db)"));
    if (!source.isEmpty()) {
        Result<maint::RestoreOutcome> r = refuse(Refusal::Code::Invalid, QString());
        {
            ui::BusyNote busy(this, QStringLiteral("正在恢复数据，请稍候…"));
            r = maint::restoreDatabase(session_, source);
        }
        if (r) {
            // Emitted before the success message, and only when the data were actually replaced.
            emit restored();
            // The message appends the outcome's chain text under the success line.
            ui::showMessage(this, QStringLiteral("数据文件恢复成功\n") + r->chain);
        } else {
            ui::showError(this, r.text());
        }
    }
    Button2->setEnabled(true);
}

} // namespace fd
