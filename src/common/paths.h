#pragma once
#include <QString>

namespace fd {

// The program folder: where the databases, INI files, templates and logs live.
// FRONTDESK_HOME when set; for an installed program the user's data folder
// (~/.local/share/frontdesk); otherwise the executable's folder.
QString programFolder();
// A file in the program folder.
QString programFile(const QString& name);
// The folder under the program folder where documents saved as PDF go
// ("PDF"), made when missing.
QString pdfFolder();
// The folder of the executable itself (shipped files such as the patch file).
QString executableFolder();
// A file shipped with the program (the patch file, templates): beside the
// executable, else in the install prefix's share/frontdesk.
QString shippedFile(const QString& name);

} // namespace fd
