/*
 * Measures each character's GBK width, counting ASCII as one byte without encoding it, and puts a
 * "\r" before any character that would push the current line past n bytes. With n=5, "ab中文"
 * becomes "ab中\r文" (2+2=4 fits, 4+2=6 does not).
 */
#include "textsplit.h"

#include <QByteArray>
#include <QStringEncoder>

namespace fd {

QString splitLines(const QString& text, int n)
{
    QStringEncoder toGbk("GBK");
    QString out;
    int lineBytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        // One character: a surrogate pair stays together.
        const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView ch = QStringView(text).mid(i, len);
        i += len;
        const int bytes = ch.at(0).unicode() < 0x80
            ? 1
            : int(QByteArray(toGbk.encode(ch)).size());
        if (lineBytes > 0 && lineBytes + bytes > n) {
            out += QLatin1Char('\r');
            lineBytes = 0;
        }
        out += ch;
        lineBytes += bytes;
    }
    return out;
}

} // namespace fd
