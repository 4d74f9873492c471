#pragma once
// Copies of the venue database the program is configured for (venue type and
// run mode): a manual backup to a chosen file, the restore of one (stand-alone
// only) and the automatic copy made when the program closes.
#include "common/result.h"

#include <QString>

namespace fd {
class Session;
}

namespace fd::maint {

// The extension of a backup: a SQLite file, or pg_dump's custom format.
QString backupExtension(const Session& s);
// The name as typed, with the extension added only when it is missing.
QString backupFileName(const QString& typed, const QString& extension);

struct BackupOutcome {
    QString file; // the file written: the one asked for, or a new name beside it
};

// Copies the venue database to `target` (the extension added when missing). An
// existing file is never overwritten: the copy goes to "name(2).db" and so on.
// Stand-alone: SQLite's online backup, consistent while others write; network:
// pg_dump, given up after `timeoutMs`. Failures come back as refusals in the
// system's words; nothing but the new file is written.
Result<BackupOutcome> backupDatabase(Session& s, const QString& target, int timeoutMs = 10 * 60 * 1000);

// The automatic copy: into `folder`, named by the venue type and the session's
// time ("餐饮2026-12-12 18-30-00.db"). Refused when the folder does not exist.
Result<BackupOutcome> autoBackup(Session& s, const QString& folder, int timeoutMs = 30 * 1000);

struct RestoreOutcome {
    QString keptAside; // the copy of the data as it was before the restore
    // Whether the restored data continues the audit chain the backup recorded
    // (the head written beside it), in the system's words.
    QString chain;
};

// The file beside a backup that holds the audit chain's head at the copy.
QString chainHeadFile(const QString& backup);

// Puts the backup `source` in place of the venue database. Refused in network
// mode (the server's data is restored on the server), and for a file that is no
// sound venue database; then nothing changed. The current data is copied aside
// first, the new data replaces it in one write, and the connection is opened
// again whatever happened.
Result<RestoreOutcome> restoreDatabase(Session& s, const QString& source);

// The automatic backup settings of sz.ini, written and put into the session.
struct AutoBackupSettings {
    bool enabled = false;
    QString folder;
};
// "已经设置为自动备份" or "取消自动备份"; refused with "目录不存在" when the
// backup is switched on for a folder that does not exist.
Result<QString> setAutoBackup(Session& s, const AutoBackupSettings& r);

} // namespace fd::maint
