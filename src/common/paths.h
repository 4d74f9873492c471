#pragma once
#include <QString>

namespace fd {

// The program folder: where the databases, INI files, templates and logs live.
// The run decides it once (`ofThisRun` in main()) and hands it on: the data
// module and the session hold it, and everything else asks them.
class ProgramFolder {
public:
    ProgramFolder() = default;
    explicit ProgramFolder(const QString& path);

    // FRONTDESK_HOME when set; for an installed program the user's data folder
    // (~/.local/share/frontdesk); otherwise the executable's folder.
    static ProgramFolder ofThisRun();

    const QString& path() const { return path_; }
    // A file in the program folder.
    QString file(const QString& name) const;
    // The folder where documents saved as PDF go ("PDF"), made when missing.
    QString pdfFolder() const;

private:
    QString path_;
};

// The folder of the executable itself (shipped files such as the patch file).
QString executableFolder();
// A file shipped with the program (the patch file, templates): beside the
// executable, else in the install prefix's share/frontdesk.
QString shippedFile(const QString& name);

} // namespace fd
