#include "settings.h"
#include "biz/session.h"
#include "common/inifile.h"
#include "common/paths.h"
#include "common/settings.h"

#include <QSerialPortInfo>

namespace fd::handheld {

LinkSettings currentSettings(const Session& session)
{
    return {session.sz.handheldPort, session.sz.handheldTempItems == u"禁用", session.sz.handheldAutoStart == u"是"};
}

QStringList portChoices()
{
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
    const bool ok = port.isEmpty() || (number && n >= 1 && n <= 12) || port.startsWith(QStringLiteral("/dev/"))
        || port == u"TCP";
    if (!ok)
        return refuse(Refusal::Code::Invalid, QStringLiteral("点菜宝串口号只能是1到12、串口设备名或TCP"));
    IniFile ini(programFile(QStringLiteral("sz.ini")));
    const QString key = QStringLiteral("端口");
    const bool written = ini.write(QStringLiteral("点菜宝"), key, port)
        && ini.write(QStringLiteral("点菜宝临时菜"), key, s.tempItemsOff ? QStringLiteral("禁用") : QStringLiteral("启用"))
        && ini.write(QStringLiteral("点菜宝自动运行"), key, s.autoStart ? QStringLiteral("是") : QStringLiteral("否"));
    if (!written)
        return refuse(Refusal::Code::Invalid, QStringLiteral("设置文件写入失败：") + ini.path());
    session.sz.handheldPort = port;
    session.sz.handheldTempItems = s.tempItemsOff ? QStringLiteral("禁用") : QStringLiteral("启用");
    session.sz.handheldAutoStart = s.autoStart ? QStringLiteral("是") : QStringLiteral("否");
    return {};
}

} // namespace fd::handheld
