/*
 * Serves files from the compiled-in ":/kds/" resource as HTTP responses the browser must not cache
 * and that send no referrer, and writes diagnostic lines to standard error. pageFile reads a page
 * through readPageFile, expands a leading include line into the named resource part, and wraps the
 * result with noStore. A missing page, a missing part or an unterminated directive each give 404.
 */
#include "pagefiles.h"

#include <QFile>
#include <QTextStream>
#include <optional>

namespace fd::kitchen {

QHttpServerResponse noStore(QHttpServerResponse r)
{
    r.addHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    r.addHeader(QByteArrayLiteral("Referrer-Policy"), QByteArrayLiteral("no-referrer"));
    return r;
}

namespace {

std::optional<QByteArray> readPageFile(const QString& name)
{
    // The name is appended as given to the resource prefix; a file that cannot be opened gives
    // nullopt, which pageFile turns into 404.
    QFile f(QStringLiteral(":/kds/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

} // namespace

QHttpServerResponse pageFile(const char* name, const QByteArray& mime)
{
    std::optional<QByteArray> page = readPageFile(QString::fromLatin1(name));
    if (!page)
        return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
    // The phones' pages share their head: a first line "<!--#include part-->"
    // is that part of the resource.
    static const QByteArray include = QByteArrayLiteral("<!--#include ");
    if (page->startsWith(include)) {
        const qsizetype end = page->indexOf("-->");
        // Example: a page beginning "<!--#include head.html -->" yields the text between the
        // prefix and "-->", trimmed to "head.html". A page with no "-->" counts as a missing part.
        const auto part = end < 0 ? std::nullopt : readPageFile(QString::fromLatin1(page->mid(include.size(), end - include.size()).trimmed()));
        if (!part)
            return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
        const qsizetype line = page->indexOf('\n', end);
        // The whole first line, newline included, is replaced by the part; with no newline after
        // the directive the entire page becomes the part.
        page->replace(0, line < 0 ? page->size() : line + 1, *part);
    }
    return noStore(QHttpServerResponse(mime, *page));
}

void complain(const QString& text) { QTextStream(stderr) << text << Qt::endl; }

} // namespace fd::kitchen
