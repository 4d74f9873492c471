// The kitchen display: its settings window and the display server the console
// starts and stops.
#include "biz/session.h"
#include "forms/common/ui.h"
#include "forms/console/tmain.h"
#include "forms/kitchen/tchuxian_shezhi.h"
#include "kitchendisplay.h"

#include <QAction>
#include <QStatusBar>

namespace fd {

void wireKitchen(QObject* owner, Session& session, Tmain& main)
{
    // One server object serves the console's whole life, owned by owner.
    auto* server = new KitchenDisplayProcess(session.folder, {}, owner);
    Tmain* window = &main;
    Session* s = &session;
    QObject::connect(main.takeCommand(QStringLiteral("N70")), &QAction::triggered, window, [window, s] {
        Tchuxian_shezhi settings(*s, window);
        settings.exec();
    });
    QAction* toggle = main.takeCommand(QStringLiteral("N71"));
    // The toggle shows the stop label only after a successful start. Stopping leaves the text
    // alone, and the ended handler below sets the start label back whether the server was stopped
    // here or ended by itself.
    QObject::connect(toggle, &QAction::triggered, window, [window, server, toggle] {
        if (server->running()) {
            server->stop();
            return;
        }
        QString error;
        // On failure start fills error, which is shown while the label stays as it was.
        if (!server->start(&error)) {
            ui::showMessage(window, error);
            return;
        }
        toggle->setText(QStringLiteral("停止厨房显示服务"));
    });
    QObject::connect(server, &KitchenDisplayProcess::started, window,
                     [window](const QString& line) { window->statusBar()->showMessage(line, 15000); });
    QObject::connect(server, &KitchenDisplayProcess::ended, window, [window, toggle](const QString& message) {
        toggle->setText(QStringLiteral("启动厨房显示服务"));
        window->statusBar()->showMessage(QStringLiteral("厨房显示服务已停止"), 15000);
        // An empty message means a quiet end. Any other message is shown in a box as well as the
        // status line.
        if (!message.isEmpty())
            ui::showMessage(window, message);
    });
}

} // namespace fd
