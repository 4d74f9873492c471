#include "gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <cstring>

namespace fd {

// Opening a converter is far dearer than converting a short text: keep one per
// thread and reset it for every text.
QByteArray toGbk(QStringView text)
{
    thread_local QStringEncoder enc("GBK");
    enc.resetState();
    return enc.encode(text);
}

QString fromGbk(const QByteArray& bytes)
{
    thread_local QStringDecoder dec("GBK");
    dec.resetState();
    return dec.decode(bytes);
}

qsizetype gbkLength(QStringView text)
{
    qsizetype n = 0;
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) { ascii = false; break; }
        ++n;
    }
    return ascii ? n : toGbk(text).size();
}

namespace {

bool isAscii(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

int gbkCompare(QStringView a, QStringView b)
{
    // ASCII is the same in GBK: compare the code units directly.
    if (isAscii(a) && isAscii(b)) {
        const int c = a.compare(b, Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const QByteArray x = toGbk(a);
    const QByteArray y = toGbk(b);
    const int common = int(std::min(x.size(), y.size()));
    const int c = std::memcmp(x.constData(), y.constData(), size_t(common));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

} // namespace fd
