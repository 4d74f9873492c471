#include "buglog.h"

#include <QFile>

namespace fd {

void appendBugLog(const QString& file, const QDateTime& at, const QString& text)
{
    QFile f(file);
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    // As the console's error log shows it: date-time, "：", the error.
    const QString line = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'：' + text + u'\n';
    f.write(line.toUtf8());
}

} // namespace fd
