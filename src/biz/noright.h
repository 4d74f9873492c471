#pragma once
// The refusal of a step whose right the operator does not hold.
#include "common/result.h"

namespace fd {

inline Refusal noRight() { return refuse(Refusal::Code::NoRight, QStringLiteral("该操作员没有该权限")); }

} // namespace fd
