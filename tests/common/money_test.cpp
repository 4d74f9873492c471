/*
 * Exercises fd::Money, an amount kept to four decimal places, where arithmetic and parsing round
 * half to even. Text output drops trailing zeros and never uses an exponent. Parsing refuses
 * magnitudes of 10^11 and beyond, and overflow or division by zero throws MoneyError. Database
 * QVariants of several shapes convert. Arithmetic runs as a parameterised suite over ArithCase
 * rows, and all operands go through m, so malformed text in a row fails with an exception rather
 * than a wrong number.
 */
#include "common/money.h"

#include <gtest/gtest.h>

using fd::Money;

namespace {

Money m(const char* s) { return Money::parse(QString::fromUtf8(s)); }

// op must be one of the four the switch handles; any other leaves r as a default Money.
struct ArithCase {
    const char* a;
    char op;
    const char* b;
    const char* expected;
};

class MoneyArithmetic : public ::testing::TestWithParam<ArithCase> {};

TEST_P(MoneyArithmetic, RoundsToFourPlacesHalfEven)
{
    const ArithCase& c = GetParam();
    Money r;
    switch (c.op) {
    case '+': r = m(c.a) + m(c.b); break;
    case '-': r = m(c.a) - m(c.b); break;
    case '*': r = m(c.a) * m(c.b); break;
    case '/': r = m(c.a) / m(c.b); break;
    }
    EXPECT_EQ(r.toString().toStdString(), c.expected) << c.a << ' ' << c.op << ' ' << c.b;
}

// Worked ties: 0.0005 × 0.5 = 0.00025 rounds to the even 0.0002, 0.0015 × 0.5 = 0.00075 to 0.0008,
// 2.0001 × 0.5 = 1.00005 to 1, and 0.0001 / 2 = 0.00005 to 0. The last row lands above the parse
// range, so an arithmetic result may exceed it.
INSTANTIATE_TEST_SUITE_P(Cases, MoneyArithmetic,
                         ::testing::Values(ArithCase{"0.0005", '*', "0.5", "0.0002"},
                                           ArithCase{"0.0015", '*', "0.5", "0.0008"},
                                           ArithCase{"2.0001", '*', "0.5", "1"},
                                           ArithCase{"2.4445", '*', "0.5", "1.2222"},
                                           ArithCase{"18.50", '*', "2", "37"},
                                           ArithCase{"-0.0005", '*', "0.5", "-0.0002"},
                                           ArithCase{"-0.0015", '*', "0.5", "-0.0008"},
                                           ArithCase{"10", '/', "3", "3.3333"},
                                           ArithCase{"20", '/', "3", "6.6667"},
                                           ArithCase{"0.0001", '/', "2", "0"},
                                           ArithCase{"0.0003", '/', "2", "0.0002"},
                                           ArithCase{"0.1", '+', "0.2", "0.3"},
                                           ArithCase{"100", '-', "99.9999", "0.0001"},
                                           ArithCase{"92233720368", '*', "1000", "92233720368000"}));

TEST(Money, TextHasNoTrailingZerosAndNoExponent)
{
    EXPECT_EQ(m("128.50").toString(), QStringLiteral("128.5"));
    EXPECT_EQ(m("30.0000").toString(), QStringLiteral("30"));
    EXPECT_EQ(m("1234567.5").toString(), QStringLiteral("1234567.5"));
    EXPECT_EQ(m("0.0001").toString(), QStringLiteral("0.0001"));
    EXPECT_EQ(m("-0.5").toString(), QStringLiteral("-0.5"));
    EXPECT_EQ(m("12345678901").toString(), QStringLiteral("12345678901"));
    // toFixed also rounds half to even: 2.5 goes down to 2 and 3.5 up to 4.
    EXPECT_EQ(m("2.5").toFixed(0), QStringLiteral("2"));
    EXPECT_EQ(m("3.5").toFixed(0), QStringLiteral("4"));
    EXPECT_EQ(m("7").toFixed(2), QStringLiteral("7.00"));
}

TEST(Money, ParsingRejectsWhatIsNotANumber)
{
    // Refused: empty or blank text, letters, two dots, a comma, a doubled sign, an exponent, a
    // lone dot or sign, trailing letters and full-width digits. Surrounding spaces, a bare leading
    // or trailing dot and a plus sign are accepted below.
    for (const char* bad : {"", " ", "abc", "1.2.3", "1,5", "--1", "1e3", ".", "+", "12a", "１２"})
        EXPECT_FALSE(Money::tryParse(QString::fromUtf8(bad)).has_value()) << bad;
    EXPECT_THROW(Money::parse(u"abc"), fd::MoneyError);
    try {
        Money::parse(u"abc");
    } catch (const fd::MoneyError& e) {
        // The error text quotes the rejected input.
        EXPECT_TRUE(e.text.contains(QStringLiteral("abc")));
    }
    EXPECT_EQ(m(" 12 ").toString(), QStringLiteral("12"));
    EXPECT_EQ(m(".5").toString(), QStringLiteral("0.5"));
    EXPECT_EQ(m("+3.").toString(), QStringLiteral("3"));
    EXPECT_EQ(m("0.00005").toString(), QStringLiteral("0"));   // half to even
    EXPECT_EQ(m("0.00015").toString(), QStringLiteral("0.0002"));
}

TEST(Money, ErrorsInsteadOfWrongResults)
{
    EXPECT_THROW(m("1") / Money(), fd::MoneyError);
    // The largest raw value plus one unit throws instead of wrapping around.
    EXPECT_THROW(Money::fromRaw(INT64_MAX) + m("0.0001"), fd::MoneyError);
    EXPECT_FALSE(Money::tryParse(u"99999999999999999999").has_value());
    EXPECT_THROW(Money::fromVariant(QVariant(QStringLiteral("x1"))), fd::MoneyError);
    // The stored range: every engine keeps four decimals below 10^11.
    EXPECT_EQ(m("99999999999.9999").toString(), QStringLiteral("99999999999.9999"));
    EXPECT_EQ(m("-99999999999.9999").toString(), QStringLiteral("-99999999999.9999"));
    for (const char* big : {"100000000000", "-100000000000", "99999999999999999999"}) {
        try {
            Money::parse(QString::fromLatin1(big));
            ADD_FAILURE() << big;
        } catch (const fd::MoneyError& e) {
            EXPECT_TRUE(e.text.contains(QStringLiteral("超出数值范围"))) << e.what();
        }
    }
    // The product 999999999990 is formed, but reports that it lies outside the stored range.
    EXPECT_FALSE((m("99999999999") * m("10")).inRange());
}

TEST(Money, DatabaseValuesOfEveryShape)
{
    EXPECT_EQ(Money::fromVariant(QVariant()).raw(), 0);
    EXPECT_EQ(Money::fromVariant(QVariant(QString())).raw(), 0);
    // 0.1 + 0.2 as a double is not exactly 0.3, yet it converts to 0.3. String values accept an
    // exponent here, although parse refuses one.
    EXPECT_EQ(Money::fromVariant(QVariant(0.1 + 0.2)).toString(), QStringLiteral("0.3"));
    EXPECT_EQ(Money::fromVariant(QVariant(qlonglong(42))).toString(), QStringLiteral("42"));
    EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("1e-04"))).toString(), QStringLiteral("0.0001"));
    EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("128.5000"))).toString(), QStringLiteral("128.5"));
}

TEST(Money, RoundingHelpers)
{
    // roundedTo also rounds half to even: 22.5 to 22, 89.5 to 90 and 1.25 to 1.2. floor goes
    // toward minus infinity and ceil toward plus infinity.
    EXPECT_EQ(m("22.5").roundedTo(0).toString(), QStringLiteral("22"));
    EXPECT_EQ(m("89.5").roundedTo(0).toString(), QStringLiteral("90"));
    EXPECT_EQ(m("1.25").roundedTo(1).toString(), QStringLiteral("1.2"));
    EXPECT_EQ(m("-1.5").floor().toString(), QStringLiteral("-2"));
    EXPECT_EQ(m("1.0001").ceil().toString(), QStringLiteral("2"));
}

} // namespace
