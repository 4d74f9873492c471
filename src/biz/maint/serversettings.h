#pragma once
// What the database settings program does: reads and writes kf.ini, tries the
// connection to the server, and makes the venue database on a fresh server.
#include "common/result.h"
#include "common/settings.h"

#include <QString>

namespace fd::maint {

struct ServerSettings {
    RunMode runMode = RunMode::Standalone;
    bool debug = false;
    QString server; // "host" or "host:port"
    QString user;
    QString password;
    QString databaseName;
};

// kf.ini as it stands ("default" where a key is absent, as the program reads it).
// Throws SettingsError for a run mode the program does not know.
ServerSettings readServerSettings(const QString& kfPath);

// Writes every key of kf.ini (the password in its 6-bit text form), after the
// checks: refused, nothing written, for a server, user or database name the
// program could not use.
Result<void> writeServerSettings(const QString& kfPath, const ServerSettings& s);

// "连接成功", or the server's answer in plain words.
Result<QString> testConnection(const ServerSettings& s);

// Makes the venue database with its tables on the server, connecting to the
// server's own "postgres" database to do so. "数据库创建成功"; refused when it
// exists already or the server says no.
Result<QString> createVenueDatabase(const ServerSettings& s);

} // namespace fd::maint
