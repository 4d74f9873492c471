#include "gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <cstring>

namespace fd {

QByteArray toGbk(QStringView text)
{
    QStringEncoder enc("GBK");
    return enc.encode(text);
}

QString fromGbk(const QByteArray& bytes)
{
    QStringDecoder dec("GBK");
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

int gbkCompare(QStringView a, QStringView b)
{
    const QByteArray x = toGbk(a);
    const QByteArray y = toGbk(b);
    const int common = int(std::min(x.size(), y.size()));
    const int c = std::memcmp(x.constData(), y.constData(), size_t(common));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

} // namespace fd
