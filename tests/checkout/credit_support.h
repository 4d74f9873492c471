#pragma once
// Credit bills and open groups for the repayment and joint checkout tests, and
// what the tests compare: every row of a table, a bill's columns, a card.
#include "data/database.h"
#include "support/dump.h"
#include "support/printers.h"
#include "support/testdb.h"
#include "support/venue.h"

#include <QDateTime>
#include <QSqlRecord>
#include <QStringList>

namespace credittest {

using fdtest::m;
using fdtest::q;

inline const QDateTime Now(QDate(2026, 12, 12), QTime(20, 0, 5));
inline const QDateTime CreditTime(QDate(2026, 12, 10), QTime(19, 0, 0));

struct Line {
    const char16_t* item;
    const char16_t* amount;
    const char16_t* discountable;
};

// A bill on credit: 消费金额 the sum of the lines, nothing off, the deposit kept.
inline void addCreditBill(fd::Db& db, const QString& dailyNo, int running, const QString& table,
                          std::initializer_list<Line> lines, const char16_t* deposit = u"0",
                          const QString& member = q(u"张三"), const QDateTime& at = CreditTime,
                          const char16_t* type = u"堂食挂单")
{
    fd::Money total;
    for (const Line& l : lines) {
        total += m(l.amount);
        db.exec(q(u"insert into 消费详细 (流水号,总流水号,手牌号,消费项目,单价,消费数量,金额,参与打折) "
                  u"values (:d,:r,:t,:i,:a,:n,:a,:f)"),
                {{q(u"d"), dailyNo}, {q(u"r"), running}, {q(u"t"), table}, {q(u"i"), q(l.item)},
                 {q(u"a"), m(l.amount)}, {q(u"n"), fd::Money::fromInt(1)}, {q(u"f"), q(l.discountable)}});
    }
    db.exec(q(u"insert into 消费主表 (流水号,总流水号,类型,手牌号,时间,结帐日期,消费金额,应收,实收,优惠,抹零,打折比率,"
              u"押金,会员姓名,挂单年份,挂单月份,交款完毕,交班完毕) values (:d,:r,:k,:t,:at,:day,:total,:total,:zero,"
              u":zero,:zero,:ten,:dep,:who,2026,12,:yes,'否')"),
            {{q(u"d"), dailyNo}, {q(u"r"), running}, {q(u"k"), q(type)}, {q(u"t"), table}, {q(u"at"), at},
             {q(u"day"), at.date()}, {q(u"total"), total}, {q(u"zero"), fd::Money()},
             {q(u"ten"), fd::Money::fromInt(10)}, {q(u"dep"), m(deposit)}, {q(u"who"), member}, {q(u"yes"), true}});
}

// Cards 8001 (王芳, rate 8, balance 500, 10 points) and 8002 (李雷, rate 10, balance 30).
inline void addCards(fd::Db& db)
{
    db.exec(q(u"insert into 会员卡表 (卡号,姓名,会员卡类型,折扣率,储值金额,当前积分) values "
              u"('8001','王芳','金卡',:r1,:b1,:p1),('8002','李雷','银卡',:r2,:b2,null)"),
            {{q(u"r1"), m(u"8")}, {q(u"b1"), m(u"500")}, {q(u"p1"), m(u"10")}, {q(u"r2"), m(u"10")}, {q(u"b2"), m(u"30")}});
}

inline qlonglong count(fd::Db& db, const QString& sql, std::initializer_list<std::pair<QString, fd::SqlValue>> p = {})
{
    return db.scalar(sql, p).toLongLong();
}

// A column as text: NULL as "NULL", numbers without trailing zeros.
inline QString cell(fd::Sql& s, const QString& c)
{
    if (s.isNull(c))
        return QStringLiteral("NULL");
    if (c.contains(u"时间") || c.contains(u"日期"))
        return s.dateTime(c).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString t = s.text(c);
    if (const auto number = fd::Money::tryParse(t))
        return number->toString();
    return t;
}

// The named columns of one row, joined with ",".
inline QString row(fd::Db& db, const QString& sql, const QStringList& columns)
{
    fd::Sql s(db, sql);
    s.exec();
    if (!s.next())
        return QStringLiteral("none");
    QStringList out;
    for (const QString& c : columns)
        out << cell(s, c);
    return out.join(u',');
}

inline QString card(fd::Db& db, const char16_t* cardNo)
{
    return row(db, q(u"select * from 会员卡表 where 卡号='") + q(cardNo) + u'\'',
               {q(u"储值金额"), q(u"当前积分"), q(u"最后消费时间")});
}

// Every row of the tables, sorted: for comparing before and after.
inline QStringList dump(fd::Db& db, std::initializer_list<const char16_t*> tables)
{
    return fdtest::dumpTables(db, tables);
}

// Another workstation's connection to the same database.
inline std::unique_ptr<fd::Db> station(fd::Db& db)
{
    if (db.engine() == fd::Engine::SQLite)
        return fd::Db::openSqlite(db.location());
    fd::PgParams p = fdtest::pgAdminParams();
    p.database = db.location();
    return fd::Db::openPostgres(p);
}

} // namespace credittest
