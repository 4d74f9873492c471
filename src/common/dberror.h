#pragma once
// The failures of the database as every layer sees them: the data layer throws
// DbError, the steps let it pass, and windows and servers catch it at their
// boundary to explain it to the operator. The types live here so that catching
// one does not need the data layer's headers.
#include <QString>
#include <stdexcept>

namespace fd {

// What went wrong, as far as the program can tell from the engine's answer.
enum class DbFault {
    Other,
    DiskFull,     // no room left for the database or its journal
    Damaged,      // the file or the server's data is damaged
    ReadOnly,     // the file or the server refuses writes (permission, read-only medium)
    Unreachable,  // no connection to the server (refused, dropped, restarted)
    Timeout,      // a statement waited longer than the statement timeout
    Busy,         // another workstation held the lock for too long
    Constraint,   // a unique or other constraint refused the write
};

class DbError : public std::runtime_error {
public:
    // A refusal or failure in the system's own words.
    explicit DbError(const QString& message)
        : std::runtime_error(message.toStdString()), text(message), raw(message) {}
    // A failure the engine reported for a statement: `text` names the statement
    // (never its bound values) besides the engine's message.
    DbError(DbFault fault, const QString& engineText, const QString& code, const QString& statement);

    QString text;      // engine message and statement, for bug.txt
    QString raw;       // the engine's message alone
    QString code;      // SQLSTATE on PostgreSQL, the result code on SQLite
    QString statement; // the statement's text with its placeholders
    DbFault fault = DbFault::Other;
};

// A short explanation in the system's words of what happened and what to do,
// for the operator; the error's `text` goes to bug.txt.
QString explainDbError(const DbError& e);

// Shown while the connection to the server is down and being made again.
inline constexpr char16_t ConnectionLostText[] = u"与服务器的连接已断开，正在重新连接…";
inline constexpr char16_t ConnectionRestoredText[] = u"与服务器的连接已恢复。";

// Told when the connection to the server is lost, made again, or given up.
struct ConnectionEvent {
    enum Kind { Lost, Restored, GaveUp };
    Kind kind;
    QString message; // in the system's words, to show as it stands
};

} // namespace fd
