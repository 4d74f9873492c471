#pragma once
// One database connection over QtSql, with its dialect, typed parameter binding
// and transactions. Statements are literal SQL with ":名字" placeholders; every
// value goes in as a bound parameter.
#include "common/dberror.h"
#include "common/money.h"
#include "dialect.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QHash>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3_stmt;

namespace fd {

// How long one statement may run before it is given up.
inline constexpr int StatementTimeoutMs = 15000;
// How long a statement of the network server waits for a row or table another
// workstation holds: well inside the statement timeout, so a cashier blocked by
// another station hears "busy" in seconds instead of a frozen window.
inline constexpr int LockTimeoutMs = 5000;

// Connection parameters for the network server. The password never appears in
// any text this program builds, shows or logs.
struct PgParams {
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString database;
    // "host=... port=... user=... password=... dbname=..." (the test harness form).
    static PgParams fromKeywords(const QString& text);
};

// A value for a statement parameter, typed so each engine gets the right form.
class SqlValue {
public:
    SqlValue() = default; // NULL
    SqlValue(std::nullptr_t) {}
    SqlValue(const QString& s) : v_(s) {}
    SqlValue(const char16_t* s) : v_(QString::fromUtf16(s)) {}
    SqlValue(const char* s) : v_(QString::fromUtf8(s)) {}
    SqlValue(Money m) : v_(QVariant::fromValue(m)) {}
    SqlValue(int i) : v_(qlonglong(i)) {}
    SqlValue(qlonglong i) : v_(i) {}
    SqlValue(long i) : v_(qlonglong(i)) {}
    SqlValue(bool b) : v_(b) {}
    SqlValue(const QDate& d) : v_(d) {}
    SqlValue(const QDateTime& d) : v_(d) {}
    SqlValue(const QTime& t) : v_(t) {}
    static SqlValue null() { return {}; }
    const QVariant& variant() const { return v_; }

private:
    QVariant v_;
};

class Db;

// One prepared statement of a connection, kept for the next Sql of the same text:
// the rewritten text is parsed and prepared once, and each column's position is
// looked up by name once.
// What a result column of SQLite holds: a money/quantity column (ten-thousandths),
// another column, or an expression.
enum class ColumnKind : char { Expression, Scaled, Plain };

struct PreparedStatement {
    explicit PreparedStatement(const QSqlDatabase& handle) : query(handle) {}
    QSqlQuery query;
    std::vector<QString> names;
    // On SQLite: the engine's statement, stepped and read here and bound by
    // position; each distinct name is one parameter (:p1, :p2... in the
    // prepared text), so a name used twice is bound once.
    sqlite3_stmt* stmt = nullptr;
    QHash<QString, int> positions; // name → parameter position (from 0)
    // The names bound in the order the last use bound them, with their positions:
    // a statement bound in the same order each time finds each position by
    // comparing one name, not by hashing it.
    std::vector<std::pair<QString, int>> bindOrder;
    QHash<QString, int> columns;
    std::vector<ColumnKind> kinds;
    bool kindsKnown = false;
    // On the server: which result columns are numeric (read back as text), found
    // from the result's record once rather than for every value read.
    std::vector<bool> numeric;
    bool numericKnown = false;
    bool inUse = false;
};

// A prepared statement: bind by name, then exec(); read rows with next().
// Statements come from the connection's cache; an Sql gives its statement back,
// reset, when it goes out of scope.
class Sql {
public:
    Sql(Db& db, const QString& text);
    ~Sql();
    Sql(const Sql&) = delete;
    Sql& operator=(const Sql&) = delete;
    Sql& bind(const QString& name, const SqlValue& value);
    // The values of an `in (…)` list: listMarks(prefix, n) writes ":prefix0,
    // :prefix1, …" into the statement's text, bindList binds them in order.
    static QString listMarks(const QString& prefix, qsizetype count);
    Sql& bindList(const QString& prefix, const QStringList& values);
    Sql& exec();          // throws DbError
    bool next();
    int rowsAffected() const;

    QVariant value(const QString& column) const;
    QVariant value(int index) const { return fromEngine(index, rawValue(index)); }
    // The position of a column of the result; throws when there is none.
    int column(const QString& name) const;
    bool isNull(const QString& column) const { return value(column).isNull(); }
    QString text(const QString& column) const { return text(this->column(column)); }      // NULL reads as ""
    Money money(const QString& column) const { return money(this->column(column)); }      // NULL reads as 0
    qlonglong integer(const QString& column) const { return integer(this->column(column)); } // NULL reads as 0
    QDateTime dateTime(const QString& column) const { return dateTime(this->column(column)); }
    QDate date(const QString& column) const { return date(this->column(column)); }
    QTime time(const QString& column) const { return time(this->column(column)); }
    bool boolean(const QString& column) const { return boolean(this->column(column)); }
    // The same by position (from column(), looked up once), for long lists.
    QString text(int index) const;
    Money money(int index) const;
    qlonglong integer(int index) const;
    QDateTime dateTime(int index) const;
    QDate date(int index) const;
    QTime time(int index) const;
    bool boolean(int index) const;
    QVariant lastInsertId() const;
    // The driver's query. On SQLite the statement is run below the driver; asking
    // for its query runs it again through the driver, positioned at the same row.
    QSqlQuery& query();
    const QString& statement() const { return original_; }

    // The rewritten text and the names in order of appearance (for tests).
    static QString rewrite(const QString& text, std::vector<QString>* names);
    // The same with each distinct name one numbered parameter (":p1"...), the
    // names in order of first appearance (SQLite binds by position).
    static QString rewriteNumbered(const QString& text, std::vector<QString>* names);

private:
    QSqlQuery& q() const { return p_->query; }
    // Takes the connection's prepared statement for the text; false (with the
    // engine's error) when it cannot be prepared.
    bool prepareOnce(QSqlError* error);
    void release();
    bool execOnce();
    // SQLite below the driver: binds by position, steps to the first row.
    bool execDirect();
    bool stepDirect(); // true at a row; false at the end or on an error (kept in directError_)
    void bindDirect(int slot, const QVariant& value);
    int slotOf(const QString& name);
    QVariant rawValue(int index) const;
    bool direct() const { return direct_; }
    ColumnKind kind(int index) const;
    bool serverNumeric(int index) const;
    // After a failure: true when the statement may run again on a new
    // connection (which it then has); otherwise throws the error.
    bool retryAfter(const DbError& e, int generation);
    // On SQLite, money and quantity columns hold counts of ten-thousandths; a
    // column read by name or position comes back as its decimal text.
    QVariant fromEngine(int index, QVariant v) const;
    QString columnName(int index) const;
    // A value of the current row on the server, as its text, for the plain types
    // (numbers, texts, dates); false when it must be read through the driver.
    struct ServerValue {
        const char* data = nullptr;
        int size = 0;
        unsigned type = 0; // the server's type oid
        bool null = false;
    };
    bool serverValue(int index, ServerValue* out) const;
    bool serverDate(int index, QDate* date, QTime* time) const;

    Db& db_;
    QString original_;
    std::shared_ptr<PreparedStatement> p_;
    std::vector<std::pair<QString, QVariant>> values_;
    // SQLite below the driver: the value of each parameter position (kept for a
    // run again through the driver), which are bound, the read position.
    bool direct_ = false;
    std::vector<QVariant> slotValues_;
    std::vector<char> slotBound_;
    std::size_t bindCalls_ = 0;
    enum class Step : char { NotRun, FirstRow, AtRow, Done };
    Step step_ = Step::NotRun;
    int rowsRead_ = 0;
    int directError_ = 0;
    static constexpr std::size_t IndexedValues = 16;
    QHash<QString, std::size_t> index_; // name → position in values_, once there are many
    // The server's result holding the current row, found once per row.
    struct Row {
        bool known = false;
        const void* result = nullptr;
        int index = 0;
    };
    mutable Row row_;
};

// How often and how patiently a lost server connection is made again.
struct ReconnectPolicy {
    int attempts = 6;
    int firstDelayMs = 250; // doubled after every failed attempt
    int maxDelayMs = 4000;
};

class Db {
public:
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Opens (creating when missing) a SQLite file: WAL journal, full synchronous
    // commits, a busy timeout and the GBK collation.
    static std::unique_ptr<Db> openSqlite(const QString& file, bool readOnly = false);
    // Opens a server connection whose commits wait for their log record
    // (synchronous_commit on), with a statement timeout; a connection lost later
    // is made again by itself (see setConnectionListener).
    static std::unique_ptr<Db> openPostgres(const PgParams& params);

    Engine engine() const { return engine_; }
    const Dialect& dialect() const { return Dialect::of(engine_); }
    QSqlDatabase handle() const { return QSqlDatabase::database(name_, false); }
    // The SQLite file, or the server's database name.
    const QString& location() const { return location_; }

    // Runs one statement with named parameters; returns the rows affected.
    int exec(const QString& text, std::initializer_list<std::pair<QString, SqlValue>> params = {});
    // First column of the first row, or an invalid QVariant when there is none.
    QVariant scalar(const QString& text, std::initializer_list<std::pair<QString, SqlValue>> params = {});
    // First column of the first row read as money (a sum, a column), 0 when none.
    Money scalarMoney(const QString& text, std::initializer_list<std::pair<QString, SqlValue>> params = {});
    // The first column of every row, as text.
    QStringList texts(const QString& text, std::initializer_list<std::pair<QString, SqlValue>> params = {});
    // Plain text with no placeholder parsing (patch commands, DDL).
    void execRaw(const QString& text);

    bool tableExists(const QString& table);
    QStringList columns(const QString& table);

    // Inside a transaction: keeps other workstations from writing the table until
    // it ends, so a number read from it and written back stays unique. What it
    // takes is the dialect's answer (an Immediate transaction already holds
    // SQLite's write lock).
    void lockTable(const QString& table);

    // Receives the connection's lost/restored/given-up events (the app shows them).
    void setConnectionListener(std::function<void(const ConnectionEvent&)> listener);
    void setReconnectPolicy(const ReconnectPolicy& policy) { policy_ = policy; }
    bool inTransaction() const { return txDepth_ > 0; }
    // Runs after every statement of this connection that succeeded. Fault-injection
    // tests set it to stop between two statements and prove that a posting is
    // all-or-nothing; the program never does. An empty function clears it.
    void setStatementHook(std::function<void()> hook) { statementHook_ = std::move(hook); }
    // The network server's wait for a held lock (LockTimeoutMs unless set); kept
    // across reconnects. SQLite waits its busy timeout instead.
    void setLockTimeout(int ms);

    // Closes and opens the connection again; open transactions are lost (the
    // engine rolls them back). Throws DbError when it cannot be opened.
    void reset();

    // Drops every kept statement: after the connection is reset or reopened, and
    // after a change of the schema (a kept "select *" would keep the old columns).
    void clearStatements();

private:
    Db(Engine engine, QString name, QString location);
    // Turns a failed statement into a DbError; on a lost server connection marks
    // the connection broken and tells the listener.
    DbError failure(const QSqlError& e, const QString& statement);
    // Before a statement: a connection marked broken is made again first.
    void ensureOpen();
    void open();
    void configure();
    bool reconnect();
    bool connectionLost(const QSqlError& e) const;
    void notify(ConnectionEvent::Kind kind, const QString& message);
    void statementDone() const
    {
        if (statementHook_)
            statementHook_();
    }
    QVariant toEngine(const QVariant& v) const;
    friend class Transaction;
    friend class Sql;
    // A prepared statement for the text, kept for the next use; null (with the
    // engine's error) when it cannot be prepared.
    std::shared_ptr<PreparedStatement> prepared(const QString& text, QSqlError* error);
    void forget(const std::shared_ptr<PreparedStatement>& p);
    Engine engine_;
    QString name_;
    QString location_;
    bool readOnly_ = false;
    PgParams params_;
    int txDepth_ = 0;
    // Counts resets: a transaction begun before a reset is gone.
    int generation_ = 0;
    bool broken_ = false;
    ReconnectPolicy policy_;
    std::function<void(const ConnectionEvent&)> listener_;
    std::function<void()> statementHook_;
    int lockTimeoutMs_ = LockTimeoutMs;
    QHash<QString, std::shared_ptr<PreparedStatement>> statements_;
};

// While it lives, the server plans each statement for the values it is given.
// By default it keeps one plan for any values once a statement has run a few
// times, chosen from guesses: for a report over a period the kept plan suits a day
// and takes a year from under half a second to over one. For the steps that read
// a period. Nothing on SQLite, nor inside a transaction (a setting the server
// refused would end it).
class PlanEachRun {
public:
    explicit PlanEachRun(Db& db);
    ~PlanEachRun();
    PlanEachRun(const PlanEachRun&) = delete;
    PlanEachRun& operator=(const PlanEachRun&) = delete;

private:
    Db* db_ = nullptr;
};

// A transaction that rolls back unless committed. Opened while another is open
// on the same connection it becomes a savepoint: commit releases it, rollback
// undoes only its own work, so one step can call another inside its transaction.
// Immediate: the outermost transaction takes the write lock at once where the
// engine has one (SQLite's BEGIN IMMEDIATE), for steps that read a number and
// write it back; combine with Db::lockTable for the server.
class Transaction {
public:
    enum Mode { Deferred, Immediate };
    explicit Transaction(Db& db, Mode mode = Deferred);
    // A rollback that fails is logged and the connection reset.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    // A rollback that fails resets the connection and throws.
    void rollback();

private:
    bool lost() const { return generation_ != db_.generation_; }
    Db& db_;
    int depth_;      // 1 for the outermost transaction
    int generation_;
    bool open_ = true;
};

} // namespace fd
