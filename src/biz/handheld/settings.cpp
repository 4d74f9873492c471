/*
 * Reads, offers and stores the handheld link's three switches kept in the session's sz settings;
 * the stored temp-items switch is the inverse of LinkSettings' tempItemsOff. saveSettings checks
 * the trimmed port first, so a refused port changes nothing.
 */
#include "settings.h"
#include "biz/session.h"
#include "biz/basedata/switches.h"
#include "common/settings.h"

#include <QSerialPortInfo>

namespace fd::handheld {

LinkSettings currentSettings(const Session& session)
{
    return {session.sz.handheldPort, !session.sz.handheldTempItems, session.sz.handheldAutoStart};
}

QStringList portChoices()
{
    // The leading empty choice means no port.
    QStringList choices{QString()};
    for (int n = 1; n <= 12; ++n)
        choices << QString::number(n);
    QStringList devices;
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts())
        devices << p.systemLocation();
    devices.sort();
    choices << devices << QStringLiteral("TCP");
    return choices;
}

Result<void> saveSettings(Session& session, const LinkSettings& s)
{
    const QString port = s.port.trimmed();
    bool number = false;
    const int n = port.toInt(&number);
    // A number is accepted only from 1 to 12, so "0" or "13" is refused, while "/dev/ttyUSB0" and
    // "TCP" pass.
    const bool ok = port.isEmpty() || (number && n >= 1 && n <= 12) || port.startsWith(QStringLiteral("/dev/"))
        || port == u"TCP";
    if (!ok)
        return refuse(Refusal::Code::Invalid, QStringLiteral("点菜宝串口号只能是1到12、串口设备名或TCP"));
    // Only a copy is changed here; the session's own settings are updated by storeSettings.
    SzSettings next = session.sz;
    next.handheldPort = port;
    next.handheldTempItems = !s.tempItemsOff;
    next.handheldAutoStart = s.autoStart;
    return basedata::storeSettings(session, next);
}

} // namespace fd::handheld
