#pragma once
// The owner's record of sensitive actions (操作日志) and the chain that makes a
// direct edit of it, or of a posted bill, visible.
//
// Every journal row and every posted bill header takes the next place of one
// chain per venue: its value is SHA-256 over the previous value and the row's
// content. The head row (审计链头) holds the last place and value; a step takes
// it last, just before its commit, so two workstations append one after the
// other and never wait for each other in a circle. Rows are only ever added.
#include "common/money.h"
#include "common/result.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace fd {
class Db;
class Session;
class Sql;
}

namespace fd::audit {

enum class Action {
    BillDeleted,        // 删除账单
    BillCorrected,      // 更正账单
    BillWaived,         // 免单
    WriteOff,           // 抹零或优惠超出规定
    ReturnAfterTicket,  // 出单后退菜
    GiftAfterTicket,    // 出单后赠送
    LeftUnpaid,         // 逃单
    ReceiptReprinted,   // 重打小票
    DrawerOpened,       // 开钱箱
    PriceChanged,       // 改价格
    EstimateChanged,    // 改估清
    StockDocumentDeleted, // 删除库存单据
    RightsChanged,      // 改权限
    PasswordChanged,    // 改密码
    AdministratorOverride, // 管理密码授权
    LoginFailed,        // 登录失败
    DataCleared,        // 清除业务数据
};

// The stored word of an action (what 操作日志.操作 holds and the report shows).
QString actionWord(Action action);

struct Entry {
    Action action = Action::BillDeleted;
    QString table;   // 餐台
    QString bill;    // 单号: bill or document number
    Money before;    // 原金额
    Money after;     // 新金额
    QString detail;  // 内容: lines or figures before and after, the command granted
    QString reason;  // 原因
    // Who did it; empty: the session's operator.
    QString operatorName;
};

// "茶×2，饭×1 → 茶×1" for a correction's 内容: the lines before and after.
QString linesChange(const std::vector<std::pair<QString, Money>>& before,
                    const std::vector<std::pair<QString, Money>>& after);

// The workstation written with every row.
QString workstation();

// Appends one row inside the caller's transaction (a savepoint of it; its own
// transaction when there is none), dated by the session's clock. Throws DbError.
void journal(Db& db, const Session& session, const Entry& entry);

// Chains bill `billNo` as it now stands in 消费主表 (or its absence, after a
// deletion): called by every step that posts, settles, corrects or deletes a
// bill, inside its transaction, just before the commit.
void chainBill(Db& db, const QString& billNo);
// The same for a bill whose header the step has just written: `digest` is
// billDigest of the row its insert returned, so the header is not read again.
void chainBill(Db& db, const QString& billNo, const QString& digest);
// The columns of 消费主表 the chain covers, for an insert to return them.
QString chainedBillColumns();
// The chain's digest of a header read with chainedBillColumns().
QString billDigest(const Sql& header);

struct Head {
    qlonglong place = 0; // places taken so far
    QString value;       // the last place's value; empty for an empty chain
    bool operator==(const Head&) const = default;
};

// The chain's head as the database holds it.
Head head(Db& db);

struct CheckResult {
    bool intact = true;
    qlonglong records = 0;  // places the head names
    qlonglong goodUpTo = 0; // the places found unchanged from the first on
    QString message;        // what the operator reads
};

// Recomputes the chain from its first place; reports the first place after
// which a row was changed, removed or added.
CheckResult check(Db& db);

// Does the chain as the database holds it continue from `earlier` (the head
// stored with a backup)? True when `earlier`'s place holds `earlier`'s value.
bool continues(Db& db, const Head& earlier);

// "审计校验" for the operator: needs right 1/1 (基础资料).
Result<CheckResult> checkChain(Session& session);

// "异常操作报表": the sensitive actions of a period, per day, operator and action.
struct ActionTotal {
    QDate day;
    QString op;
    QString action;
    int count = 0;
    Money amount; // the sum of |原金额 - 新金额|
};
// One journal row as the report's drill-down shows it.
struct JournalLine {
    qlonglong place = 0;
    QDateTime at;
    QString op, station, action, table, bill;
    Money before, after;
    QString detail, reason;
};
// The chain value journal() stores for `row` (its place included) after the
// value `previous`: for writing a journal in bulk, as a benchmark does.
QString journalLink(const QString& previous, const JournalLine& row);
// Both need right 1/1; the period is the dates' midnights, `last` included.
Result<std::vector<ActionTotal>> actionTotals(Session& session, const QDate& first, const QDate& last);
// The rows behind one total (its day, operator and action).
Result<std::vector<JournalLine>> journalLines(Session& session, const QDate& day, const QString& op,
                                              const QString& action);
// The operators whose count of sensitive actions over the totals is above `threshold`.
QStringList operatorsAbove(const std::vector<ActionTotal>& totals, int threshold);

} // namespace fd::audit
