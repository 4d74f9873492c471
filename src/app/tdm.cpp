#include "tdm.h"
#include "common/clock.h"
#include "common/inifile.h"
#include "common/paths.h"
#include "data/backup.h"
#include "data/schema.h"
#include "data/upgrade.h"

#include <QDir>
#include <QFileInfo>

namespace fd {

TDM::TDM(ProgramFolder folder, Hooks hooks) : folder_(std::move(folder)), hooks_(std::move(hooks)) {}
TDM::~TDM() = default;

QDateTime TDM::now() const { return hooks_.now ? hooks_.now() : SystemClock().now(); }

void TDM::failed(const DbError& e) const
{
    // The operator reads what happened and what to do; the engine's text is kept.
    if (explainDbError(e) != e.text)
        appendBugLog(folder_.file(QStringLiteral("bug.txt")), now(), e.text);
    if (hooks_.error)
        hooks_.error(explainDbError(e));
}

void TDM::debug(const QString& text) const
{
    if (kf.debug && hooks_.message)
        hooks_.message(text);
}

QString TDM::patchFile() const
{
    const QString local = folder_.file(QStringLiteral("buding.db"));
    if (QFileInfo::exists(local))
        return local;
    return shippedFile(QStringLiteral("buding.db"));
}

TDM::Outcome TDM::create()
{
    // A word the program cannot run with stops here: starting on a new empty
    // local database instead would keep the bills where nobody looks for them.
    // A first start leaves both files, every setting at its default, to be edited.
    if (!writeMissingSettings(folder_.file(QStringLiteral("sz.ini")), folder_.file(QStringLiteral("kf.ini"))))
        debug(QStringLiteral("无法写入设置文件"));
    try {
        sz = SzSettings::load(IniFile(folder_.file(QStringLiteral("sz.ini"))));
        kf = KfSettings::load(IniFile(folder_.file(QStringLiteral("kf.ini"))));
    } catch (const SettingsError& e) {
        if (hooks_.error)
            hooks_.error(e.text);
        return Outcome::MustTerminate;
    }

    debug(QStringLiteral("开始连接数据库"));
    if (kf.network()) {
        databaseName = kf.databaseName;
        const PgParams p = serverParams(kf);
        try {
            venue_ = Db::openPostgres(p);
        } catch (const DbError&) {
            // The engine's text may name the server and user; the message stays fixed.
            if (hooks_.message)
                hooks_.message(QStringLiteral("连接失败，请您先进行数据库设置！！"));
            QString settings = folder_.file(QStringLiteral("peizhiqi"));
            if (!QFileInfo(settings).isExecutable())
                settings = shippedFile(QStringLiteral("peizhiqi"));
            if (QFileInfo(settings).isExecutable() && hooks_.startProgram)
                hooks_.startProgram(settings);
            return Outcome::MustTerminate;
        }
    }
    try {
        if (!venue_)
            venue_ = Db::openSqlite(folder_.file(venueDatabaseFile(sz.venueType)));
        ensureSchema(*venue_, Store::Venue);
        local_ = Db::openSqlite(folder_.file(QStringLiteral("bendi.db")));
        ensureSchema(*local_, Store::Local);
    } catch (const DbError& e) {
        failed(e);
        return Outcome::Degraded;
    }

    debug(QStringLiteral("结束数据库连接，开始升级库结构"));
    try {
        const QString file = patchFile();
        if (!QFileInfo::exists(file))
            throw DbError(QStringLiteral("找不到补丁文件 buding.db"));
        auto patchDb = Db::openSqlite(file, true);
        const auto patches = readPatches(*patchDb, kf.network() ? QStringLiteral("sql") : QStringLiteral("access"));
        upgradeSchema(*venue_, patches, folder_.file(QStringLiteral("bug.txt")),
                      now());
    } catch (const DbError& e) {
        failed(e);
        return Outcome::Degraded;
    }
    debug(QStringLiteral("升级库结构完毕"));
    return Outcome::Ready;
}

} // namespace fd
