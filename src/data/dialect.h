#pragma once
// What differs between the two engines, answered in one place.
#include <QString>
#include <QStringList>

namespace fd {

enum class Engine { SQLite, PostgreSQL };

// Declared type of money and quantity columns on SQLite: INTEGER affinity (the
// name holds "int"), and a name of its own so reads can tell them from counts.
inline constexpr char SqliteScaledType[] = "int_e4";

enum class ColType { Text, Money, Number, Integer, AutoNumber, DateTime, Time, Bool };

class Dialect {
public:
    virtual ~Dialect() = default;
    virtual Engine engine() const = 0;
    // Appends the row limit to a select statement.
    virtual QString limit(const QString& select, int rows) const = 0;
    // String concatenation of SQL expressions.
    QString concat(const QStringList& parts) const { return u'(' + parts.join(QStringLiteral(" || ")) + u')'; }
    // An expression to put in ORDER BY so Chinese text sorts in GBK byte order.
    // Text GBK cannot encode sorts by its own (UTF-8) bytes instead of failing.
    virtual QString gbkOrder(const QString& expr) const = 0;
    // Money and quantity columns: numeric(19,4) on the server; on SQLite an
    // integer count of ten-thousandths (its numeric columns would hold binary
    // doubles), which the statement helper binds and reads as Money.
    virtual bool scaledMoney() const = 0;
    virtual QString columnType(ColType type) const = 0;
    // Date arithmetic over SQL expressions.
    virtual QString addDays(const QString& dateExpr, const QString& daysExpr) const = 0;
    virtual QString minutesBetween(const QString& fromExpr, const QString& toExpr) const = 0;
    virtual QString dateOnly(const QString& expr) const = 0;
    // Insert that leaves an existing row with the same key alone; with no
    // conflict columns, any unique key of the table counts.
    virtual QString insertIgnore(const QString& table, const QString& columns, const QString& values,
                                 const QString& conflictColumns) const = 0;
    virtual QString trueLiteral() const = 0;
    virtual QString falseLiteral() const = 0;
    // The statement that opens an outermost transaction; immediate: take the
    // write lock at once where the engine can.
    virtual QString begin(bool immediate) const = 0;
    // A statement that, inside a transaction, keeps other connections from
    // writing the table until the transaction ends; empty when the immediate
    // transaction holds that lock already.
    virtual QString lockTable(const QString& table) const = 0;
    // Run on every new connection: makes what the dialect's expressions use
    // (a server function) when the database lacks it.
    virtual QStringList connectionSetup() const = 0;

    static const Dialect& of(Engine engine);
};

} // namespace fd
