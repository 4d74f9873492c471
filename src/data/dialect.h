#pragma once
// What differs between the two engines, answered in one place.
#include <QString>
#include <QStringList>

namespace fd {

enum class Engine { SQLite, PostgreSQL };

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
    virtual QString gbkOrder(const QString& expr) const = 0;
    virtual QString columnType(ColType type) const = 0;
    // Date arithmetic over SQL expressions.
    virtual QString addDays(const QString& dateExpr, const QString& daysExpr) const = 0;
    virtual QString minutesBetween(const QString& fromExpr, const QString& toExpr) const = 0;
    virtual QString dateOnly(const QString& expr) const = 0;
    // Insert that leaves an existing row with the same key alone.
    virtual QString insertIgnore(const QString& table, const QString& columns, const QString& values,
                                 const QString& conflictColumns) const = 0;
    virtual QString trueLiteral() const = 0;
    virtual QString falseLiteral() const = 0;

    static const Dialect& of(Engine engine);
};

} // namespace fd
