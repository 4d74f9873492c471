/*
 * Converts between bytes and the settings program's 6-bit text: the encoder turns each 6 bits into
 * one character, padding the last group with zero bits, and the decoder regroups the characters
 * into bytes, dropping leftover padding. Both keep a bit accumulator trimmed to the bits not yet
 * used. For example, byte 0xFF encodes as "{l" (63+60, then 3 shifted left by 4 = 48, plus 60),
 * and "{l" decodes back to 0xFF.
 */
#include "sixbit.h"

namespace fd {

namespace {
constexpr int Base = 60;
constexpr int MaxChars = 10000; // the settings program's limit
} // namespace

QString sixBitEncode(const QByteArray& bytes)
{
    QString out;
    unsigned acc = 0;
    int bits = 0;
    for (char ch : bytes) {
        acc = (acc << 8) | static_cast<unsigned char>(ch);
        bits += 8;
        while (bits >= 6) {
            // Once the cap is reached the output stops, and the final partial group is then not
            // written either.
            if (out.size() >= MaxChars)
                return out;
            bits -= 6;
            out += QChar(char16_t(((acc >> bits) & 0x3F) + Base));
        }
        // Only the bits not yet written stay, so the accumulator never holds more than 13 bits.
        acc &= (1u << bits) - 1;
    }
    if (bits > 0 && out.size() < MaxChars)
        out += QChar(char16_t(((acc << (6 - bits)) & 0x3F) + Base));
    return out;
}

QByteArray sixBitDecode(const QString& text)
{
    QByteArray out;
    unsigned acc = 0;
    int bits = 0;
    const qsizetype limit = text.size();
    for (QChar c : text) {
        if (out.size() >= limit)
            break;
        const int code = c.unicode();
        if (code < Base) {
            // Copied through; it also restarts the grouping.
            out += QString(c).toLatin1();
            acc = 0;
            bits = 0;
            continue;
        }
        acc = (acc << 6) | unsigned((code - Base) & 0x3F);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((acc >> bits) & 0xFF);
            acc &= (1u << bits) - 1;
        }
    }
    return out;
}

} // namespace fd
