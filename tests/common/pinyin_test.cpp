#include "common/pinyin.h"
#include "common/textsplit.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

struct CodeCase {
    const char* name;   // UTF-8
    const char* code;
};

void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

class PinyinCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(PinyinCode, Code)
{
    const CodeCase& c = GetParam();
    EXPECT_EQ(fd::pinyinCode(QString::fromUtf8(c.name)), QString::fromUtf8(c.code));
}

INSTANTIATE_TEST_SUITE_P(Pinyin, PinyinCode, ::testing::Values(
    // Chinese characters give the initial of their pinyin.
    CodeCase{"宫保鸡丁", "GBJD"},
    CodeCase{"茶楼A1", "CLA1"},
    CodeCase{"女", "N"},                    // syllable "nv" (u-umlaut)
    CodeCase{"兙", ""},                     // GBK character without a reading
    // ASCII: letters upper-cased, digits kept, everything else skipped.
    CodeCase{"abcXYZ09", "ABCXYZ09"},
    CodeCase{"宫保 鸡丁(大)", "GBJDD"},
    CodeCase{"a-b_c.d,e!", "ABCDE"},
    CodeCase{"鸡丁，。、（大）【小】", "JDDX"},  // full-width punctuation
    CodeCase{"", ""},
    // Full-width ASCII (row 0xA3).
    CodeCase{"ＡＢ１", "AB1"},
    CodeCase{"ａｚ０９", "AZ09"},
    CodeCase{"＃＋　", ""},
    // Numbered symbols (row 0xA2): the first digit of the number shown.
    CodeCase{"①⑩", "11"},
    CodeCase{"②⑴⒇⒈⒛", "21212"},
    CodeCase{"ⅰⅹⅣⅫ", "1141"},
    CodeCase{"㈠㈤㈩", "151"},
    // Greek (row 0xA6), capitals and small letters alike.
    CodeCase{"αΩ", "AO"},
    CodeCase{"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ", "ABGDEZETIKLMNXOPRSTU"},
    CodeCase{"ηθφχψω", "ETPKPO"},
    // Outside GBK: skipped.
    CodeCase{"€😀x", "X"},
    // Cut to 20 characters.
    CodeCase{"一二三四五六七八九十百千万亿甲乙丙丁戊己庚辛壬癸子", "YESSWLQBJSBQWYJYBDWJ"},
    CodeCase{"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRST"}));

TEST(PinyinCodeLower, IsTheStoredForm)
{
    EXPECT_EQ(fd::pinyinCodeLower(QString::fromUtf8("宫保鸡丁")), QStringLiteral("gbjd"));
    EXPECT_EQ(fd::pinyinCodeLower(QString::fromUtf8("茶楼A1")), QStringLiteral("cla1"));
    EXPECT_EQ(fd::pinyinCodeLower(QString::fromUtf8("宫保 鸡丁(大)")), QStringLiteral("gbjdd"));
}

TEST(PinyinSyllable, GeneratedTable)
{
    EXPECT_STREQ(fd::pinyinSyllable(0xB9, 0xAC), "gong");   // 宫
    EXPECT_STREQ(fd::pinyinSyllable(0xC5, 0xAE), "nv");     // 女
    EXPECT_STREQ(fd::pinyinSyllable(0x81, 0x40), "kao");    // 丂, first GBK code
    EXPECT_EQ(fd::pinyinSyllable(0xA1, 0xA1), nullptr);     // ideographic space
    EXPECT_EQ(fd::pinyinSyllable(0xB0, 0x7F), nullptr);     // never a trail byte
    EXPECT_EQ(fd::pinyinSyllable(0x80, 0x40), nullptr);
    EXPECT_EQ(fd::pinyinSyllable(0xFF, 0xA1), nullptr);
    EXPECT_EQ(fd::pinyinSyllable(0xB0, 0xFF), nullptr);

    // Every GB2312 hanzi (rows 0xB0-0xF7) has a reading.
    int missing = 0;
    for (int lead = 0xB0; lead <= 0xF7; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail)
            if (!(lead == 0xD7 && trail >= 0xFA) && !fd::pinyinSyllable(lead, trail))
                ++missing;
    EXPECT_EQ(missing, 0);
}

struct SplitCase {
    const char* text;   // UTF-8; "\r" in expected marks the line breaks
    int n;
    const char* expected;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.text << " / " << c.n; }

class SplitLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, Split)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(fd::splitLines(QString::fromUtf8(c.text), c.n), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Split, SplitLines, ::testing::Values(
    SplitCase{"abcdef", 3, "abc\rdef"},
    SplitCase{"abcdefg", 3, "abc\rdef\rg"},
    SplitCase{"abc", 3, "abc"},                      // exact fit, no trailing CR
    SplitCase{"ab", 3, "ab"},
    SplitCase{"", 3, ""},
    SplitCase{"宫保鸡丁", 4, "宫保\r鸡丁"},           // two bytes each
    SplitCase{"宫保鸡丁", 5, "宫保\r鸡丁"},           // never split a character
    SplitCase{"a宫保", 4, "a宫\r保"},
    SplitCase{"a宫b", 2, "a\r宫\rb"},
    SplitCase{"宫保", 1, "宫\r保"},                  // wider than n: a line of its own
    SplitCase{"ＡＢ1", 5, "ＡＢ1"},                   // full-width counts two bytes
    SplitCase{"宫 保 鸡", 3, "宫 \r保 \r鸡"}));

} // namespace
