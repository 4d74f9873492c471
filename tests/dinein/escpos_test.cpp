// Kitchen tickets for ESC/POS printers: a printer that is off costs the order
// nothing, and what it missed arrives once, in order, when it answers again.
#include "biz/dinein/ordercommit.h"
#include "biz/printing/retry.h"
#include "biz/printing/unprinted.h"
#include "fakeprinter.h"
#include "print/escpos.h"
#include "support.h"
#include "support/capture.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace octest;
using fd::dinein::CommitMode;
using fd::dinein::orderCommit;
using fdtest::Capture;
using fdtools::FakePrinter;

namespace {

// SQLite venue with the menu, one kitchen copy per dish on 58-wide tickets, and no bill after
// ordering. The 300 ms ESC/POS timeout bounds each attempt at a printer that never answers.
class EscposKitchen : public ::testing::Test {
protected:
    void SetUp() override
    {
        setUpMenu(v.db());
        v.session().sz.kitchenCopies = 1;
        v.session().sz.kitchenTicketWidth = 58;
        v.session().sz.kitchenPrintType = fd::KitchenTicketKind::OnePerDish;
        v.session().sz.kitchenSingleItemLayout = fd::SingleDishLayout::BuiltIn;
        v.session().sz.printBillAfterOrdering = false;
        cap.escpos.timeoutMs = 300;
    }
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Lines still marked new after a commit; 0 shows that the commit turned them old even though
    // printing failed.
    qlonglong newRows() { return v.db().scalar(q(u"select count(*) from 店内消费记录 where 新老='新单'")).toLongLong(); }

    fdtest::Venue v{fd::Engine::SQLite};
    Capture cap{v.session(), {q(u"前台")}};
    QTemporaryDir dir;
};

// The items of the kitchen tickets in the bytes, in the order they printed.
QStringList dishes(const QByteArray& bytes, const QStringList& names)
{
    // readEscpos turns the bytes back into text lines, and a line counts when it starts with a
    // dish name. A ticket printed twice therefore shows up twice, so the list shows both count and
    // order.
    QStringList out;
    for (const QString& line : fd::print::readEscpos(bytes).lines)
        for (const QString& n : names)
            if (line.startsWith(n))
                out << n;
    return out;
}

} // namespace

TEST_F(EscposKitchen, PrinterThatNeverAnswersCostsTheTimeoutAndTheOrderCommits)
{
    FakePrinter off(file("off.bin"), FakePrinter::Mode::Silent);
    // The printer's target is stored as the dish row's printer, so the commit sends the ticket
    // there.
    const std::u16string printer = off.target().toStdU16String();
    addRow(v.db(), {u"水煮鱼", u"1", printer.c_str()});
    const auto r = orderCommit(v.session(), {q(u"A1"), q(u"A1"), CommitMode::CloseWindow, Now});
    ASSERT_TRUE(r.ok()) << r.text().toStdString();
    EXPECT_EQ(r->newRows, 1);
    // The commit wrote one new line, and none is left marked new.
    EXPECT_EQ(newRows(), 0);
    EXPECT_EQ(r->ticketsPrinted, 0);
    EXPECT_EQ(r->ticketsKept, 1);
    ASSERT_EQ(r->messages.size(), 1);
    // The single message names the printer's target and reports that it did not answer.
    EXPECT_TRUE(r->messages[0].contains(q(u"打印机") + off.target() + q(u"没有响应"))) << r->messages[0].toStdString();
    EXPECT_TRUE(cap.documents.empty());
}

TEST_F(EscposKitchen, TicketsKeptWhileThePrinterWasDownArriveOnceEachInOrder)
{
    const char16_t* const dishNames[] = {u"水煮鱼", u"拍黄瓜", u"宫保鸡丁", u"米饭", u"啤酒"};
    QStringList names;
    for (const char16_t* d : dishNames)
        names << q(d);
    int port = 0;
    QString target;
    {
        // The port is kept so that later fake printers can listen where this one did and keep the
        // same target.
        FakePrinter down(file("down.bin"), FakePrinter::Mode::Refuse);
        port = down.port();
        target = down.target();
        const std::u16string t = target.toStdU16String();
        // Two orders, three tickets then two, while the printer refuses.
        for (int i = 0; i < 3; ++i)
            addRow(v.db(), {dishNames[i], u"1", t.c_str()});
        const auto first = orderCommit(v.session(), {q(u"A1"), q(u"A1"), CommitMode::CloseWindow, Now});
        ASSERT_TRUE(first.ok()) << first.text().toStdString();
        EXPECT_EQ(first->ticketsKept, 3);
        ASSERT_EQ(first->messages.size(), 1);
        // Three tickets to one refusing printer still produce a single message.
        EXPECT_EQ(first->messages[0].count(q(u"没有响应")), 1) << "a refusing printer is reported once";
        for (int i = 3; i < 5; ++i)
            addRow(v.db(), {dishNames[i], u"1", t.c_str()});
        // A second order a minute later keeps two more, five in all, all for one printer.
        EXPECT_EQ(orderCommit(v.session(), {q(u"A1"), q(u"A1"), CommitMode::CloseWindow, Now.addSecs(60)})->ticketsKept, 2);
    }
    EXPECT_EQ(newRows(), 0);
    ASSERT_EQ(fd::printing::keptEscposPrinters(v.local()), QStringList{target});

    // check() works off the test's thread; waiting on checked is what tells the test it has
    // finished.
    fd::printing::KeptTicketRetry retry(v.session());
    QSignalSpy checked(&retry, &fd::printing::KeptTicketRetry::checked);
    QSignalSpy printed(&retry, &fd::printing::KeptTicketRetry::printed);

    // Still off: nothing printed, nothing lost.
    {
        FakePrinter stillDown(file("still.bin"), FakePrinter::Mode::Refuse, port);
        // Refusing again at the same port: nothing printed and all five still kept.
        retry.check();
        ASSERT_TRUE(checked.wait(5000));
        EXPECT_TRUE(printed.isEmpty());
        EXPECT_EQ(fd::printing::unprintedTickets(v.local()).size(), 5u);
    }

    FakePrinter back(file("back.bin"), FakePrinter::Mode::Answer, port);
    retry.check();
    ASSERT_TRUE(checked.wait(5000));
    ASSERT_EQ(printed.size(), 1);
    // One printed signal whose first argument is the count, 5.
    EXPECT_EQ(printed[0][0].toInt(), 5);
    EXPECT_TRUE(fd::printing::unprintedTickets(v.local()).empty());

    // Another check finds nothing to do: nothing twice.
    retry.check();
    QDeadlineTimer limit(5000);
    while (dishes(back.received(), names).size() < 5 && !limit.hasExpired())
        QThread::msleep(5);
    EXPECT_EQ(dishes(back.received(), names), names);
    EXPECT_EQ(fd::print::readEscpos(back.received()).cuts, 5);
}

TEST_F(EscposKitchen, AKeptTicketGoesOutBeforeTheNextOneToItsPrinter)
{
    // Every order tries the printer again at once, as it does once the link's
    // quiet time after a failure is over.
    cap.escpos.quiet = std::chrono::milliseconds(0);
    const QStringList names{q(u"水煮鱼"), q(u"米饭"), q(u"啤酒")};
    int port = 0;
    QString target;
    {
        FakePrinter down(file("down.bin"), FakePrinter::Mode::Refuse);
        port = down.port();
        target = down.target();
        const std::u16string t = target.toStdU16String();
        addRow(v.db(), {u"水煮鱼", u"1", t.c_str()});
        EXPECT_EQ(orderCommit(v.session(), {q(u"A1"), q(u"A1"), CommitMode::CloseWindow, Now})->ticketsKept, 1);
        // Still down: the next ticket is kept behind the first, not before it.
        addRow(v.db(), {u"米饭", u"1", t.c_str()});
        EXPECT_EQ(orderCommit(v.session(), {q(u"A1"), q(u"A1"), CommitMode::CloseWindow, Now.addSecs(60)})->ticketsKept, 1);
    }
    ASSERT_EQ(fd::printing::unprintedTickets(v.local()).size(), 2u);
    // Kept tickets are stored in commit order: the first dish, then the second.
    EXPECT_TRUE(fd::printing::unprintedTickets(v.local())[0].document.textRows().join(u'\n').contains(q(u"水煮鱼")));
    EXPECT_TRUE(fd::printing::unprintedTickets(v.local())[1].document.textRows().join(u'\n').contains(q(u"米饭")));

    // Back before the automatic retry got to it: the next order's ticket goes
    // out after the two kept ones, each once.
    FakePrinter back(file("back.bin"), FakePrinter::Mode::Answer, port);
    const std::u16string t = target.toStdU16String();
    addRow(v.db(), {u"啤酒", u"1", t.c_str()});
    const auto r = orderCommit(v.session(), {q(u"A1"), q(u"A1"), CommitMode::CloseWindow, Now.addSecs(120)});
    ASSERT_TRUE(r.ok()) << r.text().toStdString();
    // ticketsPrinted counts only this order's ticket, yet the bytes hold all three dishes in
    // order, so the two kept tickets went out first and the queue is now empty.
    EXPECT_EQ(r->ticketsPrinted, 1);
    EXPECT_EQ(r->ticketsKept, 0);
    EXPECT_TRUE(r->messages.isEmpty()) << r->messages.join(u'\n').toStdString();
    EXPECT_TRUE(fd::printing::unprintedTickets(v.local()).empty());
    QDeadlineTimer limit(5000);
    while (dishes(back.received(), names).size() < 3 && !limit.hasExpired())
        QThread::msleep(5);
    EXPECT_EQ(dishes(back.received(), names), names);
    EXPECT_EQ(fd::print::readEscpos(back.received()).cuts, 3);
}
