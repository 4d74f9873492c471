#pragma once
// The right check of a step whose right the administrator password may grant
// for one request: the counter asks the password when the operator lacks the
// right and sends it with the request; the step checks it, so every caller (the
// counter, the handheld host) meets the same rule.
#include "biz/noright.h"

#include <QString>
#include <optional>

namespace fd {

class Session;

// The administrator password typed to grant a missing right, for one request.
using AdministratorPassword = std::optional<QString>;

// Right n of group k held by the session's operator, or granted by `password`.
// Without a password (or an empty one): noRight(); with a wrong one: "密码错误！！".
Result<void> checkRight(Session& session, int group, int n, const AdministratorPassword& password);

} // namespace fd
