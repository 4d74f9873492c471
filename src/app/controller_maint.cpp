// The main window's maintenance commands: initialisation, backup and restore,
// and the automatic copy when the program closes.
#include "biz/maint/backup.h"
#include "biz/session.h"
#include "controller.h"
#include "forms/common/ui.h"
#include "forms/console/tmain.h"
#include "forms/maint/busynote.h"
#include "forms/maint/tfshujv_chushihua.h"
#include "forms/maint/tfzidong_beifen.h"
#include "forms/maint/tshujv_guanli.h"

#include <QAction>

namespace fd {

void Controller::wireMaintenance()
{
    connect(main_->takeCommand(QStringLiteral("N13")), &QAction::triggered, this, &Controller::openInitialisation);
    // One manager window serves two modes: N51 backs up and N59 restores.
    connect(main_->takeCommand(QStringLiteral("N51")), &QAction::triggered, this, [this] { openDataManager(false); });
    connect(main_->takeCommand(QStringLiteral("N59")), &QAction::triggered, this, [this] { openDataManager(true); });
    connect(main_->takeCommand(QStringLiteral("N58")), &QAction::triggered, this, &Controller::openAutoBackup);
    // The handler already set is moved out and called after the backup, so earlier exit work still
    // runs, second.
    auto previous = std::move(main_->onExit);
    main_->onExit = [this, previous] {
        backupOnClose();
        if (previous)
            previous();
    };
}

void Controller::openInitialisation()
{
    TFshujv_chushihua w(session_, main_);
    connect(&w, &TFshujv_chushihua::initialised, main_, &Tmain::shuaxinmain);
    w.exec();
}

void Controller::openDataManager(bool restore)
{
    Tshujv_guanli w(session_, restore ? Tshujv_guanli::Mode::Restore : Tshujv_guanli::Mode::Backup, main_);
    connect(&w, &Tshujv_guanli::restored, main_, &Tmain::shuaxinmain);
    w.exec();
}

void Controller::openAutoBackup()
{
    TFzidong_beifen w(session_, main_);
    w.exec();
}

void Controller::backupOnClose()
{
    // The copy is made only when the setting reads 是 and a database is connected. Otherwise
    // closing copies nothing.
    if (session_.sz.autoBackup != u"是" || !session_.connected())
        return;
    // r begins as a refusal so it can outlive the block below. The busy note belongs to that block
    // and is gone before any error box appears.
    Result<maint::BackupOutcome> r = refuse(Refusal::Code::Invalid, QString());
    {
        ui::BusyNote busy(main_, QStringLiteral("正在自动备份数据，请稍候…"));
        r = maint::autoBackup(session_, session_.sz.autoBackupFolder);
    }
    if (!r)
        ui::showError(main_, r.text());
}

} // namespace fd
