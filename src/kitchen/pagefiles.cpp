#include "pagefiles.h"

#include <QFile>
#include <QTextStream>

namespace fd::kitchen {

QHttpServerResponse noStore(QHttpServerResponse r)
{
    r.addHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    r.addHeader(QByteArrayLiteral("Referrer-Policy"), QByteArrayLiteral("no-referrer"));
    return r;
}

QHttpServerResponse pageFile(const char* name, const QByteArray& mime)
{
    QFile f(QStringLiteral(":/kds/") + QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly))
        return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
    return noStore(QHttpServerResponse(mime, f.readAll()));
}

void complain(const QString& text) { QTextStream(stderr) << text << Qt::endl; }

} // namespace fd::kitchen
