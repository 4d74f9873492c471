#pragma once
// GBK text: the stored files (INI, templates, terminal data) and the byte rules
// of printed layouts are in GBK.
#include <QByteArray>
#include <QString>

namespace fd {

QByteArray toGbk(QStringView text);
QString fromGbk(const QByteArray& bytes);
// Length of the text in GBK bytes (a Chinese character counts 2).
qsizetype gbkLength(QStringView text);
// Byte-wise comparison of the GBK forms: the order Chinese text is sorted in.
int gbkCompare(QStringView a, QStringView b);

} // namespace fd
