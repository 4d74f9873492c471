#pragma once
// The error log file (bug.txt): one dated line per failure, written by the
// schema upgrade and by the windows that report a failure to the operator.
#include <QDateTime>
#include <QString>

namespace fd {

// Appends one line dated `at` (the caller's clock) to the error log file.
void appendBugLog(const QString& file, const QDateTime& at, const QString& text);

} // namespace fd
