/*
 * Implements Money as a count of ten-thousandths. Each operation widens to 128-bit integers and
 * narrows back through checked, which throws MoneyError when the result no longer fits in int64.
 * Products, quotients and rounding all go through divRoundHalfEven, so every one of them rounds
 * halves to the even neighbour. Text comes in through tryParse, which parse and fromVariant build
 * on, and goes out through toFixed, which toString trims.
 */
#include "money.h"

#include <QObject>
#include <algorithm>
#include <cmath>
#include <limits>

namespace fd {

namespace {

using i128 = __int128;

std::int64_t checked(i128 v)
{
    // Only the int64 bounds are checked here; the narrower MaxRaw range is enforced by tryParse
    // and reported by inRange.
    if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
        throw MoneyError(QStringLiteral("数值超出范围"));
    return std::int64_t(v);
}

// num / den rounded to the nearest integer, halves to even.
i128 divRoundHalfEven(i128 num, i128 den)
{
    // Making den positive leaves the sign of num alone to decide the direction. C++ division
    // truncates toward zero: num -35 and den 10 give q -3 and r -5, twice equals den with q odd,
    // so q becomes -4.
    if (den < 0) { num = -num; den = -den; }
    i128 q = num / den;
    i128 r = num % den;
    if (r == 0)
        return q;
    i128 twice = (r < 0 ? -r : r) * 2;
    bool away = twice > den || (twice == den && (q % 2 != 0));
    if (away)
        q += (num < 0) ? -1 : 1;
    return q;
}

i128 pow10(int n)
{
    i128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

QString conversionError(QStringView text)
{
    return QStringLiteral("“%1”不是有效的数值").arg(text.toString());
}

} // namespace

Money Money::fromInt(std::int64_t units) { return fromRaw(checked(i128(units) * Scale)); }

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw MoneyError(QStringLiteral("数值超出范围"));
    double scaled = std::nearbyint(value * double(Scale));
    if (std::fabs(scaled) >= 9.2e18)
        throw MoneyError(QStringLiteral("数值超出范围"));
    return fromRaw(std::int64_t(scaled));
}

std::optional<Money> Money::tryParse(QStringView text)
{
    QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (t[i] == u'+' || t[i] == u'-') {
        negative = t[i] == u'-';
        ++i;
    }
    i128 whole = 0;
    i128 frac = 0;
    int fracDigits = 0;
    bool anyDigit = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        QChar c = t[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        anyDigit = true;
        int d = c.unicode() - u'0';
        if (!point) {
            whole = whole * 10 + d;
            // Checking after every digit stops whole from growing past what the later product with
            // Scale can hold in 128 bits.
            if (whole > i128(std::numeric_limits<std::int64_t>::max()))
                return std::nullopt;
        } else if (fracDigits < 30) {
            // Decimals past the thirtieth are ignored, which keeps frac within 128 bits.
            frac = frac * 10 + d;
            ++fracDigits;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    i128 raw = whole * Scale;
    // For example, "1.23456" gives whole 1, frac 23456 and five decimals. Dividing 23456 by 10
    // rounds to 2346 because the remainder 6 is above half, so raw is 12346.
    if (fracDigits <= 4)
        raw += frac * pow10(4 - fracDigits);
    else
        raw += divRoundHalfEven(frac, pow10(fracDigits - 4));
    if (negative)
        raw = -raw;
    if (raw >= MaxRaw || raw <= -MaxRaw)
        return std::nullopt;
    return fromRaw(std::int64_t(raw));
}

Money Money::parse(QStringView text)
{
    if (auto m = tryParse(text))
        return *m;
    // A well-formed number that is only too large gets its own message.
    QString digits = text.trimmed().toString();
    // Once the sign and the points are stripped, a digits-only check tells an oversized but
    // well-formed number, such as a twenty-digit integer, from text that is no number at all.
    if (!digits.isEmpty() && (digits[0] == u'-' || digits[0] == u'+'))
        digits.remove(0, 1);
    digits.remove(u'.');
    bool allDigits = !digits.isEmpty();
    for (QChar c : digits)
        allDigits = allDigits && c >= u'0' && c <= u'9';
    if (allDigits && text.count(u'.') <= 1)
        throw MoneyError(QStringLiteral("“%1”超出数值范围").arg(text.toString()));
    throw MoneyError(conversionError(text));
}

Money Money::fromVariant(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return Money();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        return fromInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    default:
        break;
    }
    if (v.canConvert<Money>() && v.typeId() == qMetaTypeId<Money>())
        return v.value<Money>();
    const QString s = v.toString();
    if (s.trimmed().isEmpty())
        return Money();
    if (auto m = tryParse(s))
        return *m;
    // Engines may hand numbers back in exponent form ("1e-04").
    bool ok = false;
    double d = s.toDouble(&ok);
    if (ok)
        return fromDouble(d);
    throw MoneyError(conversionError(s));
}

QString Money::toString() const
{
    // Trailing zeros of the four-place form are cut, so raw 1285000 prints "128.5" and raw 300000
    // prints "30".
    QString s = toFixed(4);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return s;
}

QString Money::toFixed(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    // Rounding has already cleared the lower digits, so cutting the padded four-digit fraction to
    // decimals loses nothing: raw 12345 at two decimals gives 12300 and "1.23".
    i128 r = roundedTo(decimals).raw_;
    bool neg = r < 0;
    if (neg) r = -r;
    const std::uint64_t whole = std::uint64_t(r / Scale);
    const std::uint64_t frac = std::uint64_t(r % Scale);
    QString out = neg ? QStringLiteral("-") : QString();
    out += QString::number(whole);
    if (decimals > 0)
        out += u'.' + QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0')).left(decimals);
    return out;
}

Money Money::roundedTo(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    const i128 unit = pow10(4 - decimals);
    return fromRaw(checked(divRoundHalfEven(raw_, unit) * unit));
}

Money Money::floor() const
{
    // Division truncates toward zero, so a negative value with a remainder needs one step down:
    // raw -15000 gives q -1, then -2.
    std::int64_t q = raw_ / Scale;
    if (raw_ % Scale != 0 && raw_ < 0) --q;
    return fromRaw(checked(i128(q) * Scale));
}

Money Money::ceil() const
{
    std::int64_t q = raw_ / Scale;
    if (raw_ % Scale != 0 && raw_ > 0) ++q;
    return fromRaw(checked(i128(q) * Scale));
}

Money Money::operator+(Money o) const { return fromRaw(checked(i128(raw_) + o.raw_)); }
Money Money::operator-(Money o) const { return fromRaw(checked(i128(raw_) - o.raw_)); }
Money Money::operator*(std::int64_t n) const { return fromRaw(checked(i128(raw_) * n)); }

Money Money::operator*(Money o) const
{
    // Both operands carry the scale, so the product is divided by Scale once: 2.5 times 1.5 is
    // 25000 × 15000 / 10000 = 37500, that is 3.75.
    return fromRaw(checked(divRoundHalfEven(i128(raw_) * o.raw_, Scale)));
}

Money Money::operator/(Money o) const
{
    if (o.raw_ == 0)
        throw MoneyError(QStringLiteral("除数不能为零"));
    // Multiplying the numerator by Scale first keeps the quotient in ten-thousandths rather than
    // losing its decimals.
    return fromRaw(checked(divRoundHalfEven(i128(raw_) * Scale, o.raw_)));
}

} // namespace fd
