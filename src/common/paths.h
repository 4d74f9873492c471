#pragma once
#include <QString>

namespace fd {

// The program folder: where the databases, INI files, templates and logs live.
// The executable's folder, unless FRONTDESK_HOME names another.
QString programFolder();
// A file in the program folder.
QString programFile(const QString& name);
// The folder of the executable itself (shipped files such as the patch file).
QString executableFolder();

} // namespace fd
