/*
 * Backs up and restores the venue database and stores the automatic-backup settings.
 * backupDatabase and autoBackup check a right or a folder, build a file name and go through
 * copyTo. copyTo reserves a free name, writes the audit chain head beside it and copies with
 * pgDumpTo on a network session or sqliteCopyTo otherwise, removing both files on failure.
 * restoreDatabase works only on local SQLite data: it copies the chosen file to a private work
 * file, checks it, saves the current data aside, replaces the database content, reopens it and
 * compares the restored audit chain with the head recorded at backup time.
 */
#include "backup.h"
#include "biz/audit/audit.h"
#include "biz/basedata/switches.h"
#include "biz/session.h"
#include "common/inifile.h"
#include "common/paths.h"
#include "data/backup.h"
#include "data/database.h"
#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace fd::maint {

namespace {

// Positions 3, 4 and 5 of group 8 are 手工数据备份, 手工数据还原 and 自动数据备份 in rightGroups.
Refusal noRight() { return refuse(Refusal::Code::NoRight, QStringLiteral("该操作员没有该权限")); }

// Takes the first free name among "name.db", "name(2).db", ... by creating the
// file, so two copies started at once never pick the same one.
QString reserveName(const QString& wanted)
{
    // Example: "D:/b/x.db" gives dir "D:/b", suffix ".db" and base "x", then the names x.db,
    // x(2).db, … up to x(9999).db.
    const QFileInfo info(wanted);
    const QString dir = info.absolutePath();
    const QString suffix = u'.' + info.suffix();
    const QString base = info.fileName().chopped(suffix.size());
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? info.absoluteFilePath()
                                    : QDir(dir).filePath(base + QStringLiteral("(%1)").arg(n) + suffix);
        QFile f(name);
        // NewOnly fails when the file exists, so creating the file is the reservation; the empty
        // file stays for the caller to fill.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
        // The open failed and no file is there, so the failure was not a name clash and further
        // names would fail too.
        if (!QFileInfo::exists(name))
            return {}; // the folder refuses new files
    }
    // All 9999 names taken gives the same empty result as a folder that refuses files.
    return {};
}

void writeChainHead(const QString& file, const audit::Head& head)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError(QStringLiteral("无法写入") + file);
    // One line of place, a space and value, e.g. place 1532 gives "1532 <value>".
    f.write(QByteArray::number(head.place) + ' ' + head.value.toLatin1() + '\n');
}

std::optional<audit::Head> readChainHead(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A missing second part gives an empty value; a non-numeric first part gives nothing.
    const QList<QByteArray> parts = f.readAll().trimmed().split(' ');
    bool ok = false;
    audit::Head head{parts.value(0).toLongLong(&ok), QString::fromLatin1(parts.value(1))};
    if (!ok)
        return std::nullopt;
    return head;
}

// What the restore says about the audit chain of the data it put in place.
QString restoredChain(Db& db, const std::optional<audit::Head>& recorded, const audit::Head& before)
{
    // Checks the chain of the content now in place.
    const audit::CheckResult check = audit::check(db);
    QString out;
    if (!recorded)
        out = QStringLiteral("备份没有记录审计链头。") + check.message;
    else if (check.intact && audit::continues(db, *recorded))
        out = QStringLiteral("还原的数据与备份时的审计链一致。");
    else
        out = QStringLiteral("还原的数据与备份时的审计链不一致：") + check.message;
    // Fewer records after the restore than before means audit records went with the old content;
    // the note gives both counts.
    if (check.records < before.place)
        out += QStringLiteral("（还原前有%1条审计记录，还原后有%2条）").arg(before.place).arg(check.records);
    return out;
}

Result<BackupOutcome> copyTo(Session& s, const QString& wanted, int timeoutMs)
{
    // The folder of the target must already exist; no folders are created.
    if (!QFileInfo(QFileInfo(wanted).absolutePath()).isDir())
        return refuse(Refusal::Code::Invalid, QStringLiteral("目录不存在"));
    const QString file = reserveName(wanted);
    if (file.isEmpty())
        return refuse(Refusal::Code::Invalid, QStringLiteral("数据文件备份失败！无法在该目录中建立文件"));
    try {
        // Read before the copy: the copy holds this place at least.
        writeChainHead(chainHeadFile(file), audit::head(s.venue()));
        // The timeout is passed only to pgDumpTo.
        if (s.network())
            pgDumpTo(serverParams(s.kf), file, timeoutMs);
        else
            sqliteCopyTo(s.venue(), file);
    } catch (const DbError& e) {
        // Both removed, so neither a partial backup nor an orphaned head file stays, and the
        // reserved name is free again.
        QFile::remove(file);
        QFile::remove(chainHeadFile(file));
        return refuse(Refusal::Code::Conflict, QStringLiteral("数据文件备份失败！") + explainDbError(e));
    }
    return BackupOutcome{file};
}

// A sound venue database: SQLite's own check passes and the venue's tables are there.
bool soundVenueFile(const QString& file, QString* why)
{
    try {
        auto db = Db::openSqlite(file, true);
        const QString check = db->scalar(QStringLiteral("pragma integrity_check")).toString();
        // SQLite's integrity_check returns the single text "ok" when it finds no problem.
        if (check != u"ok") {
            *why = QStringLiteral("所选文件已损坏");
            return false;
        }
        // All five tables must be present.
        for (const char16_t* t : {u"版本号", u"手牌表", u"服务项目", u"消费主表", u"店内消费记录"})
            if (!db->tableExists(QString::fromUtf16(t))) {
                *why = QStringLiteral("所选文件不是本系统的数据备份");
                return false;
            }
        return true;
    } catch (const DbError&) {
        *why = QStringLiteral("所选文件不是有效的数据文件");
        return false;
    }
}

} // namespace

// Example: "x.db" gives "x.db.链头"; the restore looks for it beside the chosen file, so a backup
// moved without it reports that no head was recorded.
QString chainHeadFile(const QString& backup) { return backup + QStringLiteral(".链头"); }

QString backupExtension(const Session& s)
{
    return s.network() ? QStringLiteral(".dump") : QStringLiteral(".db");
}

QString backupFileName(const QString& typed, const QString& extension)
{
    // The extension is matched without regard to case: "Jan.DB" stays as it is, "jan" becomes
    // "jan.db".
    if (typed.endsWith(extension, Qt::CaseInsensitive))
        return typed;
    return typed + extension;
}

Result<BackupOutcome> backupDatabase(Session& s, const QString& target, int timeoutMs)
{
    if (!s.hasRight(8, 3))
        return noRight();
    if (target.trimmed().isEmpty())
        return refuse(Refusal::Code::Invalid, QStringLiteral("请输入备份文件名"));
    return copyTo(s, backupFileName(target, backupExtension(s)), timeoutMs);
}

Result<BackupOutcome> autoBackup(Session& s, const QString& folder, int timeoutMs)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return refuse(Refusal::Code::Invalid, QStringLiteral("数据文件备份失败！备份目录不存在"));
    // The name is the venue word, the current time and the extension; two runs within the same
    // second get "(2)" from reserveName.
    const QString name = s.venueTypeWord() + s.now().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")) +
                         backupExtension(s);
    return copyTo(s, QDir(folder).filePath(name), timeoutMs);
}

Result<RestoreOutcome> restoreDatabase(Session& s, const QString& source)
{
    if (!s.hasRight(8, 4))
        return noRight();
    if (s.network())
        return refuse(Refusal::Code::Conflict,
                      QStringLiteral("网络版的数据在服务器上，请在服务器上用 pg_restore 还原数据库"));
    Db& db = s.venue();
    if (!QFileInfo(source).isFile())
        return refuse(Refusal::Code::NotFound, QStringLiteral("所选文件不存在"));
    // Canonical paths catch another path to the same file.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(db.location()).canonicalFilePath())
        return refuse(Refusal::Code::Invalid, QStringLiteral("不能用正在使用的数据文件还原"));

    // The check and the restore read a private copy: the chosen file may sit on
    // a medium that goes away, and a read-only open must not touch it.
    const QString work = reserveName(db.location() + QStringLiteral(".restore.db"));
    if (work.isEmpty())
        return refuse(Refusal::Code::Conflict, QStringLiteral("数据文件恢复失败！无法在程序目录中建立文件"));
    struct Cleanup {
        QString f;
        // With the files SQLite may have put beside it while checking it.
        ~Cleanup()
        {
            // Runs on every return after this point, so the work file never outlives the restore.
            for (const char* tail : {"", "-wal", "-shm", "-journal"})
                QFile::remove(f + QLatin1String(tail));
        }
    } cleanup{work};
    // reserveName left an empty file, and QFile::copy fails when the target exists, so it is
    // removed first.
    QFile::remove(work);
    if (!QFile::copy(source, work))
        return refuse(Refusal::Code::Conflict, QStringLiteral("数据文件恢复失败！无法读取所选文件"));
    QString why;
    if (!soundVenueFile(work, &why))
        return refuse(Refusal::Code::Invalid, QStringLiteral("数据文件恢复失败！") + why + QStringLiteral("，数据未作改动"));

    // What was there before stays beside it, so a wrong choice can be undone.
    const QFileInfo current(db.location());
    // Example: data in "fd.db" is saved as "fd 还原前 <time>.db" in the same folder.
    const QString aside = reserveName(current.absoluteDir().filePath(
        current.completeBaseName() + QStringLiteral(" 还原前 ") +
        s.now().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")) + QStringLiteral(".db")));
    if (aside.isEmpty())
        return refuse(Refusal::Code::Conflict, QStringLiteral("数据文件恢复失败！无法保存当前数据，数据未作改动"));
    try {
        // If this copy fails, the current data has not been touched yet.
        sqliteCopyTo(db, aside);
    } catch (const DbError& e) {
        QFile::remove(aside);
        return refuse(Refusal::Code::Conflict,
                      QStringLiteral("数据文件恢复失败！无法保存当前数据，数据未作改动：") + explainDbError(e));
    }

    // Taken before the replace, for the record count in the report.
    const audit::Head before = audit::head(db);
    QString failed;
    try {
        sqliteReplaceFrom(db, work);
    } catch (const DbError& e) {
        failed = explainDbError(e);
    }
    // Opened again either way: nothing kept from the old content is used.
    try {
        db.reset();
        // The schema is brought up to date only when the replace succeeded.
        if (failed.isEmpty())
            ensureSchema(db, Store::Venue);
    } catch (const DbError& e) {
        // The first error is the one reported.
        if (failed.isEmpty())
            failed = explainDbError(e);
    }
    if (!failed.isEmpty())
        return refuse(Refusal::Code::Conflict, QStringLiteral("数据文件恢复失败！") + failed);
    // The head is read from the file beside the source, and the saved-aside path is returned so
    // the previous data can be found.
    return RestoreOutcome{aside, restoredChain(db, readChainHead(chainHeadFile(source)), before)};
}

Result<QString> setAutoBackup(Session& s, const AutoBackupSettings& r)
{
    if (!s.hasRight(8, 5))
        return noRight();
    // Only enabling needs an existing folder; disabling is accepted with any folder.
    const bool exists = !r.folder.trimmed().isEmpty() && QFileInfo(r.folder).isDir();
    if (r.enabled && !exists)
        return refuse(Refusal::Code::Invalid, QStringLiteral("目录不存在"));
    IniFile ini(s.folder.file(QStringLiteral("sz.ini")));
    const QString key = QStringLiteral("类型");
    // The folder first: a flag that says "是" always finds its folder written.
    if (r.enabled && !ini.write(QStringLiteral("自动备份路径"), key, r.folder))
        return refuse(Refusal::Code::Conflict, QStringLiteral("设置文件写入失败：") + ini.path());
    // If this write fails after the folder was written, the file keeps the new folder with the old
    // flag.
    if (!ini.write(QStringLiteral("是否自动备份"), key, r.enabled ? QStringLiteral("是") : QStringLiteral("否")))
        return refuse(Refusal::Code::Conflict, QStringLiteral("设置文件写入失败：") + ini.path());
    // Reloaded so the running session sees the new switches at once.
    basedata::reloadSwitches(s.sz, ini);
    return r.enabled ? QStringLiteral("已经设置为自动备份") : QStringLiteral("取消自动备份");
}

} // namespace fd::maint
