/*
 * Builds and decodes the byte form of frames. buildFrame lays out the header, the data and a
 * two-digit XOR checksum. The GBK helpers convert reply text to wire data and received data back
 * to lines. toWireData and wireDataToLines are the two directions of the line encoding: CR becomes
 * 0x1C on the way out, and both CR and 0x1C split lines on the way in. The codecs are kept per
 * thread, so concurrent callers never share converter state.
 */
#include "frame.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace padform {

quint8 xorChecksum(QByteArrayView bytes)
{
    quint8 sum = 0;
    for (char c : bytes)
        sum ^= static_cast<quint8>(c);
    return sum;
}

QByteArray buildFrame(int palm, int control, int command, QByteArrayView data, int base,
                      bool upperCaseDigits)
{
    QByteArray f;
    // The extra 2 bytes leave room for the optional base prefix and its base byte on top of the
    // fixed overhead.
    f.reserve(data.size() + kFrameOverhead + 2);
    f.append(kStx);
    if (base >= 0) {
        f.append(kBasePrefix);
        f.append(static_cast<char>(base));
    }
    f.append(static_cast<char>(palm));
    f.append(static_cast<char>(control));
    f.append(static_cast<char>(command));
    f.append(data.data(), data.size());
    f.append(kEtx);
    const char* digits = upperCaseDigits ? "0123456789ABCDEF" : "0123456789abcdef";
    // The checksum covers everything appended so far, from STX through ETX, and includes the base
    // prefix when it is present. Example: the bytes 02 01 FF 03 XOR to FF, which is sent as "ff",
    // or "FF" with upper-case digits.
    const quint8 sum = xorChecksum(f);
    // High nibble first. The sum is 8-bit, so sum >> 4 and sum & 0x0F both stay in 0..15 and
    // always index inside the digit table.
    f.append(digits[sum >> 4]);
    f.append(digits[sum & 0x0F]);
    return f;
}

// One codec pair per thread: creating them looks the codec up each time, which is slow.
// Stateless, so a line that ends in half a character cannot spill into the next one.
static QStringEncoder& gbkEncoder()
{
    thread_local QStringEncoder enc("GBK", QStringConverter::Flag::Stateless);
    return enc;
}

static QStringDecoder& gbkDecoder()
{
    thread_local QStringDecoder dec("GBK", QStringConverter::Flag::Stateless);
    return dec;
}

QByteArray toGbk(const QString& text)
{
    if (text.isEmpty())
        return {};
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)  // most protocol text is digits; GBK leaves ASCII as it is
        return text.toLatin1();
    QByteArray out = gbkEncoder().encode(text);
    return out;
}

QString fromGbk(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    QString out = gbkDecoder().decode(bytes);
    return out;
}

int gbkLength(const QString& text)
{
    return static_cast<int>(toGbk(text).size());
}

QString cutGbk(const QString& text, int maxBytes)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Each non-ASCII UTF-16 unit is counted as two bytes, as GBK encodes it. The cut falls
        // before the first character that would overflow. Example: "a中b" with maxBytes 2 gives
        // "a", because 1 + 2 exceeds 2. A maxBytes of 0 or less gives an empty string.
        const int w = text[i].unicode() < 0x80 ? 1 : 2;
        if (n + w > maxBytes)
            return text.left(i);
        n += w;
    }
    return text;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    QString cur;
    for (QChar c : text) {
        // Each CR ends a line and LF is dropped wherever it appears. So "a\r\nb" gives ["a","b"],
        // and a trailing CR leaves a final empty line.
        if (c == u'\r') {
            lines.append(cur);
            cur.clear();
        } else if (c != u'\n') {
            cur.append(c);
        }
    }
    lines.append(cur);
    return lines;
}

QString joinLines(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

QByteArray toWireData(const QString& text)
{
    const QByteArray raw = toGbk(text);
    QByteArray out;
    out.reserve(raw.size());
    for (char c : raw) {
        switch (c) {
        // GBK double-byte characters use bytes of 0x40 and above, so replacing single control
        // bytes here never splits a character.
        case '\r': out.append(kLineSeparator); break;
        case '\n': break;
        case kStx:
        case kEtx:
        case kLineSeparator: out.append(' '); break;
        default: out.append(c);
        }
    }
    return out;
}

QStringList wireDataToLines(QByteArrayView data)
{
    QStringList lines;
    QByteArray piece;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        // Bytes are collected per line and decoded only once the line is complete, so decoding
        // never sees half of a GBK character.
        if (c == '\r' || c == kLineSeparator) {
            lines.append(fromGbk(piece));
            piece.clear();
        } else if (c != '\n') {
            piece.append(c);
        }
    }
    lines.append(fromGbk(piece));
    return lines;
}

} // namespace padform
