#pragma once
// What the base-data steps share: refusals in the system's words.
#include "biz/noright.h"
#include "common/result.h"

#include <QString>

namespace fd::basedata {

// A null QString is bound as SQL NULL, and "x<>NULL" is never true; an empty
// original name must compare as the empty text.
inline QString nonNull(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// Refusals name what is wrong with the request, or the stored state that
// forbids it (a name already taken, a table in use, a row gone).
inline Refusal refused(QString text, Refusal::Code code = Refusal::Code::Invalid)
{
    if (code == Refusal::Code::Invalid &&
        (text.contains(u"已经存在") || text.contains(u"正在消费") || text.contains(u"已被删除")))
        code = Refusal::Code::Conflict;
    return refuse(code, std::move(text));
}

} // namespace fd::basedata
