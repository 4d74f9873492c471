#include "app/controller.h"
#include "app/tdm.h"
#include "biz/printing/printing.h"
#include "biz/printing/retry.h"
#include "biz/session.h"
#include "forms/common/ui.h"
#include "forms/login/tlogin.h"
#include "forms/print/printpreview.h"
#include "print/printer.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QTranslator>

namespace {

// FRONTDESK_EXIT_WHEN_SHOWN: leave once the first window has painted (the login
// window, or the first-start dialog on a fresh data folder), so the start-up
// benchmark times what a user waits for, windows included.
class QuitOnFirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow()) {
            qApp->removeEventFilter(this);
            // The first-start dialog runs its own loop before the application's
            // starts: every loop is left as it comes, the application's last.
            connect(&quit_, &QTimer::timeout, qApp, [] { QCoreApplication::exit(0); });
            quit_.start(0);
        }
        return false;
    }

private:
    QTimer quit_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("frontdesk"));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    const fd::ProgramFolder folder = fd::ProgramFolder::ofThisRun();
    // Every step prints through this service; what went wrong comes back to the window that asked.
    fd::print::SystemPrinters printers(folder, fd::ui::showPrintPreview);
    const fd::SystemClock clock;
    fd::TDM::Hooks hooks;
    hooks.now = [&clock] { return clock.now(); };
    // The run's message sink, captioned with the system's plain title until an
    // operator's venue is known; the session takes it over.
    const auto notices = std::make_shared<fd::Notices>();
    notices->caption = QStringLiteral("餐饮管理系统");
    hooks.message = [notices](const QString& text) { fd::ui::showMessage(*notices, nullptr, text); };
    hooks.error = [notices](const QString& text) { fd::ui::showError(*notices, nullptr, text); };
    hooks.startProgram = [](const QString& program) { return QProcess::startDetached(program, {}); };
    fd::TDM dm(folder, hooks);
    if (dm.create() == fd::TDM::Outcome::MustTerminate)
        return 1;

    auto debug = [&](const QString& text) {
        if (dm.kf.debug)
            fd::ui::showMessage(*notices, nullptr, text);
    };
    fd::Session session(dm.ADOConnection1(), dm.ADObendi(), clock, dm.sz, dm.kf);
    session.folder = folder;
    session.notices = notices;
    session.printing = {&printers, dm.ADObendi()};
    // Kitchen tickets kept for an ESC/POS printer go out when it answers again.
    fd::printing::KeptTicketRetry keptTickets(session);
    session.printing.retry = &keptTickets;
    keptTickets.start();
    debug(QStringLiteral("开始创建主窗体和登陆窗口"));
    fd::Controller controller(session);
    debug(QStringLiteral("结束创建主窗体和登陆窗口"));
    QuitOnFirstPaint quitOnPaint;
    if (qEnvironmentVariableIsSet("FRONTDESK_EXIT_WHEN_SHOWN"))
        app.installEventFilter(&quitOnPaint);
    controller.start();
    return QApplication::exec();
}
