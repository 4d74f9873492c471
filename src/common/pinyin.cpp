#include "pinyin.h"

#include <QByteArray>
#include <QStringEncoder>

namespace fd {
namespace {

constexpr int kMaxCodeLength = 20;

bool isAsciiAlnum(int c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

QChar asciiUpper(int c)
{
    return QChar(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

// GBK row 0xA2 holds numbered symbols in runs: ⅰ-ⅹ, ⒈-⒛, ⑴-⒇, ①-⑩, ㈠-㈩, Ⅰ-Ⅻ.
// The code gets the first digit of the number a symbol shows (㈩ and Ⅻ give '1').
// Returns 0 for the gaps between the runs.
int numberSymbolValue(unsigned char trail)
{
    struct Run { unsigned char first, last; };
    static constexpr Run runs[] = {
        {0xA1, 0xAA}, {0xB1, 0xC4}, {0xC5, 0xD8}, {0xD9, 0xE2}, {0xE5, 0xEE}, {0xF1, 0xFC},
    };
    for (const Run& r : runs) {
        if (trail >= r.first && trail <= r.last)
            return trail - r.first + 1;
    }
    return 0;
}

// Initials of the Latin transliteration of Α..Ω in GBK order (row 0xA6: capitals from
// 0xA1, small letters from 0xC1).
constexpr char kGreekInitials[] = "ABGDEZETIKLMNXOPRSTUPKPO";
constexpr int kGreekCount = sizeof(kGreekInitials) - 1;

} // namespace

QString pinyinCode(const QString& name)
{
    QStringEncoder toGbk("GBK");
    const QByteArray bytes = toGbk.encode(name);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();

    QString code;
    for (qsizetype i = 0; i < n && code.size() < kMaxCodeLength;) {
        const unsigned char lead = b[i];
        if (lead < 0x81 || i + 1 >= n || b[i + 1] < 0x40) {
            if (isAsciiAlnum(lead))
                code += asciiUpper(lead);
            ++i;
            continue;
        }
        const unsigned char trail = b[i + 1];
        i += 2;
        if (lead == 0xA2 && trail >= 0xA1) {
            if (const int value = numberSymbolValue(trail))
                code += QString::number(value).at(0);
        } else if (lead == 0xA3) {
            const int c = trail - 0x80;
            if (isAsciiAlnum(c))
                code += asciiUpper(c);
        } else if (lead == 0xA6) {
            int k = -1;
            if (trail >= 0xA1 && trail < 0xA1 + kGreekCount)
                k = trail - 0xA1;
            else if (trail >= 0xC1 && trail < 0xC1 + kGreekCount)
                k = trail - 0xC1;
            if (k >= 0)
                code += QChar(kGreekInitials[k]);
        } else if (const char* syllable = pinyinSyllable(lead, trail)) {
            code += asciiUpper(syllable[0]);
        }
    }
    return code;
}

QString pinyinCodeLower(const QString& name)
{
    return pinyinCode(name).toLower();
}

} // namespace fd
