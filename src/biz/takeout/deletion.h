#pragma once
// Deleting a takeout order into the deletion log, and reading the log.
#include "biz/rightcheck.h"
#include "common/money.h"
#include "common/result.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

namespace fd {
class Session;
}

namespace fd::takeout {

inline constexpr char16_t DeleteQuestion[] = u"确实要删除该外卖订单吗？";

// Right "帐单删除": the 5th of the second rights group.
inline constexpr int BillDeleteGroup = 2;
inline constexpr int BillDeleteRight = 5;

struct Deletion {
    QString orderNo;
    // Grants "帐单删除" to an operator without it, for this deletion.
    AdministratorPassword administratorPassword;
};
struct Deleted {
    qint64 deletionNo = 0; // 删除编号
    QDateTime at;          // 删除时间
};

// "删除订单": copies the order and its lines into the deletion log stamped with
// a new deletion number, gives their stock and sold-out estimates back and
// deletes them, in one transaction. A paid order needs the right "帐单删除" or the administrator password.
Result<Deleted> deleteOrder(Session& session, const Deletion& deletion);

struct DeletedOrder {
    qint64 deletionNo = 0;
    QDateTime deletedAt;
    QString orderNo;
    QString type;
    QString name;
    QString phone;
    QString address;
    Money due;
    bool paid = false;
    QDateTime enteredAt;
};
struct DeletedLine {
    qint64 deletionNo = 0;
    QDateTime deletedAt;
    QString orderNo;
    QString item;
    QString taste;
    Money price;
    Money quantity;
    Money amount;
};

// The orders and lines deleted from the start of `from` to the end of `to`.
std::vector<DeletedOrder> deletedOrders(Session& session, const QDate& from, const QDate& to);
std::vector<DeletedLine> deletedLines(Session& session, const QDate& from, const QDate& to);
// The lines of one deleted order.
std::vector<DeletedLine> deletedLinesOf(Session& session, qint64 deletionNo);

} // namespace fd::takeout
