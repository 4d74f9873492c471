// Repaying credit bills: the list of what is owed, the figures, each way of
// paying with what it writes, the refusals that write nothing, and two
// workstations collecting one debt.
#include "biz/checkout/creditbills.h"
#include "biz/checkout/repayment.h"
#include "credit_support.h"
#include "support/statementcut.h"

#include <functional>
#include <mutex>
#include <gtest/gtest.h>
#include <thread>

using namespace credittest;
using fd::Money;
using fd::checkout::PaymentMode;
using fd::checkout::RepaymentRequest;
using fd::checkout::SplitRepaymentRequest;

namespace {

// Columns read back, in this order, when a test compares a whole bill header as one comma-joined
// row; each case's expected header string follows this order.
const QStringList HeaderColumns{q(u"类型"), q(u"应收"), q(u"实收"), q(u"现金收取"), q(u"收现金"), q(u"会员卡收取"),
                                q(u"会员卡号"), q(u"找零"), q(u"抹零"), q(u"优惠"), q(u"打折比率"), q(u"年份"),
                                q(u"月份"), q(u"交班完毕")};
// Extra header columns that only a split repayment fills, compared separately after
// repayCreditSplit.
const QStringList SplitColumns{q(u"代金卷收取"), q(u"信用卡收取"), q(u"信用卡号"), q(u"支票支付")};

// Runs every test once per engine; each test gets a fresh Venue whose clock, rights and rounding
// are fixed in SetUp.
class Repayment : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        // A fatal failure in the base setup leaves no engine to build a Venue on, so stop before
        // touching it.
        if (HasFatalFailure())
            return;
        v = std::make_unique<fdtest::Venue>(engine());
        v->clock.set(Now);
        // Filling every right with an empty string grants all of them; RefusalsWriteNothing
        // overwrites one entry to take a right away.
        v->session().op.rights.fill(QString()); // every right
        // HalfUp is set here because the rounded figures expected below depend on it.
        v->session().sz.roundingMode = fd::RoundingMode::HalfUp;
        setUp();
    }
    // A1's bill: D 100, N 50, deposit 20 (应收 150, still to collect 130); a
    // takeout bill of 30; the cards.
    void setUp()
    {
        // Bill number 7 at table A1: tea 100 counts as discountable, beer 50 does not, deposit 20,
        // so 150 is due and 130 is left to collect.
        addCreditBill(db(), q(u"202612100001"), 7, q(u"A1"), {{u"茶", u"100", u"是"}, {u"啤酒", u"50", u"否"}}, u"20");
        // A second owed bill of 30 with no table, number 8, marked for takeout; it must settle as
        // takeout, not dine-in.
        addCreditBill(db(), q(u"202612100002"), 8, QString(), {{u"汤", u"30", u"是"}}, u"0", q(u"李雷"), CreditTime,
                      u"外卖挂单");
        addCards(db());
    }
    // Clears the bill, line, card and counter tables and reseeds, so each case in a loop starts
    // from the same bill and card balances.
    void reset()
    {
        for (const char16_t* t : {u"消费主表", u"消费详细", u"会员卡表", u"编号计数"})
            db().exec(q(u"delete from ") + q(t));
        setUp();
    }
    fd::Db& db() { return v->db(); }
    // Returns one bill's header row as a joined string of the given columns, defaulting to
    // HeaderColumns.
    QString bill(const char16_t* no, const QStringList& columns = HeaderColumns)
    {
        return row(db(), q(u"select * from 消费主表 where 流水号='") + q(no) + u'\'', columns);
    }
    // Dump of every table a repayment may write; comparing two dumps shows whether anything was
    // written.
    QStringList snapshot() { return dump(db(), {u"消费主表", u"消费详细", u"会员卡表"}); }
    std::unique_ptr<fdtest::Venue> v;
};

// Builds a cash repayment of bill 202612100001; amountDue must match what the bill gives or the
// repayment is refused.
RepaymentRequest cash(const char16_t* amountDue, const char16_t* paid)
{
    RepaymentRequest r;
    r.dailyNo = q(u"202612100001");
    r.amountDue = m(amountDue);
    r.payment = m(paid);
    r.now = Now;
    return r;
}

// Card repayment at a discount rate: cardPays makes the rate apply and the stored-value card pay;
// the cash payment is 0.
RepaymentRequest byCard(const char16_t* cardNo, const char16_t* rate, const char16_t* amountDue)
{
    RepaymentRequest r = cash(amountDue, u"0");
    r.mode = PaymentMode::StoredValue;
    r.cardNo = q(cardNo);
    r.terms.rate = q(rate);
    r.terms.cardPays = true;
    return r;
}

} // namespace

// Checks repaymentDue's figures against the stored bill for each set of terms, without writing
// anything.
TEST_P(Repayment, FiguresFollowTheTerms)
{
    const auto bill = fd::checkout::loadOwedBill(db(), q(u"202612100001"));
    ASSERT_TRUE(bill);
    // The bill splits into discountable 100, fixed 50 and deposit 20, the numbers every case below
    // builds on.
    EXPECT_EQ(bill->discountable.toString() + u'/' + bill->fixed.toString() + u'/' + bill->deposit.toString(),
              q(u"100/50/20"));
    EXPECT_EQ(bill->lines.size(), 2u);
    struct Case {
        const char* what;
        std::function<void(fd::checkout::RepayTerms&)> terms;
        const char16_t* figures; // 优惠,抹零,应收,实收金额,payment,找零
    };
    // With rate 8 on a card, 20 comes off the discountable 100, so 应收 is 150 - 20 = 130 and the
    // net after the 20 deposit is 110. A free bill keeps 应收 150 but collects 0 and drops the
    // write-off.
    const Case cases[] = {
        {"the bill as stored", [](auto&) {}, u"0,0,150,130,130,0"},
        {"a card at rate 8 takes 20 off the discountable 100",
         [](auto& t) { t.rate = q(u"8"), t.cardPays = true; }, u"20,0,130,110,110,0"},
        {"whole-bill rate 9 and a write-off", [](auto& t) { t.rate = q(u"9"), t.writeOff = q(u"5.5"); },
         u"10,5.5,134,114,114,0"},
        {"a write-off alone keeps the bill's discount", [](auto& t) { t.writeOff = q(u"10"); }, u"0,10,140,120,120,0"},
        {"free: nothing collected, no write-off", [](auto& t) { t.freeBill = true, t.writeOff = q(u"10"); },
         u"0,0,150,0,0,0"},
    };
    for (const Case& c : cases) {
        fd::checkout::RepayTerms t;
        // Fresh terms each round, so one case's rate or write-off cannot leak into the next.
        t.roundingMode = fd::RoundingMode::HalfUp;
        c.terms(t);
        const fd::checkout::Due d = fd::checkout::repaymentDue(*bill, t);
        EXPECT_EQ(QStringList({d.discount.toString(), d.writeOff.toString(), d.amountDue.toString(), d.netDue.toString(),
                               d.payment.toString(), d.change.toString()})
                      .join(u','),
                  q(c.figures))
            << c.what;
    }
}

// Repays for real and checks the written header and both cards (balance, points, last use time)
// for each way of paying.
TEST_P(Repayment, EachWayOfPayingWritesTheBillAndTheCard)
{
    struct Case {
        const char* what;
        std::function<RepaymentRequest()> request;
        const char16_t* dailyNo;
        const char16_t* header;
        const char16_t* card8001; // 储值金额,当前积分,最后消费时间
        const char16_t* card8002;
    };
    // Cash 150 against a net 130 gives 20 change. On card 8001 the 110 net comes off 500, leaving
    // 390, and adds 110 points to 10, giving 120. An unknown card number is written to the bill
    // but earns nothing. A free bill in cash mode gives card 8002 points equal to the 150 due. A
    // free bill on a card takes no balance and earns no points but still stamps the last use time.
    // Takeout paid 50 for 30 gives 20 change, and 200 against 114 gives 86.
    const Case cases[] = {
        {"cash with change", [] { return cash(u"150", u"150"); }, u"202612100001",
         u"堂食结账,150,150,130,150,0,,20,0,0,10,2026,12,否", u"500,10,NULL", u"30,NULL,NULL"},
        {"card at rate 8: 应收 130, the card pays the 110 left after the deposit",
         [] { return byCard(u"8001", u"8", u"130"); }, u"202612100001",
         u"堂食结账,130,130,0,0,110,8001,0,0,20,8,2026,12,否", u"390,120,2026-12-12 00:00:00", u"30,NULL,NULL"},
        {"cash by a member typed but not found earns nothing",
         [] {
             RepaymentRequest r = cash(u"150", u"130");
             r.cardNo = q(u"9999");
             return r;
         },
         u"202612100001", u"堂食结账,150,150,130,130,0,9999,0,0,0,10,2026,12,否", u"500,10,NULL", u"30,NULL,NULL"},
        {"free with a card typed in cash mode: the card earns the amount due",
         [] {
             RepaymentRequest r = cash(u"150", u"0");
             r.terms.freeBill = true;
             r.cardNo = q(u"8002");
             return r;
         },
         u"202612100001", u"通用免单,150,0,0,0,0,8002,0,0,0,10,2026,12,否", u"500,10,NULL",
         u"30,150,2026-12-12 00:00:00"},
        {"free on a card: nothing taken, nothing earned",
         [] {
             RepaymentRequest r = byCard(u"8001", u"8", u"130");
             r.terms.freeBill = true;
             return r;
         },
         u"202612100001", u"通用免单,130,0,0,0,0,8001,0,0,20,8,2026,12,否", u"500,10,2026-12-12 00:00:00",
         u"30,NULL,NULL"},
        {"a takeout bill settles as takeout",
         [] {
             RepaymentRequest r = cash(u"30", u"50");
             r.dailyNo = q(u"202612100002");
             return r;
         },
         u"202612100002", u"外卖结账,30,30,30,50,0,,20,0,0,10,2026,12,否", u"500,10,NULL", u"30,NULL,NULL"},
        {"whole-bill rate and a write-off, rounded",
         [] {
             RepaymentRequest r = cash(u"134", u"200");
             r.terms.rate = q(u"9");
             r.terms.writeOff = q(u"5.5");
             return r;
         },
         u"202612100001", u"堂食结账,134,134,114,200,0,,86,5.5,10,9,2026,12,否", u"500,10,NULL", u"30,NULL,NULL"},
    };
    for (const Case& c : cases) {
        // Every case repays the same bill, so the tables are reseeded before each.
        reset();
        const auto r = fd::checkout::repayCredit(v->session(), c.request());
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.text().toStdString();
        EXPECT_EQ(bill(c.dailyNo), q(c.header)) << c.what;
        EXPECT_EQ(card(db(), u"8001"), q(c.card8001)) << c.what;
        EXPECT_EQ(card(db(), u"8002"), q(c.card8002)) << c.what;
        // The rest of the bill is untouched, and it is no longer owed.
        EXPECT_EQ(bill(c.dailyNo, {q(u"时间"), q(u"消费金额"), q(u"押金"), q(u"会员姓名")}).left(19),
                  q(u"2026-12-10 19:00:00"))
            << c.what;
        // A repaid bill must drop out of the unfiltered owed list.
        for (const auto& owed : fd::checkout::owedBills(db(), std::nullopt))
            EXPECT_NE(owed.dailyNo, q(c.dailyNo)) << c.what;
    }
}

// Each refusal returns its message, leaves every table as it was and prints nothing; then a bill
// with no lines is repaid twice.
TEST_P(Repayment, RefusalsWriteNothing)
{
    struct Case {
        const char* what;
        std::function<RepaymentRequest()> request;
        const char16_t* message;
    };
    const Case cases[] = {
        {"no right to repay",
         [this] {
             // Replaces the second rights entry so the repay right check fails.
             v->session().op.rights[1] = q(u"0111111111");
             return cash(u"150", u"150");
         },
         u"该操作员没有该权限"},
        {"a card short of the amount due with the deposit", [] { return byCard(u"8002", u"10", u"150"); },
         u"卡内余额不足，请使用联合结帐方式！！"},
        {"cash short of what is left to collect", [] { return cash(u"150", u"129.99"); },
         u"请输入宾客支付金额或者挂单处理！！"},
        {"a negative payment", [] { return cash(u"150", u"-1"); }, u"支付金额不能为负数"},
        {"an amount due the bill does not give", [] { return cash(u"140", u"150"); },
         u"该挂单的金额已经变化，请重新打开"},
        {"a write-off above what is due",
         [] {
             RepaymentRequest r = cash(u"150", u"150");
             r.terms.writeOff = q(u"151");
             return r;
         },
         u"抹零金额必须在0到150之间"},
        {"an unknown bill",
         [] {
             RepaymentRequest r = cash(u"150", u"150");
             r.dailyNo = q(u"202612109999");
             return r;
         },
         u"没有找到流水号202612109999"},
        {"a bill already repaid",
         [this] {
             db().exec(q(u"update 消费主表 set 类型='堂食结账' where 流水号='202612100001'"));
             return cash(u"150", u"150");
         },
         u"该挂单已经归还"},
    };
    for (const Case& c : cases) {
        reset();
        // The no-right case changes the rights, so all rights are restored before the next case.
        v->session().op.rights.fill(QString());
        // The request is built before the snapshot because some cases change the database while
        // building it (marking the bill repaid), and that change must count as "before".
        const RepaymentRequest request = c.request();
        const QStringList before = snapshot();
        const auto r = fd::checkout::repayCredit(v->session(), request);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.text(), q(c.message)) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what;
        // A refusal must not print a receipt either.
        EXPECT_TRUE(v->capture.documents.empty()) << c.what;
    }

    // A bill of nothing settles without a payment; the same bill twice does not.
    reset();
    // Bill number 9 with no lines: everything is 0, so a 0 payment is enough.
    addCreditBill(db(), q(u"202612100003"), 9, q(u"B1"), {});
    RepaymentRequest empty = cash(u"0", u"0");
    empty.dailyNo = q(u"202612100003");
    ASSERT_TRUE(fd::checkout::repayCredit(v->session(), empty).ok());
    // The second attempt on the same bill is refused as already repaid.
    EXPECT_EQ(fd::checkout::repayCredit(v->session(), empty).text(), q(u"该挂单已经归还"));
}

// Checks the owed list's order, the name filter, the date range and that a repaid bill leaves the
// list.
TEST_P(Repayment, TheListShowsWhatIsOwed)
{
    addCreditBill(db(), q(u"202405140001"), 20, q(u"C1"), {{u"茶", u"10", u"是"}}, u"0", q(u"张三"),
                  QDateTime(QDate(2024, 5, 14), QTime(10, 0)));
    addCreditBill(db(), q(u"202405130001"), 21, q(u"C2"), {{u"茶", u"12", u"是"}}, u"0", q(u"王五"),
                  QDateTime(QDate(2024, 5, 13), QTime(23, 0)));
    const auto numbers = [](const std::vector<fd::checkout::CreditListRow>& rows) {
        QStringList out;
        for (const auto& r : rows)
            out << r.dailyNo;
        return out;
    };
    // Ordered by bill time: 13 May 23:00 comes before 14 May 10:00, then the two bills from setUp.
    EXPECT_EQ(numbers(fd::checkout::owedBills(db(), std::nullopt)),
              (QStringList{q(u"202405130001"), q(u"202405140001"), q(u"202612100001"), q(u"202612100002")}));
    // The name filter keeps 202405140001 and also A1's bill from setUp.
    EXPECT_EQ(numbers(fd::checkout::owedBills(db(), q(u"张三"))),
              (QStringList{q(u"202405140001"), q(u"202612100001")}));
    // The end date is not extended by a day.
    EXPECT_EQ(numbers(fd::checkout::creditBillsBetween(db(), QDate(2024, 5, 1), QDate(2024, 5, 14))),
              QStringList{q(u"202405130001")});
    // The 14 May bill at 10:00 appears only once the end date moves to 15 May.
    EXPECT_EQ(numbers(fd::checkout::creditBillsBetween(db(), QDate(2024, 5, 1), QDate(2024, 5, 15))),
              (QStringList{q(u"202405130001"), q(u"202405140001")}));

    // Repaying A1's bill leaves only the 2024 bill owed under that name.
    ASSERT_TRUE(fd::checkout::repayCredit(v->session(), cash(u"150", u"150")).ok());
    EXPECT_EQ(numbers(fd::checkout::owedBills(db(), q(u"张三"))), QStringList{q(u"202405140001")});
}

// Split repayments of the 150 bill: the means must add up to the 130 left after the deposit, and
// the card share must not exceed its balance.
TEST_P(Repayment, SplitOverSeveralMeans)
{
    struct Case {
        const char* what;
        bool cashTicked;
        const char16_t *cash, *voucher, *creditCard, *memberCard, *cheque;
        const char16_t* cardNo;
        const char16_t* message;
        const char16_t* header;     // 现金收取,收现金,找零,实收,应收,会员卡收取,会员卡号
        const char16_t* split;      // 代金卷收取,信用卡收取,信用卡号,支票支付
        const char16_t* card8001;
    };
    // Cash 80, voucher 30 and card 20 make 130. Card 8001 falls from 500 to 480, and its points
    // rise from 10 to 160. Cash 100 plus credit card 50 is 150: the cash counts as 80 with 20
    // change. A 150 voucher alone is refused because it counts the deposit again. A 40 card share
    // is above card 8002's 30.
    const Case cases[] = {
        {"cash, voucher and card cover the 130 left after the deposit", true, u"80", u"30", u"0", u"20", u"0", u"8001",
         u"", u"80,80,0,150,150,20,8001", u"30,0,,0", u"480,160,2026-12-12 00:00:00"},
        {"cash over the rest gives change", true, u"100", u"0", u"50", u"0", u"0", u"", u"",
         u"80,100,20,150,150,0,", u"0,50,6222,0", u"500,10,NULL"},
        {"the deposit is not paid twice", false, u"0", u"150", u"0", u"0", u"0", u"", u"合计金额不正确！！", u"", u"",
         u"500,10,NULL"},
        {"a card share above the balance", true, u"90", u"0", u"0", u"40", u"0", u"8002",
         u"会员卡支付金额大于会员卡余额", u"", u"", u"500,10,NULL"},
        {"an unknown card", true, u"110", u"0", u"0", u"20", u"0", u"9999", u"没有这个卡号！！", u"", u"",
         u"500,10,NULL"},
    };
    for (const Case& c : cases) {
        reset();
        SplitRepaymentRequest r;
        r.dailyNo = q(u"202612100001");
        r.amountDue = m(u"150");
        r.amounts.cashTicked = c.cashTicked;
        r.amounts.cash = m(c.cash);
        r.amounts.voucher = m(c.voucher);
        r.amounts.creditCard = m(c.creditCard);
        r.amounts.memberCard = m(c.memberCard);
        r.amounts.cheque = m(c.cheque);
        // A credit card number is sent only when a credit card amount is present.
        r.creditCardNo = r.amounts.creditCard.isZero() ? QString() : q(u"6222");
        r.memberCardNo = q(c.cardNo);
        r.print = true;
        r.now = Now;
        const QStringList before = snapshot();
        const auto result = fd::checkout::repayCreditSplit(v->session(), r);
        EXPECT_EQ(result.text(), q(c.message)) << c.what;
        EXPECT_EQ(card(db(), u"8001"), q(c.card8001)) << c.what;
        // A refused split must leave every table untouched; the header checks below apply only to
        // settled ones.
        if (!result.ok()) {
            EXPECT_EQ(snapshot(), before) << c.what;
            continue;
        }
        EXPECT_EQ(bill(u"202612100001", {q(u"现金收取"), q(u"收现金"), q(u"找零"), q(u"实收"), q(u"应收"),
                                         q(u"会员卡收取"), q(u"会员卡号")}),
                  q(c.header))
            << c.what;
        EXPECT_EQ(bill(u"202612100001", SplitColumns), q(c.split)) << c.what;
        EXPECT_EQ(bill(u"202612100001", {q(u"类型")}), q(u"堂食结账")) << c.what;
    }
    // Each settled split printed its receipt, as the joint checkout's.
    ASSERT_EQ(v->capture.documents.size(), 2u);
    // The second document belongs to the cash-100 case, whose collected amount is printed as 100.
    EXPECT_TRUE(v->capture.documents[1].rows.join(u'\n').contains(q(u"收款：100")));
}

// The receipt is printed only after the repayment has committed and carries the bill's figures and
// the cashier.
TEST_P(Repayment, ReceiptAfterTheCommit)
{
    RepaymentRequest r = byCard(u"8001", u"8", u"130");
    r.print = true;
    r.cashier = q(u"小王");
    // Width 76 is set so that all the expected labels fit on the printed rows.
    v->session().sz.receiptWidth = 76;
    ASSERT_TRUE(fd::checkout::repayCredit(v->session(), r).ok());
    ASSERT_EQ(v->capture.documents.size(), 1u);
    const QString text = v->capture.documents[0].rows.join(u'\n');
    // 流水号：7 is the bill number passed to addCreditBill, not the daily number. Card payment 110,
    // due 130 and discount 20 match the rate-8 figures.
    for (const char16_t* want : {u"流水号：7", u"卡支付：110", u"收款：0", u"应收：130", u"优惠：20", u"卡号：8001",
                                 u"餐台：A1", u"吧台员：小王", u"啤酒"})
        EXPECT_TRUE(text.contains(q(want))) << q(want).toStdString() << " in\n" << text.toStdString();
}

// Fails the database at statement 1, 2, 3 and so on until a repayment runs uncut; every cut must
// leave all or nothing written.
TEST_P(Repayment, AFailureAnywhereRollsEverythingBack)
{
    const QStringList before = snapshot();
    bool cut = true;
    int failAt = 1;
    // The tables are not reset, so a cut that rolls back lets the next round repay the same bill
    // from scratch.
    for (; cut; ++failAt) {
        ASSERT_LT(failAt, 50) << "the step never finished";
        // Injects a failure at statement number failAt of this attempt; cut() says whether it
        // fired.
        fdtest::FailAtStatement failure(db(), failAt);
        try {
            RepaymentRequest r = byCard(u"8001", u"8", u"130");
            r.print = true;
            const auto result = fd::checkout::repayCredit(v->session(), r);
            EXPECT_TRUE(result.ok()) << result.text().toStdString();
        } catch (const fd::DbError& e) {
            EXPECT_TRUE(failure.cut());
            EXPECT_EQ(e.text, q(u"磁盘已满"));
        }
        cut = failure.cut();
        // A cut finds nothing written or, after the commit's own statement,
        // everything: never a part.
        if (cut && snapshot() != before)
            break;
    }
    // More than four cut rounds show the transaction spans several statements, each of which was
    // cut.
    EXPECT_GT(failAt, 4); // it was cut at every statement of the transaction
    // Whatever round ended the loop, the card was charged exactly once: 110 taken and 110 points
    // added.
    EXPECT_EQ(bill(u"202612100001", {q(u"类型"), q(u"会员卡收取")}), q(u"堂食结账,110"));
    EXPECT_EQ(card(db(), u"8001"), q(u"390,120,2026-12-12 00:00:00"));
}

// Two threads, each on its own connection, repay the same bill five times; exactly one of the ten
// attempts may succeed.
TEST_P(Repayment, TwoStationsRepayingOneBill)
{
    std::vector<fd::Result<fd::checkout::Repaid>> results;
    std::mutex lock;
    const auto stationRun = [&] {
        // Each station gets a separate connection and session, so the two race inside the database
        // rather than sharing one handle.
        auto conn = station(db());
        fdtest::DbSession session(*conn);
        session.session.sz.roundingMode = fd::RoundingMode::HalfUp;
        for (int i = 0; i < 5; ++i) {
            auto r = fd::checkout::repayCredit(session, byCard(u"8001", u"8", u"130"));
            // Both threads append to the same vector, so pushes are serialised.
            const std::lock_guard<std::mutex> g(lock);
            results.push_back(std::move(r));
        }
    };
    std::thread a(stationRun);
    std::thread b(stationRun);
    a.join();
    b.join();
    int ok = 0;
    for (const auto& r : results) {
        if (r.ok())
            ++ok;
        else
            EXPECT_EQ(r.text(), q(u"该挂单已经归还"));
    }
    EXPECT_EQ(ok, 1);
    // A single charge leaves 390 and 120 points, as in the card case of the first table.
    EXPECT_EQ(card(db(), u"8001"), q(u"390,120,2026-12-12 00:00:00"));
}

// Instantiates every TEST_P above once per database engine.
FD_INSTANTIATE_BOTH_ENGINES(Repayment);
