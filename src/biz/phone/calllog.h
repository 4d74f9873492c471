#pragma once
// The call log 来电历史记录表: a row per incoming call, completed when the
// phone-order window of the call closes.
#include "common/result.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace fd {
class Session;
}

namespace fd::phone {

// The call log's list and its deletions need right7 position 9.
inline constexpr int CallLogGroup = 7;
inline constexpr int CallLogRight = 9;

// What the customer list knows of a caller; id "空" for a new caller.
struct Caller {
    QString id = QStringLiteral("空");
    QString name, phone, address, area, position, company, remark;
};

struct CallRow {
    qlonglong id = 0;
    QString number;
    QDate date;
    QDateTime time;
    QString customerId, customerName, address, result, remark, recording;
};

struct LoggedCall {
    qlonglong id = 0;
    QDateTime at; // the call's time, to the second: with the number it finds the row again
    Caller caller;
};

// Every customer whose phone holds the number, by id; the first one is the caller.
std::vector<Caller> findCallers(Session& session, const QString& number);

// Logs a call that has just come in, with the first customer found for it.
Result<LoggedCall> logCall(Session& session, const QString& number);

std::vector<CallRow> todaysCalls(Session& session);

struct CallQuery {
    QString number;                      // part of the number; empty: any
    std::optional<QDate> from, to;       // both or none
};
Result<std::vector<CallRow>> findCalls(Session& session, const CallQuery& query);
Result<std::vector<CallRow>> allCalls(Session& session);
Result<void> deleteCall(Session& session, qlonglong id);
// The number of rows removed.
Result<int> clearCalls(Session& session);

// What became of a call when its window closed. An empty result means nothing
// was done ("直接关闭").
struct CallOutcome {
    QString number;
    QDateTime callTime;
    QString result;
    QString remark;
    QString recording;
};
// The number of log rows completed: 0 when the row is gone or the number was edited.
Result<int> completeCall(Session& session, const CallOutcome& outcome);

} // namespace fd::phone
