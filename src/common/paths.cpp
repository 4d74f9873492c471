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

ProgramFolder::ProgramFolder(const QString& path) : path_(QDir(path).absolutePath()) {}

ProgramFolder ProgramFolder::ofThisRun()
{
    const QString home = qEnvironmentVariable("FRONTDESK_HOME");
    if (!home.isEmpty())
        return ProgramFolder(home);
    // Installed, the executable's folder belongs to the system: the data go
    // where the user may write and a reinstall leaves them alone.
    if (!installedShareFolder().isEmpty()) {
        const QString data =
            QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("frontdesk"));
        QDir().mkpath(data);
        return ProgramFolder(data);
    }
    return ProgramFolder(executableFolder());
}

QString ProgramFolder::file(const QString& name) const
{
    return QDir(path_).filePath(name);
}

QString ProgramFolder::pdfFolder() const
{
    const QString folder = file(QStringLiteral("PDF"));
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
