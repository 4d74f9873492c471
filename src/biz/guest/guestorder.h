#pragma once
// Guests ordering from their phones at the table: the menu their page shows,
// the table's bill, and the order they submit. A guest may only add lines; the
// lines go through the ordering step and the order commit as the counter's do,
// at once ("直接下单") or when the cashier accepts them ("服务员确认").
#include "biz/dinein/ordercommit.h"
#include "common/money.h"
#include "common/result.h"
#include "common/rights.h"
#include "common/settings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace fd {
class Db;
class Session;
}

namespace fd::guest {

inline constexpr int MaxLines = 50;
// The channel the venue database announces a guest's order waiting for the
// counter on (where the engine can announce).
inline constexpr char WaitingChannel[] = "fd_guest_waiting";
inline constexpr int MaxQuantity = 99;

// The operator a guest's order is ordered as: "扫码点餐", who holds the right
// to add lines ("开单") and no other.
Operator guestOperator();

struct MenuDish {
    QString name;
    QString category;
    QString pinyin;
    QString unit;
    Money price;
    bool soldOut = false; // "已估清": nothing left of its estimate
};

struct Menu {
    QString venue;     // 酒店名称
    QString tableNo;
    QString tableName;
    bool open = false; // the table is occupied: it takes orders
    QStringList categories;
    std::vector<MenuDish> dishes; // never an ingredient, the room charge or a dish needing a technician
    QStringList tastes;
};
// The table's menu; a table that does not exist gives an empty tableNo.
Menu guestMenu(Db& db, const QString& tableNo);

struct BillLine {
    QString item; // a gift marked as the receipts mark it
    Money quantity;
    Money price;
    Money amount;
    QString taste;
    bool committed = false; // sent to the kitchen ("老单")
};
struct Bill {
    bool open = false;
    std::vector<BillLine> lines;
    Money total;
};
// What is on the table's bill now (nothing for a free table).
Bill tableBill(Db& db, const QString& tableNo);

struct GuestLine {
    QString item;
    Money quantity;
    QString taste;          // one of the venue's tastes, or empty
    QStringList otherFields; // anything else the page sent for the line (a price, a gift...): refused
};

struct GuestOrderRequest {
    QString tableNo;
    QString clientOrderId; // the page's own id of this submit: a repeat of it orders nothing more
    std::vector<GuestLine> lines;
};

struct GuestOrderAnswer {
    qlonglong id = 0;
    QString state;        // "待确认", "已下单" or "已拒绝"
    QString note;         // the cashier's reason of a refusal
    int lines = 0;
    bool repeated = false; // the answer of an earlier submit with the same id
    // "直接下单": the kitchen tickets of the order (not on a repeat).
    dinein::Committed committed;
};

// Needs "开单" (the session acting as guestOperator()). With [扫码点餐]
// "直接下单" the lines are added and committed in one transaction, then their
// kitchen tickets printed; with "服务员确认" the order waits for the counter.
// A refusal writes nothing.
Result<GuestOrderAnswer> submitGuestOrder(Session& session, const GuestOrderRequest& request);

// What became of a submit, for the guest's page; nothing when it is unknown on the table.
std::optional<GuestOrderAnswer> guestOrderState(Db& db, const QString& tableNo, const QString& clientOrderId);

// ---- the counter ("服务员确认") ----

struct PendingOrder {
    qlonglong id = 0;
    QString tableNo;
    QString tableName;
    QDateTime at;
    std::vector<GuestLine> lines;
};
// The guests' orders waiting for the counter, oldest first.
std::vector<PendingOrder> pendingOrders(Db& db);
// "A3 扫码下单 3 项": what the status bar says of a waiting order.
QString pendingNotice(const PendingOrder& order);

// Needs "开单". The order's lines go through the ordering step and the order
// commit as the cashier, in one transaction, then their kitchen tickets print.
// An order another workstation took is a Conflict.
Result<dinein::Committed> acceptGuestOrder(Session& session, qlonglong id);
// Needs "开单". The reason is what the guest's page shows.
Result<void> refuseGuestOrder(Session& session, qlonglong id, const QString& reason);

} // namespace fd::guest
