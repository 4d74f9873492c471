#pragma once
// The three sz.ini switches of the handheld link ("点菜宝设置").
#include "common/result.h"

#include <QString>
#include <QStringList>

namespace fd {
class Session;
}

namespace fd::handheld {

struct LinkSettings {
    QString port;          // [点菜宝] 端口: "1".."12", a serial device, "TCP", or empty
    bool tempItemsOff = false; // [点菜宝临时菜] 端口 "禁用"
    bool autoStart = false;    // [点菜宝自动运行] 端口 "是"
};

LinkSettings currentSettings(const Session& session);

// The port choices: "" and "1".."12", the system's serial devices (USB adapters
// too) and "TCP" for the emulator link.
QStringList portChoices();

// Writes the three switches to the program folder's sz.ini and into the session.
// A port that is none of the choices' kinds is refused with nothing written.
Result<void> saveSettings(Session& session, const LinkSettings& settings);

} // namespace fd::handheld
