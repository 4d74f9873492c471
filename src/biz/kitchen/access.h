#pragma once
// Who may open a station's page, and where the display server listens: the
// stations' keys (in the venue database, so every workstation shows the same
// pairing code) and the server's address, port and waiting-time thresholds
// (sz.ini of the machine that runs it).
#include "common/paths.h"
#include "common/result.h"

#include <QHash>
#include <QString>
#include <vector>

namespace fd {
class Db;
class IniFile;
class Session;
}

namespace fd::kitchen {

struct StationKey {
    QString station;
    QString key; // empty: the station has no key yet and its page opens for nobody
};

// Every station of the venue with its key, in the stations' order.
std::vector<StationKey> stationKeys(Db& db);
// Every stored key by station, in one read.
QHash<QString, QString> storedKeys(Db& db);
// The station's stored key; empty when it has none.
QString storedKey(Db& db, const QString& station);

// Gives the station a new random key (the old one stops working at once).
// Needs the system settings right.
Result<QString> renewKey(Session& session, const QString& station);

// Whether `given` is the station's key: compared in constant time, and never
// true for a station without a key.
bool keyMatches(const QString& given, const QString& stored);

// The host a tablet reaches the server at: the listening address, or for
// "0.0.0.0" (every interface) this machine's first network address.
QString pageHost(const QString& listenAddress);
// The address a station's page is opened at.
QString pageUrl(const QString& host, int port, const QString& station, const QString& key);

// The display server's settings in sz.ini ([厨显地址], [厨显端口],
// [厨显黄色分钟], [厨显红色分钟], key 类型). A value missing or out of range
// reads as the default.
struct DisplaySettings {
    QString address = QStringLiteral("0.0.0.0"); // every interface
    int port = 8090;
    int amber = 10; // minutes of waiting before a card turns amber
    int red = 20;   // and red

    static DisplaySettings load(const IniFile& sz);
};
// The settings in the program folder's sz.ini.
DisplaySettings displaySettings(const ProgramFolder& folder);

struct DisplaySettingsRequest {
    QString address; // an IP address to listen on ("0.0.0.0": every interface)
    QString port;    // 1-65535
    QString amber;   // minutes of waiting before a card turns amber
    QString red;     // minutes before it turns red (more than amber)
};

// Checks and writes the display server's settings to the program folder's
// sz.ini. Nothing is written when one is bad.
Result<void> saveDisplaySettings(Session& session, const DisplaySettingsRequest& request);

} // namespace fd::kitchen
