/*
 * Builds a complete test venue in a fresh program folder: it writes the settings files (sz.ini
 * when text is given, an empty patch database, and for the server engine a kf.ini that points at a
 * newly created test database), then starts the data module with hooks that record every message
 * and read the manual clock. A session is then opened on the module's two connections, printing
 * into `capture` and answering notices with `confirmAnswer`. The destructor takes these down in
 * reverse order.
 */
#include "venue.h"
#include "common/gbk.h"
#include "common/sixbit.h"
#include "data/upgrade.h"

#include <QFile>

namespace fdtest {

// The text is written GBK-encoded; if the file cannot be opened, nothing is written and no error
// is raised.
void writeGbkFile(const QString& path, const QString& text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(fd::toGbk(text));
}

Venue::Venue(fd::Engine engine, const QString& szIni)
{
    if (!szIni.isEmpty())
        writeGbkFile(home_.file(QStringLiteral("sz.ini")), szIni);
    {
        // The inner scope closes this connection to buding.db before the data module starts on the
        // same folder.
        auto patches = fd::Db::openSqlite(home_.file(QStringLiteral("buding.db")));
        fd::writePatchFile(*patches, {});
    }
    if (engine == fd::Engine::PostgreSQL) {
        // `server_` stays alive for the whole venue, so the test database lasts as long as the
        // venue does.
        server_ = std::make_unique<TestDb>(fd::Engine::PostgreSQL);
        // The parameters are copied before close() releases the helper's own connection, so the
        // data module is the only one to open the database.
        const fd::PgParams p = server_->params();
        server_->close();
        // The server is written as "host:port", and the password goes through fd::sixBitEncode.
        writeGbkFile(home_.file(QStringLiteral("kf.ini")),
                     QStringLiteral("[运行模式]\r\n值=网络版\r\n[服务器]\r\n值=%1:%2\r\n[用户名]\r\n值=%3\r\n"
                                    "[密码]\r\n值=%4\r\n[数据库名]\r\n值=%5\r\n")
                         .arg(p.host)
                         .arg(p.port)
                         .arg(p.user, fd::sixBitEncode("x"), p.database));
    }
    fd::TDM::Hooks hooks;
    hooks.message = [this](const QString& s) { messages << QStringLiteral("info:") + s; };
    hooks.error = [this](const QString& s) { messages << QStringLiteral("error:") + s; };
    // Starting another program always reports failure, so nothing is launched during a test.
    hooks.startProgram = [](const QString&) { return false; };
    hooks.now = [this] { return clock.now(); };
    dm_ = std::make_unique<fd::TDM>(home_.folder(), hooks);
    // A data module that fails to start is recorded as a test failure, with the collected
    // messages, but construction still goes on.
    if (dm_->create() != fd::TDM::Outcome::Ready)
        ADD_FAILURE() << "data module did not start: " << messages.join(u'|').toStdString();
    session_ = std::make_unique<fd::Session>(dm_->ADOConnection1(), dm_->ADObendi(), clock, dm_->sz, dm_->kf);
    session_->folder = home_.folder();
    session_->printing = {&capture, dm_->ADObendi()};
    session_->notices->answer = [this](fd::MessageKind kind, const QString&, const QString& text) {
        const char* k = kind == fd::MessageKind::Information ? "info"
                        : kind == fd::MessageKind::Error    ? "error"
                                                             : "confirm";
        messages << QString::fromLatin1(k) + u':' + text;
        return confirmAnswer;
    };
}

Venue::~Venue()
{
    // A window that outlives the venue must not call into it.
    session_->notices->answer = {};
    // The session holds the data module's connections, so it is destroyed first.
    session_.reset();
    dm_.reset();
}

} // namespace fdtest
