#pragma once
// The owner's page on his phone: today's takings by payment kind, the open
// tables, the dishes selling best, the day's deleted, corrected and free bills
// and write-offs as the audit journal holds them, and the stock losses. It
// opens with a key of an operator who holds the system settings right; the key
// stops working when he loses the right or renews it.
#include "common/money.h"
#include "common/result.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace fd {
class Db;
class Session;
}

namespace fd::guest {

// Gives the logged-in operator a new owner's key (the old one stops at once).
// Needs the system settings right.
Result<QString> renewOwnerKey(Session& session);
// The operator's stored key; empty when he has none.
QString ownerKey(Db& db, const QString& user);
// The operator whose key `given` is, while he holds the system settings right;
// empty for any other key.
QString ownerOfKey(Db& db, const QString& given);
// http://<host>:<port>/owner?k=<key>
QString ownerPageUrl(const QString& host, int port, const QString& key);

struct Takings {
    QString kind; // "现金", "会员卡", "信用卡", "代金券"
    Money amount;
};
struct OpenTable {
    QString tableNo;
    QString name;
    Money total;
    int minutes = 0; // since it was opened
};
struct TopDish {
    QString item;
    Money quantity;
    Money amount;
};
struct DayEvent {
    QDateTime at;
    QString kind; // the journal's word ("删除账单", "更正账单", "免单", "抹零优惠超限") or "报损"
    QString what; // the bill or document number (the table where the journal names no bill)
    Money amount;
    QString who;
};
struct OwnerView {
    QDate day;
    Money due; // 应收 of the day's bills
    std::vector<Takings> takings;
    std::vector<OpenTable> openTables;
    std::vector<TopDish> topDishes; // the ten selling most, by amount
    std::vector<DayEvent> events;
};
OwnerView ownerView(Db& db, const QDateTime& now);

} // namespace fd::guest
