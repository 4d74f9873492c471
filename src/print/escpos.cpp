#include "escpos.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cmath>

namespace fd::print {

namespace {

constexpr char ESC = 0x1b, GS = 0x1d, FS = 0x1c, LF = 0x0a;

// A text fed to the printer never carries control bytes of its own: an item
// name with an ESC in it would otherwise switch the printer's modes.
QString printable(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\t')
            out += u' ';
        else if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            out += c;
    }
    return out;
}

// Columns one character takes: ASCII one, anything else (Chinese, full-width
// signs) two, as the printer's Chinese mode prints it.
int charColumns(char32_t c) { return c < 0x80 ? 1 : 2; }

struct Piece {
    QString text;
    int columns = 0;
};

// The text cut into lines of at most `width` columns: at "\r"/"\n" and wherever
// the next character would pass the width. A character wider than the whole
// cell goes on a line of its own rather than being lost.
std::vector<Piece> wrap(const QString& text, int width)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    std::vector<Piece> out;
    for (const QString& para : t.split(u'\n')) {
        Piece cur;
        const QString clean = printable(para);
        for (qsizetype i = 0; i < clean.size(); ++i) {
            qsizetype n = 1;
            char32_t cp = clean[i].unicode();
            if (clean[i].isHighSurrogate() && i + 1 < clean.size() && clean[i + 1].isLowSurrogate()) {
                cp = QChar::surrogateToUcs4(clean[i], clean[i + 1]);
                n = 2;
            }
            const int w = charColumns(cp);
            if (cur.columns + w > width && cur.columns > 0) {
                out.push_back(std::move(cur));
                cur = {};
            }
            cur.text += QStringView(clean).mid(i, n);
            cur.columns += w;
            i += n - 1;
        }
        out.push_back(std::move(cur));
    }
    return out;
}

QString padded(const Piece& p, int width, Align align)
{
    const int room = std::max(width - p.columns, 0);
    int left = 0;
    if (align == Align::Right)
        left = room;
    else if (align == Align::Center)
        left = room / 2;
    return QString(left, u' ') + p.text + QString(room - left, u' ');
}

QByteArray encode(const QString& text)
{
    thread_local QStringEncoder enc("GB18030");
    enc.resetState();
    return enc.encode(text);
}

void textRow(const Row& row, int columns, bool large, QByteArray& out)
{
    // Double width halves the line.
    const int lineColumns = large ? std::max(columns / 2, 1) : columns;
    double total = 0;
    for (const Cell& c : row.cells)
        total += std::max(c.weight, 0.0);
    if (total <= 0)
        total = 1;

    struct Laid {
        int width;
        Align align;
        std::vector<Piece> lines;
    };
    std::vector<Laid> cells;
    double before = 0;
    int start = 0;
    size_t lines = 1;
    for (size_t i = 0; i < row.cells.size(); ++i) {
        const Cell& c = row.cells[i];
        before += std::max(c.weight, 0.0);
        const int end = i + 1 == row.cells.size() ? lineColumns : int(std::lround(lineColumns * before / total));
        const int width = std::max(end - start, 0);
        start = std::max(end, start);
        // A blank column keeps the text of neighbouring cells apart.
        const int textWidth = i + 1 < row.cells.size() ? std::max(width - 1, 1) : std::max(width, 1);
        cells.push_back({width, c.align, wrap(c.text, textWidth)});
        lines = std::max(lines, cells.back().lines.size());
    }

    if (row.bold)
        out.append(ESC).append('E').append(char(1));
    if (large)
        out.append(GS).append('!').append(char(0x11));
    for (size_t l = 0; l < lines; ++l) {
        QString line;
        for (size_t i = 0; i < cells.size(); ++i) {
            const Laid& c = cells[i];
            const bool last = i + 1 == cells.size();
            const int textWidth = last ? c.width : std::max(c.width - 1, 1);
            const Piece piece = l < c.lines.size() ? c.lines[l] : Piece{};
            line += padded(piece, textWidth, c.align);
            if (!last && c.width > textWidth)
                line += u' ';
        }
        while (line.endsWith(u' '))
            line.chop(1);
        out.append(encode(line)).append(LF);
    }
    if (large)
        out.append(GS).append('!').append(char(0));
    if (row.bold)
        out.append(ESC).append('E').append(char(0));
}

void feed(int lines, QByteArray& out)
{
    while (lines > 0) {
        const int n = std::min(lines, 255);
        out.append(ESC).append('d').append(char(n));
        lines -= n;
    }
}

QByteArray initialise()
{
    // Reset, then the Chinese character mode so that GB18030 bytes print as Chinese.
    return QByteArray().append(ESC).append('@').append(FS).append('&');
}

// One line of paper: a row of text, feeds are not counted as lines.
constexpr double MmPerLine = 4.0;

} // namespace

int escposColumns(const Document& doc) { return doc.page.widthMm < 70 ? 32 : 48; }

QByteArray escposDrawerKick()
{
    // Pin 2, 50 ms on, 500 ms off: what cash drawers wired to a printer expect.
    return initialise().append(ESC).append('p').append(char(0)).append(char(25)).append(char(250));
}

QByteArray renderEscpos(const Document& doc, const EscposOptions& options)
{
    const int columns = escposColumns(doc);
    QByteArray ticket = initialise();
    for (const Row& row : doc.rows) {
        switch (row.kind) {
        case Row::Kind::Rule:
            ticket.append(QByteArray(columns, '-')).append(LF);
            break;
        case Row::Kind::Gap:
            feed(int(std::lround(row.heightMm / MmPerLine)), ticket);
            break;
        case Row::Kind::Text:
            textRow(row, columns, row.fontPt > doc.fontPt + 0.5, ticket);
            break;
        }
    }
    if (options.cut)
        ticket.append(GS).append('V').append(char(66)).append(char(0)); // feed to the cutter, partial cut
    else
        feed(4, ticket); // far enough past the tear bar to tear off

    QByteArray out;
    if (options.drawer)
        out = escposDrawerKick();
    const int copies = std::max(options.copies, 1);
    out.reserve(out.size() + ticket.size() * copies);
    for (int i = 0; i < copies; ++i)
        out.append(ticket);
    return out;
}

EscposReading readEscpos(const QByteArray& bytes)
{
    EscposReading r;
    QStringDecoder dec("GB18030");
    QByteArray text;
    bool bold = false, large = false;
    auto at = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : 0; };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char b = bytes[i];
        if (b == LF) {
            QString line = dec.decode(text);
            while (line.endsWith(u' '))
                line.chop(1);
            r.lines << line;
            r.boldLines += bold;
            r.doubleLines += large;
            text.clear();
        } else if (b == ESC) {
            const uchar cmd = at(i + 1);
            if (cmd == 'E') {
                bold = at(i + 2) & 1;
                i += 2;
            } else if (cmd == 'p') {
                ++r.drawerKicks;
                i += 4;
            } else if (cmd == 'd' || cmd == 'a' || cmd == '!') {
                i += 2;
            } else {
                i += 1; // ESC @ and the like
            }
        } else if (b == GS) {
            const uchar cmd = at(i + 1);
            if (cmd == '!') {
                large = at(i + 2) != 0;
                i += 2;
            } else if (cmd == 'V') {
                ++r.cuts;
                const uchar m = at(i + 2);
                i += m == 65 || m == 66 ? 3 : 2;
            } else {
                i += 2;
            }
        } else if (b == FS) {
            i += 1;
        } else {
            text.append(b);
        }
    }
    return r;
}

} // namespace fd::print
