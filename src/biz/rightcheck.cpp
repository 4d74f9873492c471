#include "rightcheck.h"
#include "biz/audit/audit.h"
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
    // The grant is journaled as soon as it is given, whatever the step does next.
    audit::Entry granted{audit::Action::AdministratorOverride, {}, {}, {}, {}, {}, {}, {}};
    granted.detail = QStringLiteral("权限%1-%2").arg(group).arg(n);
    audit::journal(session.venue(), session, granted);
    return {};
}

} // namespace fd
