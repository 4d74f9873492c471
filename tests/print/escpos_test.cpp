// Documents rendered as ESC/POS bytes for thermal printers, and read back.
#include "print/escpos.h"
#include "print/kitchen.h"
#include "print/receipt.h"
#include "support/printers.h"

#include <gtest/gtest.h>
#include <string_view>

using namespace fd::print;
using fdtest::q;
using namespace std::literals;

namespace {

// Takes the length from the string_view, so zero bytes inside the literal are kept.
QByteArray b(std::string_view bytes) { return QByteArray(bytes.data(), qsizetype(bytes.size())); }

// The byte sequences expected at the start of each copy, at each cut and for a drawer kick, as the
// golden cases below put them together.
const QByteArray Init = b("\x1b@\x1c&"sv);
const QByteArray Cut = b("\x1dVB\x00"sv);
const QByteArray Kick = b("\x1bp\x00\x19\xfa"sv);

// A 9 pt base font, so a 14 pt row counts as larger and is printed double size.
Document paper(double widthMm, std::vector<Row> rows)
{
    Document d;
    d.page.widthMm = widthMm;
    d.fontPt = 9;
    d.rows = std::move(rows);
    return d;
}

Row bold(Row r)
{
    r.bold = true;
    return r;
}

} // namespace

// Each case is compared in hex with spaced bytes, so a failure shows exactly which byte differs,
// and the case name is printed beside it.
TEST(Escpos, GoldenBytes)
{
    struct Case {
        const char* name;
        Document doc;
        EscposOptions options;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty ticket is initialised and cut", paper(58, {}), {}, Init + Cut},
        {"Chinese text in GBK bytes", paper(58, {Row::line(q(u"餐台鱼"))}), {}, Init + b("\xb2\xcd\xcc\xa8\xd3\xe3\n"sv) + Cut},
        {"bold row switched on and off", paper(58, {bold(Row::line(q(u"AB")))}), {},
         Init + b("\x1b" "E\x01" "AB\n\x1b" "E\x00"sv) + Cut},
        {"larger font is double size on half the columns, centred",
         paper(58, {Row::line(q(u"ABCD"), Align::Center, 14, true)}), {},
         Init + b("\x1b" "E\x01\x1d!\x11      ABCD\n\x1d!\x00\x1b" "E\x00"sv) + Cut},
        {"right alignment pads on the left", paper(58, {Row::line(q(u"合计"), Align::Right)}), {},
         Init + QByteArray(28, ' ') + b("\xba\xcf\xbc\xc6\n"sv) + Cut},
        {"rule on 58 mm", paper(58, {Row::rule()}), {}, Init + QByteArray(32, '-') + "\n" + Cut},
        {"rule on 80 mm", paper(80, {Row::rule()}), {}, Init + QByteArray(48, '-') + "\n" + Cut},
        {"gap fed as lines", paper(58, {Row::gap(8)}), {}, Init + b("\x1b" "d\x02"sv) + Cut},
        {"cells by weight, a blank column between",
         paper(58, {Row::columns({{q(u"A"), 1}, {q(u"B"), 1, Align::Right}, {q(u"C"), 2}})}), {},
         Init + "A" + QByteArray(13, ' ') + "B C\n" + Cut},
        {"control bytes in the text are dropped", paper(58, {Row::line(q(u"A\x1b@B\tC"))}), {},
         Init + "A@B C\n" + Cut},
        {"no cut: fed past the tear bar", paper(58, {Row::line(q(u"A"))}), {1, false, false},
         Init + "A\n" + b("\x1b" "d\x04"sv)},
        {"drawer kicked once, before two copies", paper(58, {Row::line(q(u"A"))}), {2, true, true},
         Init + Kick + Init + "A\n" + Cut + Init + "A\n" + Cut},
    };
    for (const Case& c : cases)
        EXPECT_EQ(renderEscpos(c.doc, c.options).toHex(' '), c.bytes.toHex(' ')) << c.name;
}

// 58 mm paper gives 32 columns and a Chinese character takes two, so 16 fit on a line: 20 become
// 16 and 4. 80 mm gives 48 columns, so all 20 (40 columns) fit. The mixed line takes 1 + 32 = 33
// columns, so its first line holds "A" and 15 characters (31 columns), and the 16th moves down.
TEST(Escpos, ChineseTextWrapsAtTheColumn)
{
    // 20 Chinese characters on 58 mm paper: 16 (32 columns) and 4. A mixed
    // line never splits a Chinese character across the edge.
    const QString twenty = QString(20, QChar(0x9c7c));
    const QString mixed = q(u"A") + QString(16, QChar(0x9c7c));
    struct Case {
        QString text;
        double widthMm;
        QStringList lines;
    };
    const Case cases[] = {
        {twenty, 58, {twenty.left(16), twenty.mid(16)}},
        {twenty, 80, {twenty}},
        {mixed, 58, {mixed.left(16), mixed.mid(16)}},
        {q(u"第一行\r\n第二行"), 58, {q(u"第一行"), q(u"第二行")}},
    };
    for (const Case& c : cases) {
        const EscposReading r = readEscpos(renderEscpos(paper(c.widthMm, {Row::line(c.text)})));
        EXPECT_EQ(r.lines, c.lines) << c.text.toStdString();
    }

    // Inside a cell: the quantity column stays where it is on every line.
    const Document cells = paper(58, {Row::columns({{twenty, 5}, {q(u"2"), 2, Align::Right}, {q(u"微辣"), 3}})});
    const QStringList lines = readEscpos(renderEscpos(cells)).lines;
    ASSERT_EQ(lines.size(), 3);
    // The first cell holds 7 Chinese characters per line, so 20 become 7, 7 and 6, and only the
    // first line carries the other cells.
    EXPECT_EQ(lines[0], twenty.left(7) + q(u"      2 微辣"));
    EXPECT_EQ(lines[1], twenty.mid(7, 7));
    EXPECT_EQ(lines[2], twenty.mid(14));
}

// Each copy has one bold row and one double-size row, so lines and both row counts scale with the
// copies. Copies of 0 count as 1. Cuts follow the cut option per copy, and the drawer is kicked
// once whatever the number of copies.
TEST(Escpos, CutsAndDrawerKicksExactlyWhenAsked)
{
    const Document doc = paper(80, {Row::line(q(u"结帐单"), Align::Center, 14, true), Row::line(q(u"合计 12.00"))});
    struct Case {
        EscposOptions options;
        int cuts, kicks;
    };
    const Case cases[] = {
        {{1, true, false}, 1, 0},
        {{3, true, false}, 3, 0},
        {{1, false, false}, 0, 0},
        {{2, false, true}, 0, 1},
        {{2, true, true}, 2, 1},
        {{0, true, false}, 1, 0}, // no copies asked is still one ticket
    };
    for (const Case& c : cases) {
        const EscposReading r = readEscpos(renderEscpos(doc, c.options));
        EXPECT_EQ(r.cuts, c.cuts) << c.options.copies;
        EXPECT_EQ(r.drawerKicks, c.kicks) << c.options.copies;
        EXPECT_EQ(r.lines.size(), 2 * std::max(c.options.copies, 1));
        EXPECT_EQ(r.boldLines, std::max(c.options.copies, 1));
        EXPECT_EQ(r.doubleLines, std::max(c.options.copies, 1));
    }
    // The drawer kick on its own holds a kick and nothing else: no cut and no text.
    const EscposReading kick = readEscpos(escposDrawerKick());
    EXPECT_EQ(kick.drawerKicks, 1);
    EXPECT_EQ(kick.cuts, 0);
    EXPECT_TRUE(kick.lines.isEmpty());
}
