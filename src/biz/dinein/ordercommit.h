#pragma once
// Committing what was ordered on a table: kitchen tickets of the new rows, the
// optional new-items bill, stock, and every row of the table made "老单".
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace fd {
class Db;
}

namespace fd::dinein {

enum class CommitMode {
    CloseWindow, // the ordering window closes ("结束点菜" or the close box)
    ToCheckout,  // "结帐F5": straight on to checkout
};

struct CommitResult {
    int newRows = 0;        // rows that were "新单"
    int ticketsPrinted = 0; // kitchen ticket documents handed to the printers
    QStringList messages;   // texts for the operator (missing ingredients, printers...)
};

CommitResult orderCommit(Db& db, const QString& tableNo, const QString& mainTag, CommitMode mode,
                         const QDateTime& now);

} // namespace fd::dinein
