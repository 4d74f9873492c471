/*
 * Issues and checks the codes that open each table's guest ordering page. A code is 16 random
 * bytes in hex, kept in 桌台码 by 手牌号, and store overwrites an existing code or inserts the first
 * one. tableCodes lists every table of 手牌表 through a left join, so a table without a code shows an
 * empty one. Renewing one table or all of them needs hasRight(1, 1) and runs in an immediate
 * transaction; tablePageUrl builds the address printed in the QR code.
 */
#include "tablecodes.h"

#include "biz/kitchen/access.h"
#include "biz/noright.h"
#include "biz/session.h"
#include "data/database.h"

#include <QUrl>
#include <sodium.h>

namespace fd::guest {

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

QString newCode()
{
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    // Hex keeps the address plain in a QR code and in a browser's address bar.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
}

// Runs inside the caller's transaction: an update that changes no row means the table has no code
// yet, so a row is inserted.
void store(Db& db, const QString& tableNo, const QString& code)
{
    if (db.exec(s(u"update 桌台码 set 密钥=:密钥 where 手牌号=:手牌号"), {{s(u"密钥"), code}, {s(u"手牌号"), tableNo}}) == 0)
        db.exec(s(u"insert into 桌台码 (手牌号,密钥) values (:手牌号,:密钥)"), {{s(u"手牌号"), tableNo}, {s(u"密钥"), code}});
}

} // namespace

std::vector<TableCode> tableCodes(Db& db)
{
    std::vector<TableCode> out;
    Sql q(db, s(u"select 手牌表.手牌号 as 手牌号, 手牌表.名称 as 名称, 桌台码.密钥 as 密钥 from 手牌表 "
                u"left join 桌台码 on 桌台码.手牌号=手牌表.手牌号 order by 手牌表.id"));
    q.exec();
    // Column positions are looked up once before the loop instead of by name for each row.
    const int no = q.column(s(u"手牌号"));
    const int name = q.column(s(u"名称"));
    const int code = q.column(s(u"密钥"));
    while (q.next())
        out.push_back({q.text(no), q.text(name), q.text(code)});
    return out;
}

bool tableCodeMatches(Db& db, const QString& tableNo, const QString& given)
{
    // An empty table number or code is false before any query, so it can never match.
    if (tableNo.isEmpty() || given.isEmpty())
        return false;
    Sql q(db, s(u"select 密钥 from 桌台码 where 手牌号=:手牌号"));
    q.bind(s(u"手牌号"), tableNo).exec();
    // A table with no row in 桌台码 is false; otherwise keyMatches compares the given code with the
    // stored one.
    return q.next() && kitchen::keyMatches(given, q.text(s(u"密钥")));
}

Result<QString> renewTableCode(Session& session, const QString& tableNo)
{
    if (!session.hasRight(1, 1))
        return noRight();
    Db& db = session.venue();
    Transaction tx(db, Transaction::Immediate);
    // An unknown table number is refused as NotFound and no code is stored.
    if (db.scalar(s(u"select count(*) from 手牌表 where 手牌号=:手牌号"), {{s(u"手牌号"), tableNo}}).toInt() == 0)
        return refuse(Refusal::Code::NotFound, s(u"没有这个餐台：") + tableNo);
    const QString code = newCode();
    store(db, tableNo, code);
    tx.commit();
    return code;
}

Result<int> renewAllTableCodes(Session& session)
{
    if (!session.hasRight(1, 1))
        return noRight();
    Db& db = session.venue();
    Transaction tx(db, Transaction::Immediate);
    // Every table in 手牌表 gets a new code in id order, and the count is that list's size: twelve
    // tables give 12.
    const QStringList tables = db.texts(s(u"select 手牌号 from 手牌表 order by id"));
    for (const QString& t : tables)
        store(db, t, newCode());
    tx.commit();
    return int(tables.size());
}

QString tablePageUrl(const QString& host, int port, const QString& tableNo, const QString& code)
{
    QUrl base;
    base.setScheme(QStringLiteral("http"));
    base.setHost(host);
    base.setPort(port);
    return base.toString(QUrl::FullyEncoded) + QStringLiteral("/t/") + QString::fromLatin1(QUrl::toPercentEncoding(tableNo))
           + QStringLiteral("?k=") + QString::fromLatin1(QUrl::toPercentEncoding(code));
}

} // namespace fd::guest
