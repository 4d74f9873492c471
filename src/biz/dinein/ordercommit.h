#pragma once
// Committing what was ordered on a table: the new rows are made "老单" together
// with their stock, then their kitchen tickets and the optional new-items bill
// are printed.
#include "biz/kitchen/tickets.h"
#include "common/money.h"
#include "common/result.h"
#include "common/settings.h"
#include "print/printer.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace fd {
class Db;
class Session;
}

namespace fd::dinein {

enum class CommitMode {
    CloseWindow, // the ordering window closes ("结束点菜" or the close box)
    ToCheckout,  // "结帐F5": straight on to checkout
};

struct CommitRequest {
    QString tableNo;
    QString mainTag;
    CommitMode mode = CommitMode::CloseWindow;
    QDateTime now;
};

struct Committed {
    int newRows = 0;        // rows that were "新单" and are committed by this call
    int ticketsPrinted = 0; // kitchen ticket documents that came out of a printer
    int ticketsKept = 0;    // tickets that did not reach their printer, kept as "未打印单据"
    bool billPrinted = false; // the new-items bill went out
    // Every kitchen ticket and bill job of this commit.
    print::Outcome printing;
    // What the operator is told: at most one text for the whole order, naming
    // the printers that did not print and where the tickets were kept.
    QStringList messages;
    // CloseWindow only: what the console's status bar shows as "未结帐金额：".
    std::optional<Money> unpaidTotal;
};

// Commits the table's "新单" rows. Only the rows read here are committed; a row
// another workstation adds meanwhile stays new for the next commit. Stock is
// lowered here unless 库存减少模式 says "结帐" (then the checkout does it); the
// sold-out estimates of non-stock items are lowered here always. The
// kitchen screens' tickets are written with the rows, in the same transaction.
// A row beyond what is left of its dish's sold-out estimate commits nothing: a
// Conflict naming the dish and what is left. Database errors throw fd::DbError
// with nothing committed; printing never stops the commit.
Result<Committed> orderCommit(Session& session, const CommitRequest& request);

// One row of 店内消费记录 as the kitchen and the new-items bill need it.
struct OrderedRow {
    qlonglong id = 0;
    QString item;       // 消费项目
    Money quantity;     // 消费数量 (negative on a return row)
    Money price;        // 单价
    Money amount;       // 金额
    QString technician; // 技师
    QString taste;      // 口味 (the reason on a return row)
    QString printer;    // 打印机: the category's kitchen printer, or empty
    QDateTime orderedAt; // 消费时间
    bool isReturn = false; // 退菜 "退菜"
    bool gift = false;     // 赠单 "是"

    QString ticketType() const; // "退菜" or "点菜"
};

// The kitchen screens' copies of the tickets these rows print as: one per dish,
// or one per kitchen printer and ticket type, as [后厨打印类型] says. Rows
// without a printer get none.
std::vector<kitchen::Ticket> screenTickets(const QString& tableNo, const std::vector<OrderedRow>& rows,
                                           const SzSettings& sz, const QDateTime& now);

// Commits the rows `ids` of the table that are still "新单" as orderCommit does
// (made "老单", stock, estimates, screen tickets), inside the caller's
// transaction, for a step that writes the rows and commits them at once; it
// prints them with kitchenTicketDispatch once its own transaction is
// committed. A row beyond its estimate: orderCommit's Conflict, and nothing of
// this call is kept.
Result<std::vector<OrderedRow>> claimRows(Session& session, const QString& tableNo, const std::vector<qlonglong>& ids,
                                          const QDateTime& now);

// The kitchen tickets of these rows by [后厨打印类型]: one per dish, or one per
// kitchen printer and ticket type. Rows without a printer get none. With
// `builtInOnly` a one-dish ticket ignores the custom layouts (the checkout path).
// Tickets that did not reach their printer are kept in the local database
// (Session::printing.keepStore). Fills the printing fields of `result`.
void kitchenTicketDispatch(Session& session, const QString& tableNo, const std::vector<OrderedRow>& rows,
                           bool builtInOnly, const QDateTime& now, Committed& result);

// One committed row's notice to the kitchen.
struct NoticeRequest {
    QString tableNo;
    qlonglong rowId = 0;
    QDateTime now;
    QString type = QStringLiteral("催菜"); // or "叫起"; printHurryTicket prints "催菜" always
};

struct Noticed {
    bool printed = false;
    print::Outcome printing;
    bool kept = false; // it did not reach its printer and was kept
    // The operator's message about the print (empty when it went as asked).
    QString message() const;
};

// "催菜" for one committed row of the table: a "催菜" ticket on the kitchen
// printer of the item's category, on the 58 mm layout when [后厨打印幅面] is
// "58" and the 76 mm layout otherwise, [后厨打印份数] copies; the same ticket
// goes to that station's kitchen screens. A row still new or with nothing
// left to return is a Conflict; a row not on the table NotFound.
Result<Noticed> printHurryTicket(Session& session, const NoticeRequest& request);
// The same ticket for any row of the table with the request's type ("催菜",
// "叫起"), with no check of the row's state: the handheld terminals' hurry and
// hold requests. A row not on the table is NotFound.
Result<Noticed> printRowNotice(Session& session, const NoticeRequest& request);

} // namespace fd::dinein
