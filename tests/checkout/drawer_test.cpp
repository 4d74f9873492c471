// The cash drawer on the ESC/POS receipt printer opens after a bill settled in
// cash is committed; a printer that does not answer never undoes the bill.
#include "biz/checkout/posting.h"
#include "biz/checkout/repayment.h"
#include "credit_support.h"
#include "fakeprinter.h"
#include "print/escpos.h"
#include "support.h"
#include "support/capture.h"
#include "support/drawer.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace posttest;
using fd::checkout::CheckoutRequest;
using fd::checkout::PaymentMode;
using fd::checkout::postCheckout;
using fdtools::FakePrinter;

namespace {

// Pay chooses how a case's bill is settled. Cash uses the cash request as built, Stored replaces
// it with the stored-value request, and Free marks the cash request as a free bill.
enum class Pay { Cash, Stored, Free };

// Counts the rows in 消费主表. Every case starts from a fresh Venue, so a count of 1 means the case's
// one checkout was committed.
qlonglong bills(fd::Db& db) { return db.scalar(q(u"select count(*) from 消费主表")).toLongLong(); }

} // namespace

TEST(CashDrawer, OpensAfterACashBillWhenSwitchedOn)
{
    // One scenario per row. kicks and cuts are how many ESC/POS drawer-kick and cut commands the
    // fake printer must receive. When failed is set, the printing message must name the failure
    // once and the byte checks are skipped.
    struct Case {
        const char* what;
        // The word stored under 结帐后打开钱箱: "是" switches the drawer on and "否" switches it off.
        const char16_t* drawer; // 结帐后打开钱箱
        Pay pay;
        bool receipt;           // "打印" ticked
        FakePrinter::Mode printer;
        int kicks, cuts;
        bool failed;            // the operator is told the printer did not answer
    };
    using M = FakePrinter::Mode;
    // In the last two cases the fake printer refuses or stays silent. The bill is still expected
    // to commit (one row in 消费主表), and the failure shows only in the printing outcome.
    const Case cases[] = {
        {"cash, drawer on", u"是", Pay::Cash, false, M::Answer, 1, 0, false},
        {"cash with the receipt: kick first, then the receipt", u"是", Pay::Cash, true, M::Answer, 1, 1, false},
        {"drawer off", u"否", Pay::Cash, true, M::Answer, 0, 1, false},
        {"paid from the card", u"是", Pay::Stored, false, M::Answer, 0, 0, false},
        {"free bill", u"是", Pay::Free, false, M::Answer, 0, 0, false},
        {"printer refuses", u"是", Pay::Cash, true, M::Refuse, 0, 0, true},
        {"printer never answers", u"是", Pay::Cash, false, M::Silent, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new temporary directory per case gives the fake printer an empty capture file, so
        // bytes from an earlier case cannot be counted again.
        QTemporaryDir dir;
        FakePrinter printer(dir.filePath(QStringLiteral("got.bin")), c.printer);
        fdtest::Venue v(fd::Engine::SQLite);
        // The test expects cap.documents to stay empty in every case, so the receipt must reach
        // the fake ESC/POS target and not the captured "前台" printer.
        fdtest::Capture cap(v.session(), {q(u"前台")});
        // A 300 ms ESC/POS timeout bounds how long the Refuse and Silent cases wait before the
        // failure reaches the printing message.
        cap.escpos.timeoutMs = 300;
        setUpVenue(v.db());
        v.session().sz.receiptPrinter = printer.target();
        // The drawer setting is given here as the word under its name.
        // ReceiptPrinterOfAnotherKindCannotOpenIt sets it through the drawerAfterCheckout flag
        // instead.
        v.session().sz.setWord(u"结帐后打开钱箱", q(c.drawer));
        v.session().sz.receiptWidth = 58;
        v.session().sz.printAfterOpening = fd::PrintOutput::Direct;
        CheckoutRequest r = cashRequest(v.db());
        r.print = c.receipt;
        // storedRequest replaces the whole request, including the print choice made above. Its
        // case asks for no receipt and expects no kick, because the bill is not paid in cash.
        if (c.pay == Pay::Stored) {
            r = storedRequest(v.db());
        } else if (c.pay == Pay::Free) {
            r.freeBill = true;
        }
        // ok() reflects the commit. What happened at the printer comes back separately in
        // p->printing, so a printer failure never turns the posting into a refusal.
        const auto p = postCheckout(v.session(), r);
        ASSERT_TRUE(p.ok()) << p.text().toStdString();
        EXPECT_EQ(bills(v.db()), 1);
        EXPECT_TRUE(cap.documents.empty());

        const QString message = p->printing.message();
        // "没有响应" must appear exactly once when the printer fails and never when it answers. The
        // whole message is streamed so a mismatch shows what was reported.
        EXPECT_EQ(message.count(q(u"没有响应")), c.failed ? 1 : 0) << message.toStdString();
        if (c.failed)
            continue;
        QByteArray got;
        // The bytes may still be arriving after postCheckout returns, so the loop polls the
        // capture file every 5 ms. It waits up to 5 s when commands are expected, and 200 ms when
        // none are, which still gives a stray command time to show up.
        QDeadlineTimer limit(c.kicks + c.cuts > 0 ? 5000 : 200);
        do {
            QThread::msleep(5);
            got = printer.received();
        } while (fd::print::readEscpos(got).cuts + fd::print::readEscpos(got).drawerKicks < c.kicks + c.cuts &&
                 !limit.hasExpired());
        // Parses the last capture once more, so the expectations check exactly the bytes the loop
        // ended on.
        const fd::print::EscposReading read = fd::print::readEscpos(got);
        EXPECT_EQ(read.drawerKicks, c.kicks);
        EXPECT_EQ(read.cuts, c.cuts);
        // When both a kick and a receipt are expected, the kick must be the first bytes sent,
        // ahead of the receipt that ends with its cut.
        if (c.kicks && c.cuts) {
            EXPECT_TRUE(got.startsWith(fd::print::escposDrawerKick()));
        }
    }
}

// "前台" names a printer that is not ESC/POS, so the drawer cannot be kicked. The cash bill still
// commits, and the printing message tells the operator to choose an escpos printer under [收银打印机].
TEST(CashDrawer, ReceiptPrinterOfAnotherKindCannotOpenIt)
{
    fdtest::Venue v(fd::Engine::SQLite);
    fdtest::Capture cap(v.session(), {q(u"前台")});
    setUpVenue(v.db());
    v.session().sz.receiptPrinter = q(u"前台");
    v.session().sz.drawerAfterCheckout = true;
    const auto p = postCheckout(v.session(), cashRequest(v.db()));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p->printing.message(), q(u"钱箱只能由ESC/POS收银打印机打开，请在[收银打印机]中选择escpos打印机"));
}

// Other steps that take cash must open the drawer too: a credit repayment, a split repayment and a
// joint checkout. openings is the number of drawer openings recorded in the step's printing
// outcome.
TEST(CashDrawer, OpensForCreditRepaidInCashAndForAJointCheckout)
{
    enum class Step { RepayCash, RepayCard, RepayFree, SplitWithCash, SplitWithoutCash, JointWithCash };
    struct Case {
        const char* what;
        Step step;
        int openings;
    };
    const Case cases[] = {
        {"credit repaid in cash", Step::RepayCash, 1},
        {"credit repaid from a card", Step::RepayCard, 0},
        {"credit let off as a free bill", Step::RepayFree, 0},
        {"credit repaid partly in cash", Step::SplitWithCash, 1},
        {"credit repaid in vouchers", Step::SplitWithoutCash, 0},
        {"a table settled jointly with cash", Step::JointWithCash, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        // No mode is given, so this fake printer is expected to answer, as the empty message at
        // the end requires.
        FakePrinter printer(dir.filePath(QStringLiteral("got.bin")));
        fdtest::Venue v(fd::Engine::SQLite);
        v.session().sz.receiptPrinter = printer.target();
        v.session().sz.drawerAfterCheckout = true;
        // A1's credit bill of 150 (20 deposit kept), and card 8001 with 500 on it.
        if (c.step != Step::JointWithCash) {
            credittest::addCreditBill(v.db(), q(u"202612100001"), 7, q(u"A1"),
                                      {{u"茶", u"100", u"是"}, {u"啤酒", u"50", u"否"}}, u"20");
            credittest::addCards(v.db());
        }
        // 150 due with the 20 deposit kept leaves 130 to pay. The plain repayment pays it in cash
        // unless the case switches the mode or waives the bill.
        fd::checkout::RepaymentRequest r;
        r.dailyNo = q(u"202612100001");
        r.amountDue = m(u"150");
        r.payment = m(u"130");
        r.now = credittest::Now;
        // The split repayment settles the same bill: same number, same amount due, same time.
        fd::checkout::SplitRepaymentRequest split;
        split.dailyNo = r.dailyNo;
        split.amountDue = r.amountDue;
        split.now = r.now;
        fd::print::Outcome printing;
        switch (c.step) {
        case Step::RepayCash:
        case Step::RepayCard:
        case Step::RepayFree: {
            if (c.step == Step::RepayCard) {
                r.mode = PaymentMode::StoredValue;
                r.cardNo = q(u"8001");
                // Setting cardPays makes card 8001 settle the bill, so no cash is taken and the
                // drawer must stay shut.
                r.terms.cardPays = true;
            }
            if (c.step == Step::RepayFree) {
                r.terms.freeBill = true;
                // A free repayment takes no payment, so payment is reset from 130 to zero money.
                r.payment = fd::Money();
            }
            const auto repaid = fd::checkout::repayCredit(v.session(), r);
            ASSERT_TRUE(repaid.ok()) << repaid.text().toStdString();
            printing = repaid->printing;
            break;
        }
        case Step::SplitWithCash:
        case Step::SplitWithoutCash: {
            // With cash ticked, 100 in cash leaves 130 - 100 = 30 in vouchers. Unticked, cash is
            // zero and all 130 goes to vouchers, which must not open the drawer.
            split.amounts.cashTicked = c.step == Step::SplitWithCash;
            split.amounts.cash = c.step == Step::SplitWithCash ? m(u"100") : fd::Money();
            split.amounts.voucher = m(u"130") - split.amounts.cash;
            const auto repaid = fd::checkout::repayCreditSplit(v.session(), split);
            ASSERT_TRUE(repaid.ok()) << repaid.text().toStdString();
            printing = repaid->printing;
            break;
        }
        case Step::JointWithCash: {
            setUpVenue(v.db());
            const CheckoutRequest request = cashRequest(v.db());
            fd::checkout::JointPayment pay;
            pay.amounts.cashTicked = true;
            // The whole net due goes to cash, so the joint posting must count as a cash bill and
            // open the drawer once.
            pay.amounts.cash = request.netDue;
            const auto posted = fd::checkout::postJointCheckout(v.session(), request, pay);
            ASSERT_TRUE(posted.ok()) << posted.text().toStdString();
            printing = posted->printing;
            break;
        }
        }
        EXPECT_EQ(fdtest::drawerOpenings(printing), c.openings);
        // Every printer here answers, so any message, even one that opens the drawer correctly,
        // fails the case.
        EXPECT_TRUE(printing.message().isEmpty()) << printing.message().toStdString();
    }
}
