#include "paths.h"

#include <QCoreApplication>
#include <QDir>

namespace fd {

QString executableFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString programFolder()
{
    const QString home = qEnvironmentVariable("FRONTDESK_HOME");
    return home.isEmpty() ? executableFolder() : QDir(home).absolutePath();
}

QString programFile(const QString& name)
{
    return QDir(programFolder()).filePath(name);
}

} // namespace fd
