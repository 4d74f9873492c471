/*
 * Copies whole databases: a SQLite connection into or out of a file through the engine's backup
 * API, and a server database through pg_dump run as a child process. rawHandle takes the engine
 * handle from the Qt driver, copyAll runs one backup pass, and engineError maps result codes to
 * DbFault so a full disk, a damaged file or a lock can be told apart. serverParams and serverTool
 * prepare what pgDumpTo hands to the tool.
 */
#include "backup.h"
#include "common/settings.h"
#include "database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDriver>
#include <QStandardPaths>
#include <algorithm>
#include <sqlite3.h>

namespace fd {

namespace {

// The driver's handle is cast only after its type name is checked; a missing or null handle throws
// instead of being used.
sqlite3* rawHandle(Db& db)
{
    if (db.engine() != Engine::SQLite)
        throw DbError(QStringLiteral("只有单机版数据库文件可以这样复制"));
    const QVariant h = db.handle().driver()->handle();
    sqlite3* raw = nullptr;
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        raw = *static_cast<sqlite3* const*>(h.data());
    if (!raw)
        throw DbError(QStringLiteral("数据库没有连接"));
    return raw;
}

// Closes on scope exit; sqlite3_close_v2 accepts null, so a handle that was never opened or was
// already closed and nulled costs nothing.
struct Handle {
    sqlite3* p = nullptr;
    ~Handle() { sqlite3_close_v2(p); }
};

DbError engineError(int rc, sqlite3* where, const QString& what)
{
    // The connection's own message when there is one, else the generic text for the code.
    const QString text = QString::fromUtf8(where ? sqlite3_errmsg(where) : sqlite3_errstr(rc));
    DbFault fault = DbFault::Other;
    // Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT (517) & 0xff
    // gives 5, SQLITE_BUSY.
    switch (rc & 0xff) {
    case SQLITE_FULL: fault = DbFault::DiskFull; break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: fault = DbFault::Damaged; break;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM: fault = DbFault::ReadOnly; break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: fault = DbFault::Busy; break;
    default: break;
    }
    return DbError(fault, text, QString::number(rc), what);
}

// One complete pass of the backup API; the destination is written in one
// transaction, so a failure leaves it as it was.
void copyAll(sqlite3* from, sqlite3* to, const QString& what)
{
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b)
        throw engineError(sqlite3_errcode(to), to, what);
    // A step of -1 copies every page at once; finish runs even after a failed step so the backup
    // object is freed, and the step's error is reported first.
    const int step = sqlite3_backup_step(b, -1);
    const int finish = sqlite3_backup_finish(b);
    if (step != SQLITE_DONE)
        throw engineError(step, to, what);
    if (finish != SQLITE_OK)
        throw engineError(finish, to, what);
}

} // namespace

void sqliteCopyTo(Db& db, const QString& file)
{
    sqlite3* from = rawHandle(db);
    const QString what = QStringLiteral("backup to ") + file;
    Handle to;
    // A failed open usually still yields a handle that carries the error text, and Handle closes
    // it.
    const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &to.p,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    try {
        if (rc != SQLITE_OK)
            throw engineError(rc, to.p, what);
        copyAll(from, to.p, what);
        // The copy is a single file: no journal beside it to lose when it is moved.
        sqlite3_exec(to.p, "pragma journal_mode=DELETE", nullptr, nullptr, nullptr);
    } catch (...) {
        // Closed before the file is removed, and nulled so the destructor does not close it again.
        sqlite3_close_v2(to.p);
        to.p = nullptr;
        QFile::remove(file);
        throw;
    }
}

void sqliteReplaceFrom(Db& db, const QString& file)
{
    if (db.inTransaction())
        throw DbError(QStringLiteral("还原不能在事务中进行"));
    sqlite3* to = rawHandle(db);
    const QString what = QStringLiteral("restore from ") + file;
    Handle from;
    // The source is only read, so a restore cannot change the backup file.
    const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &from.p, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK)
        throw engineError(rc, from.p, what);
    // Statements kept by the connection would hold read locks the write waits on.
    db.clearStatements();
    copyAll(from.p, to, what);
}

PgParams serverParams(const KfSettings& kf)
{
    PgParams p;
    // "db:6543" gives host "db" and port 6543; an unreadable port falls back to 5432; a colon at
    // the start or no colon keeps the whole text as host, and then the port is left as PgParams
    // has it.
    const qsizetype colon = kf.server.lastIndexOf(u':');
    p.host = colon > 0 ? kf.server.left(colon) : kf.server;
    if (colon > 0) {
        bool ok = false;
        const int port = kf.server.mid(colon + 1).toInt(&ok);
        p.port = ok ? port : 5432;
    }
    p.user = kf.user;
    p.password = kf.password;
    p.database = kf.databaseName;
    return p;
}

QString serverTool(const QString& name)
{
    // The versioned folders first: the newest tool reads every older server.
    QDir lib(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorted by number, newest first, so "16" comes before "9"; a name that is not a number counts
    // as 0 and comes last.
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : versions) {
        const QString tool = lib.filePath(v + QStringLiteral("/bin/") + name);
        if (QFileInfo(tool).isExecutable())
            return tool;
    }
    // Only when no versioned folder holds the tool is the PATH searched; empty when neither has
    // it.
    return QStandardPaths::findExecutable(name);
}

void pgDumpTo(const PgParams& params, const QString& file, int timeoutMs)
{
    const QString tool = serverTool(QStringLiteral("pg_dump"));
    const QString what = QStringLiteral("pg_dump");
    if (tool.isEmpty())
        throw DbError(QStringLiteral("找不到备份工具 pg_dump，请安装 PostgreSQL 客户端"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), params.password);
    // Limits each connection attempt so a dead server ends in an error rather than only at the
    // overall timeout.
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    p.setProcessEnvironment(env);
    p.start(tool, {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                   QStringLiteral("--host=") + params.host, QStringLiteral("--port=") + QString::number(params.port),
                   QStringLiteral("--username=") + params.user, QStringLiteral("--file=") + file,
                   QStringLiteral("--dbname=") + params.database});
    if (!p.waitForStarted()) {
        QFile::remove(file);
        throw DbError(DbFault::Other, p.errorString(), QString(), what);
    }
    if (!p.waitForFinished(timeoutMs)) {
        // Killed and waited for, so the process has ended before its partial file is removed.
        p.kill();
        p.waitForFinished();
        QFile::remove(file);
        throw DbError(DbFault::Timeout, QStringLiteral("备份超时"), QString(), what);
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QFile::remove(file);
        // The tool's error output becomes the message; a generic text is used when it printed
        // nothing.
        const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        throw DbError(DbFault::Other, err.isEmpty() ? QStringLiteral("pg_dump 失败") : err, QString(), what);
    }
}

} // namespace fd
