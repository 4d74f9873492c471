#pragma once
#include <QString>

namespace fd::basedata {

// A null QString is bound as SQL NULL, and "x<>NULL" is never true; an empty
// original name must compare as the empty text.
inline QString nonNull(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

} // namespace fd::basedata
