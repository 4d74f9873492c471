// The "未打印单据" window over the kept kitchen tickets: listed, printed again on
// the chosen printer, saved as PDF, deleted.
#include "biz/printing/retry.h"
#include "biz/printing/unprinted.h"
#include "data/schema.h"
#include "forms/common/ui.h"
#include "forms/print/tfweidayin.h"
#include "print/pdfcheck.h"
#include "support/console.h"
#include "support/testdb.h"
#include "fakeprinter.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace fd::print;
using fd::printing::UnprintedTicket;

namespace {

// Tests the kitchen-ticket list window and the functions under it. Tickets stored by keepUnprinted
// in a SQLite local store are listed oldest first. From the list they can be printed again on a
// chosen printer through a Capture sink, saved as PDF, or deleted after a confirmation. A ticket
// whose stored content cannot be read is listed but refused. The fixture routes every message box
// through one Notices object, which records the text and returns confirmAnswer. The last test
// opens the list from the console and checks that a background retry which prints the kept ticket
// empties the list.
QString q(const char16_t* s) { return QString::fromUtf16(s); }

class UnprintedWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Creates the local store's tables, including 未打印单据, before any ticket is kept.
        fd::ensureSchema(local.db(), fd::Store::Local);
        // Records every box's text in shown and answers with confirmAnswer, so a test can read
        // what was said and decide each confirmation.
        notices->answer = [this](fd::MessageKind, const QString&, const QString& text) {
            shown << text;
            return confirmAnswer;
        };
    }

    // Stores a two-row 76 × 30 mm kitchen ticket for the table, on the given printer, at the given
    // time on one fixed day, and returns the new id.
    qlonglong keep(const char16_t* table, const char16_t* printer, QTime at)
    {
        Document doc;
        doc.page = {76, 30, 2, 2, 2, 2};
        doc.add(Row::line(q(u"餐台：") + q(table)));
        doc.add(Row::columns({{q(u"1"), 1.5}, {q(u"水煮鱼"), 5}, {q(u"微辣"), 3}}));
        return fd::printing::keepUnprinted(
            local.db(), UnprintedTicket{0, q(printer), q(u"点菜"), q(u"点菜餐台:") + q(table), QDateTime(QDate(2026, 12, 31), at),
                                        q(table), q(u"没有找到打印机"), doc});
    }

    fdtest::TestDb local{fd::Engine::SQLite};
    fdtest::TempHome home;
    // The list's boxes: each test tags its window with them.
    std::shared_ptr<fd::Notices> notices = std::make_shared<fd::Notices>();
    QStringList shown;
    bool confirmAnswer = true;
};

} // namespace

TEST_F(UnprintedWindow, ListsReprintsSavesAndDeletes)
{
    // Stored out of time order, so the list's order shows it sorts by time rather than by
    // insertion.
    const qlonglong later = keep(u"A2", u"冷菜间", QTime(23, 59, 50));
    const qlonglong first = keep(u"A1", u"厨房", QTime(23, 59, 0));
    const qlonglong third = keep(u"A3", u"厨房", QTime(23, 59, 55));
    // Only 前台 and 厨房 are installed, which gives the two entries in the printer box; 冷菜间 is not one
    // of them.
    Capture cap({q(u"前台"), q(u"厨房")});
    fd::TFweidayin w(&local.db(), &cap, home.folder());
    fd::ui::belongsTo(&w, notices);
    EXPECT_EQ(w.windowTitle(), q(u"未打印单据"));
    EXPECT_EQ(w.listedIds(), (QList<qlonglong>{first, later, third})); // oldest first
    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("ListView1"));
    auto* printers = w.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    ASSERT_TRUE(grid && printers);
    EXPECT_EQ(grid->item(0, 1)->text(), q(u"A1"));
    EXPECT_EQ(grid->item(0, 3)->text(), q(u"厨房"));
    EXPECT_EQ(printers->count(), 2);

    // The first one again on the kitchen's printer: printed as kept, then gone.
    grid->selectRow(0);
    printers->setCurrentText(q(u"厨房"));
    w.Button1Click();
    ASSERT_EQ(cap.documents.size(), 1u);
    EXPECT_EQ(cap.documents[0].printer, q(u"厨房"));
    EXPECT_EQ(cap.documents[0].rows, (QStringList{q(u"餐台：A1"), q(u"1\t水煮鱼\t微辣")}));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(w.listedIds(), (QList<qlonglong>{later, third}));
    EXPECT_EQ(printers->currentText(), q(u"厨房")); // the choice stays for the next one

    // A printer that jams: said once, and the ticket stays.
    cap.failing = {q(u"厨房")};
    grid->selectRow(0);
    w.Button1Click();
    EXPECT_EQ(shown, QStringList{q(u"打印失败：厨房（打印机出错，没有打印）")});
    EXPECT_EQ(w.listedIds(), (QList<qlonglong>{later, third}));

    // As PDF.
    grid->selectRow(0);
    const QString file = home.file(q(u"A2.pdf"));
    // A PDF save also takes the ticket off the list, as a successful print does.
    w.saveAsPdf(file);
    EXPECT_EQ(fdtest::expectPdf(file, 76, 30), 1);
    EXPECT_EQ(w.listedIds(), QList<qlonglong>{third});

    // Deleting asks first.
    confirmAnswer = false;
    grid->selectRow(0);
    w.Button3Click();
    EXPECT_EQ(w.listedIds(), QList<qlonglong>{third});
    confirmAnswer = true;
    w.Button3Click();
    EXPECT_TRUE(w.listedIds().isEmpty());
    EXPECT_TRUE(fd::printing::unprintedTickets(local.db()).empty());

    // Nothing selected: said, nothing printed.
    shown.clear();
    w.Button1Click();
    EXPECT_EQ(shown, QStringList{q(u"请选择要打印的单据")});
    EXPECT_EQ(cap.documents.size(), 1u);
}

TEST_F(UnprintedWindow, DamagedContentIsListedButNotPrinted)
{
    // Inserts a row directly, with content that does not parse, instead of going through
    // keepUnprinted.
    local.db().exec(q(u"insert into 未打印单据 (打印机,类型,单据名称,时间,手牌号,原因,内容) "
                      u"values ('厨房','点菜','x',:时间,'A1','没有找到打印机','{坏')"),
                    {{q(u"时间"), QDateTime(QDate(2026, 12, 31), QTime(12, 0))}});
    const auto kept = fd::printing::unprintedTickets(local.db());
    ASSERT_EQ(kept.size(), 1u);
    // When such a row is read back, its reason comes out as 内容已损坏 in place of the stored one.
    EXPECT_EQ(kept[0].reason, q(u"内容已损坏"));
    Capture cap({q(u"厨房")});
    // The reprint is refused, nothing reaches the sink, and the row stays in the store.
    const auto r = fd::printing::reprintUnprinted(local.db(), cap, kept[0].id, q(u"厨房"));
    EXPECT_EQ(r.text(), q(u"该单据内容已损坏，不能打印"));
    EXPECT_TRUE(cap.documents.empty());
    EXPECT_EQ(fd::printing::unprintedTickets(local.db()).size(), 1u);
}

TEST(UnprintedList, RefreshesWhenTheRetryPrintsAKeptTicket)
{
    fdtest::Venue v(fd::Engine::SQLite);
    QTemporaryDir dir;
    fdtools::FakePrinter printer(dir.filePath(QStringLiteral("got.bin")));
    Document doc;
    doc.page = {58, 30, 2, 2, 2, 2};
    doc.add(Row::line(q(u"水煮鱼")));
    fd::printing::keepUnprinted(v.local(), UnprintedTicket{0, printer.target(), q(u"点菜"), q(u"点菜餐台:A1"),
                                                           v.clock.now(), q(u"A1"), q(u"没有响应"), doc});
    fd::printing::KeptTicketRetry retry(v.session());
    v.session().printing.retry = &retry;
    fdtest::Console console(v);

    QList<qlonglong> before, after;
    // The console shows the list modally, so the checks run from a zero-delay timer inside that
    // modal loop. The timer then closes the window so that N65Click returns.
    QTimer::singleShot(0, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        if (auto* list = qobject_cast<fd::TFweidayin*>(shown)) {
            before = list->listedIds();
            // Forces a retry pass; the list must empty within five seconds once the kept ticket
            // prints on the fake printer.
            retry.check();
            (void)QTest::qWaitFor([&] { return list->listedIds().isEmpty(); }, 5000);
            after = list->listedIds();
        }
        if (shown)
            shown->close();
    });
    console.main.N65Click();
    EXPECT_EQ(before.size(), 1);
    EXPECT_TRUE(after.isEmpty());
    EXPECT_TRUE(fd::printing::unprintedTickets(v.local()).empty());
}
