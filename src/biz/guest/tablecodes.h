#pragma once
// The codes of the tables' QR codes: a guest's phone opens its table's ordering
// page with the table's code, and renewing it shuts out every page opened with
// the old one (a code photographed and used from home, say).
#include "common/result.h"

#include <QString>
#include <vector>

namespace fd {
class Db;
class Session;
}

namespace fd::guest {

struct TableCode {
    QString tableNo; // 手牌号
    QString name;    // 名称, printed under the QR code
    QString code;    // empty: no code yet, and the table's page opens for nobody
};

// Every table with its code, in the tables' order.
std::vector<TableCode> tableCodes(Db& db);

// Whether `given` is the table's code (compared in constant time; never true
// for a table without one).
bool tableCodeMatches(Db& db, const QString& tableNo, const QString& given);

// Gives the table a new random code of 128 bits. Needs the system settings
// right.
Result<QString> renewTableCode(Session& session, const QString& tableNo);
// Gives every table a new code, in one transaction; returns how many.
Result<int> renewAllTableCodes(Session& session);

// The address a table's QR code holds: http://<host>:<port>/t/<table>?k=<code>.
QString tablePageUrl(const QString& host, int port, const QString& tableNo, const QString& code);

} // namespace fd::guest
