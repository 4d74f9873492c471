#pragma once
// A venue with two open bill groups and two member cards, and the checkout
// request the window would hand over for the first group.
#include "biz/checkout/posting.h"
#include "common/money.h"
#include "data/database.h"
#include "support/printers.h"
#include "support/testdb.h"
#include "support/venue.h"

#include <QDateTime>
#include <QSqlRecord>
#include <QString>
#include <memory>
#include <optional>
#include <ostream>


namespace posttest {

using fdtest::m;
using fdtest::q;

inline const QDateTime Arrived(QDate(2026, 12, 12), QTime(18, 0, 0));
inline const QDateTime Ordered(QDate(2026, 12, 12), QTime(18, 30, 0));
inline const QDateTime Now(QDate(2026, 12, 12), QTime(20, 0, 5));

// An occupied table.
inline void addTable(fd::Db& db, const QString& table, const QString& mainTag, int deposit = 0)
{
    db.exec(q(u"insert into 手牌表 (手牌号,使用状态,主牌,进店时间,人数,押金) values (:t,'占用',:m,:a,:n,:d)"),
            {{q(u"t"), table}, {q(u"m"), mainTag}, {q(u"a"), Arrived}, {q(u"n"), fd::Money::fromInt(4)},
             {q(u"d"), fd::Money::fromInt(deposit)}});
}

struct Row {
    const char16_t* table;
    const char16_t* item;
    const char16_t* price;
    const char16_t* quantity;
    const char16_t* discountable = u"是";
    const char16_t* technician = u"";
    const char16_t* returned = u"否";
    const char16_t* reason = u"";
    bool ordered = true; // 消费时间 set
};

inline void addRow(fd::Db& db, const Row& r, const QString& mainTag)
{
    db.exec(q(u"insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,参与打折,技师,提成,退菜,退菜原因,"
              u"库存金额,消费时间,新老) values (:t,:m,:i,:p,:n,:a,:d,:j,:c,:r,:y,:k,:o,'老单')"),
            {{q(u"t"), q(r.table)},
             {q(u"m"), mainTag},
             {q(u"i"), q(r.item)},
             {q(u"p"), m(r.price)},
             {q(u"n"), m(r.quantity)},
             {q(u"a"), m(r.price) * m(r.quantity)},
             {q(u"d"), q(r.discountable)},
             {q(u"j"), q(r.technician)},
             {q(u"c"), m(u"1.5")},
             {q(u"r"), q(r.returned)},
             {q(u"y"), q(r.reason)},
             {q(u"k"), m(u"2.25")},
             {q(u"o"), r.ordered ? fd::SqlValue(Ordered) : fd::SqlValue()}});
}

// Group A1 (tables A1 with deposit 30 and A2): discountable 100, fixed 0 (a beer
// and its return); group B1; a free table C1. Cards 8001 (王芳, balance 500, 10
// points) and 8002 (no points yet).
inline void setUpVenue(fd::Db& db)
{
    addTable(db, q(u"A1"), q(u"A1"), 30);
    addTable(db, q(u"A2"), q(u"A1"));
    addTable(db, q(u"B1"), q(u"B1"));
    db.exec(q(u"insert into 手牌表 (手牌号,使用状态,主牌,人数,押金) values ('C1','空闲','',:零,:零)"), {{q(u"零"), fd::Money()}});
    const Row rows[] = {
        {u"A1", u"茶", u"20", u"2"},
        {u"A1", u"啤酒", u"10", u"1", u"否", u"", u"否", u"", false},
        {u"A2", u"果盘", u"60", u"1", u"是", u"小张"},
        {u"A2", u"啤酒", u"10", u"-1", u"否", u"", u"退菜", u"上错"},
    };
    for (const Row& r : rows)
        addRow(db, r, q(u"A1"));
    addRow(db, {u"B1", u"茶", u"500", u"1"}, q(u"B1"));
    db.exec(q(u"insert into 会员卡表 (卡号,姓名,会员卡类型,折扣率,储值金额,当前积分) values "
              u"('8001','王芳','金卡',:折1,:余1,:分1),('8002','李雷','银卡',:折2,:余2,null)"),
            {{q(u"折1"), m(u"8")}, {q(u"余1"), m(u"500")}, {q(u"分1"), m(u"10")}, {q(u"折2"), m(u"10")}, {q(u"余2"), fd::Money()}});
}

// Group A1 paid in cash: 100 due, 30 deposit, 100 handed over, 30 change.
inline fd::checkout::CheckoutRequest cashRequest(fd::Db& db, const QString& table = q(u"A1"))
{
    fd::checkout::CheckoutRequest r;
    r.tableNo = table;
    r.mainTag = table;
    r.arrival = Arrived;
    r.group = fd::checkout::loadBillGroup(db, table);
    r.consumption = r.group.consumption();
    r.rate = fd::Money::fromInt(10);
    r.amountDue = r.consumption;
    r.deposit = r.group.deposit;
    r.netDue = r.amountDue - r.deposit;
    r.payment = r.amountDue;
    r.change = r.payment - r.netDue;
    r.nonMemberName = q(u"张三");
    r.now = Now;
    return r;
}

// Group A1 paid from card 8001 at its rate 8: 20 off, 80 due, 50 taken from the card.
inline fd::checkout::CheckoutRequest storedRequest(fd::Db& db)
{
    fd::checkout::CheckoutRequest r = cashRequest(db);
    r.paymentMode = fd::checkout::PaymentMode::StoredValue;
    r.member = true;
    r.cardNo = q(u"8001");
    r.memberName = q(u"王芳");
    r.memberLevel = q(u"金卡");
    r.memberUnit = q(u"3001");
    r.cardBalance = fd::Money::fromInt(500);
    r.rate = fd::Money::fromInt(8);
    r.discount = fd::Money::fromInt(20);
    r.amountDue = fd::Money::fromInt(80);
    r.netDue = fd::Money::fromInt(50);
    r.payment = fd::Money::fromInt(50);
    r.change = fd::Money();
    return r;
}

// What a posting came to, as a plain value a test keeps and compares.
struct Outcome {
    bool ok = false;
    std::optional<fd::Refusal::Code> code; // the refusal's
    QString text;                          // the refusal's
    QString dailyNo;
    qlonglong runningNo = 0;
};

inline Outcome outcome(const fd::Result<fd::checkout::Posted>& r)
{
    Outcome o;
    o.ok = r.ok();
    if (r) {
        o.dailyNo = r->dailyNo;
        o.runningNo = r->runningNo;
    } else {
        o.code = r.code();
        o.text = r.text();
    }
    return o;
}

inline Outcome post(fd::Session& session, const fd::checkout::CheckoutRequest& request)
{
    return outcome(fd::checkout::postCheckout(session, request));
}

// Nothing paid now ("挂单" or "免单").
inline void waive(fd::checkout::CheckoutRequest& r)
{
    r.netDue = r.payment = r.change = r.writeOff = fd::Money();
}

inline qlonglong count(fd::Db& db, const char16_t* sql) { return db.scalar(q(sql)).toLongLong(); }

// Every row of a table as text, sorted: for comparing before and after.
inline QStringList dump(fd::Db& db, const char16_t* table)
{
    fd::Sql s(db, q(u"select * from ") + q(table));
    s.exec();
    QStringList out;
    while (s.next()) {
        QStringList cells;
        for (int i = 0; i < s.query().record().count(); ++i)
            cells << s.value(i).toString();
        out << cells.join(u'|');
    }
    out.sort();
    return out;
}

// A venue on each engine set up as above, its operator holding every right.
class PostingVenue : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        if (HasFatalFailure())
            return;
        v = std::make_unique<fdtest::Venue>(engine());
        v->session().op.rights.fill(QString()); // every right
        setUpVenue(db());
    }
    fd::Db& db() { return v->db(); }
    // Another workstation's connection to the same database.
    std::unique_ptr<fd::Db> station() const
    {
        if (engine() == fd::Engine::SQLite)
            return fd::Db::openSqlite(v->db().location());
        fd::PgParams p = fdtest::pgAdminParams();
        p.database = v->db().location();
        return fd::Db::openPostgres(p);
    }

    std::unique_ptr<fdtest::Venue> v;
};

} // namespace posttest
