/*
 * Puts bills into 消费主表 and their lines into 消费详细 for the report tests. addBill builds its insert
 * from a Bill: the fixed columns are always written, and each entry of amounts adds one more
 * column and a bound parameter. addLines writes each line with its amount computed as price times
 * quantity.
 */
#pragma once
// Bills of every kind for the handover and bill-query tests: a header with the
// amounts a case names (the others NULL) and optional lines.
#include "checkout/credit_support.h"

#include <QDateTime>
#include <map>

namespace reportstest {

using credittest::dump;
using credittest::row;
using credittest::station;
using fdtest::m;
using fdtest::q;

struct Bill {
    const char16_t* dailyNo;
    const char16_t* type;
    std::map<QString, const char16_t*> amounts; // column -> amount
    const char16_t* handedOver = u"否";         // 交班完毕; nullptr: NULL
    QDateTime time = QDateTime(QDate(2026, 12, 12), QTime(12, 0));
    const char16_t* cardNo = nullptr;
    // Zero takes the next value from addBill's counter.
    int running = 0;
};

inline void addBill(fd::Db& db, const Bill& b)
{
    // One counter for the whole test program; it is never reset between tests or engines, and an
    // explicit running number does not advance it.
    static int nextRunning = 1;
    QString cols = q(u"流水号,总流水号,类型,时间,结帐日期,交款完毕,交班完毕,会员卡号");
    QString vals = q(u":d,:r,:k,:t,:day,:paid,:h,:card");
    int i = 0;
    // std::map walks its keys in sorted order, and the binding loop below walks it the same way,
    // so :a0, :a1 and the rest line up with their columns.
    for (const auto& [column, amount] : b.amounts) {
        cols += u',' + column;
        vals += q(u",:a") + QString::number(i++);
    }
    fd::Sql s(db, q(u"insert into 消费主表 (") + cols + q(u") values (") + vals + u')');
    s.bind(q(u"d"), q(b.dailyNo))
        .bind(q(u"r"), b.running ? b.running : nextRunning++)
        .bind(q(u"k"), q(b.type))
        .bind(q(u"t"), b.time)
        .bind(q(u"day"), b.time.date())
        .bind(q(u"paid"), true)
        .bind(q(u"h"), b.handedOver ? fd::SqlValue(q(b.handedOver)) : fd::SqlValue())
        .bind(q(u"card"), b.cardNo ? fd::SqlValue(q(b.cardNo)) : fd::SqlValue());
    i = 0;
    for (const auto& [column, amount] : b.amounts)
        s.bind(q(u"a") + QString::number(i++), m(amount));
    s.exec();
}

struct Line {
    const char16_t* item;
    const char16_t* quantity;
    const char16_t* price;
};

inline void addLines(fd::Db& db, const char16_t* dailyNo, std::initializer_list<Line> lines,
                     const QDateTime& at = QDateTime(QDate(2026, 12, 12), QTime(12, 0)))
{
    // Each line is stored as not returned, and its 金额 is m(price) x m(quantity), for example 3 x
    // 8.25 = 24.75.
    for (const Line& l : lines)
        db.exec(q(u"insert into 消费详细 (流水号,消费项目,单价,消费数量,金额,消费日期,退菜) "
                  u"values (:d,:i,:p,:n,:a,:t,'否')"),
                {{q(u"d"), q(dailyNo)}, {q(u"i"), q(l.item)}, {q(u"p"), m(l.price)}, {q(u"n"), m(l.quantity)},
                 {q(u"a"), m(l.price) * m(l.quantity)}, {q(u"t"), at}});
}

} // namespace reportstest
