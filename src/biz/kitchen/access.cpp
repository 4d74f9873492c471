/*
 * Reads and writes what a kitchen station page needs before it opens: the per-station keys in 厨显站点
 * of the venue database, and the display server's address, port and amber and red minute
 * thresholds in sz.ini. renewKey makes a random hex key, keyMatches compares a presented key with
 * the stored one, and pageHost with pageUrl builds the address a tablet opens, with the station
 * and key in its query. Settings are read leniently, each falling back to its default, but saved
 * strictly: saveDisplaySettings refuses bad input before it writes anything.
 */
#include "access.h"

#include "biz/noright.h"
#include "biz/session.h"
#include "common/inifile.h"
#include "common/paths.h"
#include "data/database.h"
#include "tickets.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QUrl>
#include <sodium.h>

namespace fd::kitchen {

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

Refusal invalid(const char16_t* text) { return refuse(Refusal::Code::Invalid, s(text)); }

// Trims, then parses a decimal int with inclusive bounds: with 1..65535 the text " 80 " gives 80,
// while "0", "70000" or "abc" give nullopt.
std::optional<int> wholeNumber(const QString& text, int low, int high)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < low || n > high)
        return std::nullopt;
    return n;
}

// Every setting has its own section but shares this one key name.
const QString TypeKey = QStringLiteral("类型");

} // namespace

DisplaySettings DisplaySettings::load(const IniFile& sz)
{
    DisplaySettings d;
    // A missing, non-numeric or out-of-range value keeps the default already in d; for example, a
    // stored port of 0 leaves 8090.
    auto number = [&](const char16_t* section, int low, int high, int fallback) {
        return wholeNumber(sz.read(s(section), TypeKey), low, high).value_or(fallback);
    };
    // The address is only trimmed here and is not checked as an IP; a blank one keeps 0.0.0.0.
    if (const QString address = sz.read(s(u"厨显地址"), TypeKey).trimmed(); !address.isEmpty())
        d.address = address;
    d.port = number(u"厨显端口", 1, 65535, d.port);
    d.amber = number(u"厨显黄色分钟", 1, 999, d.amber);
    d.red = number(u"厨显红色分钟", 1, 999, d.red);
    return d;
}

DisplaySettings displaySettings(const ProgramFolder& folder)
{
    return DisplaySettings::load(IniFile(folder.file(QStringLiteral("sz.ini"))));
}

std::vector<StationKey> stationKeys(Db& db)
{
    std::vector<StationKey> out;
    // One storedKey read per station, so a station that appears in stations but has no row in 厨显站点
    // gets an empty key.
    for (const QString& station : stations(db))
        out.push_back({station, storedKey(db, station)});
    return out;
}

QHash<QString, QString> storedKeys(Db& db)
{
    QHash<QString, QString> keys;
    Sql q(db, s(u"select 站点, 密钥 from 厨显站点"));
    q.exec();
    while (q.next())
        keys.insert(q.text(s(u"站点")), q.text(s(u"密钥")));
    return keys;
}

QString storedKey(Db& db, const QString& station)
{
    Sql q(db, s(u"select 密钥 from 厨显站点 where 站点=:站点"));
    q.bind(s(u"站点"), station).exec();
    return q.next() ? q.text(s(u"密钥")) : QString();
}

Result<QString> renewKey(Session& session, const QString& station)
{
    // The right is checked before the station, so a caller without it gets noRight and nothing is
    // read or written.
    if (!session.hasRight(1, 1))
        return noRight();
    if (station.trimmed().isEmpty())
        return invalid(u"请先选择站点");
    // 16 random bytes from libsodium become 32 lowercase hex characters.
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    // Hex keeps the key readable in the address and plain in a QR code.
    const QString key = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
    Db& db = session.venue();
    // The update and the conditional insert share one transaction opened as Immediate; the insert
    // runs only when the update touched no row.
    Transaction tx(db, Transaction::Immediate);
    if (db.exec(s(u"update 厨显站点 set 密钥=:密钥 where 站点=:站点"), {{s(u"密钥"), key}, {s(u"站点"), station}}) == 0)
        db.exec(s(u"insert into 厨显站点 (站点,密钥) values (:站点,:密钥)"), {{s(u"站点"), station}, {s(u"密钥"), key}});
    tx.commit();
    return key;
}

bool keyMatches(const QString& given, const QString& stored)
{
    // A station without a key never matches, even when the given text is empty too.
    if (stored.isEmpty())
        return false;
    // Digests of equal length, compared in constant time: neither the key's
    // length nor its first wrong character shows in the time taken.
    auto digest = [](const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        QByteArray out(crypto_generichash_BYTES, '\0');
        crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), size_t(out.size()),
                           reinterpret_cast<const unsigned char*>(utf8.constData()), size_t(utf8.size()), nullptr, 0);
        return out;
    };
    // Both sides are hashed to the default generichash length, so sodium_memcmp always compares
    // buffers of the same size whatever the input lengths.
    const QByteArray a = digest(given);
    const QByteArray b = digest(stored);
    return sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

QString pageHost(const QString& listenAddress)
{
    const QHostAddress listening(listenAddress);
    // Only the two wildcard addresses are replaced; any specific address comes back exactly as
    // given.
    if (listening != QHostAddress(QHostAddress::AnyIPv4) && listening != QHostAddress(QHostAddress::Any))
        return listenAddress;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    return QStringLiteral("127.0.0.1");
}

QString pageUrl(const QString& host, int port, const QString& station, const QString& key)
{
    QUrl base;
    base.setScheme(QStringLiteral("http"));
    base.setHost(host);
    base.setPort(port);
    base.setPath(QStringLiteral("/"));
    return base.toString(QUrl::FullyEncoded) + QStringLiteral("?station=")
           + QString::fromLatin1(QUrl::toPercentEncoding(station)) + QStringLiteral("&key=")
           + QString::fromLatin1(QUrl::toPercentEncoding(key));
}

Result<void> saveDisplaySettings(Session& session, const DisplaySettingsRequest& r)
{
    if (!session.hasRight(1, 1))
        return noRight();
    const QString address = r.address.trimmed();
    // setAddress accepts only literal IPv4 or IPv6 text, so a host name is refused here.
    if (QHostAddress probe; address.isEmpty() || !probe.setAddress(address))
        return invalid(u"监听地址请填写IP地址，如0.0.0.0（所有网卡）或192.168.1.10");
    const auto port = wholeNumber(r.port, 1, 65535);
    if (!port)
        return invalid(u"端口请填写1到65535的整数");
    const auto amber = wholeNumber(r.amber, 1, 999);
    const auto red = wholeNumber(r.red, 1, 999);
    if (!amber || !red)
        return invalid(u"提醒时间请填写1到999的整数（分钟）");
    // Equal values are refused too: with amber at 10, red must be at least 11.
    if (*red <= *amber)
        return invalid(u"红色提醒的分钟数应大于黄色提醒");
    IniFile ini(session.folder.file(QStringLiteral("sz.ini")));
    // The && chain stops at the first write that fails, and the refusal names the file's path.
    const bool ok = ini.write(s(u"厨显地址"), TypeKey, address)
                    && ini.write(s(u"厨显端口"), TypeKey, QString::number(*port))
                    && ini.write(s(u"厨显黄色分钟"), TypeKey, QString::number(*amber))
                    && ini.write(s(u"厨显红色分钟"), TypeKey, QString::number(*red));
    if (!ok)
        return refuse(Refusal::Code::Conflict, s(u"设置文件写入失败：") + ini.path());
    return {};
}

} // namespace fd::kitchen
