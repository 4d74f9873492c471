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

// The word in force for a switch of the table: what the session holds.
QString currentSwitch(const SzSettings& sz, const QString& section);

// Writes one switch. Refused (nothing written) for a word the switch does not
// take, a count that is not a whole number from 1 to 9, or a file that cannot
// be written.
Result<void> writeSwitch(IniFile& ini, const QString& section, const QString& value);

// The switches read again from the file, keeping what was not read from it.
void reloadSwitches(SzSettings& sz, const IniFile& ini);

// Writes one switch to the program folder's sz.ini and puts the file's switches
// into the session at once, so the next step sees it without a restart.
Result<void> setSwitch(Session& s, const QString& section, const QString& value);

// Saves typed switches: writes the word of every switch of `wanted` that differs
// from the session's to sz.ini and then puts them into the session, so the running
// program and the file agree. The ordering windows' own choices (the item list
// view, the new-items bill) need no right; any other switch needs the base-data
// right. The venue type is chosen at start-up and is not saved here.
Result<void> saveSettings(Session& s, const SzSettings& wanted);

// The same without the right check, for a step that owns its own rule.
Result<void> storeSettings(Session& s, const SzSettings& wanted);

// Remembers the operator who logged in on this workstation.
Result<void> storeLastLogin(Session& s, const QString& name);

// Reads sz.ini again into the session (the login window, after the owner may have
// edited it). Throws SettingsError, the session keeping what it had.
void reloadSettings(Session& s);

} // namespace fd::basedata
