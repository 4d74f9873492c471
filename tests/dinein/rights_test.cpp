// Every right of the ordering road is checked by its step, whoever calls it: an
// operator without the right is refused and nothing is written; the
// administrator password sent with the request grants it for that request, a
// wrong one is refused.
#include "biz/dinein/opening.h"
#include "biz/dinein/ordering.h"
#include "biz/dinein/regroup.h"
#include "biz/session.h"
#include "support.h"
#include "support/dump.h"
#include "support/testdb.h"

#include <functional>

using namespace octest;
using fd::AdministratorPassword;
using fd::Money;
using fd::Refusal;

namespace {

// Whether a step went through, whatever it returns.
template <class T> fd::Result<void> outcome(const fd::Result<T>& r)
{
    if (r.ok())
        return {};
    return r.refusal();
}

struct Case {
    const char16_t* step;
    int right; // of the second group
    bool overridable;
    std::function<fd::Result<void>(fd::Session&, qlonglong row, const AdministratorPassword&)> run;
};

const Case Cases[] = {
    {u"开台", 2, true,
     [](fd::Session& s, qlonglong, const AdministratorPassword& pw) {
         fd::dinein::OpenRequest r;
         r.tableNo = q(u"B1");
         r.guests = Money::fromInt(2);
         r.now = Now;
         r.administratorPassword = pw;
         return outcome(fd::dinein::openTable(s, r));
     }},
    {u"点菜", 2, true,
     [](fd::Session& s, qlonglong, const AdministratorPassword& pw) {
         fd::dinein::AddRowRequest r;
         r.tableNo = q(u"A1");
         r.mainTag = q(u"A1");
         r.itemName = q(u"宫保鸡丁");
         r.quantity = Money::fromInt(1);
         r.administratorPassword = pw;
         return outcome(fd::dinein::addRow(s, r));
     }},
    {u"赠菜", 6, true,
     [](fd::Session& s, qlonglong row, const AdministratorPassword& pw) {
         return fd::dinein::setGift(s, {row, true, pw});
     }},
    {u"退菜", 7, true,
     [](fd::Session& s, qlonglong row, const AdministratorPassword& pw) {
         return fd::dinein::returnRow(s, {row, Money::fromInt(1), q(u"上错菜"), Now, 1, pw});
     }},
    {u"先走不结帐", 3, false,
     [](fd::Session& s, qlonglong, const AdministratorPassword&) {
         return fd::dinein::leaveUnpaid(s, {q(u"L2"), q(u"L1")});
     }},
};

class Rights : public fdtest::BothEngines {};

// Occupied A1 and A2 (A2 with a committed row of 2 宫保鸡丁), free B1, and the
// group L1 + L2; the administrator password is "管理".
qlonglong setUp(fdtest::Venue& v)
{
    fd::Db& db = v.db();
    setUpMenu(db);
    addItem(db, u"宫保鸡丁", u"热菜");
    db.exec(q(u"insert into 手牌表 (手牌号, 使用状态, 主牌) values ('B1', '空闲', '')"));
    db.exec(q(u"insert into 手牌表 (手牌号, 使用状态, 主牌) values ('L1', '占用', 'L1')"));
    db.exec(q(u"insert into 手牌表 (手牌号, 使用状态, 主牌) values ('L2', '占用', 'L1')"));
    db.exec(q(u"update 酒店设置 set 高级管理密码='管理'"));
    fd::dinein::AddRowRequest r;
    r.tableNo = q(u"A2");
    r.mainTag = q(u"A2");
    r.itemName = q(u"宫保鸡丁");
    r.quantity = Money::fromInt(2);
    const auto added = fd::dinein::addRow(v.session(), r);
    EXPECT_TRUE(added.ok()) << added.text().toStdString();
    db.exec(q(u"update 店内消费记录 set 新老='老单'"));
    return added.ok() ? added->id : 0;
}

QStringList dump(fd::Db& db) { return fdtest::dumpTables(db, {u"手牌表", u"店内消费记录", u"服务项目"}); }

} // namespace

TEST_P(Rights, EachStepRefusesAnOperatorWithoutItsRightAndWritesNothing)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(QString::fromUtf16(c.step).toStdString());
        fdtest::Venue v(engine());
        v.clock.set(Now);
        const qlonglong row = setUp(v);
        QString rights(11, u'1');
        rights[c.right - 1] = u'0';
        v.session().op.rights[1] = rights;
        const QStringList before = dump(v.db());

        const auto refused = c.run(v.session(), row, std::nullopt);
        EXPECT_EQ(refused.code(), Refusal::Code::NoRight);
        EXPECT_EQ(refused.text(), q(u"该操作员没有该权限"));
        EXPECT_EQ(dump(v.db()), before);
        if (!c.overridable)
            continue;

        const auto wrong = c.run(v.session(), row, q(u"不对"));
        EXPECT_EQ(wrong.code(), Refusal::Code::NoRight);
        EXPECT_EQ(wrong.text(), q(u"密码错误！！"));
        EXPECT_EQ(dump(v.db()), before);

        const auto granted = c.run(v.session(), row, q(u"管理"));
        EXPECT_TRUE(granted.ok()) << granted.text().toStdString();
        EXPECT_NE(dump(v.db()), before);
    }
}

// The same steps for an operator who holds every right but the others: the
// right asked for is the one of the step.
TEST_P(Rights, AnOperatorWithTheRightNeedsNoPassword)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(QString::fromUtf16(c.step).toStdString());
        fdtest::Venue v(engine());
        v.clock.set(Now);
        const qlonglong row = setUp(v);
        QString rights(11, u'0');
        rights[c.right - 1] = u'1';
        v.session().op.rights[1] = rights;
        const QStringList before = dump(v.db());
        const auto done = c.run(v.session(), row, std::nullopt);
        EXPECT_TRUE(done.ok()) << done.text().toStdString();
        EXPECT_NE(dump(v.db()), before);
    }
}

FD_INSTANTIATE_BOTH_ENGINES(Rights);
