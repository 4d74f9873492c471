#pragma once
// One database connection over QtSql, with its dialect, typed parameter binding
// and transactions. Statements are literal SQL with ":名字" placeholders; every
// value goes in as a bound parameter.
#include "common/money.h"
#include "dialect.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTime>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <vector>

namespace fd {

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message)
        : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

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

// A prepared statement: bind by name, then exec(); read rows with next().
class Sql {
public:
    Sql(Db& db, const QString& text);
    Sql& bind(const QString& name, const SqlValue& value);
    Sql& exec();          // throws DbError
    bool next() { return q_.next(); }
    int rowsAffected() const { return q_.numRowsAffected(); }

    QVariant value(const QString& column) const;
    QVariant value(int index) const { return q_.value(index); }
    bool isNull(const QString& column) const { return value(column).isNull(); }
    QString text(const QString& column) const;      // NULL reads as ""
    Money money(const QString& column) const;       // NULL reads as 0
    qlonglong integer(const QString& column) const; // NULL reads as 0
    QDateTime dateTime(const QString& column) const;
    QDate date(const QString& column) const { return dateTime(column).date(); }
    QTime time(const QString& column) const;
    bool boolean(const QString& column) const;
    QVariant lastInsertId() const { return q_.lastInsertId(); }
    QSqlQuery& query() { return q_; }

    // The rewritten text and the names in order of appearance (for tests).
    static QString rewrite(const QString& text, std::vector<QString>* names);

private:
    Db& db_;
    QSqlQuery q_;
    QString original_;
    std::vector<QString> names_;
    std::vector<std::pair<QString, QVariant>> values_;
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
    // (synchronous_commit on).
    static std::unique_ptr<Db> openPostgres(const PgParams& params);

    Engine engine() const { return engine_; }
    const Dialect& dialect() const { return Dialect::of(engine_); }
    QSqlDatabase handle() const { return QSqlDatabase::database(name_, false); }
    const QString& connectionName() const { return name_; }
    // The SQLite file, or the server's database name.
    const QString& location() const { return location_; }

    // Runs one statement with named parameters; returns the rows affected.
    int exec(const QString& text, std::initializer_list<std::pair<QString, SqlValue>> params = {});
    // First column of the first row, or an invalid QVariant when there is none.
    QVariant scalar(const QString& text, std::initializer_list<std::pair<QString, SqlValue>> params = {});
    // The first column of every row, as text.
    QStringList texts(const QString& text, std::initializer_list<std::pair<QString, SqlValue>> params = {});
    // Plain text with no placeholder parsing (patch commands, DDL).
    void execRaw(const QString& text);

    bool tableExists(const QString& table);
    QStringList columns(const QString& table);

    QVariant toEngine(const QVariant& v) const;

private:
    Db(Engine engine, QString name, QString location);
    friend class Transaction;
    Engine engine_;
    QString name_;
    QString location_;
    int txDepth_ = 0;
};

// A transaction that rolls back unless committed. Immediate: on SQLite it takes
// the write lock at once (BEGIN IMMEDIATE), so postings that read a number and
// write it back are serialised between workstations.
class Transaction {
public:
    enum Mode { Deferred, Immediate };
    explicit Transaction(Db& db, Mode mode = Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    Db& db_;
    bool open_ = true;
};

} // namespace fd
