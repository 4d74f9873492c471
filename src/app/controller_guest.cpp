#include "guestordering.h"

#include "biz/guest/guestorder.h"
#include "biz/session.h"
#include "common/dberror.h"
#include "forms/common/ui.h"
#include "forms/console/tmain.h"
#include "forms/guest/tsaoma_dingdan.h"
#include "forms/kitchen/tzhuotai_erweima.h"

#include <QAction>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace fd {

namespace {
// How often the counter looks for guests' orders waiting for it.
constexpr int PollMs = 3000;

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
    QObject::connect(main.takeCommand(QStringLiteral("N74")), &QAction::triggered, window, [window, s] {
        Tzhuotai_erweima codes(*s, window);
        codes.exec();
    });
    QObject::connect(main.takeCommand(QStringLiteral("N75")), &QAction::triggered, window,
                     [window, s] { openGuestOrders(*s, window); });
    QToolButton* badge = main.takeToolButton(QStringLiteral("ToolButton15"));
    QObject::connect(badge, &QToolButton::clicked, window, [window, s] { openGuestOrders(*s, window); });
    // The newest order said in the status bar.
    auto lastSeen = std::make_shared<qlonglong>(0);
    auto poll = [window, s, badge, lastSeen] {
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
            // The console's own refresh says a lost connection; the next poll tries again.
        }
    };
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, window, poll);
    timer->start(PollMs);
}

} // namespace fd
