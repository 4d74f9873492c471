/*
 * Implements Session's accessors: the connection getters throw DbError when a database is missing,
 * tickKey hands out increasing keys from a counter that copies share, and printers falls back to a
 * lazily built set of system printers.
 */
#include "session.h"
#include "data/database.h"
#include "print/printer.h"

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

qint64 Session::tickKey()
{
    qint64 key = clock_->now().toMSecsSinceEpoch();
    // With a last key of 1000 and a clock reading of 1000 or earlier, the key is 1001; lastTick_
    // is shared, so copies draw from one sequence.
    if (key <= *lastTick_)
        key = *lastTick_ + 1;
    *lastTick_ = key;
    return key;
}

Session Session::asOperator(const Operator& other) const
{
    // A full copy, whose shared pointers (tick counter, notices, system printers) point at the
    // same objects.
    Session s = *this;
    s.op = other;
    return s;
}

print::Printers& Session::printers() const
{
    if (printing.printers)
        return *printing.printers;
    // Built once on first use and kept in the mutable member; copies made after that share it.
    if (!systemPrinters_)
        systemPrinters_ = std::make_shared<print::SystemPrinters>(folder);
    return *systemPrinters_;
}

QString Session::systemTitle() const
{
    return sz.shopShortName + venueTypeWord() + QStringLiteral("管理系统");
}

QString Session::dateFormat() const
{
    // Any separator other than "-" gives slashes.
    return dateSeparator == u"-" ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy/MM/dd");
}

} // namespace fd
