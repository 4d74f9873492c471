#pragma once
// The venue database the kitchen display server reads, as the program folder's
// kf.ini and sz.ini name it.
#include "common/paths.h"
#include "common/result.h"
#include "common/settings.h"

#include <memory>

namespace fd {
class Db;
}

namespace fd::kitchen {

// The network server in network mode, else the venue's file in the program
// folder, with its tables brought up to date. The file is made by frontdesk:
// an empty one made here would show nothing and hide the mistake, so a missing
// file is refused. A connection that fails throws DbError.
Result<std::shared_ptr<Db>> openVenue(const ProgramFolder& folder, const SzSettings& sz, const KfSettings& kf);

} // namespace fd::kitchen
