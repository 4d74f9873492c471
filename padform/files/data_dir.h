// The control's data folder: pre_pack.dat, palm_menu.txt and the download files.
#pragma once

#include "../protocol/engine.h"
#include "../protocol/terminal.h"

#include <QString>
#include <array>

namespace padform {

// The user's documents folder + "padform/", with a trailing separator.
QString defaultDataPath();
// Adds the trailing separator.
QString normaliseDataPath(const QString& path);

// Full path of a data file named by the control or by terminal text (a vacancy type), or an
// empty string when the name could reach outside the folder (a separator, "..", control
// characters): such a file is treated as missing.
QString dataFile(const QString& dataPath, const QString& name);

bool loadPrepack(const QString& dataPath, std::array<TerminalRecord, kTerminalCount>& records);
// Written to a temporary file and renamed, so a crash never leaves it half written.
bool savePrepack(const QString& dataPath, const std::array<TerminalRecord, kTerminalCount>& records);
bool savePrepackText(const QString& dataPath, const QByteArray& text);

// The terminal menu layout: palm_menu.txt as name and code lines, or the defaults.
MenuLayout defaultMenuLayout();
MenuLayout loadMenuLayout(const QString& dataPath);
// Rewrites palm_menu.txt (name line, code line per entry); false when it cannot be written.
bool saveMenuLayout(const QString& dataPath, const MenuLayout& layout);

} // namespace padform
