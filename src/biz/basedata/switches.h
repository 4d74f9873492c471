#pragma once
// The behaviour switches the base-data window writes to sz.ini: each a section
// with one key ("类型", or "端口") and a fixed set of words. The caller loads
// the settings again afterwards so the switch takes effect at once.
#include <QString>
#include <QStringList>
#include <vector>

#include "common/result.h"

namespace fd {
class IniFile;
class Session;
struct SzSettings;
}

namespace fd::basedata {

struct SwitchDef {
    QString section;
    QString key;
    QStringList words;  // empty: any text (a printer name, a count)
    QString defaultWord;
};

const std::vector<SwitchDef>& switchTable();
const SwitchDef* findSwitch(const QString& section);

// The word in force: the file's, or the switch's default.
QString currentSwitch(const IniFile& ini, const QString& section);

// Writes one switch. Refused (nothing written) for a word the switch does not
// take, a count that is not a whole number from 1 to 9, or a file that cannot
// be written.
QString writeSwitch(IniFile& ini, const QString& section, const QString& value);

// The switches read again from the file, keeping what was not read from it.
void reloadSwitches(SzSettings& sz, const IniFile& ini);

// Writes one switch to the program folder's sz.ini and puts the file's switches
// into the session at once, so the next step sees it without a restart.
Result<void> setSwitch(Session& s, const QString& section, const QString& value);

} // namespace fd::basedata
