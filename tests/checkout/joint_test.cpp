// The joint checkout: a group settled over several means in one header, the
// card paying its share and earning the whole amount, the refusals that write
// nothing and the numbering shared with the single checkout.
#include "biz/checkout/posting.h"
#include "credit_support.h"
#include "support/statementcut.h"

#include <functional>
#include <gtest/gtest.h>

using namespace credittest;
using fd::Money;
using fd::checkout::CheckoutRequest;
using fd::checkout::JointPayment;
using fd::Refusal;

namespace {

// Fixture run once per database engine. Each test gets a fresh Venue with its clock at Now, every
// right granted, and group A1 with card 8001 in place.
class JointCheckout : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        // Stops before building the venue when the engine's own setup failed fatally.
        if (HasFatalFailure())
            return;
        v = std::make_unique<fdtest::Venue>(engine());
        v->clock.set(Now);
        // Filling every rights string with an empty QString is how these tests grant every right.
        // RefusalsWriteNothing takes one away by writing a string into rights[1].
        v->session().op.rights.fill(QString());
        setUp();
    }
    // Group A1 (A1 with a deposit of 20, and A2): 茶 100 discountable, 啤酒 50
    // fixed; 应收 150, 130 left to pay after the deposit.
    void setUp()
    {
        // Both tables arrive at 18:00 under main tag A1, two guests each. Only A1 holds a deposit,
        // 20, so the group's deposit is 20.
        const QDateTime arrived(QDate(2026, 12, 12), QTime(18, 0));
        for (const auto& [table, deposit] : {std::pair{u"A1", u"20"}, std::pair{u"A2", u"0"}})
            db().exec(q(u"insert into 手牌表 (手牌号,使用状态,主牌,进店时间,人数,押金) values (:t,'占用','A1',:a,:n,:d)"),
                      {{q(u"t"), q(table)}, {q(u"a"), arrived}, {q(u"n"), Money::fromInt(2)}, {q(u"d"), m(deposit)}});
        // One row per table, each ordered ten minutes after arrival. 茶 takes part in the discount
        // and 啤酒 does not.
        for (const auto& [table, item, amount, flag] :
             {std::tuple{u"A1", u"茶", u"100", u"是"}, std::tuple{u"A2", u"啤酒", u"50", u"否"}})
            db().exec(q(u"insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,参与打折,退菜,消费时间,新老) "
                        u"values (:t,'A1',:i,:a,:n,:a,:f,'否',:o,'老单')"),
                      {{q(u"t"), q(table)}, {q(u"i"), q(item)}, {q(u"a"), m(amount)}, {q(u"n"), Money::fromInt(1)},
                       {q(u"f"), q(flag)}, {q(u"o"), arrived.addSecs(600)}});
        // The expected card strings show 8001 starting at a balance of 500 with 10 points and no
        // last-use time.
        addCards(db());
    }
    // Deletes the rows postings write, including the counter in 编号计数, so each case's bill is
    // numbered 202612120001 again. It then rebuilds the group and the cards.
    void reset()
    {
        for (const char16_t* t : {u"手牌表", u"店内消费记录", u"消费主表", u"消费详细", u"会员卡表", u"编号计数"})
            db().exec(q(u"delete from ") + q(t));
        setUp();
    }
    // Builds the request as the checkout window would. Figures come from the stored group, and
    // rate 10 means no discount. The deposit is taken off, so netDue and payment are 150 - 20 =
    // 130.
    CheckoutRequest request()
    {
        CheckoutRequest r;
        r.tableNo = r.mainTag = q(u"A1");
        r.group = fd::checkout::loadBillGroup(db(), r.mainTag);
        r.consumption = r.amountDue = r.group.consumption();
        r.rate = Money::fromInt(10);
        r.deposit = r.group.deposit;
        r.netDue = r.payment = r.amountDue - r.deposit;
        r.nonMemberName = q(u"张三");
        r.now = Now;
        return r;
    }
    // The tables a refused joint posting must leave exactly as they were.
    QStringList snapshot() { return dump(db(), {u"手牌表", u"店内消费记录", u"消费主表", u"消费详细", u"会员卡表"}); }
    fd::Db& db() { return v->db(); }
    std::unique_ptr<fdtest::Venue> v;
};

// One amount per means. A credit-card amount other than zero gets the card number 6222. The member
// card number defaults to empty, which the refusal cases use for a card share without a card.
JointPayment pay(bool cashTicked, const char16_t* cash, const char16_t* voucher, const char16_t* creditCard,
                 const char16_t* memberCard, const char16_t* cheque, const char16_t* cardNo = u"")
{
    JointPayment p;
    p.amounts.cashTicked = cashTicked;
    p.amounts.cash = m(cash);
    p.amounts.voucher = m(voucher);
    p.amounts.creditCard = m(creditCard);
    p.amounts.memberCard = m(memberCard);
    p.amounts.cheque = m(cheque);
    p.memberCardNo = q(cardNo);
    if (!p.amounts.creditCard.isZero())
        p.creditCardNo = q(u"6222");
    return p;
}

} // namespace

TEST_P(JointCheckout, OneHeaderCarriesEveryMeans)
{
    struct Case {
        const char* what;
        JointPayment payment;
        // 类型,应收,实收,现金收取,收现金,找零,代金卷收取,信用卡收取,信用卡号,会员卡收取,会员卡号,支票支付,押金,会员姓名
        const char16_t* header;
        const char16_t* card8001;
    };
    // Case one: 80 + 30 + 20 = 130 exactly, so the card is debited 20 (500 to 480) and earns
    // points on the whole 150 (10 to 160). Case two: 100 + 50 = 150 against 130 gives change 20,
    // and 现金收取 is 100 - 20 = 80. Case three: a cheque of 130 with cash unticked.
    const Case cases[] = {
        {"cash 80, voucher 30, card 20 for the 130 after the deposit", pay(true, u"80", u"30", u"0", u"20", u"0", u"8001"),
         u"堂食结账,150,150,80,80,0,30,0,,20,8001,0,20,张三", u"480,160,2026-12-12 00:00:00"},
        {"cash 100 and a credit card 50: change 20", pay(true, u"100", u"0", u"50", u"0", u"0"),
         u"堂食结账,150,150,80,100,20,0,50,6222,0,,0,20,张三", u"500,10,NULL"},
        {"a cheque for all of it", pay(false, u"0", u"0", u"0", u"0", u"130"),
         u"堂食结账,150,150,0,0,0,0,0,,0,,130,20,张三", u"500,10,NULL"},
    };
    for (const Case& c : cases) {
        reset();
        const auto p = fd::checkout::postJointCheckout(v->session(), request(), c.payment);
        ASSERT_TRUE(p.ok()) << c.what << ": " << p.text().toStdString();
        EXPECT_EQ(row(db(), q(u"select * from 消费主表"),
                      {q(u"类型"), q(u"应收"), q(u"实收"), q(u"现金收取"), q(u"收现金"), q(u"找零"), q(u"代金卷收取"),
                       q(u"信用卡收取"), q(u"信用卡号"), q(u"会员卡收取"), q(u"会员卡号"), q(u"支票支付"), q(u"押金"),
                       q(u"会员姓名")}),
                  q(c.header))
            << c.what;
        // Only the first case uses the member card. In the others 8001 keeps its balance, its
        // points and its empty last-use time.
        EXPECT_EQ(card(db(), u"8001"), q(c.card8001)) << c.what;
        // The group is settled as a single checkout settles it.
        EXPECT_EQ(count(db(), q(u"select count(*) from 消费详细 where 流水号='202612120001'")), 2) << c.what;
        EXPECT_EQ(count(db(), q(u"select count(*) from 消费详细 where 手牌号='A2' and 退菜='否'")), 1) << c.what;
        // Both tables are freed: 空闲, 主牌 cleared, deposit zero.
        EXPECT_EQ(count(db(), q(u"select count(*) from 手牌表 where 使用状态='空闲' and 主牌='' and 押金=:z"),
                        {{q(u"z"), Money()}}),
                  2)
            << c.what;
        EXPECT_EQ(count(db(), q(u"select count(*) from 店内消费记录")), 0) << c.what;
    }
}

// Every case must be refused with its own message and leave the five tables exactly as the
// snapshot found them.
TEST_P(JointCheckout, RefusalsWriteNothing)
{
    struct Case {
        const char* what;
        JointPayment payment;
        std::function<void(CheckoutRequest&)> change;
        const char16_t* message;
    };
    const auto none = [](CheckoutRequest&) {};
    // The vouchers' 150 would pay the deposit twice, since only 130 is due. "1101111111" has its
    // third character at 0, taking away right 3 of group 2, the right to settle. An amount due of
    // 140 with 120 to pay is not what the stored group gives (150 and 130), so that case is stale.
    const Case cases[] = {
        {"the deposit would be paid twice", pay(false, u"0", u"150", u"0", u"0", u"0"), none, u"合计金额不正确！！"},
        {"a card share above its balance", pay(true, u"90", u"0", u"0", u"40", u"0", u"8002"), none,
         u"会员卡支付金额大于会员卡余额"},
        {"an unknown card", pay(true, u"110", u"0", u"0", u"20", u"0", u"9999"), none, u"没有这个卡号！！"},
        {"a card share without a card", pay(true, u"110", u"0", u"0", u"20", u"0"), none, u"没有这个卡号！！"},
        {"on credit", pay(true, u"130", u"0", u"0", u"0", u"0"), [](CheckoutRequest& r) { r.credit = true; },
         u"挂单或免单不能联合结帐"},
        {"free", pay(true, u"130", u"0", u"0", u"0", u"0"), [](CheckoutRequest& r) { r.freeBill = true; },
         u"挂单或免单不能联合结帐"},
        {"no right to settle", pay(true, u"130", u"0", u"0", u"0", u"0"),
         [this](CheckoutRequest&) { v->session().op.rights[1] = q(u"1101111111"); }, u"该操作员没有该权限"},
        {"an amount due the group does not give", pay(true, u"120", u"0", u"0", u"0", u"0"),
         [](CheckoutRequest& r) { r.amountDue = m(u"140"), r.netDue = r.payment = m(u"120"); },
         u"该餐台的消费已经变化，请重新结帐"},
    };
    for (const Case& c : cases) {
        // Rights are granted again every pass, because v lives across the cases and the rights
        // case takes one away.
        v->session().op.rights.fill(QString());
        CheckoutRequest r = request();
        // Applies the case's change to a request freshly built from the stored group.
        c.change(r);
        const QStringList before = snapshot();
        const auto p = fd::checkout::postJointCheckout(v->session(), r, c.payment);
        EXPECT_FALSE(p.ok()) << c.what;
        EXPECT_EQ(p.text(), q(c.message)) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what;
    }
}

TEST_P(JointCheckout, NumberedAsTheSingleCheckoutAndPrintedAfterTheCommit)
{
    // Seeds yesterday's bill (running 41) and today's 0004 (running 42). The joint posting must
    // then take today's next daily number and the next running number, as the single checkout
    // does.
    db().exec(q(u"insert into 消费主表 (流水号,总流水号,结帐日期) values ('202612110009',41,:y),('202612120004',42,:t)"),
              {{q(u"y"), QDate(2026, 12, 11)}, {q(u"t"), QDate(2026, 12, 12)}});
    CheckoutRequest r = request();
    r.print = true;
    const auto p = fd::checkout::postJointCheckout(v->session(), r, pay(true, u"100", u"0", u"0", u"30", u"0", u"8001"));
    ASSERT_TRUE(p.ok()) << p.text().toStdString();
    // Today's highest is 0004, so the next daily number is 0005, and the running number goes on
    // from 42 to 43.
    EXPECT_EQ(p->dailyNo, q(u"202612120005"));
    EXPECT_EQ(p->runningNo, 43);
    // One receipt is captured once the joint bill commits. Its text shows the running number, the
    // card share of 30, the 100 received, the 150 due and card 8001.
    ASSERT_EQ(v->capture.documents.size(), 1u);
    const QString text = v->capture.documents[0].rows.join(u'\n');
    for (const char16_t* want : {u"流水号：43", u"卡支付：30", u"收款：100", u"应收：150", u"卡号：8001"})
        EXPECT_TRUE(text.contains(q(want))) << q(want).toStdString() << " in\n" << text.toStdString();
}

// Fails the nth statement of the posting for n = 1, 2, … until the posting runs through without
// reaching that statement. Each cut run must throw "磁盘已满" and leave the tables unchanged, unless
// the cut fell after the commit.
TEST_P(JointCheckout, AFailureAnywhereRollsEverythingBack)
{
    const QStringList before = snapshot();
    bool cut = true;
    int failAt = 1;
    for (; cut; ++failAt) {
        ASSERT_LT(failAt, 60) << "the step never finished";
        fdtest::FailAtStatement failure(db(), failAt);
        // Stays empty when the posting returned normally and holds the DbError's text when the cut
        // made it throw.
        QString failed; // the failure's text; empty when the step finished
        try {
            const auto p = fd::checkout::postJointCheckout(v->session(), request(),
                                                           pay(true, u"110", u"0", u"0", u"20", u"0", u"8001"));
            EXPECT_TRUE(p.ok()) << p.text().toStdString();
        } catch (const fd::DbError& e) {
            failed = e.text;
        }
        // cut() reports whether the failure point was reached. Once it was not, every statement
        // ran and the loop ends.
        cut = failure.cut();
        if (!cut)
            break;
        EXPECT_EQ(failed, q(u"磁盘已满")) << failAt;
        // Nothing written or, cut after the commit's own statement, everything.
        if (snapshot() != before)
            break;
    }
    // More than eight statements were cut one by one. Exactly one bill survives, and the card
    // shows one debit of 20 (500 to 480) and one credit of 150 points (10 to 160).
    EXPECT_GT(failAt, 8);
    EXPECT_EQ(count(db(), q(u"select count(*) from 消费主表")), 1);
    EXPECT_EQ(card(db(), u"8001"), q(u"480,160,2026-12-12 00:00:00"));
}

// Runs every JointCheckout test once on SQLite and once on the server engine.
FD_INSTANTIATE_BOTH_ENGINES(JointCheckout);
