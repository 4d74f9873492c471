#pragma once
// The schema upgrade that runs at every start from the patch file buding.db.
#include "common/buglog.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace fd {

class Db;

struct Patch {
    qlonglong version = 0;
    QString engine;    // "access" (our SQLite files) or "sql" (the network server)
    QString statement;
};

struct UpgradeResult {
    qlonglong from = 0;
    qlonglong to = 0;
    int applied = 0;
    int failed = 0;
};

// A version text as stored ("1.2" or "12"): the dots are removed and the rest
// must be a whole number; -1 when it is not.
qlonglong parseVersion(const QString& text);

// The patch rows of the patch file for one engine word.
std::vector<Patch> readPatches(Db& patchDb, const QString& engineWord);

// Brings the database from its stored version up to the highest patch version:
// every patch above the current version runs in ascending order inside one
// transaction with the version update, each under its own savepoint; a failing
// patch is skipped and written to the error log `bugLog`. The version is only
// ever raised. `now` dates the lines of the log.
UpgradeResult upgradeSchema(Db& db, const std::vector<Patch>& patches, const QString& bugLog, const QDateTime& now);

// The patch source format (src/data/patches.txt): "version|engine|statement" per
// line, "#" comments, a line starting with blanks continues the statement above.
std::vector<Patch> parsePatchSource(const QString& text);
// Writes the patch file (table 命令表) from the parsed source.
void writePatchFile(Db& patchDb, const std::vector<Patch>& patches);

} // namespace fd
