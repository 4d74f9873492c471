#pragma once
// The 6-bit text form in which the settings program stores the server password:
// each 6-bit group g of the bytes (most significant bit first) is written as the
// character g + 60, so only "<" .. "{" occur.
#include <QByteArray>
#include <QString>

namespace fd {

QString sixBitEncode(const QByteArray& bytes);
QByteArray sixBitDecode(const QString& text);

} // namespace fd
