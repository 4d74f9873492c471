/*
 * Tests the customer-card steps against both SQLite and PostgreSQL. Issuing a card writes the
 * customer row, a row in 会员卡明细表 and, when money is paid, an income row in 消费主表. Refusals, missing
 * rights and injected statement failures must leave all of them unchanged. Recharge is checked for
 * its arithmetic, its refusals, failures at each statement and two workstations recharging at
 * once. Lookups, searches, the deletion and issue logs and the yearly birthday refresh are checked
 * as well. A PostgreSQL-only test has a second connection take a card number between the check and
 * the insert. The Cards fixture gives each test a fresh venue schema and a session whose clock
 * each step sets.
 */
#include "biz/members/customers.h"
#include "biz/members/exchange.h"
#include "data/database.h"
#include "data/schema.h"
#include "support/printers.h"
#include "support/testdb.h"
#include "support/venue.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

using fd::Money;
using fdtest::m;
using fdtest::q;
namespace mb = fd::members;

namespace {

// The fixed clock every step runs at unless a test passes another time; log year and month, income
// date and 生日3 are all checked against it.
const QDateTime Now(QDate(2026, 12, 12), QTime(18, 30, 0));

class Cards : public fdtest::BothEngines {
protected:
    // The order matters: the base picks the engine, the database is made for it, the venue schema
    // is created, and only then is a session opened on that database.
    void SetUp() override
    {
        BothEngines::SetUp();
        tdb = std::make_unique<fdtest::TestDb>(engine());
        fd::ensureSchema(db(), fd::Store::Venue);
        ses = std::make_unique<fdtest::DbSession>(db());
    }
    fd::Db& db() { return tdb->db(); }
    // The session, its clock at `at`.
    fd::Session& ctx(const QDateTime& at = Now)
    {
        // Each call sets the clock again, so a plain ctx() after ctx(lateOnFirstMay) is back at
        // Now.
        ses->clock.set(at);
        return *ses;
    }
    qlonglong count(const char16_t* sql) { return db().scalar(q(sql)).toLongLong(); }

    // A complete customer that passes every check; the birth date 1990-05-17 is what 生日3 and 生日2
    // are derived from in the tests below.
    mb::Customer customer(const char16_t* card, const char16_t* name = u"王芳")
    {
        mb::Customer c;
        c.cardNo = q(card);
        c.name = q(name);
        c.sex = q(u"女");
        c.phone = q(u"13800001111");
        c.address = q(u"人民路1号");
        c.birthDate = QDate(1990, 5, 17);
        c.cardType = q(u"金卡");
        c.discountRate = m(u"8.5");
        c.issuer = q(u"小李");
        return c;
    }
    // Amount paid and amount credited differ on purpose (500 paid, 600 credited by default), so
    // the tests can tell the balance from the cash taken. Returns 0 after recording a failure.
    qlonglong create(const char16_t* card, const char16_t* paid = u"500", const char16_t* credited = u"600")
    {
        const auto r = mb::createCustomer(ctx(), {customer(card), m(paid), m(credited)});
        EXPECT_TRUE(r.ok()) << r.text().toStdString();
        return r ? r->id : 0;
    }
    // Balance, total paid and the number of income rows of a kind.
    Money balance(qlonglong id)
    {
        // 储值金额 is the stored balance and 支付金额 the total paid in; the tests read them straight from
        // the table rather than through customerById.
        return Money::fromVariant(db().scalar(q(u"select 储值金额 from 会员卡表 where id=:id"), {{q(u"id"), id}}));
    }
    Money paidIn(qlonglong id)
    {
        return Money::fromVariant(db().scalar(q(u"select 支付金额 from 会员卡表 where id=:id"), {{q(u"id"), id}}));
    }
    qlonglong incomeRows(const char16_t* kind)
    {
        return db().scalar(q(u"select count(*) from 消费主表 where 类型=:k"), {{q(u"k"), q(kind)}}).toLongLong();
    }

    std::unique_ptr<fdtest::TestDb> tdb;
    std::unique_ptr<fdtest::DbSession> ses;
};

TEST_P(Cards, IssuingWritesCustomerLogAndIncomeTogether)
{
    const qlonglong id = create(u"8001", u"500", u"600");
    const auto c = mb::customerById(db(), id);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->cardNo, q(u"8001"));
    EXPECT_EQ(c->balance, m(u"600"));
    EXPECT_EQ(c->paid, m(u"500"));
    EXPECT_EQ(c->discountRate, m(u"8.5"));
    EXPECT_EQ(c->birthDate, QDate(1990, 5, 17));
    // 生日3 is the birthday moved into the year of the clock: 1990-05-17 at Now (2026-12-12) gives
    // 2026-05-17.
    EXPECT_EQ(db().scalar(q(u"select 生日3 from 会员卡表 where id=:id"), {{q(u"id"), id}}).toString(),
              q(u"2026-05-17"));

    fd::Sql log(db(), q(u"select * from 会员卡明细表"));
    log.exec();
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.text(q(u"卡号")), q(u"8001"));
    EXPECT_EQ(log.money(q(u"储值金额")), m(u"600"));
    EXPECT_EQ(log.integer(q(u"年份")), 2026);
    EXPECT_EQ(log.integer(q(u"月份")), 12);
    EXPECT_EQ(log.dateTime(q(u"办卡时间")), Now);
    EXPECT_FALSE(log.next());

    fd::Sql income(db(), q(u"select * from 消费主表"));
    income.exec();
    ASSERT_TRUE(income.next());
    EXPECT_EQ(income.text(q(u"类型")), q(mb::IssueIncome));
    // The income row takes the 500 paid, not the 600 credited.
    EXPECT_EQ(income.money(q(u"现金收取")), m(u"500"));
    EXPECT_EQ(income.date(q(u"结帐日期")), Now.date());
    EXPECT_TRUE(income.boolean(q(u"交款完毕")));
    EXPECT_FALSE(income.next());
}

TEST_P(Cards, CustomerWithoutCardOrMoneyIsLoggedWithoutIncome)
{
    ASSERT_TRUE(mb::createCustomer(ctx(), {customer(u""), Money(), Money()}).ok());
    // An empty card number is stored as null, and with no money there is a log row but no income
    // row.
    EXPECT_EQ(count(u"select count(*) from 会员卡表 where 卡号 is null"), 1);
    EXPECT_EQ(count(u"select count(*) from 会员卡明细表"), 1);
    EXPECT_EQ(count(u"select count(*) from 消费主表"), 0);
    // A second plain customer is no duplicate.
    EXPECT_TRUE(mb::createCustomer(ctx(), {customer(u"", u"李四"), Money(), Money()}).ok());
}

TEST_P(Cards, RefusalsWriteNothing)
{
    const qlonglong first = create(u"8001");
    struct Case {
        const char* what;
        mb::NewCustomer request;
        const char16_t* text;
    };
    // A name of blanks only counts as missing.
    mb::Customer noName = customer(u"8002", u"  ");
    mb::Customer noPhone = customer(u"8002");
    noPhone.phone.clear();
    // Each case breaks one rule, with card 8002 free so that only that rule applies: a held card
    // number, no name, no phone, a negative amount paid.
    const Case cases[] = {
        {"card held", {customer(u"8001", u"李四"), m(u"100"), m(u"100")}, mb::CardExists},
        {"no name", {noName, m(u"100"), m(u"100")}, mb::NameMissing},
        {"no phone", {noPhone, m(u"100"), m(u"100")}, mb::PhoneMissing},
        {"negative", {customer(u"8002"), m(u"-1"), m(u"100")}, mb::NegativeAmount},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(mb::createCustomer(ctx(), k.request).text(), q(k.text)) << k.what;
    }
    // Only the first create's rows remain: one customer, one log row, one income row.
    EXPECT_EQ(count(u"select count(*) from 会员卡表"), 1);
    EXPECT_EQ(count(u"select count(*) from 会员卡明细表"), 1);
    EXPECT_EQ(count(u"select count(*) from 消费主表"), 1);

    // Editing another customer onto a held card number is refused too.
    const qlonglong second = create(u"8002");
    mb::Customer edited = *mb::customerById(db(), second);
    edited.cardNo = q(u"8001");
    // The update is refused with the same text as on issue, and neither customer's number changes.
    EXPECT_EQ(mb::updateCustomer(ctx(), edited).text(), q(mb::CardExists));
    EXPECT_EQ(mb::customerById(db(), second)->cardNo, q(u"8002"));
    EXPECT_EQ(mb::customerById(db(), first)->cardNo, q(u"8001"));
}

TEST_P(Cards, EditingChangesDetailsButNeverMoney)
{
    const qlonglong id = create(u"8001", u"500", u"600");
    mb::Customer c = *mb::customerById(db(), id);
    c.name = q(u"王芳芳");
    c.cardNo = q(u"8001"); // its own number is no duplicate
    c.birthDate = QDate(1991, 2, 3);
    // Balance and paid are set far off on purpose; the update must ignore both and keep 600 and
    // 500.
    c.balance = m(u"99999");
    c.paid = m(u"99999");
    ASSERT_TRUE(mb::updateCustomer(ctx(), c).ok());
    const auto after = mb::customerById(db(), id);
    EXPECT_EQ(after->name, q(u"王芳芳"));
    EXPECT_EQ(after->balance, m(u"600"));
    EXPECT_EQ(after->paid, m(u"500"));
    // 生日2 holds the birthday as month-day, so 1991-02-03 gives "02-03".
    EXPECT_EQ(db().scalar(q(u"select 生日2 from 会员卡表")).toString(), q(u"02-03"));

    // An id with no row makes the update report NothingFound instead of writing nothing silently.
    c.id = id + 100; // deleted meanwhile by another workstation
    c.cardNo = q(u"8003");
    EXPECT_EQ(mb::updateCustomer(ctx(), c).text(), q(mb::NothingFound));
}

TEST_P(Cards, DeletionGoesIntoTheLogAndTheLogQueryTakesWholeDays)
{
    const qlonglong id = create(u"8001", u"500", u"600");
    // Ten seconds before midnight, so a query that compared times instead of whole days would miss
    // it.
    const QDateTime lateOnFirstMay(QDate(2026, 5, 1), QTime(23, 59, 50));
    ASSERT_TRUE(mb::deleteCustomer(ctx(lateOnFirstMay), id).ok());
    EXPECT_EQ(count(u"select count(*) from 会员卡表"), 0);
    // Deleting the same id twice reports NothingFound the second time.
    EXPECT_EQ(mb::deleteCustomer(ctx(), id).text(), q(mb::NothingFound));

    const mb::Grid all = mb::deletionLog(db());
    ASSERT_EQ(all.rows.size(), 1u);
    // A range of one day, 1 May to 1 May, still includes the deletion at 23:59:50.
    const mb::Grid firstMay = mb::deletionLog(db(), std::pair{QDate(2026, 5, 1), QDate(2026, 5, 1)});
    ASSERT_EQ(firstMay.rows.size(), 1u);
    const QVariantList& row = firstMay.rows[0];
    EXPECT_EQ(row[firstMay.columns.indexOf(q(u"卡号"))].toString(), q(u"8001"));
    EXPECT_EQ(row[firstMay.columns.indexOf(q(u"姓名"))].toString(), q(u"王芳"));
    EXPECT_EQ(Money::fromVariant(row[firstMay.columns.indexOf(q(u"储值金额"))]), m(u"600"));
    EXPECT_TRUE(mb::deletionLog(db(), std::pair{QDate(2026, 5, 2), QDate(2026, 5, 3)}).rows.empty());
    EXPECT_TRUE(mb::deletionLog(db(), std::pair{QDate(2026, 4, 1), QDate(2026, 4, 30)}).rows.empty());
}

TEST_P(Cards, RechargeRaisesBalanceByCreditAndBooksThePayment)
{
    const qlonglong id = create(u"8001", u"500", u"600");
    // Paid 100, credited 120: the balance goes 600 + 120 = 720 and the total paid 500 + 100 = 600.
    const auto r = mb::recharge(ctx(), {id, q(u"8001"), m(u"100"), m(u"120")});
    ASSERT_TRUE(r.ok()) << r.text().toStdString();
    EXPECT_EQ(r->balance, m(u"720"));
    EXPECT_EQ(balance(id), m(u"720"));
    EXPECT_EQ(paidIn(id), m(u"600"));
    fd::Sql income(db(), q(u"select 现金收取,结帐日期,交款完毕 from 消费主表 where 类型=:k"));
    income.bind(q(u"k"), q(mb::RechargeIncome)).exec();
    ASSERT_TRUE(income.next());
    // The income row books the 100 paid, not the 120 credited.
    EXPECT_EQ(income.money(q(u"现金收取")), m(u"100"));
    EXPECT_EQ(income.date(q(u"结帐日期")), Now.date());
    EXPECT_TRUE(income.boolean(q(u"交款完毕")));
    EXPECT_FALSE(income.next());
}

TEST_P(Cards, RechargeRefusalsChangeNothing)
{
    const qlonglong id = create(u"8001", u"500", u"600");
    struct Case {
        mb::RechargeRequest r;
        const char16_t* text;
    } cases[] = {
        {{id, q(u"8001"), m(u"0"), m(u"0")}, mb::RechargeNotPositive},
        {{id, q(u"8001"), m(u"-10"), m(u"-10")}, mb::RechargeNotPositive},
        {{id, q(u"8001"), m(u"-10"), m(u"10")}, mb::NegativeAmount},
        {{id, q(u"8009"), m(u"10"), m(u"10")}, mb::CardNotFound}, // renumbered meanwhile
        {{id + 7, q(u"8001"), m(u"10"), m(u"10")}, mb::CardNotFound},
    };
    for (const Case& k : cases)
        EXPECT_EQ(mb::recharge(ctx(), k.r).text(), q(k.text)) << k.r.credited.toString().toStdString();
    EXPECT_EQ(balance(id), m(u"600"));
    EXPECT_EQ(incomeRows(mb::RechargeIncome), 0);
}

// "会员管理" governs the customers, their import and export; "会员卡续费" the
// recharge. Without them nothing is written or read out.
TEST_P(Cards, StepsNeedTheirMemberRight)
{
    const qlonglong id = create(u"8001", u"500", u"600");
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("客户.xlsx"));
    // Each table's count sits in its own decimal place, so after the first create (1 card, 1 log,
    // 1 income, 0 deleted) it reads 1110 and a change in any one count changes the number.
    auto snapshot = [&] {
        return count(u"select count(*) from 会员卡表") * 1000 + count(u"select count(*) from 会员卡明细表") * 100
               + count(u"select count(*) from 消费主表") * 10 + count(u"select count(*) from 会员卡删除记录");
    };
    mb::Customer edited = *mb::customerById(db(), id);
    edited.name = q(u"李四");
    // What a step says: empty when it was done.
    using Step = std::function<QString(fd::Session&)>;
    const struct {
        const char* what;
        const char16_t* rights; // group 4
        Step step;
        bool allowed;
    } cases[] = {
        {"new", u"0111", [&](fd::Session& s) { return mb::createCustomer(s, {customer(u"8002"), m(u"1"), m(u"1")}).text(); }, false},
        {"edit", u"0111", [&](fd::Session& s) { return mb::updateCustomer(s, edited).text(); }, false},
        {"delete", u"0111", [&](fd::Session& s) { return mb::deleteCustomer(s, id).text(); }, false},
        {"export", u"0111", [&](fd::Session& s) { return mb::exportCustomers(s, file).text(); }, false},
        {"import", u"0111", [&](fd::Session& s) { return mb::importCustomers(s, file).text(); }, false},
        {"recharge", u"1011", [&](fd::Session& s) { return mb::recharge(s, {id, q(u"8001"), m(u"10"), m(u"10")}).text(); }, false},
        {"recharge held", u"0100", [&](fd::Session& s) { return mb::recharge(s, {id, q(u"8001"), m(u"10"), m(u"10")}).text(); }, true},
    };
    for (const auto& k : cases) {
        fd::Session& s = ctx();
        // Index 3 is group 4. As the cases show, position 1 of the string governs member
        // management ("0111" refuses new, edit, delete, export and import) and position 2 governs
        // recharge ("1011" refuses it, "0100" allows it).
        s.op.rights[3] = q(k.rights);
        const qlonglong before = snapshot();
        const QString said = k.step(s);
        if (k.allowed) {
            // An allowed step returns empty text; its writes are not compared with the snapshot.
            EXPECT_EQ(said, QString()) << k.what;
            continue;
        }
        EXPECT_EQ(said, q(u"该操作员没有该权限")) << k.what;
        EXPECT_EQ(snapshot(), before) << k.what;
    }
    // The refused export left no file, so the refused import had nothing to read.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(mb::customerById(db(), id)->name, q(u"王芳"));
    // Only the allowed recharge of 10 took effect: 600 + 10 = 610.
    EXPECT_EQ(balance(id), m(u"610"));
}

// Whichever statement of the recharge fails, neither the balance nor the
// income row is left behind.
TEST_P(Cards, RechargeFailingAtAnyStatementLeavesBothUnchanged)
{
    const qlonglong id = create(u"8001", u"500", u"600");
    // A second card is recharged once just to count the statements a recharge runs, leaving the
    // first card's figures untouched.
    const qlonglong other = create(u"8002", u"0", u"0");
    int statements = 0;
    db().setStatementHook([&statements] { ++statements; });
    ASSERT_TRUE(mb::recharge(ctx(), {other, q(u"8002"), m(u"1"), m(u"1")}).ok());
    db().setStatementHook({});
    const qlonglong incomeBefore = incomeRows(mb::RechargeIncome);
    ASSERT_GE(statements, 4); // begin, the balance, the income row, ..., commit

    // The first statement begins the transaction (a failure there has nothing
    // to undo); the last is the commit, and a failure after it is no failure.
    for (int failAt = 2; failAt < statements; ++failAt) {
        int seen = 0;
        db().setStatementHook([&seen, failAt] {
            // Throwing from the hook makes the statement fail as a database error would; the error
            // must come out of recharge, not be turned into a refusal.
            if (++seen == failAt)
                throw fd::DbError(QStringLiteral("injected"));
        });
        EXPECT_THROW((void)mb::recharge(ctx(), {id, q(u"8001"), m(u"100"), m(u"120")}), fd::DbError) << failAt;
        db().setStatementHook({});
        // After each failure the balance, total paid and income count are back where they were.
        EXPECT_EQ(balance(id), m(u"600")) << failAt;
        EXPECT_EQ(paidIn(id), m(u"500")) << failAt;
        EXPECT_EQ(incomeRows(mb::RechargeIncome), incomeBefore) << failAt;
    }
}

// Two workstations recharge the same card at the same time: every amount arrives.
TEST_P(Cards, ConcurrentRechargesLoseNothing)
{
    const qlonglong id = create(u"8001", u"0", u"0");
    constexpr int Each = 25;
    std::atomic<int> failures{0};
    auto workstation = [&] {
        // Each thread opens its own connection and session, like a separate workstation.
        std::unique_ptr<fd::Db> own = tdb->reopen();
        fdtest::DbSession workstation(*own);
        for (int i = 0; i < Each; ++i) {
            try {
                if (!mb::recharge(workstation, {id, q(u"8001"), m(u"10"), m(u"10.5")}).ok())
                    ++failures;
            } catch (const fd::DbError&) {
                ++failures;
            }
        }
    };
    QThread* a = QThread::create(workstation);
    QThread* b = QThread::create(workstation);
    a->start();
    b->start();
    a->wait();
    b->wait();
    delete a;
    delete b;
    EXPECT_EQ(failures.load(), 0);
    // 2 × 25 recharges of 10.5 credit give 525 and of 10 paid give 500, with one income row each;
    // any lost update would show here.
    EXPECT_EQ(balance(id), m(u"10.5") * (2 * Each));
    EXPECT_EQ(paidIn(id), m(u"10") * (2 * Each));
    EXPECT_EQ(incomeRows(mb::RechargeIncome), 2 * Each);
}

TEST_P(Cards, BirthdaysMoveToTheNewYear)
{
    const qlonglong id = create(u"8001");
    mb::Customer noBirthday = customer(u"");
    noBirthday.birthDate = {};
    // A customer with no birthday, no card and no amounts.
    ASSERT_TRUE(mb::createCustomer(ctx(), {noBirthday}).ok());
    // Just after new year, 2026-05-17 becomes 2027-05-17; the customer without a birthday gets no
    // 2027 date, hence a count of one.
    mb::refreshBirthdays(ctx(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 5))));
    EXPECT_EQ(db().scalar(q(u"select 生日3 from 会员卡表 where id=:id"), {{q(u"id"), id}}).toString(),
              q(u"2027-05-17"));
    EXPECT_EQ(count(u"select count(*) from 会员卡表 where 生日3 like '2027-%'"), 1);
}

TEST_P(Cards, LookupsAndSearch)
{
    create(u"8001");
    ASSERT_TRUE(mb::createCustomer(ctx(), {customer(u"8002", u"李四")}).ok());
    // Inserted directly: a customer with only a name, so no phone, no card and no log row.
    db().exec(q(u"insert into 会员卡表 (姓名) values ('无电话')"));
    db().exec(q(u"insert into 会员卡类型 (会员卡类型,折扣率) values ('银卡',:r)"), {{q(u"r"), m(u"9")}});

    EXPECT_EQ(mb::findCard(db(), q(u"8002"))->name, q(u"李四"));
    // A card number must match whole; a prefix or an empty number finds nothing.
    EXPECT_FALSE(mb::findCard(db(), q(u"800")));
    EXPECT_FALSE(mb::findCard(db(), q(u"")));
    EXPECT_EQ(mb::typeDiscount(db(), q(u"银卡")), m(u"9"));
    // An unknown card type gives a discount of 10.
    EXPECT_EQ(mb::typeDiscount(db(), q(u"不存在")), m(u"10"));

    EXPECT_EQ(mb::customerGrid(db()).rows.size(), 3u);
    EXPECT_EQ(mb::findCustomers(db(), q(u"李"), q(u"")).rows.size(), 1u);
    // "1111" matches part of both created customers' phone 13800001111.
    EXPECT_EQ(mb::findCustomers(db(), q(u""), q(u"1111")).rows.size(), 2u);
    // With both criteria empty the two customers with a phone match, and the one without never
    // does.
    EXPECT_EQ(mb::findCustomers(db(), q(u""), q(u"")).rows.size(), 2u); // no phone never matches
    const mb::NamesAndPhones np = mb::namesAndPhones(db());
    EXPECT_EQ(np.names, (QStringList{q(u"王芳"), q(u"李四"), q(u"无电话")}));

    // The card's bills in number order, and a bill's lines.
    for (const char16_t* no : {u"202612120002", u"202612110009", u"202612120001"})
        db().exec(q(u"insert into 消费主表 (流水号,类型,会员卡号,应收,实收) values (:n,'堂食结账','8001',:a,:a)"),
                  {{q(u"n"), q(no)}, {q(u"a"), m(u"88.5")}});
    db().exec(q(u"insert into 消费详细 (流水号,消费项目,金额) values ('202612120002','茶',:a)"), {{q(u"a"), m(u"20")}});
    const mb::Grid bills = mb::cardBills(db(), q(u"8001"));
    ASSERT_EQ(bills.rows.size(), 3u);
    EXPECT_EQ(bills.rows[0][0].toString(), q(u"202612110009"));
    EXPECT_EQ(bills.rows[0][1].value<Money>(), m(u"88.5"));
    EXPECT_TRUE(mb::cardBills(db(), q(u"8002")).rows.empty());
    const mb::Grid lines = mb::billLines(db(), q(u"202612120002"));
    ASSERT_EQ(lines.rows.size(), 1u);
    EXPECT_EQ(lines.rows[0][lines.columns.indexOf(q(u"消费项目"))].toString(), q(u"茶"));

    // December 2026 has the two issued cards; the directly inserted customer has no log row.
    const mb::Grid december = mb::issueLog(db(), std::pair{2026, 12});
    EXPECT_EQ(december.rows.size(), 2u);
    EXPECT_EQ(december.rows[0][december.columns.indexOf(q(u"卡号"))].toString(), q(u"8002")); // newest first
    EXPECT_TRUE(mb::issueLog(db(), std::pair{2026, 11}).rows.empty());
}

// Runs every Cards test once per engine.
FD_INSTANTIATE_BOTH_ENGINES(Cards);

} // namespace

namespace {

// Another workstation issues the same card number between this one's check and
// its write: the unique index refuses the write, and the operator sees the
// check's refusal with nothing written.
TEST(CardRace, NumberTakenMeanwhileIsRefusedLikeTheCheck)
{
    // Needs PostgreSQL for two real connections and its unique index on card numbers.
    fdtest::TestDb tdb(fd::Engine::PostgreSQL);
    fd::ensureSchema(tdb.db(), fd::Store::Venue);
    std::unique_ptr<fd::Db> other = tdb.reopen();
    mb::Customer c;
    c.cardNo = q(u"8001");
    c.name = q(u"王芳");
    c.phone = q(u"1");

    int statements = 0;
    bool inHook = false;
    // Counts statements on this connection; right after the second one, the check, the other
    // connection inserts 8001. inHook keeps that insert from running again while it is in
    // progress.
    tdb.db().setStatementHook([&] {
        if (inHook || ++statements != 2) // 2: the check has just run
            return;
        inHook = true;
        other->exec(q(u"insert into 会员卡表 (卡号,姓名) values ('8001','别的工作站')"));
        inHook = false;
    });
    fdtest::DbSession session(tdb.db());
    const auto r = mb::createCustomer(session, {c, m(u"100"), m(u"100")});
    tdb.db().setStatementHook({});
    // The index refusal comes back as the check's own text, and only the other workstation's row
    // exists, with no log or income row from this one.
    EXPECT_EQ(r.text(), q(mb::CardExists));
    EXPECT_EQ(tdb.db().scalar(q(u"select count(*) from 会员卡表")).toLongLong(), 1);
    EXPECT_EQ(tdb.db().scalar(q(u"select count(*) from 会员卡明细表")).toLongLong(), 0);
    EXPECT_EQ(tdb.db().scalar(q(u"select count(*) from 消费主表")).toLongLong(), 0);
}

} // namespace
