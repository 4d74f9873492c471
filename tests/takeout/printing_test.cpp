// A takeout order on paper, on the kitchen screens and in the cash drawer: a
// ticket whose printer is missing is kept and printed again from "未打印单据",
// "打印" prints whatever the receipt width, the order's dishes reach their
// stations' screens, and cash taken for takeout opens the drawer.
#include "biz/kitchen/tickets.h"
#include "biz/printing/unprinted.h"
#include "biz/takeout/payment.h"
#include "fakeprinter.h"
#include "forms/common/ui.h"
#include "forms/print/tfweidayin.h"
#include "forms/takeout/txiaoshou.h"
#include "print/templateedit.h"
#include "support.h"
#include "support/drawer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace totest;
using fd::takeout::NewOrder;

namespace {

// Each test gets a fresh SQLite venue with the small menu. Tests read what it recorded through
// v.messages and v.capture.documents, and clear both before counting again.
class TakeoutPaper : public ::testing::Test {
protected:
    // The menu rows must exist before a window is built, because the ticket window lists them as
    // "name-price" captions.
    void SetUp() override { setUpMenu(v.db()); }
    // A ticket for 13800001111 with one 水煮鱼, typed into the window.
    void fill(fd::Txiaoshou& w)
    {
        w.show();
        // The caption must match exactly once. An ASSERT here returns from fill only, not from the
        // test, so the caller goes on with the failure already recorded.
        const auto found = w.ListView1->findItems(q(u"水煮鱼-48元"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        w.ListView1->setCurrentItem(found.front());
        // Adds the selected dish to the ticket's lines, as a double-click on the list would.
        w.addCurrentItem();
        // A phone number is required: saving without one is refused with "客户电话不能空！！".
        w.Edit1->setText(q(u"13800001111"));
        w.Edit2->setText(q(u"张三"));
    }

    fdtest::Venue v{fd::Engine::SQLite};
};

} // namespace

TEST_F(TakeoutPaper, SlipsForMissingPrintersAreKeptAndPrintedAgain)
{
    // The venue's own slips: customer to 前台, finance to the default, kitchen to 后厨;
    // only the default printer and 厨房 are installed.
    for (const char16_t* base : {u"外卖客户小票", u"外卖财务小票", u"外卖后厨小票"})
        ASSERT_TRUE(fd::print::saveTemplateText(v.session().folder, q(base), fd::print::sampleTemplateText(q(base))).ok());
    // sz is a reference into the session, so these changes reach the window constructed below.
    fd::SzSettings& sz = v.session().sz;
    // Custom mode prints the templates saved above as separate slips, each routed to its own
    // printer setting.
    sz.takeoutPrintMode = fd::PrintLayout::Custom;
    sz.takeoutCustomerPrinter = q(u"前台");
    sz.takeoutKitchenPrinter = q(u"后厨");
    // Direct output makes the save print at once instead of previewing, so the missing printers
    // are met during BitBtn1Click.
    sz.printAfterOpening = fd::PrintOutput::Direct;

    fd::Txiaoshou w(v.session());
    fill(w);
    w.BitBtn1Click(); // saved, then printed as [开单后打印] says
    const QString orderNo = w.savedOrderNo();
    ASSERT_FALSE(orderNo.isEmpty());
    // One message for the print, naming both printers and where their slips are.
    EXPECT_EQ(v.messages, (QStringList{q(u"info:订单录入完毕！！"),
                                       q(u"info:") + fd::print::missingPrinterMessage(q(u"前台、后厨")) + u'\n' +
                                           q(fd::printing::KeptMessage)}));
    ASSERT_EQ(v.capture.documents.size(), 3u); // on the default printer meanwhile

    // Only the slips whose printer was missing are kept. The finance slip reached an installed
    // printer and is not among them.
    const auto kept = fd::printing::unprintedTickets(v.local());
    ASSERT_EQ(kept.size(), 2u);
    QStringList seen;
    // The kept slips come back customer first, then kitchen, so kept[1] below is the kitchen slip.
    for (const auto& t : kept)
        seen << t.printer + u'|' + t.kind + u'|' + t.jobName + u'|' + t.tableNo;
    EXPECT_EQ(seen, (QStringList{q(u"前台|外卖|外卖客户小票|") + orderNo, q(u"后厨|外卖|外卖后厨小票|") + orderNo}));
    // The kept document's rows are saved so the reprint can be compared with them row for row.
    const QStringList kitchenRows = kept[1].document.textRows();
    EXPECT_TRUE(kitchenRows.join(u'\n').contains(q(u"水煮鱼")));

    // The kitchen slip again, from the list, on the kitchen's printer.
    v.messages.clear();
    // Both lists are cleared so that only the reprint is counted and no earlier message is
    // mistaken for one it raised.
    v.capture.documents.clear();
    fd::TFweidayin list(&v.local(), &v.capture, v.session().folder);
    fd::ui::belongsTo(&list, v.session());
    auto* grid = list.findChild<QTableWidget*>(QStringLiteral("ListView1"));
    auto* printers = list.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    ASSERT_TRUE(grid && printers);
    // Row 1 is the kitchen slip, in the same order as kept.
    grid->selectRow(1);
    // 厨房 is installed, so the reprint succeeds and raises no message.
    printers->setCurrentText(q(u"厨房"));
    list.Button1Click();
    ASSERT_EQ(v.capture.documents.size(), 1u);
    EXPECT_EQ(v.capture.documents[0].printer, q(u"厨房"));
    EXPECT_EQ(v.capture.documents[0].rows, kitchenRows);
    EXPECT_TRUE(v.messages.isEmpty());
    // A ticket that printed leaves the list, and only the customer slip's id remains.
    EXPECT_EQ(list.listedIds(), (QList<qlonglong>{kept[0].id}));
}

TEST_F(TakeoutPaper, WithNoPrinterAtAllTheTicketIsKept)
{
    v.session().sz.receiptWidth = 58;
    v.session().sz.printAfterOpening = fd::PrintOutput::Direct;
    // With no printers at all, even the default printer is missing, so nothing reaches the
    // capture.
    v.capture.printers.clear();
    fd::Txiaoshou w(v.session());
    fill(w);
    // BitBtn2 is the print button. It runs on a ticket typed in but not saved by BitBtn1.
    w.BitBtn2->click();
    ASSERT_EQ(v.messages.size(), 1);
    // One message names the missing printer and ends with the kept notice. It is checked by
    // content because the whole text is not fixed here.
    EXPECT_TRUE(v.messages[0].contains(q(fd::print::NoPrinterMessage))) << v.messages[0].toStdString();
    EXPECT_TRUE(v.messages[0].endsWith(q(fd::printing::KeptMessage)));
    const auto kept = fd::printing::unprintedTickets(v.local());
    ASSERT_EQ(kept.size(), 1u);
    // The print mode is not set in this test, and what is kept is the single 外卖小票 job rather than
    // separate slips.
    EXPECT_EQ(kept[0].jobName, q(u"外卖小票"));
    EXPECT_TRUE(kept[0].document.textRows().join(u'\n').contains(q(u"水煮鱼")));
}

TEST_F(TakeoutPaper, PrintButtonPrintsAtEveryWidth)
{
    // Each case gives the 打印幅面 value, the 开单后打印 value and whether the printed document is expected
    // as a preview.
    struct Case {
        const char16_t* width;
        const char16_t* after; // [开单后打印]
        bool preview;
    };
    const Case cases[] = {
        {u"120", u"打印预览", true},  // a new venue's switches
        {u"100", u"不打印", false},   // asked for by hand: printed directly
        {u"58", u"直接打印", false},
    };
    // Each case builds a new window after the settings change and clears the capture, so exactly
    // one document is counted per width.
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.width).toStdString());
        v.session().sz.setWord(u"打印幅面", q(c.width));
        v.session().sz.setWord(u"开单后打印", q(c.after));
        v.capture.documents.clear();
        fd::Txiaoshou w(v.session());
        fill(w);
        w.BitBtn2->click();
        ASSERT_EQ(v.capture.documents.size(), 1u);
        EXPECT_EQ(v.capture.documents[0].jobName, q(u"外卖小票"));
        // Only 打印预览 yields a preview. 不打印 still prints, because the print button was pressed by
        // hand.
        EXPECT_EQ(v.capture.documents[0].preview, c.preview);
        EXPECT_TRUE(v.capture.documents[0].rows.join(u'\n').contains(q(u"水煮鱼")));
        EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'\n').toStdString();
    }
    // All three widths printed, so nothing was kept.
    EXPECT_TRUE(fd::printing::unprintedTickets(v.local()).empty());
}

TEST_F(TakeoutPaper, TheDishListIsWholeAgainAfterAnAdd)
{
    fd::Txiaoshou w(v.session());
    w.show();
    // The full count is taken before filtering, so the list after the add can be compared with it.
    const int whole = w.ListView1->count();
    // Edit4 filters the dish list. Among the menu's names only 水煮鱼 contains 水, hence one row.
    w.Edit4->setText(q(u"水"));
    ASSERT_EQ(w.ListView1->count(), 1);
    w.ListView1->setCurrentRow(0);
    w.addCurrentItem();
    ASSERT_EQ(w.lines().size(), 1u);
    // Adding a dish empties the filter text, and the list is whole again.
    EXPECT_TRUE(w.Edit4->text().isEmpty());
    EXPECT_EQ(w.ListView1->count(), whole);
}

namespace {

// Runs on each engine. On top of the small menu it maps dish categories to kitchen stations.
class TakeoutScreens : public MenuVenue {
protected:
    void SetUp() override
    {
        MenuVenue::SetUp();
        // If the base SetUp failed fatally, v may never have been created, and the insert would
        // dereference it.
        if (HasFatalFailure())
            return;
        // 热菜 is cooked in the kitchen, 酒水 poured at the bar, 主食 needs no ticket.
        v->db().exec(q(u"insert into 美容类别 (类别, 后厨打印机) values ('热菜', '厨房'), ('酒水', '吧台'), ('主食', '')"));
    }
};

// Renders each ticket as station|table|type|dishes, each dish as item×quantity taste, so a
// station's tickets compare as one list. A dish with no taste keeps the trailing space, as in
// "啤酒×2 ".
QStringList cards(const std::vector<fd::kitchen::Ticket>& tickets)
{
    QStringList out;
    for (const auto& t : tickets) {
        QStringList dishes;
        for (const auto& d : t.dishes)
            dishes << d.item + u'×' + d.quantity.toString() + u' ' + d.taste;
        out << t.station + u'|' + t.table + u'|' + t.type + u'|' + dishes.join(u',');
    }
    return out;
}

} // namespace

TEST_P(TakeoutScreens, ANewOrderReachesTheStationsOfItsDishes)
{
    // Without a phone, newOrder fails. The check that follows proves a refused order sends nothing
    // to any station.
    NewOrder refused = threeLines();
    refused.customer.phone.clear();
    EXPECT_FALSE(fd::takeout::newOrder(v->session(), refused).ok());
    EXPECT_TRUE(fd::kitchen::allOpenTickets(v->db()).empty());

    // threeLines holds 啤酒 (酒水, 吧台), 水煮鱼 (热菜, 厨房) and 米饭 (主食, no station), so exactly two tickets
    // are expected.
    const auto saved = fd::takeout::newOrder(v->session(), threeLines());
    ASSERT_TRUE(saved.ok()) << saved.text().toStdString();
    const QString no = saved->orderNo;
    EXPECT_EQ(cards(fd::kitchen::openTickets(v->db(), q(u"厨房"))),
              QStringList{q(u"厨房|") + no + q(u"|外卖|水煮鱼×1 微辣")});
    EXPECT_EQ(cards(fd::kitchen::openTickets(v->db(), q(u"吧台"))), QStringList{q(u"吧台|") + no + q(u"|外卖|啤酒×2 ")});
    EXPECT_EQ(fd::kitchen::allOpenTickets(v->db()).size(), 2u);
}

// Instantiates TakeoutScreens once per database engine.
FD_INSTANTIATE_BOTH_ENGINES(TakeoutScreens);

TEST(TakeoutDrawer, OpensForEveryCashTakingWhenSwitchedOn)
{
    enum class Step { PaidAtOnce, Unpaid, PayCash, PayVoucher, SignFor, Batch };
    struct Case {
        const char* what;
        Step step;
        const char16_t* drawer; // 结帐后打开钱箱
        int openings;
    };
    const Case cases[] = {
        {"saved with 直接收现金", Step::PaidAtOnce, u"是", 1},
        {"saved unpaid", Step::Unpaid, u"是", 0},
        {"collected in cash", Step::PayCash, u"是", 1},
        {"collected in vouchers", Step::PayVoucher, u"是", 0},
        {"signed for", Step::SignFor, u"是", 0},
        {"collected in a batch", Step::Batch, u"是", 1},
        {"collected in cash, drawer off", Step::PayCash, u"否", 0},
    };
    // Each case builds its own temporary directory, fake printer and venue, so drawer openings
    // never carry over between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        fdtools::FakePrinter printer(dir.filePath(QStringLiteral("got.bin")));
        fdtest::Venue v(fd::Engine::SQLite);
        setUpMenu(v.db());
        // Receipts, and with them any drawer opening, go to the fake printer's file.
        v.session().sz.receiptPrinter = printer.target();
        v.session().sz.setWord(u"结帐后打开钱箱", q(c.drawer));

        NewOrder o = threeLines();
        // Only the PaidAtOnce case saves the order as paid in cash. Every other case saves it
        // unpaid.
        o.paidInCash = c.step == Step::PaidAtOnce;
        const auto saved = fd::takeout::newOrder(v.session(), o);
        ASSERT_TRUE(saved.ok());
        // The save's printing outcome is the base. Payments are merged into it, so the count
        // covers both saving and collecting.
        fd::print::Outcome printing = saved->printing;
        fd::takeout::Payment p;
        p.orderNo = saved->orderNo;
        switch (c.step) {
        case Step::PaidAtOnce:
        case Step::Unpaid:
            break;
        case Step::PayCash:
        case Step::PayVoucher:
        case Step::SignFor: {
            (c.step == Step::PayCash ? p.cash : p.voucher) = saved->due;
            if (c.step == Step::SignFor)
                p.mode = fd::takeout::PaymentMode::SignedFor;
            const auto paid = fd::takeout::payOrder(v.session(), p);
            ASSERT_TRUE(paid.ok()) << paid.text().toStdString();
            printing.merge(*paid);
            break;
        }
        case Step::Batch: {
            const auto second = fd::takeout::newOrder(v.session(), threeLines());
            ASSERT_TRUE(second.ok());
            // Two unpaid orders collected in one batch are expected to open the drawer once, not
            // once per order.
            const auto paid = fd::takeout::batchPay(v.session(), {saved->orderNo, second->orderNo});
            EXPECT_EQ(paid.collected, 2);
            printing.merge(paid.printing);
            break;
        }
        }
        EXPECT_EQ(fdtest::drawerOpenings(printing), c.openings);
        // An empty message shows the fake printer accepted every job.
        EXPECT_TRUE(printing.message().isEmpty()) << printing.message().toStdString();
    }
}

TEST_F(TakeoutPaper, TheTicketWindowOpensWhollyOnTheScreen)
{
    // A main window narrower and shorter than the ticket, at the screen's corner.
    QWidget main;
    // Positions are checked against the screen area left free, not against the full screen.
    const QRect free = main.screen()->availableGeometry();
    main.setGeometry(free.left(), free.top(), 1024, 600);
    main.show();
    // The fitting is applied before the ticket window is built with main as its parent.
    fd::ui::fitDialogsTo(&main);
    fd::Txiaoshou w(v.session(), &main);
    // The window's minimum size must fit within the limits, or it could not fit on the screen at
    // all.
    const QSize least = w.minimumSizeHint();
    EXPECT_LE(least.width(), fd::ui::MaxWindowWidth);
    EXPECT_LE(least.height(), fd::ui::MaxWindowHeight);
    w.show();
    EXPECT_GE(w.x(), free.left());
    EXPECT_GE(w.y(), free.top());
    // The right edge is checked only when the window is no wider than the free area.
    if (w.width() <= free.width()) {
        EXPECT_LE(w.x() + w.width(), free.right() + 1);
    }
}
