/*
 * Opens the venue database for the kitchen display server: the network server when kf says network
 * mode, otherwise the file in the program folder named by sz's venue type, and then ensureSchema
 * brings it up to date.
 */
#include "venue.h"

#include "common/paths.h"
#include "data/backup.h"
#include "data/database.h"
#include "data/schema.h"

#include <QFileInfo>

namespace fd::kitchen {

Result<std::shared_ptr<Db>> openVenue(const ProgramFolder& folder, const SzSettings& sz, const KfSettings& kf)
{
    std::shared_ptr<Db> venue;
    if (kf.network()) {
        venue = Db::openPostgres(serverParams(kf));
    } else {
        const QString file = folder.file(venueDatabaseFile(sz.venueType));
        if (!QFileInfo::exists(file))
            return refuse(Refusal::Code::NotFound,
                          QStringLiteral("找不到数据库文件%1，请先在本机启动前台程序").arg(file));
        venue = Db::openSqlite(file);
    }
    ensureSchema(*venue, Store::Venue);
    return venue;
}

} // namespace fd::kitchen
