#pragma once
// The host side of the waiters' handheld terminals: each terminal request, read
// from the link as plain text lines, is answered from the venue's database with
// the counter's own steps (opening, table change, the order commit, returns,
// hurry tickets). A terminal's waiter logs in first; every request that changes
// a bill runs as him, with his rights, and is refused ("请先登录") before. A
// handler never asks the operator anything: whatever goes wrong is logged and
// the terminal gets a refusal, or no reply (it repeats).
#include "common/money.h"
#include "common/rights.h"

#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <optional>
#include <vector>

namespace fd {
class Session;
}

namespace fd::handheld {

// The requests the host answers. Any other request gets no reply.
enum class Op {
    Login,
    Config,
    OpenTable,
    TableChange,
    Order,
    OrderItemTemp,
    SendOrder,
    OrderEnd,
    PluDelete,
    PluPush,
    SuspendPlu,
    Note,
    Audit,
    DownloadPlu,
    DownloadIndex,
    DownloadSmell,
    DownloadNote,
    DownloadReason,
    TypeVacants,
};

// Control bytes of a request.
inline constexpr int OpenList = 255; // a single request, or the count of a list
inline constexpr int ListItem = 241; // one item of a list, or one order packet
inline constexpr int MoreData = 242;
inline constexpr int LastPacket = 243;

// Terminal addresses 0..MaxTerminal keep download snapshots; the others get none.
inline constexpr int MaxTerminal = 100;

struct Request {
    int palm = 0;      // terminal address
    int control = OpenList;
    int version = 10;  // the terminal's software version
    QStringList lines; // request lines, from line 1
    // Line n (from 1); a line the terminal left out reads as empty text.
    QString line(int n) const { return n >= 1 && n <= lines.size() ? lines[n - 1] : QString(); }
};

struct Reply {
    enum class Kind { None, Answer, Refusal };
    Kind kind = Kind::None;
    QString text; // CR LF between lines
    // Further answers sent after `text`, a moment apart (old terminals' bill lines).
    QStringList more;
    // The 手牌号 of a table whose bill changed: the board and an ordering window
    // showing that table are refreshed. Empty when nothing changed.
    QString changedTable;
    bool boardChanged = false;
    QStringList log;    // lines for the host's log (never a password)
    QStringList errors; // lines for the console's error log as well
};

// An amount or quantity as terminals send and take it: a whole number of hundredths.
QString toHundredths(Money value);
// "150" -> 1.5; nothing for text that is not a whole number.
std::optional<Money> fromHundredths(const QString& text);

class Host {
public:
    explicit Host(Session& session);

    // Answers one request. Database failures and bad numbers are caught here and
    // logged: a database failure is refused with its explanation, a bad number
    // gets no reply.
    Reply handle(Op op, const Request& request);

    // The table of the terminal's send-order exchange (empty when none).
    QString sendOrderTable(int palm) const;
    // The operator logged in on the terminal (empty when none).
    QString operatorOf(int palm) const;

private:
    Reply login(const Request& r);
    Reply config(const Request& r);
    Reply openTable(Session& session, const Request& r);
    Reply tableChange(Session& session, const Request& r);
    Reply order(Session& session, const Request& r);
    Reply orderItemTemp(Session& session, const Request& r);
    Reply sendOrder(Session& session, const Request& r);
    Reply orderEnd(Session& session, const Request& r);
    Reply pluDelete(Session& session, const Request& r);
    Reply rowNotice(Session& session, const Request& r, bool hurry);
    Reply note(Session& session, const Request& r);
    Reply audit(const Request& r);
    Reply download(Op op, const Request& r);

    Session& session_;
    QString terminalPassword_;
    // Per terminal: the rows of each list as they were when it asked for the count.
    enum List { Items, Index, Tastes, Reasons, Vacants, BillLines, ListCount };
    std::map<int, std::array<std::vector<QStringList>, ListCount>> snapshots_;
    std::map<int, QString> sendOrderTables_;
    // Per terminal: the operator who logged in on it, with his rights.
    std::map<int, Operator> operators_;
};

} // namespace fd::handheld
