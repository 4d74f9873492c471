#include "ordercommit.h"
#include "data/database.h"

namespace fd::dinein {

CommitResult orderCommit(Db& db, const QString& tableNo, const QString&, CommitMode, const QDateTime&)
{
    CommitResult r;
    r.newRows = db.scalar(QStringLiteral("select count(*) from 店内消费记录 where 手牌号=:手牌号 and 新老=:新老"),
                          {{QStringLiteral("手牌号"), tableNo}, {QStringLiteral("新老"), u"新单"}})
                    .toInt();
    db.exec(QStringLiteral("update 店内消费记录 set 新老=:新老 where 手牌号=:手牌号"),
            {{QStringLiteral("新老"), u"老单"}, {QStringLiteral("手牌号"), tableNo}});
    return r;
}

} // namespace fd::dinein
