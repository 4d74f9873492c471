#include "changes.h"

#include "biz/kitchen/tickets.h"
#include "biz/session.h"
#include "data/database.h"

#include <QSqlDriver>
#include <QTimer>

namespace fd::kitchen {

TicketChanges::TicketChanges(Session& session, QObject* parent, const char* channel)
    : QObject(parent), session_(session), channel_(QString::fromLatin1(channel))
{
}

void TicketChanges::start()
{
    poll_ = new QTimer(this);
    Db& db = session_.venue();
    if (db.engine() == Engine::SQLite) {
        poll_->setInterval(200);
        connect(poll_, &QTimer::timeout, this, &TicketChanges::checkDataVersion);
    } else {
        QSqlDriver* driver = db.handle().driver();
        // UniqueConnection lets renewSubscription connect again without heard firing twice for
        // each notice.
        connect(driver, &QSqlDriver::notification, this, &TicketChanges::heard, Qt::UniqueConnection);
        poll_->setInterval(3000);
        connect(poll_, &QTimer::timeout, this, &TicketChanges::renewSubscription);
        driver->subscribeToNotification(channel_);
    }
    poll_->start();
}

void TicketChanges::renewSubscription()
{
    QSqlDriver* d = session_.venue().handle().driver();
    if (!d)
        return;
    if (!d->subscribedToNotifications().contains(channel_)) {
        d->subscribeToNotification(channel_);
        connect(d, &QSqlDriver::notification, this, &TicketChanges::heard, Qt::UniqueConnection);
    }
    emit due();
}

void TicketChanges::heard(const QString& channel)
{
    // One connection may listen on several channels.
    if (channel == channel_)
        emit changed();
}

// dataVersion_ starts at -1, so the first read always emits changed and the screens load once.
void TicketChanges::checkDataVersion()
{
    try {
        const qlonglong v = session_.venue().scalar(QStringLiteral("pragma data_version")).toLongLong();
        if (v != dataVersion_) {
            dataVersion_ = v;
            emit changed();
        }
    } catch (const DbError& e) {
        emit failed(explainDbError(e));
    }
}

} // namespace fd::kitchen
