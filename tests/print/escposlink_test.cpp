// ESC/POS printers reached over the network and through a device file: what
// arrives, and what a printer that is off, refusing or unplugged costs.
#include "fakeprinter.h"
#include "print/escpos.h"
#include "print/kitchen.h"
#include "print/printer.h"
#include "print/receipt.h"
#include "support/printers.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fd::print;
using fdtest::q;
using fdtools::FakePrinter;
using fd::Money;

namespace {

// What a fake printer got once `bytes` have arrived (bounded wait: the fake
// writes its file on its own thread).
QByteArray arrived(const FakePrinter& p, qsizetype bytes)
{
    // On time-out the data received so far is returned, which may be short or empty, so a transfer
    // that stalls makes the caller's comparison fail rather than hanging the test.
    QDeadlineTimer limit(5000);
    while (p.received().size() < bytes && !limit.hasExpired())
        QThread::msleep(5);
    return p.received();
}

// The rows as a person reads them: cells apart by one blank, rules as "---",
// blank rows left out. The capture sink's rows and the printed lines compare
// this way.
QStringList readable(const QStringList& rows, bool printed)
{
    QStringList out;
    // Capture rows keep cells apart with tabs. For example "凉拌黄瓜\t2\t" splits without the empty
    // trailing cell and becomes "凉拌黄瓜 2", which is how the same row reads once printed.
    for (const QString& r : rows) {
        QString t;
        // A printed row made only of dashes is a rule. The empty check is needed because "" has
        // zero dashes and size zero, so without it every blank printed line would turn into "---".
        if (printed && !r.isEmpty() && r.count(u'-') == r.size())
            t = QStringLiteral("---");
        else if (printed)
            t = r.simplified();
        else
            t = r.split(u'\t', Qt::SkipEmptyParts).join(u' ').simplified();
        // Rows empty after simplifying are dropped on both sides. That way blank lines and gap
        // rows do not decide the comparison.
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

class EscposLinkTest : public ::testing::Test {
protected:
    // Names resolve inside the temporary directory, which QTemporaryDir removes with everything in
    // it when the fixture is destroyed.
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
    Capture capture;
};

// The caller passes a fake printer's escpos target as the printer name, so printKitchenTicket
// sends the ticket over ESC/POS instead of to an installed printer.
KitchenTicket kitchenTicket(const QString& printer)
{
    KitchenTicket t;
    t.table = q(u"8");
    t.type = q(u"点菜");
    t.printer = printer;
    t.rows = {{q(u"水煮鱼"), Money::parse(u"1.5"), q(u"微辣")}, {q(u"凉拌黄瓜"), Money::fromInt(2), QString()}};
    t.printedAt = QDateTime(QDate(2024, 5, 1), QTime(18, 5, 9));
    return t;
}

// The figures agree with each other: two lines of quantity 1 at 28 and 2 give a total and amount
// due of 30, and 50 paid gives 20 change.
Receipt receipt()
{
    Receipt r;
    const std::pair<const char16_t*, int> items[] = {{u"红烧鱼", 28}, {u"米饭", 2}};
    for (const auto& [item, price] : items)
        r.lines.push_back({q(item), Money::fromInt(1), Money::fromInt(price), Money::fromInt(price), QString()});
    r.table = q(u"8");
    r.cashier = q(u"张三");
    r.total = r.due = Money::fromInt(30);
    r.cashPaid = Money::fromInt(50);
    r.change = Money::fromInt(20);
    r.invoice = q(u"30");
    r.runningNo = q(u"1024");
    r.dailyNo = q(u"202405010003");
    r.printedAt = QDateTime(QDate(2024, 5, 1), QTime(12, 30, 5));
    return r;
}

} // namespace

TEST(EscposTargets, Names)
{
    using K = EscposTarget::Kind;
    struct Case {
        const char16_t* name;
        bool valid;
        K kind;
        const char16_t* hostOrDevice;
        int port;
    };
    // The cases cover these rules. A network port defaults to 9100. The scheme matches in any
    // letter case. Surrounding blanks, a trailing slash and IPv6 brackets are dropped. ".." in a
    // device path is resolved. An empty host, port 0, a port above 65535, a blank in the host, or
    // a device path not starting with "/" is rejected.
    const Case cases[] = {
        {u"escpos://192.168.1.50", true, K::Network, u"192.168.1.50", 9100},
        {u"escpos://kitchen-1.local:9101", true, K::Network, u"kitchen-1.local", 9101},
        {u" escpos://[::1]:9100/ ", true, K::Network, u"::1", 9100},
        {u"ESCPOS://10.0.0.9", true, K::Network, u"10.0.0.9", 9100},
        {u"escpos:/dev/usb/lp0", true, K::Device, u"/dev/usb/lp0", 0},
        {u"escpos:/dev/usb/../usb/lp1", true, K::Device, u"/dev/usb/lp1", 0},
        {u"escpos://", false, K::Network, u"", 0},
        {u"escpos://host:0", false, K::Network, u"", 0},
        {u"escpos://host:70000", false, K::Network, u"", 0},
        {u"escpos://a b", false, K::Network, u"", 0},
        {u"escpos:lp0", false, K::Network, u"", 0},
    };
    for (const Case& c : cases) {
        const QString name = q(c.name);
        const auto t = EscposTarget::parse(name);
        // isEscposName is expected to be true even for malformed names. A bad ESC/POS name is
        // therefore still judged by parse and checkEscposName, and those two must agree.
        EXPECT_TRUE(isEscposName(name));
        // ASSERT rather than EXPECT, so a mismatch ends the test before t is dereferenced below.
        ASSERT_EQ(t.has_value(), c.valid) << name.toStdString();
        EXPECT_EQ(checkEscposName(name).ok(), c.valid) << name.toStdString();
        if (!t)
            continue;
        EXPECT_EQ(t->kind, c.kind);
        // Network targets are checked by host and device targets by path. Only network targets
        // carry a port, which is why the device cases list 0.
        EXPECT_EQ(c.kind == K::Network ? t->host : t->device, q(c.hostOrDevice));
        if (c.kind == K::Network) {
            EXPECT_EQ(t->port, c.port);
        }
    }
    // A spooler printer's name is no ESC/POS target and nothing is wrong with it.
    EXPECT_FALSE(isEscposName(q(u"kitchen_hot")));
    EXPECT_TRUE(checkEscposName(q(u"kitchen_hot")).ok());
    // The error text names the rejected name and both accepted forms. The failing-job test expects
    // this same text as a job's reason.
    EXPECT_EQ(checkEscposName(q(u"escpos:lp0")).text(),
              q(u"打印机“escpos:lp0”写法不对：网络打印机写 escpos://地址[:端口]，USB打印机写 escpos:/dev/usb/lp0"));
}

TEST_F(EscposLinkTest, KitchenTicketAndReceiptPrintTheRowsTheCaptureShows)
{
    FakePrinter fake(file("got.bin"));
    PrintSettings settings;
    settings.kitchenTicketWidth = q(u"58");
    settings.kitchenCopies = q(u"2");
    const KitchenTicket ticket = kitchenTicket(fake.target());
    Document kitchen;
    // The laid-out ticket comes back through the last argument, so the expected bytes can be
    // rendered here and compared with what reached the fake.
    const Outcome sent = printKitchenTicket(ticket, settings, capture, &kitchen);
    ASSERT_EQ(sent.jobs.size(), 1u);
    EXPECT_EQ(sent.jobs[0].result, Result::Printed);
    EXPECT_EQ(sent.jobs[0].printedOn, fake.target());
    EXPECT_TRUE(capture.documents.empty()) << "an ESC/POS job never falls back to the default printer";

    fd::print::Setup setup;
    setup.venue = {q(u"好再来饭店"), q(u"010-12345678"), q(u"北京路8号"), q(u"谢谢光临"), 0};
    const Document bill = *receiptDocument(receipt(), q(u"58"), setup);
    // The bill is rendered with default options; the assertion below requires print() to send
    // exactly these bytes for it.
    const QByteArray billBytes = renderEscpos(bill);
    EXPECT_EQ(print(capture, bill, {fake.target(), true, q(u"结帐单")}).result, Result::Printed);

    // The options start with 2, matching kitchenCopies = 2. The reading below must therefore show
    // the kitchen rows twice.
    const QByteArray kitchenBytes = renderEscpos(kitchen, {2, true, false});
    // Both jobs went to one fake, so the wait covers their combined size. Order matters: the
    // kitchen ticket's bytes come first, then the bill's.
    const QByteArray got = arrived(fake, kitchenBytes.size() + billBytes.size());
    ASSERT_EQ(got, kitchenBytes + billBytes);

    // The same documents through the capture sink.
    print(capture, kitchen, {QString(), false, q(u"k")});
    print(capture, bill, {QString(), false, q(u"b")});
    ASSERT_EQ(capture.documents.size(), 2u);
    const QStringList kitchenRows = readable(capture.documents[0].rows, false);
    const QStringList billRows = readable(capture.documents[1].rows, false);
    const EscposReading r = readEscpos(got);
    // Two kitchen copies and then the bill. If the kitchen ticket read as 5 rows and the bill as
    // 12, the printed reading would hold 5 + 5 + 12 = 22 lines.
    EXPECT_EQ(readable(r.lines, true), kitchenRows + kitchenRows + billRows);
    // One cut after each kitchen copy and one after the bill gives 2 + 1 = 3. No job opens the
    // cash drawer.
    EXPECT_EQ(r.cuts, 3);
    EXPECT_EQ(r.drawerKicks, 0);
}

TEST_F(EscposLinkTest, PrinterInTroubleIsAFailedJobNamedInTheSystemsWords)
{
    Document doc;
    doc.add(Row::line(q(u"测试")));
    // A 300 ms time-out bounds how long each trouble mode can hold a job.
    capture.escpos.timeoutMs = 300;
    for (const auto mode : {FakePrinter::Mode::Refuse, FakePrinter::Mode::Silent}) {
        FakePrinter fake(file("trouble.bin"), mode);
        // Clears any no-answer record for this target, so each mode is actually tried instead of
        // failing from what an earlier pass remembered.
        capture.escpos.forget(fake.target());
        const JobOutcome o = print(capture, doc, {fake.target(), true, q(u"点菜")});
        EXPECT_EQ(o.result, Result::Failed);
        EXPECT_TRUE(o.printedOn.isEmpty());
        // Both modes give the same reason naming the target. No fallback happens, so printedOn
        // stays empty and the capture sink records nothing.
        EXPECT_EQ(o.reason, q(u"打印机") + fake.target() + q(u"没有响应"));
        EXPECT_TRUE(capture.documents.empty());
    }
    // A malformed name is said as such, and never reaches a printer.
    const JobOutcome bad = print(capture, doc, {q(u"escpos://"), true, q(u"点菜")});
    EXPECT_EQ(bad.result, Result::Failed);
    EXPECT_EQ(bad.reason, checkEscposName(q(u"escpos://")).text());
    EXPECT_TRUE(capture.documents.empty());
}

TEST_F(EscposLinkTest, PrinterThatDidNotAnswerIsNotWaitedForAgainUntilAskedFor)
{
    Document doc;
    doc.add(Row::line(q(u"A")));
    // The port is kept so the answering fake below can listen on it. Both fakes then share one
    // target string.
    int port = 0;
    QString target;
    {
        // The block ends the refusing fake, freeing its port, before the answering one is started.
        FakePrinter refusing(file("r.bin"), FakePrinter::Mode::Refuse);
        port = refusing.port();
        target = refusing.target();
        // A non-empty return is the failure message, and this failure makes the link count the
        // target as down.
        EXPECT_FALSE(capture.escpos.send(target, renderEscpos(doc)).isEmpty());
    }
    FakePrinter back(file("back.bin"), FakePrinter::Mode::Answer, port);
    // Still counted as down: failed at once, nothing sent.
    EXPECT_EQ(capture.escpos.send(target, renderEscpos(doc)), escposNoAnswerMessage(target));
    EXPECT_TRUE(back.received().isEmpty());
    // Only forget lets the target be tried again. The send then returns an empty string for
    // success, and the full bytes arrive.
    capture.escpos.forget(target);
    EXPECT_EQ(capture.escpos.send(target, renderEscpos(doc)), QString());
    EXPECT_EQ(arrived(back, renderEscpos(doc).size()), renderEscpos(doc));
}

TEST_F(EscposLinkTest, SlowPrinterWithinTheTimeoutGetsEverything)
{
    FakePrinter slow(file("slow.bin"), FakePrinter::Mode::Slow, 0, 50);
    Document doc;
    // Forty long lines give a job of many bytes for the slow fake to take in. Every byte must
    // arrive, and sendEscpos must return an empty string for success.
    for (int i = 0; i < 40; ++i)
        doc.add(Row::line(q(u"第%1行，很长的一行文字").arg(i)));
    const QByteArray bytes = renderEscpos(doc);
    EXPECT_EQ(sendEscpos(slow.target(), bytes), QString());
    EXPECT_EQ(arrived(slow, bytes.size()), bytes);
}

TEST_F(EscposLinkTest, DeviceFiles)
{
    Document doc;
    // The row carries its own newline, and the bytes are compared raw below, so any line-ending
    // translation on the way would show.
    doc.add(Row::line(q(u"一号桌\n")));
    const QByteArray bytes = renderEscpos(doc);

    // A file standing for the device: the job is appended, never created.
    const QString path = file("lp0");
    // The file is created first. The two sends must append to it and leave bytes + bytes, not
    // replace the content.
    QFile(path).open(QIODevice::WriteOnly);
    EXPECT_EQ(sendEscpos(q(u"escpos:") + path, bytes), QString());
    EXPECT_EQ(sendEscpos(q(u"escpos:") + path, bytes), QString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes + bytes);
    const QString gone = file("lp9");
    // For a missing device the send fails with the same no-answer text as a network printer. The
    // check after it requires that no file was created.
    EXPECT_EQ(sendEscpos(q(u"escpos:") + gone, bytes), q(u"打印机escpos:") + gone + q(u"没有响应"));
    EXPECT_FALSE(QFile::exists(gone));

    // A serial line (a pseudo terminal): the bytes pass untranslated.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const QString slave = QString::fromLocal8Bit(ptsname(master));
    EXPECT_EQ(sendEscpos(q(u"escpos:") + slave, bytes, 1000), QString());
    QByteArray got;
    char buf[4096];
    // Reads the master until all the bytes are in. A poll that waits 2 s with no data, an error,
    // or end of file stops the loop, and the equality check then reports the shortfall.
    while (got.size() < bytes.size()) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0)
            break;
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, n);
    }
    ::close(master);
    // Equality means the terminal passed every byte unchanged; for example, the newline in the row
    // was not turned into CR LF.
    EXPECT_EQ(got, bytes);

    // A device nobody reads: a pipe without a reader does not open, a full one
    // is not waited for past the time-out.
    const QString fifo = file("fifo");
    // mkfifo with mode 0600 creates a named pipe that has no reader yet.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // With no reader, the send is expected to come back with a message within the 300 ms time-out.
    EXPECT_FALSE(sendEscpos(q(u"escpos:") + fifo, bytes, 300).isEmpty());
    // A non-blocking reader lets the pipe be opened for writing but never drains it.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // 1 << 20 bytes is 1 MiB. That is more than the undrained pipe takes, so the send must give up
    // after 300 ms with a message.
    EXPECT_FALSE(sendEscpos(q(u"escpos:") + fifo, QByteArray(1 << 20, 'x'), 300).isEmpty());
    ::close(reader);
}

TEST(EscposChoices, InstalledThenUsbThenNamesInUse)
{
    Capture printers({q(u"前台"), q(u"kitchen_hot")});
    printers.usbPrinters = {q(u"escpos:/dev/usb/lp0")};
    // The expected order is installed printers as listed, then detected USB devices, then names in
    // use not yet shown. The empty name and repeats of names already listed are dropped.
    EXPECT_EQ(printerChoices(printers, {q(u"escpos://10.0.0.9"), QString(), q(u"前台"), q(u"escpos:/dev/usb/lp0")}),
              QStringList({q(u"前台"), q(u"kitchen_hot"), q(u"escpos:/dev/usb/lp0"), q(u"escpos://10.0.0.9")}));

    QTemporaryDir dev;
    // Files are created out of order. The result is expected sorted (lp0 before lp1) with the
    // escpos: prefix, and the entry "other" is left out.
    for (const char* f : {"lp1", "lp0", "other"})
        QFile(dev.filePath(QString::fromLatin1(f))).open(QIODevice::WriteOnly);
    EXPECT_EQ(escposDevices(dev.path()),
              QStringList({q(u"escpos:") + dev.filePath(q(u"lp0")), q(u"escpos:") + dev.filePath(q(u"lp1"))}));
}
