#include "rightcheck.h"
#include "biz/login/login.h"
#include "biz/session.h"

namespace fd {

Result<void> checkRight(Session& session, int group, int n, const AdministratorPassword& password)
{
    if (session.hasRight(group, n))
        return {};
    if (!password || password->isEmpty())
        return noRight();
    if (!login::checkAdministratorPassword(session.venue(), *password))
        return refuse(Refusal::Code::NoRight, QStringLiteral("密码错误！！"));
    return {};
}

} // namespace fd
