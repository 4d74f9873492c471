#pragma once
// The venue and print switches of a session as the printing layer takes them.
// The printer service and the store of kept tickets are the session's own
// (Session::printing).
#include "print/context.h"

namespace fd {
class Db;
class Session;
}

namespace fd::printing {

// The venue and print switches of the session.
print::Setup setupFrom(const Session& session);

} // namespace fd::printing
