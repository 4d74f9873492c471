#pragma once
// What every page of the kitchen display server answers with: its files, never
// kept by the browser nor named to another site (the addresses carry keys and
// table codes), and a line on the server's error output.
#include <QByteArray>
#include <QHttpServerResponse>
#include <QString>

namespace fd::kitchen {

// Cache-Control no-store and Referrer-Policy no-referrer on a response.
QHttpServerResponse noStore(QHttpServerResponse r);
// A file of the page resource (":/kds/<name>"), or 404.
QHttpServerResponse pageFile(const char* name, const QByteArray& mime);
void complain(const QString& text);

} // namespace fd::kitchen
