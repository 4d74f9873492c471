#include "serversettings.h"
#include "common/gbk.h"
#include "common/inifile.h"
#include "common/sixbit.h"
#include "data/backup.h"
#include "data/database.h"
#include "data/schema.h"

namespace fd::maint {

namespace {

const QString ValueKey = QStringLiteral("值");

KfSettings asKf(const ServerSettings& s)
{
    KfSettings k;
    k.runMode = RunMode::Network;
    k.server = s.server.trimmed();
    k.user = s.user.trimmed();
    k.password = s.password;
    k.databaseName = s.databaseName.trimmed();
    return k;
}

// What is wrong with the settings, in the system's words; empty when nothing.
QString problem(const ServerSettings& s)
{
    const QString server = s.server.trimmed();
    if (server.isEmpty() || server.contains(u' '))
        return QStringLiteral("请填写服务器地址（主机名或 主机名:端口）");
    const qsizetype colon = server.lastIndexOf(u':');
    if (colon == 0)
        return QStringLiteral("请填写服务器地址（主机名或 主机名:端口）");
    if (colon > 0) {
        bool ok = false;
        const int port = server.mid(colon + 1).toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return QStringLiteral("端口必须是1到65535之间的整数");
    }
    if (s.user.trimmed().isEmpty() || s.user.contains(u' '))
        return QStringLiteral("请填写用户名");
    const QString db = s.databaseName.trimmed();
    if (db.isEmpty())
        return QStringLiteral("请填写数据库名");
    if (db.toUtf8().size() > 63 || db.contains(u'"') || db.contains(u' ') || db.contains(QChar(0)))
        return QStringLiteral("数据库名不能含空格或引号，且不能超过63个字节");
    if (s.password.contains(u'\n') || s.password.contains(u'\r'))
        return QStringLiteral("密码不能含换行");
    return {};
}

QString failureText(const DbError& e)
{
    // The server's own words say which of host, user, password or name is wrong.
    const QString raw = e.raw.trimmed();
    return raw.isEmpty() ? explainDbError(e) : QStringLiteral("连接失败：") + raw;
}

} // namespace

ServerSettings readServerSettings(const QString& kfPath)
{
    const KfSettings k = KfSettings::load(IniFile(kfPath));
    return ServerSettings{k.runMode, k.debug, k.server, k.user, k.password, k.databaseName};
}

Result<void> writeServerSettings(const QString& kfPath, const ServerSettings& s)
{
    if (s.runMode == RunMode::Network)
        if (const QString p = problem(s); !p.isEmpty())
            return refuse(Refusal::Code::Invalid, p);
    IniFile ini(kfPath);
    const struct {
        const char16_t* section;
        QString value;
    } entries[] = {
        {u"运行模式", runModeWord(s.runMode)},
        {u"调试模式", s.debug ? QStringLiteral("是") : QStringLiteral("否")},
        {u"服务器", s.server.trimmed()},
        {u"用户名", s.user.trimmed()},
        {u"密码", sixBitEncode(toGbk(s.password))},
        {u"数据库名", s.databaseName.trimmed()},
    };
    for (const auto& e : entries)
        if (!ini.write(QString::fromUtf16(e.section), ValueKey, e.value))
            return refuse(Refusal::Code::Conflict, QStringLiteral("设置文件写入失败：") + kfPath);
    return {};
}

Result<QString> testConnection(const ServerSettings& s)
{
    if (const QString p = problem(s); !p.isEmpty())
        return refuse(Refusal::Code::Invalid, p);
    try {
        auto db = Db::openPostgres(serverParams(asKf(s)));
        db->scalar(QStringLiteral("select 1"));
    } catch (const DbError& e) {
        return refuse(Refusal::Code::Conflict, failureText(e));
    }
    return QStringLiteral("连接成功");
}

Result<QString> createVenueDatabase(const ServerSettings& s)
{
    if (const QString p = problem(s); !p.isEmpty())
        return refuse(Refusal::Code::Invalid, p);
    PgParams admin = serverParams(asKf(s));
    const QString name = admin.database;
    admin.database = QStringLiteral("postgres");
    try {
        auto server = Db::openPostgres(admin);
        if (server->scalar(QStringLiteral("select 1 from pg_database where datname=:名"), {{QStringLiteral("名"), name}})
                .isValid())
            return refuse(Refusal::Code::Conflict, QStringLiteral("数据库“%1”已经存在").arg(name));
        // A name cannot be a bound parameter; the checks above leave no quote in it.
        server->execRaw(QStringLiteral("create database \"%1\" encoding 'UTF8' template template0").arg(name));
    } catch (const DbError& e) {
        return refuse(Refusal::Code::Conflict, failureText(e));
    }
    try {
        auto venue = Db::openPostgres(serverParams(asKf(s)));
        ensureSchema(*venue, Store::Venue);
    } catch (const DbError& e) {
        return refuse(Refusal::Code::Conflict, QStringLiteral("数据库已建立，但建表失败：") + explainDbError(e));
    }
    return QStringLiteral("数据库创建成功");
}

} // namespace fd::maint
