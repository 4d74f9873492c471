#include "app/controller.h"
#include "app/tdm.h"
#include "biz/session.h"
#include "forms/common/ui.h"
#include "print/printer.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("frontdesk"));
    QApplication::setApplicationDisplayName(QStringLiteral("餐饮管理系统"));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    fd::print::setMessageHandler([](const QString& text) { fd::ui::showMessage(nullptr, text); });
    fd::TDM::Hooks hooks;
    hooks.message = [](const QString& text) { fd::ui::showMessage(nullptr, text); };
    hooks.error = [](const QString& text) { fd::ui::showError(nullptr, text); };
    hooks.startProgram = [](const QString& program) { return QProcess::startDetached(program, {}); };
    fd::TDM dm(hooks);
    if (dm.create() == fd::TDM::Outcome::MustTerminate)
        return 1;

    auto debug = [&](const QString& text) {
        if (dm.kf.debug)
            fd::ui::showMessage(nullptr, text);
    };
    const fd::SystemClock clock;
    fd::Session session(dm.ADOConnection1(), dm.ADObendi(), clock, dm.sz, dm.kf);
    debug(QStringLiteral("开始创建主窗体和登陆窗口"));
    fd::Controller controller(session);
    debug(QStringLiteral("结束创建主窗体和登陆窗口"));
    controller.start();
    return QApplication::exec();
}
