/*
 * Holds one process-wide Runtime, built on the first rt() call, and picks its date pattern.
 */
#include "runtime.h"

namespace fd {

QString Runtime::dateFormat() const
{
    return dateSeparator == u"-" ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy/MM/dd");
}

Runtime& rt()
{
    static Runtime state;
    return state;
}

} // namespace fd
