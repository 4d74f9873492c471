/*
 * Tests the dine-in bill-edit steps in fd::dinein on a settled bill built by the Settled fixture.
 * open() loads the bill, and the working-line calls change a working copy of its lines kept in
 * 临时点单 in the local store. request() turns the loaded bill into a commit request, and
 * commitBillEdit writes it back. dump() snapshots the stored rows, so a refused or failing commit
 * can be shown to leave everything as it was. The cases cover card payments, commission scaling,
 * rights and the administrator password, payment totals, bill types, discount figures and stock.
 */
#include "biz/dinein/billedit.h"
#include "biz/login/login.h"
#include "biz/session.h"
#include "common/money.h"
#include "data/database.h"
#include "dinein/settled.h"
#include "support/venue.h"

#include <gtest/gtest.h>

using fd::Money;
using fdtest::BothEngines;
using fdtest::Venue;
namespace de = fd::dinein;

namespace {

using fdtest::m;
using fdtest::q8;
using fdtest::Settled;

class BillEdit : public BothEngines {};

TEST_P(BillEdit, AnUnchangedBillCommittedStaysAsItWas)
{
    // Runs once for a cash bill and once for a bill paid with 100 from card 8001.
    for (const bool card : {false, true}) {
        Settled f(engine());
        if (card)
            f.paidByCard("100");
        const QStringList before = f.dump();
        const auto bill = f.open();
        // The loaded bill carries a card number only when the bill was paid by card.
        EXPECT_EQ(bill.cardNo, card ? q8("8001") : QString());
        ASSERT_EQ(de::workingLines(f.s(), q8("B1")).size(), 1u);
        // Committing the request built straight from the loaded bill must leave dump() identical.
        ASSERT_TRUE(de::commitBillEdit(f.s(), f.request(bill)).ok());
        EXPECT_EQ(f.dump(), before) << (card ? "card" : "cash");
    }
}

TEST_P(BillEdit, AStoredValueBillEditedLeavesTheCardRight)
{
    Settled f(engine());
    f.paidByCard("100");
    const auto bill = f.open();
    // Cutting the tea to 8 makes the consumption 80, since the tea is priced at 10.
    ASSERT_TRUE(de::changeWorkingQuantity(f.s(), f.lineOf("茶"), m("8")).ok());
    auto req = f.request(bill);
    EXPECT_EQ(req.consumption.toString(), q8("80"));

    // More than the card holds once its old payment is back: refused, nothing written.
    const QStringList before = f.dump();
    // Paying 160 from the card is more than it holds, even with its old payment returned, so the
    // commit is refused.
    req.stored = m("160");
    req.change = m("80");
    EXPECT_EQ(de::commitBillEdit(f.s(), req).text(), q8("会员卡支付金额大于会员卡余额"));
    EXPECT_EQ(f.dump(), before);

    req.stored = m("80");
    req.change = Money();
    ASSERT_TRUE(de::commitBillEdit(f.s(), req).ok());
    // The balance and the points are both adjusted for the new card payment of 80.
    EXPECT_EQ(f.db().scalarMoney(q8("select 储值金额 from 会员卡表")).toString(), q8("70"));
    EXPECT_EQ(f.db().scalarMoney(q8("select 当前积分 from 会员卡表")).toString(), q8("100"));
    // Two teas came back to the stock.
    EXPECT_EQ(f.db().scalarMoney(q8("select 当前库存 from 服务项目 where 项目名称='茶'")).toString(), q8("92"));
    // 184 is the 92 teas in stock at 2 each.
    EXPECT_EQ(f.db().scalarMoney(q8("select 库存总额 from 服务项目 where 项目名称='茶'")).toString(), q8("184"));
    // The header's card-paid amount becomes the new 80.
    EXPECT_EQ(f.db().scalarMoney(q8("select 会员卡收取 from 消费主表")).toString(), q8("80"));
}

TEST_P(BillEdit, ANullRememberedCardPaymentCountsAsNothing)
{
    Settled f(engine());
    // The card number is set but the remembered payment is null; the commit treats it as zero and
    // leaves the balance at 50 and the points at 120.
    f.db().exec(q8("update 消费主表 set 会员卡号='8001', 会员卡收取=null"));
    const auto bill = f.open();
    ASSERT_TRUE(de::commitBillEdit(f.s(), f.request(bill)).ok());
    EXPECT_EQ(f.db().scalarMoney(q8("select 储值金额 from 会员卡表")).toString(), q8("50"));
    EXPECT_EQ(f.db().scalarMoney(q8("select 当前积分 from 会员卡表")).toString(), q8("120"));
}

TEST_P(BillEdit, QuantityChangesScaleTheCommission)
{
    // Amount is price 10 times the new quantity. Commission scales by new over old, so 4×3/2 gives
    // 6 and 10×2/3 gives 6.6666. With an old quantity of 0 the rules give 5 per unit, so 2 units
    // give 10.
    const struct {
        const char* from;
        const char* commission;
        const char* to;
        const char* amount;
        const char* newCommission;
    } cases[] = {
        {"2", "4", "3", "30", "6"},
        {"3", "10", "2", "20", "6.6666"},
        {"0", "0", "2", "20", "10"}, // nothing to scale from: 5 per unit by the rules
    };
    Settled f(engine());
    f.open();
    for (const auto& c : cases) {
        // The working lines live in 临时点单 in the local store, and that table is reset for each
        // case.
        f.v.local().exec(q8("delete from 临时点单"));
        f.v.local().exec(q8("insert into 临时点单 (流水号,消费项目,单价,消费数量,金额,技师,提成,参与打折) "
                            "values ('B1','按摩',:p,:n,:a,'小李',:c,'否')"),
                         {{q8("p"), m("10")}, {q8("n"), m(c.from)}, {q8("a"), m("10") * m(c.from)}, {q8("c"), m(c.commission)}});
        ASSERT_TRUE(de::changeWorkingQuantity(f.s(), f.lineOf("按摩"), m(c.to)).ok());
        const auto lines = de::workingLines(f.s(), q8("B1"));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].amount.toString(), q8(c.amount)) << c.from;
        EXPECT_EQ(lines[0].commission.toString(), q8(c.newCommission)) << c.from;
    }
    // A default Money quantity is refused as Invalid.
    EXPECT_EQ(de::changeWorkingQuantity(f.s(), f.lineOf("按摩"), Money()).code(), fd::Refusal::Code::Invalid);
}

TEST_P(BillEdit, PuttingABillOnCreditOrMakingItFreeNeedsThatRightOrTheAdministratorsPassword)
{
    const struct {
        const char* what;
        int right; // of group 2, taken from the operator
        bool credit;
    } cases[] = {{"on credit", 8, true}, {"free", 9, false}};
    for (const auto& c : cases) {
        Settled f(engine());
        // runFixups is given 540615, which is the password accepted below; 540614 is refused.
        fd::login::runFixups(f.db(), q8("540615"));
        // All eleven rights of group 2 are granted except position right−1, which is 8 for credit
        // and 9 for free.
        QString rights(11, u'1');
        rights[c.right - 1] = u'0';
        f.s().op.rights[1] = rights;
        auto req = f.request(f.open());
        req.creditBill = c.credit;
        req.freeBill = !c.credit;
        const QStringList before = f.dump();
        // Without the right, the commit is refused; a wrong password gets a different text;
        // neither attempt writes anything.
        EXPECT_EQ(de::commitBillEdit(f.s(), req).text(), q8("该操作员没有该权限")) << c.what;
        req.administratorPassword = q8("540614");
        EXPECT_EQ(de::commitBillEdit(f.s(), req).text(), q8("密码错误！！")) << c.what;
        EXPECT_EQ(f.dump(), before) << c.what;
        req.administratorPassword = q8("540615");
        ASSERT_TRUE(de::commitBillEdit(f.s(), req).ok()) << c.what;

        // Loaded so, it stays so without asking again.
        auto again = f.request(f.open());
        again.creditBill = c.credit;
        again.freeBill = !c.credit;
        EXPECT_TRUE(de::commitBillEdit(f.s(), again).ok()) << c.what;
    }
}

TEST_P(BillEdit, PaymentsMustAddUpToTheDue)
{
    const struct {
        const char* cash;
        const char* voucher;
        const char* credit;
        const char* change;
        const char* deposit;
        bool accepted;
    } cases[] = {
        {"50", "30", "20", "0", "0", true},
        {"50", "30", "0", "0", "0", false},
        {"150", "0", "0", "20", "30", true},  // the deposit paid part of it
        {"100", "0", "0", "0", "30", false},
    };
    for (const auto& c : cases) {
        Settled f(engine());
        auto req = f.request(f.open());
        req.cash = m(c.cash);
        req.voucher = m(c.voucher);
        req.credit = m(c.credit);
        req.change = m(c.change);
        req.deposit = m(c.deposit);
        const QStringList before = f.dump();
        const auto r = de::commitBillEdit(f.s(), req);
        EXPECT_EQ(r.ok(), c.accepted) << c.cash << '+' << c.voucher << '+' << c.credit;
        // A refused commit returns one fixed text and writes nothing.
        if (!c.accepted) {
            EXPECT_EQ(r.text(), q8("支付金额不正确"));
            EXPECT_EQ(f.dump(), before);
        } else {
            // The stored cash is the cash received less the change given.
            EXPECT_EQ(f.db().scalarMoney(q8("select 现金收取 from 消费主表")), req.cash - req.change);
        }
    }
}

TEST_P(BillEdit, CreditAndFreeBillsNeedNoPaymentAndRewriteTheType)
{
    const struct {
        const char* loaded;
        bool credit, free;
        const char* type;
    } cases[] = {
        {"堂食结账", true, false, "堂食挂单"}, {"堂食挂单", false, false, "堂食结账"},
        {"外卖结账", false, true, "外卖免单"}, {"外卖免单", false, false, "外卖结账"},
    };
    for (const auto& c : cases) {
        // editedType swaps the 结账 form of a type for 挂单 or 免单 according to the flags, and swaps it
        // back when neither flag is set. Cases with neither flag check only editedType.
        EXPECT_EQ(de::editedType(q8(c.loaded), c.credit, c.free), q8(c.type));
        if (!c.credit && !c.free)
            continue;
        Settled f(engine());
        f.db().exec(q8("update 消费主表 set 类型=:t"), {{q8("t"), q8(c.loaded)}});
        auto req = f.request(f.open());
        req.creditBill = c.credit;
        req.freeBill = c.free;
        // Cash and change are both zero: credit and free bills need no payment to commit.
        req.cash = req.change = Money();
        ASSERT_TRUE(de::commitBillEdit(f.s(), req).ok());
        EXPECT_EQ(f.db().scalar(q8("select 类型 from 消费主表")).toString(), q8(c.type));
    }
}

TEST(BillEditFigures, WholeBillDiscountRoundsTheDue)
{
    const struct {
        const char* writeOff;
        const char* due;
    } cases[] = {{"0.5", "90"}, {"1.5", "88"}};
    for (const auto& c : cases) {
        // With 100 at rate 9 the discount is 10, and the due after each write-off, rounded half
        // up, is checked.
        const auto f = de::wholeBillDiscount({m("100"), Money()}, m("9"), m(c.writeOff), fd::RoundingMode::HalfUp);
        EXPECT_EQ(f.discount.toString(), q8("10"));
        EXPECT_EQ(f.due.toString(), q8(c.due)) << c.writeOff;
    }
}

TEST_P(BillEdit, AddedLinesAndDeletedLinesReachTheBillAndTheStock)
{
    Settled f(engine());
    const auto bill = f.open();
    // needsTechnician tells which items need a technician, and adding 按摩 without one is refused as
    // Invalid.
    EXPECT_TRUE(de::needsTechnician(f.s(), q8("按摩")));
    EXPECT_FALSE(de::needsTechnician(f.s(), q8("茶")));
    EXPECT_EQ(de::addWorkingLine(f.s(), {q8("B1"), q8("A1"), q8("按摩"), m("2"), QString()}).code(),
              fd::Refusal::Code::Invalid);
    const auto added = de::addWorkingLine(f.s(), {q8("B1"), q8("A1"), q8("按摩"), m("2"), q8("小李")});
    ASSERT_TRUE(added.ok());
    // commissionFound reports that a commission rule matched the item and technician.
    EXPECT_TRUE(added->commissionFound);
    de::deleteWorkingLine(f.s(), f.lineOf("茶"));
    ASSERT_TRUE(de::addWorkingLine(f.s(), {q8("B1"), q8("A1"), q8("茶"), m("3"), QString()}).ok());
    de::setWorkingGift(f.s(), f.lineOf("茶"), true);
    const auto totals = de::workingTotals(f.s(), q8("B1"));
    // With the tea a gift, the 20 of the two massages makes up the whole fixed total and nothing
    // is discountable.
    EXPECT_EQ(totals.discountable.toString(), q8("0"));
    EXPECT_EQ(totals.fixed.toString(), q8("20"));

    auto req = f.request(bill);
    req.cash = m("20");
    ASSERT_TRUE(de::commitBillEdit(f.s(), req).ok());
    EXPECT_EQ(f.dump().mid(0, 2), (QStringList{q8("按摩|10|2|20|10|0"), q8("茶|10|3|0|0|6")}));
    // The deleted tea line's quantity goes back to stock, and the three teas added are taken out,
    // leaving 97.
    EXPECT_EQ(f.db().scalarMoney(q8("select 当前库存 from 服务项目 where 项目名称='茶'")).toString(), q8("97"));
    EXPECT_EQ(f.db().scalarMoney(q8("select 消费金额 from 消费主表")).toString(), q8("20"));
}

TEST_P(BillEdit, AFailureAtTheLastStepChangesNothing)
{
    Settled f(engine());
    f.paidByCard("100");
    fd::Db& db = f.db();
    if (engine() == fd::Engine::SQLite) {
        // This trigger makes every update of 消费主表 fail, on SQLite here and on PostgreSQL through a
        // plpgsql function, so the commit fails when it writes the header.
        db.execRaw(q8("create trigger 不许改 before update on 消费主表 begin select raise(abort, '不许改'); end"));
    } else {
        db.execRaw(q8("create function 不许改() returns trigger as $$ begin raise exception '不许改'; end $$ language plpgsql"));
        db.execRaw(q8("create trigger 不许改 before update on 消费主表 for each row execute function 不许改()"));
    }
    const QStringList before = f.dump();
    const auto bill = f.open();
    ASSERT_TRUE(de::changeWorkingQuantity(f.s(), f.lineOf("茶"), m("8")).ok());
    auto req = f.request(bill);
    req.stored = m("80");
    // The DbError leaves commitBillEdit, and dump() still equals the earlier snapshot, so the
    // commit's earlier writes did not persist.
    EXPECT_THROW((void)de::commitBillEdit(f.s(), req), fd::DbError);
    EXPECT_EQ(f.dump(), before);
}

FD_INSTANTIATE_BOTH_ENGINES(BillEdit);

} // namespace
