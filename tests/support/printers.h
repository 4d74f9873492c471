#pragma once
// GoogleTest prints Money and QString as text, and two short helpers for
// Chinese literals.
#include "common/money.h"

#include <QString>
#include <ostream>

namespace fd {
inline void PrintTo(const Money& v, std::ostream* os) { *os << v.toString().toStdString(); }
} // namespace fd
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& v, std::ostream* os) { *os << '"' << v.toStdString() << '"'; }
QT_END_NAMESPACE

namespace fdtest {
inline QString q(const char16_t* s) { return QString::fromUtf16(s); }
inline fd::Money m(const char16_t* s) { return fd::Money::parse(s); }
} // namespace fdtest
