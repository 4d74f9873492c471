/*
 * Looks up rights by position in per-group strings, counting both groups and rights from 1.
 */
#include "rights.h"

namespace fd {

bool rightHeld(const QString& rights, int n)
{
    if (rights.isEmpty())
        return true;
    return n >= 1 && n <= rights.size() && rights[n - 1] == u'1';
}

bool Operator::hasRight(int group, int n) const
{
    // Groups outside 1 to 9 grant nothing.
    if (group < 1 || group > int(rights.size()))
        return false;
    return rightHeld(rights[size_t(group - 1)], n);
}

} // namespace fd
