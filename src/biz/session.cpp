#include "session.h"
#include "data/database.h"

namespace fd {

Session::Session(Db* venue, Db* local, const Clock& clock, SzSettings sz, KfSettings kf)
    : sz(std::move(sz)), kf(std::move(kf)), venue_(venue), local_(local), clock_(&clock)
{
}

Db& Session::venue() const
{
    if (!venue_)
        throw DbError(QStringLiteral("数据库没有连接"));
    return *venue_;
}

Db& Session::local() const
{
    if (!local_)
        throw DbError(QStringLiteral("数据库没有连接"));
    return *local_;
}

QString Session::systemTitle() const
{
    return sz.shopShortName + venueTypeWord() + QStringLiteral("管理系统");
}

QString Session::dateFormat() const
{
    return dateSeparator == u"-" ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy/MM/dd");
}

} // namespace fd
