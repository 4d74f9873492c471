/*
 * The tick keeps the low 31 bits of the clock's epoch milliseconds.
 */
#include "clock.h"

namespace fd {

Clock::~Clock() = default;

qint64 Clock::tickCount() const
{
    return now().toMSecsSinceEpoch() & 0x7fffffff;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

} // namespace fd
