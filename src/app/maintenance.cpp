/*
 * Connects the main window's maintenance commands to their windows and runs the audit check and
 * the copy made at close. Each window is built on the stack for one command and run modally.
 * Initialisation and restore emit signals that refresh the main window through shuaxinmain. The
 * session and main window are captured by reference, so both must outlive the connections held by
 * owner.
 */
#include "maintenance.h"
#include "biz/audit/audit.h"
#include "biz/maint/backup.h"
#include "biz/session.h"
#include "forms/common/ui.h"
#include "forms/console/tmain.h"
#include "forms/maint/busynote.h"
#include "forms/maint/tfshujv_chushihua.h"
#include "forms/maint/tfzidong_beifen.h"
#include "forms/maint/tshujv_guanli.h"

#include <QAction>

namespace fd {

namespace {

// Backup and restore share one window; only a completed restore emits restored and refreshes the
// main window.
void openDataManager(Session& s, Tmain& main, Tshujv_guanli::Mode mode)
{
    Tshujv_guanli w(s, mode, &main);
    QObject::connect(&w, &Tshujv_guanli::restored, &main, &Tmain::shuaxinmain);
    w.exec();
}

} // namespace

void wireMaintenance(QObject* owner, Session& s, Tmain& main)
{
    Tmain* m = &main;
    QObject::connect(main.takeCommand(QStringLiteral("N13")), &QAction::triggered, owner, [&s, m] {
        TFshujv_chushihua w(s, m);
        QObject::connect(&w, &TFshujv_chushihua::initialised, m, &Tmain::shuaxinmain);
        w.exec();
    });
    QObject::connect(main.takeCommand(QStringLiteral("N51")), &QAction::triggered, owner,
                     [&s, m] { openDataManager(s, *m, Tshujv_guanli::Mode::Backup); });
    QObject::connect(main.takeCommand(QStringLiteral("N59")), &QAction::triggered, owner,
                     [&s, m] { openDataManager(s, *m, Tshujv_guanli::Mode::Restore); });
    QObject::connect(main.takeCommand(QStringLiteral("N58")), &QAction::triggered, owner, [&s, m] {
        TFzidong_beifen w(s, m);
        w.exec();
    });
    QObject::connect(main.takeCommand(QStringLiteral("N72")), &QAction::triggered, owner, [&s, m] { checkAudit(s, m); });
    // The copy runs once the main window has confirmed the exit.
    QObject::connect(m, &Tmain::exitConfirmed, owner, [&s, m] { backupOnClose(s, m); });
}

void checkAudit(Session& s, QWidget* parent)
{
    // r starts as a refusal so it holds a value before the guarded work. When guarded returns
    // false, the check did not finish and nothing more is shown.
    Result<audit::CheckResult> r = refuse(Refusal::Code::Invalid, QString());
    if (!ui::guarded(parent, [&] {
            // The busy note lives only inside the lambda, so it is gone before any result is
            // shown.
            ui::BusyNote busy(parent, QStringLiteral("正在校验审计记录，请稍候…"));
            r = audit::checkChain(s);
        }))
        return;
    // A refusal and an intact chain are plain messages; only a broken chain is shown as an error.
    if (!r)
        ui::showMessage(parent, r.text());
    else if (r->intact)
        ui::showMessage(parent, r->message);
    else
        ui::showError(parent, r->message);
}

void backupOnClose(Session& s, QWidget* parent)
{
    // Nothing is copied when automatic backup is off or there is no database connection.
    if (!s.sz.autoBackup || !s.connected())
        return;
    Result<maint::BackupOutcome> r = refuse(Refusal::Code::Invalid, QString());
    {
        // The busy note is scoped so it closes before any error box appears.
        ui::BusyNote busy(parent, QStringLiteral("正在自动备份数据，请稍候…"));
        r = maint::autoBackup(s, s.sz.autoBackupFolder);
    }
    if (!r)
        ui::showError(parent, r.text());
}

} // namespace fd
