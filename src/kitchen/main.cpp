// kitchen-display: serves the stations' kitchen screens from the venue database
// that sz.ini and kf.ini of the program folder name, in either run mode.
//
//   kitchen-display [--address A] [--port N]
//
// The address and port default to sz.ini's [厨显地址] and [厨显端口]; port 0
// takes any free one. Once listening it prints one line with the address.
#include "biz/session.h"
#include "common/clock.h"
#include "common/inifile.h"
#include "common/paths.h"
#include "common/settings.h"
#include "common/dberror.h"
#include "biz/kitchen/access.h"
#include "biz/kitchen/venue.h"
#include "kitchen/displayserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <QTextStream>
#include <memory>

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

int fail(const QString& text, int code)
{
    QTextStream(stderr) << text << Qt::endl;
    return code;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kitchen-display"));
    QCommandLineParser parser;
    parser.setApplicationDescription(s(u"厨房显示服务"));
    parser.addHelpOption();
    const QCommandLineOption addressOption(QStringLiteral("address"), s(u"监听地址（默认取sz.ini的[厨显地址]）"),
                                           QStringLiteral("address"));
    const QCommandLineOption portOption(QStringLiteral("port"), s(u"端口（默认取sz.ini的[厨显端口]，0为任意空闲端口）"),
                                        QStringLiteral("port"));
    parser.addOption(addressOption);
    parser.addOption(portOption);
    parser.process(app);

    const fd::ProgramFolder folder = fd::ProgramFolder::ofThisRun();
    fd::SzSettings sz;
    fd::KfSettings kf;
    try {
        sz = fd::SzSettings::load(fd::IniFile(folder.file(QStringLiteral("sz.ini"))));
        kf = fd::KfSettings::load(fd::IniFile(folder.file(QStringLiteral("kf.ini"))));
    } catch (const fd::SettingsError& e) {
        return fail(e.text, 2);
    }
    const fd::kitchen::DisplaySettings settings = fd::kitchen::displaySettings(folder);
    const QString address = parser.isSet(addressOption) ? parser.value(addressOption) : settings.address;
    int port = settings.port;
    if (parser.isSet(portOption)) {
        bool ok = false;
        port = parser.value(portOption).toInt(&ok);
        if (!ok || port < 0 || port > 65535)
            return fail(s(u"端口请填写0到65535的整数"), 2);
    }

    std::shared_ptr<fd::Db> venue;
    try {
        auto opened = fd::kitchen::openVenue(folder, sz, kf);
        if (!opened)
            return fail(opened.text(), 3);
        venue = opened.value();
    } catch (const fd::DbError& e) {
        return fail(s(u"连接数据库失败：") + fd::explainDbError(e), 3);
    }

    // Every page's browser holds connections open: the usual limit of 1024
    // files would be the first thing a busy kitchen (or a flood) runs into.
    fd::kitchen::raiseOpenFileLimit();
    fd::SystemClock clock;
    fd::Session session(venue.get(), nullptr, clock, sz, kf);
    session.folder = folder;
    // The guests' pages follow [扫码点餐] and the kitchen tickets [后厨打印类型]
    // as the base-data window sets them, without a restart.
    const QString szPath = folder.file(QStringLiteral("sz.ini"));
    QFileSystemWatcher szWatcher({szPath});
    QObject::connect(&szWatcher, &QFileSystemWatcher::fileChanged, &app, [&session, &szWatcher, szPath] {
        try {
            session.sz = fd::SzSettings::load(fd::IniFile(szPath));
        } catch (const fd::SettingsError& e) {
            QTextStream(stderr) << e.text << Qt::endl;
        }
        // A file written anew is a new file to watch.
        if (!szWatcher.files().contains(szPath))
            szWatcher.addPath(szPath);
    });
    fd::kitchen::DisplayServer server(session, settings);
    QString error;
    const quint16 listening = server.listen(address, quint16(port), &error);
    if (listening == 0)
        return fail(error, 4);
    QTextStream(stdout) << s(u"厨显服务已启动：http://%1:%2/").arg(address).arg(listening) << Qt::endl;
    return app.exec();
}
