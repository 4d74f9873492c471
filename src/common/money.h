#pragma once
// Fixed-point decimal for money, quantities and rates: an int64 count of
// ten-thousandths. Sums are exact; products and quotients are rounded to four
// places with halves to the even neighbour, computed in 128 bits so that no
// intermediate overflows.
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace fd {

// Raised when a text is not a number or arithmetic leaves the representable range.
class MoneyError : public std::runtime_error {
public:
    explicit MoneyError(const QString& message)
        : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

class Money {
public:
    static constexpr std::int64_t Scale = 10000;
    // The range a stored amount may take: below 100,000,000,000 either way, where
    // every engine keeps all four decimals (SQLite's doubles included).
    static constexpr std::int64_t MaxRaw = 1'000'000'000'000'000;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t raw) { Money m; m.raw_ = raw; return m; }
    static Money fromInt(std::int64_t units);
    // Nearest value with four places (for engines that hand back floating point).
    static Money fromDouble(double value);
    // Strict parse: optional blanks around, optional sign, digits with an optional
    // decimal point. More than four decimals round half to even. Anything else, or
    // a value outside the stored range, is an error, never 0.
    static std::optional<Money> tryParse(QStringView text);
    static Money parse(QStringView text); // throws MoneyError with the conversion message
    // Database values: NULL and empty text read as 0; numbers and numeric text as
    // themselves; other text throws.
    static Money fromVariant(const QVariant& v);

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return double(raw_) / Scale; }
    // "128.5", "30", "-0.0002": as many decimals as needed, never exponent form.
    QString toString() const;
    // Fixed number of decimals (0-4), halves to even; for printed amounts.
    QString toFixed(int decimals) const;

    bool isZero() const { return raw_ == 0; }
    bool inRange() const { return raw_ > -MaxRaw && raw_ < MaxRaw; }
    bool isInteger() const { return raw_ % Scale == 0; }
    // Rounded to the given number of decimals (0-4), halves to even.
    Money roundedTo(int decimals) const;
    Money floor() const;   // toward minus infinity, to a whole unit
    Money ceil() const;    // toward plus infinity, to a whole unit
    Money abs() const { return fromRaw(raw_ < 0 ? -raw_ : raw_); }

    Money operator-() const { return fromRaw(-raw_); }
    Money operator+(Money o) const;
    Money operator-(Money o) const;
    Money operator*(Money o) const;
    Money operator/(Money o) const; // throws MoneyError on division by zero
    Money operator*(std::int64_t n) const;
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    Money& operator*=(Money o) { return *this = *this * o; }

    friend constexpr auto operator<=>(Money a, Money b) = default;

private:
    std::int64_t raw_ = 0;
};

} // namespace fd

Q_DECLARE_METATYPE(fd::Money)
