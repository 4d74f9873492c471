/*
 * Checks, stores and tries the network-mode database settings kept in kf.ini. problem() validates
 * the typed fields before the file or the server is touched. asKf turns the fields into the
 * KfSettings from which serverParams builds connection parameters. failureText turns a DbError
 * into advice followed by the server's own message. writeServerSettings writes each key under its
 * own section with the key 值. testConnection opens a connection and runs a trivial query.
 * createVenueDatabase connects to the server's postgres database to create the named one, then
 * reconnects to that database to build the venue tables.
 */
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

// The mode is network whatever the form holds, because these settings are only used to reach the
// server; text fields are trimmed, while the password is passed exactly as typed.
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
    // The checks run in order and only the first problem found is reported.
    const QString server = s.server.trimmed();
    if (server.isEmpty() || server.contains(u' '))
        return QStringLiteral("请填写服务器地址（主机名或 主机名:端口）");
    // The port is whatever follows the last colon: "db:5433" gives 5433, "db:" or "db:x" fails
    // toInt and gets the port message, and ":5432" has no host.
    const qsizetype colon = server.lastIndexOf(u':');
    if (colon == 0)
        return QStringLiteral("请填写服务器地址（主机名或 主机名:端口）");
    if (colon > 0) {
        bool ok = false;
        const int port = server.mid(colon + 1).toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return QStringLiteral("端口必须是1到65535之间的整数");
    }
    // The space test runs on the untrimmed name, so a leading or trailing space is refused as
    // well.
    if (s.user.trimmed().isEmpty() || s.user.contains(u' '))
        return QStringLiteral("请填写用户名");
    const QString db = s.databaseName.trimmed();
    if (db.isEmpty())
        return QStringLiteral("请填写数据库名");
    // The limit counts UTF-8 bytes: 21 Chinese characters make 63 bytes and pass, 22 make 66 and
    // are refused. Refusing quotes is what lets createVenueDatabase put the name inside double
    // quotes.
    if (db.toUtf8().size() > 63 || db.contains(u'"') || db.contains(u' ') || db.contains(QChar(0)))
        return QStringLiteral("数据库名不能含空格或引号，且不能超过63个字节");
    if (s.password.contains(u'\n') || s.password.contains(u'\r'))
        return QStringLiteral("密码不能含换行");
    return {};
}

// What the operator should check, read from the engine's message; the engine's
// own words follow it so an administrator sees exactly what the server said.
QString failureText(const DbError& e)
{
    // With no raw message from the engine, the generic explanation of the error is all there is to
    // show.
    const QString raw = e.raw.trimmed();
    if (raw.isEmpty())
        return explainDbError(e);
    // A cause is known when the message holds both of its markers.
    const struct {
        const char* marker;
        const char* also;
        const char16_t* explanation;
    } causes[] = {
        {"could not translate host name", "", u"找不到这个服务器地址，请检查“服务器”一栏的主机名。"},
        {"Name or service not known", "", u"找不到这个服务器地址，请检查“服务器”一栏的主机名。"},
        {"Connection refused", "", u"服务器拒绝连接：请检查服务器地址和端口，并确认数据库服务已经启动。"},
        {"timeout expired", "", u"连接服务器超时：请检查网络、服务器地址和防火墙。"},
        {"No route to host", "", u"网络不通，到不了这个服务器：请检查网络和服务器地址。"},
        {"password authentication failed", "", u"用户名或密码不对，请重新输入。"},
        {"no password supplied", "", u"服务器要求密码，请填写密码。"},
        {"role \"", "does not exist", u"服务器上没有这个用户名，请检查“用户名”一栏。"},
        {"database \"", "does not exist", u"服务器上没有这个数据库：请检查“数据库名”，或用“创建数据库”建立它。"},
        {"no pg_hba.conf entry", "", u"服务器不允许本机用这个用户连接，请管理员在服务器上开放本机的访问。"},
    };
    // Used when no known cause matches.
    QString explanation = QStringLiteral("连接失败，请检查服务器地址、用户名、密码和数据库名。");
    // The first matching cause in table order wins. An empty `also` is contained in every message,
    // so those entries need only their marker.
    for (const auto& c : causes)
        if (raw.contains(QLatin1String(c.marker), Qt::CaseInsensitive)
            && raw.contains(QLatin1String(c.also), Qt::CaseInsensitive)) {
            explanation = QString::fromUtf16(c.explanation);
            break;
        }
    return explanation + QStringLiteral("\n服务器返回：") + raw;
}

} // namespace

// KfSettings::load may throw for an unknown run mode; nothing is caught here.
ServerSettings readServerSettings(const QString& kfPath)
{
    const KfSettings k = KfSettings::load(IniFile(kfPath));
    return ServerSettings{k.runMode, k.debug, k.server, k.user, k.password, k.databaseName};
}

Result<void> writeServerSettings(const QString& kfPath, const ServerSettings& s)
{
    // Only network settings are checked, so stand-alone settings are written even with empty
    // server fields.
    if (s.runMode == RunMode::Network)
        if (const QString p = problem(s); !p.isEmpty())
            return refuse(Refusal::Code::Invalid, p);
    IniFile ini(kfPath);
    // Every key is written in each mode; the password is converted to GBK bytes and then to its
    // six-bit text.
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
    // Writing stops at the first key that fails; keys written before it stay in the file.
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
        // A failure to open the connection or to run the query surfaces as a DbError and becomes a
        // Conflict in the operator's words.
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
    // Same server and credentials, but the maintenance database, since the target does not exist
    // yet.
    PgParams admin = serverParams(asKf(s));
    const QString name = admin.database;
    admin.database = QStringLiteral("postgres");
    try {
        auto server = Db::openPostgres(admin);
        // The existence check binds the name; only the create statement has to embed it.
        if (server->scalar(QStringLiteral("select 1 from pg_database where datname=:名"), {{QStringLiteral("名"), name}})
                .isValid())
            return refuse(Refusal::Code::Conflict, QStringLiteral("数据库“%1”已经存在").arg(name));
        // A name cannot be a bound parameter; the checks above leave no quote in it.
        server->execRaw(QStringLiteral("create database \"%1\" encoding 'UTF8' template template0").arg(name));
    } catch (const DbError& e) {
        return refuse(Refusal::Code::Conflict, failureText(e));
    }
    try {
        // A second connection to the new database; failing here leaves the database created, which
        // the refusal's text says.
        auto venue = Db::openPostgres(serverParams(asKf(s)));
        ensureSchema(*venue, Store::Venue);
    } catch (const DbError& e) {
        return refuse(Refusal::Code::Conflict, QStringLiteral("数据库已建立，但建表失败：") + explainDbError(e));
    }
    return QStringLiteral("数据库创建成功");
}

} // namespace fd::maint
