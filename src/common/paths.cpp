#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace fd {

namespace {
// share/frontdesk of the prefix the program was installed into, or empty.
QString installedShareFolder()
{
    const QString share = QDir(executableFolder()).absoluteFilePath(QStringLiteral("../share/frontdesk"));
    return QFileInfo(share).isDir() ? QDir::cleanPath(share) : QString();
}
} // namespace

QString executableFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString programFolder()
{
    const QString home = qEnvironmentVariable("FRONTDESK_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    // Installed, the executable's folder belongs to the system: the data go
    // where the user may write and a reinstall leaves them alone.
    if (!installedShareFolder().isEmpty()) {
        const QString data =
            QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("frontdesk"));
        QDir().mkpath(data);
        return data;
    }
    return executableFolder();
}

QString programFile(const QString& name)
{
    return QDir(programFolder()).filePath(name);
}

QString pdfFolder()
{
    const QString folder = programFile(QStringLiteral("PDF"));
    QDir().mkpath(folder);
    return folder;
}

QString shippedFile(const QString& name)
{
    const QString beside = QDir(executableFolder()).filePath(name);
    if (QFileInfo::exists(beside))
        return beside;
    const QString share = installedShareFolder();
    return share.isEmpty() ? beside : QDir(share).filePath(name);
}

} // namespace fd
