#include "guestordering.h"

#include "biz/guest/guestorder.h"
#include "biz/kitchen/changes.h"
#include "biz/session.h"
#include "common/dberror.h"
#include "forms/common/ui.h"
#include "forms/console/tmain.h"
#include "forms/guest/tsaoma_dingdan.h"
#include "forms/kitchen/tzhuotai_erweima.h"

#include <QAction>
#include <QStatusBar>
#include <QToolButton>
#include <memory>

namespace fd {

namespace {
void openGuestOrders(Session& session, Tmain* window)
{
    Tsaoma_dingdan orders(session, window);
    QObject::connect(&orders, &Tsaoma_dingdan::ordered, window, [window] { window->shuaxinmain(); });
    orders.exec();
}
} // namespace

void wireGuestOrdering(QObject* owner, Session& session, Tmain& main)
{
    Tmain* window = &main;
    Session* s = &session;
    QToolButton* badge = main.takeToolButton(QStringLiteral("ToolButton15"));
    // The newest order said in the status bar.
    auto lastSeen = std::make_shared<qlonglong>(0);
    auto look = [window, s, badge, lastSeen] {
        if (!s->connected() || s->sz.guestOrdering != GuestOrdering::WaiterConfirms) {
            badge->setText(QStringLiteral("扫码订单"));
            return;
        }
        try {
            const std::vector<guest::PendingOrder> waiting = guest::pendingOrders(s->venue());
            badge->setText(waiting.empty() ? QStringLiteral("扫码订单")
                                           : QStringLiteral("扫码订单(%1)").arg(waiting.size()));
            for (const guest::PendingOrder& o : waiting)
                if (o.id > *lastSeen) {
                    *lastSeen = o.id;
                    window->statusBar()->showMessage(guest::pendingNotice(o), 30000);
                }
        } catch (const DbError&) {
            // The console's own refresh says a lost connection; the next notice looks again.
        }
    };
    auto open = [window, s, look] {
        openGuestOrders(*s, window);
        look(); // what this counter accepted or refused is no news to its own connection
    };
    QObject::connect(main.takeCommand(QStringLiteral("N74")), &QAction::triggered, window, [window, s] {
        Tzhuotai_erweima codes(*s, window);
        codes.exec();
    });
    QObject::connect(main.takeCommand(QStringLiteral("N75")), &QAction::triggered, window, open);
    QObject::connect(badge, &QToolButton::clicked, window, open);
    // A guest's order is heard of as the kitchen screens hear of tickets: the
    // server's notice, or the SQLite file's data version; on the server the
    // kitchen's slow round is the fallback for a notice lost with a connection.
    if (s->connected()) {
        auto* changes = new kitchen::TicketChanges(session, owner, guest::WaitingChannel);
        QObject::connect(changes, &kitchen::TicketChanges::changed, window, look);
        QObject::connect(changes, &kitchen::TicketChanges::due, window, look);
        changes->start();
    }
    look();
}

} // namespace fd
