#include "runtime.h"

#include <QElapsedTimer>

namespace fd {

bool rightHeld(const QString& rights, int n)
{
    if (rights.isEmpty())
        return true;
    return n >= 1 && n <= rights.size() && rights[n - 1] == u'1';
}

bool Runtime::hasRight(int group, int n) const
{
    if (group < 1 || group > int(rights.size()))
        return false;
    return rightHeld(rights[size_t(group - 1)], n);
}

QString Runtime::systemTitle() const
{
    return sz.shopShortName + venueType + QStringLiteral("管理系统");
}

QString Runtime::dateFormat() const
{
    return dateSeparator == u"-" ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy/MM/dd");
}

qint64 tickCount()
{
    static QElapsedTimer since;
    if (!since.isValid())
        since.start();
    return since.elapsed();
}

Runtime& rt()
{
    static Runtime state;
    return state;
}

} // namespace fd
