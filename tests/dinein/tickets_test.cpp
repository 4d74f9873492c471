// Kitchen tickets, the new-items bill and the hurry ticket of an order commit.
#include "biz/dinein/ordercommit.h"
#include "biz/printing/unprinted.h"
#include "print/kitchen.h"
#include "print/printer.h"
#include "print/receipt.h"
#include "support.h"
#include "support/capture.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace octest;
using fd::dinein::CommitMode;
using fd::dinein::orderCommit;
using fdtest::Capture;

namespace {

struct Doc {
    QString printer;
    QString job;
    QStringList rows;
};

// Checks the captured documents against the expected ones in order. The count must match first:
// the ASSERT ends the test on a mismatch, so each index read below is in range. SCOPED_TRACE tags
// every later failure with the document's index.
void expectDocs(const Capture& cap, const std::vector<Doc>& want)
{
    ASSERT_EQ(cap.documents.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cap.documents[i].printer, want[i].printer);
        EXPECT_EQ(cap.documents[i].jobName, want[i].job);
        // An empty expected row list skips the row check, so a case can pin only the printer and
        // job name of tickets whose layout another case already covers.
        if (!want[i].rows.isEmpty()) {
            EXPECT_EQ(cap.documents[i].rows, want[i].rows);
        }
    }
}

// Counts rows whose 新老 is still '新单'. The tests use it to see whether a commit cleared the new
// flag, including on rows whose ticket was kept rather than printed.
qlonglong newCount(fd::Db& db)
{
    return db.scalar(q(u"select count(*) from 店内消费记录 where 新老='新单'")).toLongLong();
}

// Each test gets a fresh SQLite venue with the three categories and tables A1 and A2 from
// setUpMenu. Kitchen copies are set to one and the bill after ordering is turned off, so only
// kitchen tickets are captured unless a test changes these.
class Tickets : public ::testing::Test {
protected:
    void SetUp() override
    {
        setUpMenu(v.db());
        v.session().sz.kitchenCopies = 1;
        v.session().sz.printBillAfterOrdering = false;
    }
    // A member initialiser, so the venue exists before SetUp runs and SetUp can fill its database.
    fdtest::Venue v{fd::Engine::SQLite};
};

} // namespace

// Four new rows, three of them on two kitchen printers, one without a printer.
TEST_F(Tickets, ByTicketTypeLayoutAndWidth)
{
    // One settings combination: the ticket-type word, the width word, the documents it should
    // print, and the messages the commit should return.
    struct Case {
        const char16_t* type;
        const char16_t* width;
        std::vector<Doc> docs;
        QStringList messages;
    };
    // Expected job names follow the form "点菜餐台:<table>,菜品:<item>,份：<quantity>", with the quantity
    // exactly as written on the row.
    const QString fish = q(u"点菜餐台:A1,菜品:水煮鱼,份：1");
    const QString cucumber = q(u"点菜餐台:A1,菜品:拍黄瓜,份：1");
    const QString chicken = q(u"点菜餐台:A1,菜品:宫保鸡丁,份：2");
    // One-per-dish gives one document per row that has a printer, in row order: fish, cucumber,
    // chicken. Many-per-ticket groups the rows by printer, giving two documents, each named after
    // the first row on its printer. The cola row has no printer and prints in no case. The 76
    // layout puts the header on one tab-separated line; the 58 layout splits it over three lines
    // and puts the name before the quantity.
    const Case cases[] = {
        {u"一菜一单", u"76",
         {{q(u"厨房"), fish, {q(u"餐台：A1\t点菜\t18:30:05"), q(u"1\t水煮鱼\t微辣")}},
          {q(u"冷菜间"), cucumber, {q(u"餐台：A1\t点菜\t18:30:05"), q(u"1\t拍黄瓜\t")}},
          {q(u"厨房"), chicken, {q(u"餐台：A1\t点菜\t18:30:05"), q(u"2\t宫保鸡丁\t")}}}},
        {u"一菜一单", u"58",
         {{q(u"厨房"), fish,
           {q(u"餐台：A1"), q(u"类型：点菜\t18:30:05"), q(u"项目名称\t数量\t口味"), q(u"水煮鱼\t1\t微辣")}},
          {q(u"冷菜间"), cucumber, {}},
          {q(u"厨房"), chicken, {}}}},
        {u"多菜一单", u"76",
         {{q(u"厨房"), fish, {q(u"餐台：A1\t点菜\t18:30:05"), q(u"1\t水煮鱼\t微辣"), q(u"2\t宫保鸡丁\t")}},
          {q(u"冷菜间"), cucumber, {q(u"餐台：A1\t点菜\t18:30:05"), q(u"1\t拍黄瓜\t")}}}},
        {u"多菜一单", u"58",
         {{q(u"厨房"), fish,
           {q(u"餐台：A1"), q(u"类型：点菜\t18:30:05"), q(u"项目名称\t数量\t口味"), q(u"水煮鱼\t1\t微辣"),
            q(u"宫保鸡丁\t2\t")}},
          {q(u"冷菜间"), cucumber, {}}}},
        // A width without a built-in layout prints on the nearest one and says so once.
        {u"一菜一单", u"80",
         {{q(u"厨房"), fish, {q(u"餐台：A1\t点菜\t18:30:05"), q(u"1\t水煮鱼\t微辣")}},
          {q(u"冷菜间"), cucumber, {}},
          {q(u"厨房"), chicken, {}}},
         {q(u"[后厨打印幅面]“80”没有对应的打印格式，已按76毫米格式打印")}},
        // A word that is no number reads as the default width.
        {u"多菜一单", u"x",
         {{q(u"厨房"), fish, {q(u"餐台：A1\t点菜\t18:30:05"), q(u"1\t水煮鱼\t微辣"), q(u"2\t宫保鸡丁\t")}},
          {q(u"冷菜间"), cucumber, {}}},
         {}},
    };
    // Each case deletes every row and adds the same four, so only the case's settings decide the
    // outcome.
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(q(c.type) + u' ' + q(c.width)).toStdString());
        v.db().exec(q(u"delete from 店内消费记录"));
        addRow(v.db(), {u"水煮鱼", u"1", u"厨房", u"微辣"});
        addRow(v.db(), {u"可乐", u"2", u""});
        addRow(v.db(), {u"拍黄瓜", u"1", u"冷菜间"});
        addRow(v.db(), {u"宫保鸡丁", u"2", u"厨房"});
        // The type and width are set as words, the way they are stored. Setting
        // kitchenSingleItemLayout to BuiltIn keeps one-per-dish on the built-in ticket instead of
        // a custom template.
        v.session().sz.setWord(u"后厨打印类型", q(c.type));
        v.session().sz.kitchenSingleItemLayout = fd::SingleDishLayout::BuiltIn;
        v.session().sz.setWord(u"后厨打印幅面", q(c.width));
        // Only these three printer names count as installed for this capture, so each row's
        // printer resolves.
        Capture cap(v.session(), {q(u"前台"), q(u"厨房"), q(u"冷菜间")});
        const auto r = orderCommit(stepSession(v), {q(u"A1"), q(u"A1"), CommitMode::CloseWindow, Now});
        ASSERT_TRUE(r.ok()) << r.text().toStdString();
        expectDocs(cap, c.docs);
        for (const auto& d : cap.documents)
            EXPECT_FALSE(d.preview);
        // newRows counts all four new rows, the printerless cola row included, although only the
        // tickets are counted in ticketsPrinted.
        EXPECT_EQ(r->newRows, 4);
        EXPECT_EQ(r->ticketsPrinted, int(c.docs.size()));
        EXPECT_EQ(r->messages, c.messages);
        EXPECT_EQ(r->ticketsKept, 0);
        // The commit clears the new flag on every row. The unpaid total that follows is (1 + 2 + 1
        // + 2) × 10 = 60, because addRow writes each amount as quantity × 10.
        EXPECT_EQ(newCount(v.db()), 0);
        // Status bar: every open table's amount.
        EXPECT_EQ(r->unpaidTotal, fd::Money::fromInt(60));

        // Nothing new: a second close prints nothing.
        const auto again = orderCommit(stepSession(v), {q(u"A1"), q(u"A1"), CommitMode::CloseWindow, Now});
        // The same capture is still attached. With no row left new, the document count must stay
        // where the first commit left it.
        ASSERT_TRUE(again.ok()) << again.text().toStdString();
        EXPECT_EQ(again->newRows, 0);
        EXPECT_EQ(cap.documents.size(), c.docs.size());
    }
}

TEST_F(Tickets, ReturnsMissingPrinterCopiesAndOtherTables)
{
    // Here the type and width are set through the enum fields rather than through words.
    v.session().sz.kitchenPrintType = fd::KitchenTicketKind::ManyPerTicket;
    v.session().sz.kitchenTicketWidth = 76;
    // With two copies, every captured document must carry copies == 2 (checked below).
    v.session().sz.kitchenCopies = 2;
    // An old row is not sent to the kitchen again and does not count toward newRows.
    addRow(v.db(), {u"水煮鱼", u"2", u"厨房", u"", false, u"老单"});
    // A return row: negative quantity, 退菜 set, and its own taste. It prints on its own 退菜 ticket
    // even though it shares the 厨房 printer with the new chicken row.
    addRow(v.db(), {u"水煮鱼", u"-1", u"厨房", u"太辣", true});
    addRow(v.db(), {u"宫保鸡丁", u"1", u"厨房"});
    // 后厨2 is not in the capture's printer list. Its ticket goes to the default printer 前台 and is
    // also kept, which produces the single combined message checked below.
    addRow(v.db(), {u"拍黄瓜", u"1", u"后厨2"});
    addRow(v.db(), {u"拍黄瓜", u"3", u"冷菜间"}, u"A2"); // another table's order waits for its own commit

    // Only 前台 and 厨房 are installed for this commit.
    Capture cap(v.session(), {q(u"前台"), q(u"厨房")});
    const auto r = orderCommit(stepSession(v), {q(u"A1"), q(u"A1"), CommitMode::CloseWindow, Now});
    ASSERT_TRUE(r.ok()) << r.text().toStdString();
    // The return and the new order on one printer go out as two tickets, each of its type.
    expectDocs(cap, {{q(u"厨房"), q(u"点菜餐台:A1,菜品:水煮鱼,份：-1"), {q(u"餐台：A1\t退菜\t18:30:05"), q(u"-1\t水煮鱼\t太辣")}},
                     {q(u"厨房"), q(u"点菜餐台:A1,菜品:宫保鸡丁,份：1"), {q(u"餐台：A1\t点菜\t18:30:05"), q(u"1\t宫保鸡丁\t")}},
                     {q(u"前台"), q(u"点菜餐台:A1,菜品:拍黄瓜,份：1"), {}}});
    for (const auto& d : cap.documents)
        EXPECT_EQ(d.copies, 2);
    // One message for the order, naming the printer; its ticket is kept for the kitchen.
    EXPECT_EQ(r->messages, QStringList{q(u"该打印机后厨2没有找到，请检查是否有该打印机，现在以默认打印机打印\n") +
                                      q(fd::printing::KeptMessage)});
    // The ticket that fell back to 前台 still counts as printed (3), and it is the one kept (1).
    // newRows is 3: the return, the chicken and the cucumber. The old fish row and A2's row are
    // left out.
    EXPECT_EQ(r->ticketsPrinted, 3);
    EXPECT_EQ(r->ticketsKept, 1);
    EXPECT_EQ(r->newRows, 3);
    // The one row still new matches A2's uncommitted cucumber row.
    EXPECT_EQ(newCount(v.db()), 1);

    // One dish per ticket: the return row's own type.
    v.session().sz.kitchenPrintType = fd::KitchenTicketKind::OnePerDish;
    // A fresh return row under one-per-dish with ToCheckout. Only this row is new, so exactly one
    // 退菜 ticket with an empty taste is expected.
    addRow(v.db(), {u"水煮鱼", u"-1", u"厨房", u"", true});
    Capture one(v.session(), {q(u"厨房")});
    ASSERT_TRUE(orderCommit(stepSession(v), {q(u"A1"), q(u"A1"), CommitMode::ToCheckout, Now}).ok());
    expectDocs(one, {{q(u"厨房"), q(u"点菜餐台:A1,菜品:水煮鱼,份：-1"), {q(u"餐台：A1\t退菜\t18:30:05"), q(u"-1\t水煮鱼\t")}}});

    // No printer on the machine: the printing layer says so; the rows are committed.
    addRow(v.db(), {u"宫保鸡丁", u"1", u"厨房"});
    // An empty printer list means no printer is installed at all for this commit.
    Capture none(v.session(), QStringList{});
    const auto r2 = orderCommit(stepSession(v), {q(u"A1"), q(u"A1"), CommitMode::CloseWindow, Now});
    ASSERT_TRUE(r2.ok()) << r2.text().toStdString();
    EXPECT_TRUE(none.documents.empty());
    EXPECT_EQ(r2->ticketsPrinted, 0);
    // The commit still succeeds. Nothing is printed, the 厨房 ticket is kept, and A2's row remains
    // the only new one.
    EXPECT_EQ(r2->messages, QStringList{q(u"没有找到打印机，没有打印：厨房\n") + q(fd::printing::KeptMessage)});
    EXPECT_EQ(r2->ticketsKept, 1);
    EXPECT_EQ(newCount(v.db()), 1);
}

TEST_F(Tickets, CustomOneDishLayouts)
{
    v.session().sz.kitchenPrintType = fd::KitchenTicketKind::OnePerDish;
    v.session().sz.kitchenTicketWidth = 76;
    // The custom one-dish template body: a 58×40 page, then placeholders for type, table, order
    // time, dish, portions, taste, and two totals.
    const QString body = q(u"@page width=58 height=40\n[类型] [餐台号] [订餐时间]\n[菜品] x [份数] [口味]\n"
                           u"[该账单该菜品总数]/[该账单所有菜品总数]\n");
    // Both templates are written in GBK into the venue's home. The 76 file opens with "# 76",
    // which yields no row in the expected output. The 58 file opens with "{bold} 58", which yields
    // a row "58".
    fdtest::writeGbkFile(v.home().file(q(fd::print::SingleDishTemplate) + q(fd::print::TemplateExtension)),
                         q(u"# 76\n") + body);
    fdtest::writeGbkFile(v.home().file(q(fd::print::SingleDishTemplate58) + q(fd::print::TemplateExtension)),
                         q(u"{bold} 58\n") + body);
    // The order time printed is the row's time (18:00:00), not the commit time. 3.5 is this bill's
    // fish total, 3 + 1.5 − 1. 4.5 is the total of all dishes, 3 + 1 + 1.5 − 1.
    const QStringList rows = {q(u"点菜 A1 2026-12-12 18:00:00"), q(u"水煮鱼 x 1.5 微辣"), q(u"3.5/4.5")};
    // The return row prints type 退菜, quantity −1 and an empty taste, with the same bill totals as
    // the new row.
    const QStringList returned = {q(u"退菜 A1 2026-12-12 18:00:00"), q(u"水煮鱼 x -1 "), q(u"3.5/4.5")};

    struct Case {
        const char16_t* layout;
        CommitMode mode;
        std::vector<Doc> docs;
    };
    // 自定义 and 自定义58 choose the custom template files, which become the job names. Other words, and
    // every ToCheckout commit, fall back to the built-in ticket named in the usual job-name form.
    const Case cases[] = {
        {u"自定义", CommitMode::CloseWindow,
         {{q(u"厨房"), q(fd::print::SingleDishTemplate), rows},
          {q(u"厨房"), q(fd::print::SingleDishTemplate), returned}}},
        {u"自定义58", CommitMode::CloseWindow,
         {{q(u"厨房"), q(fd::print::SingleDishTemplate58), QStringList{q(u"58")} + rows},
          {q(u"厨房"), q(fd::print::SingleDishTemplate58), QStringList{q(u"58")} + returned}}},
        // A word the switch does not take reads as "默认": the built-in ticket.
        {u"其他", CommitMode::CloseWindow,
         {{q(u"厨房"), q(u"点菜餐台:A1,菜品:水煮鱼,份：1.5"), {}}, {q(u"厨房"), q(u"点菜餐台:A1,菜品:水煮鱼,份：-1"), {}}}},
        // The way to checkout prints the built-in ticket whatever the layout switch says.
        {u"自定义", CommitMode::ToCheckout,
         {{q(u"厨房"), q(u"点菜餐台:A1,菜品:水煮鱼,份：1.5"), {}}, {q(u"厨房"), q(u"点菜餐台:A1,菜品:水煮鱼,份：-1"), {}}}},
    };
    // Each case rebuilds two old rows and two new ones (fish 1.5 and a fish return), so every case
    // prints exactly two tickets.
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.layout).toStdString());
        // The custom layout is chosen by setting the word before the rows are added and the commit
        // runs.
        v.session().sz.setWord(u"后厨一菜一单打印类型", q(c.layout));
        v.db().exec(q(u"delete from 店内消费记录"));
        addRow(v.db(), {u"水煮鱼", u"3", u"厨房", u"", false, u"老单"});
        addRow(v.db(), {u"宫保鸡丁", u"1", u"厨房", u"", false, u"老单"});
        addRow(v.db(), {u"水煮鱼", u"1.5", u"厨房", u"微辣"});
        addRow(v.db(), {u"水煮鱼", u"-1", u"厨房", u"", true});
        Capture cap(v.session(), {q(u"厨房")});
        const auto r = orderCommit(stepSession(v), {q(u"A1"), q(u"A1"), c.mode, Now});
        ASSERT_TRUE(r.ok()) << r.text().toStdString();
        expectDocs(cap, c.docs);
        EXPECT_EQ(r->ticketsPrinted, 2);
        EXPECT_TRUE(r->messages.isEmpty());
    }

    // No printer installed: each custom ticket is skipped with its message.
    v.session().sz.kitchenSingleItemLayout = fd::SingleDishLayout::Custom;
    addRow(v.db(), {u"水煮鱼", u"1", u"厨房"});
    addRow(v.db(), {u"宫保鸡丁", u"1", u"厨房"});
    // With no printer installed, both custom tickets are skipped. One message joins the no-printer
    // line, the missing-printer line and the kept message.
    Capture none(v.session(), QStringList{});
    const auto r = orderCommit(stepSession(v), {q(u"A1"), q(u"A1"), CommitMode::CloseWindow, Now});
    ASSERT_TRUE(r.ok()) << r.text().toStdString();
    EXPECT_TRUE(none.documents.empty());
    EXPECT_EQ(r->messages, QStringList{q(u"该电脑未连接打印机，不能进行后厨一菜一单打印\n没有找到打印机，没有打印：厨房\n") +
                                      q(fd::printing::KeptMessage)});
    // Both tickets are kept, yet newCount is 0: the rows are committed even though their tickets
    // were not printed.
    EXPECT_EQ(r->ticketsKept, 2);
    EXPECT_EQ(newCount(v.db()), 0);
}

TEST_F(Tickets, NewItemsBill)
{
    // These settings make a new-items bill possible: a built-in 58 mm receipt, one copy, preview
    // after opening, and the venue name that heads the bill as "好运楼帐单".
    v.session().sz.kitchenPrintType = fd::KitchenTicketKind::ManyPerTicket;
    v.session().sz.kitchenTicketWidth = 76;
    v.session().sz.dineInPrintMode = fd::PrintLayout::BuiltIn;
    v.session().sz.receiptWidth = 58;
    v.session().sz.receiptCopies = 1;
    v.session().sz.printAfterOpening = fd::PrintOutput::Preview;
    v.session().venueInfo.name = q(u"好运楼");
    addRow(v.db(), {u"宫保鸡丁", u"9", u"厨房", u"", false, u"老单"});

    struct Case {
        const char16_t* setting;
        CommitMode mode;
        bool bill;
    };
    // A bill is expected only for 打印 together with CloseWindow. ToCheckout prints none even when
    // the setting is on.
    const Case cases[] = {
        {u"打印", CommitMode::CloseWindow, true},
        {u"不打印", CommitMode::CloseWindow, false},
        {u"打印", CommitMode::ToCheckout, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.setting).toStdString() + std::to_string(int(c.mode)));
        v.session().sz.setWord(u"点菜结束打印账单", q(c.setting));
        // The rows from the previous case became old at that case's commit, so each bill shows
        // only these two rows.
        addRow(v.db(), {u"水煮鱼", u"2", u"厨房"});
        addRow(v.db(), {u"可乐", u"1.5", u""});
        Capture cap(v.session(), {q(u"前台"), q(u"厨房")});
        const auto r = orderCommit(stepSession(v), {q(u"A1"), q(u"A1"), c.mode, Now});
        ASSERT_TRUE(r.ok()) << r.text().toStdString();
        EXPECT_EQ(r->billPrinted, c.bill);
        // Fish gets a 厨房 ticket and cola has no printer, so there is one kitchen document, plus
        // the bill when one is printed.
        ASSERT_EQ(cap.documents.size(), c.bill ? 2u : 1u);
        if (!c.bill)
            continue;
        // The bill is captured after the kitchen ticket.
        const auto& bill = cap.documents[1];
        EXPECT_EQ(bill.printer, q(u"前台"));
        // Despite printAfterOpening being set to Preview, the new-items bill on the built-in
        // layout goes straight to the printer.
        EXPECT_FALSE(bill.preview); // never previewed
        const QString text = bill.rows.join(u'\n');
        // Expected lines: fish 2 × 10 = 20, cola 1.5 × 10 = 15, and total and due both 35.
        for (const char16_t* want : {u"好运楼帐单", u"餐台：A1", u"水煮鱼\t2\t10\t20", u"可乐\t1.5\t10\t15",
                                     u"合计：35", u"应收：35", u"消费日期：2026-12-12 18:30:05"})
            EXPECT_TRUE(text.contains(q(want))) << text.toStdString() << " lacks " << q(want).toStdString();
        EXPECT_FALSE(text.contains(q(u"宫保鸡丁")));
    }

    // Nothing new: no bill.
    v.session().sz.printBillAfterOrdering = true;
    Capture cap(v.session(), {q(u"前台")});
    EXPECT_FALSE(orderCommit(stepSession(v), {q(u"A1"), q(u"A1"), CommitMode::CloseWindow, Now})->billPrinted);
    EXPECT_TRUE(cap.documents.empty());

    // The venue's own layout: previewed once by [开单后打印], whatever [打印份数] says.
    v.session().sz.dineInPrintMode = fd::PrintLayout::Custom;
    v.session().sz.customReportStyle = fd::ReportStyle::Plain;
    v.session().sz.receiptCopies = 2;
    // The {detail} line repeats once per new row. The last line prints the total and the amount
    // due.
    fdtest::writeGbkFile(v.home().file(q(fd::print::BillTemplate) + q(fd::print::TemplateExtension)),
                         q(u"[餐台号] [结账时间]\n{detail} [消费项目]|[金额]\n[消费合计] [应收]\n"));
    // Both rows have no printer, so no kitchen ticket is made and the bill is the only document.
    addRow(v.db(), {u"水煮鱼", u"2", u""});
    addRow(v.db(), {u"可乐", u"1.5", u""});
    EXPECT_TRUE(orderCommit(stepSession(v), {q(u"A1"), q(u"A1"), CommitMode::CloseWindow, Now})->billPrinted);
    // One document named after the bill template. Rows: table and settle time, fish 20, cola 15,
    // and "35 35" for the total and the amount due.
    expectDocs(cap, {{q(u"前台"), q(fd::print::BillTemplate),
                      {q(u"A1 2026-12-12 18:30:05"), q(u"水煮鱼\t20"), q(u"可乐\t15"), q(u"35 35")}}});
    EXPECT_TRUE(cap.documents[0].preview);
}

TEST_F(Tickets, HurryTicket)
{
    // Three kitchen copies. Every hurry ticket printed below must carry copies == 3.
    v.session().sz.kitchenCopies = 3;
    // A row still new cannot be hurried.
    const qlonglong fresh = addRow(v.db(), {u"水煮鱼", u"1", u"厨房"});
    // An old row whose own printer 旧厨房 is not installed. Its hurry ticket goes to 厨房, the printer
    // of its item's category.
    const qlonglong done = addRow(v.db(), {u"水煮鱼", u"2", u"旧厨房", u"微辣", false, u"老单"});
    const qlonglong gone = addRow(v.db(), {u"宫保鸡丁", u"1", u"厨房", u"", false, u"老单"});
    // A refundable quantity of zero makes this old row refuse a hurry ticket.
    v.db().exec(q(u"update 店内消费记录 set 可退数量=:零 where ID=:ID"), {{q(u"零"), fd::Money()}, {q(u"ID"), gone}});
    // The fish item is put in 热菜, whose kitchen printer setUpMenu set to 厨房.
    addItem(v.db(), u"水煮鱼", u"热菜");

    Capture cap(v.session(), {q(u"前台"), q(u"厨房")});
    using Code = fd::Refusal::Code;
    struct Refusal {
        qlonglong id;
        const char16_t* table;
        Code code;
        const char16_t* text;
    };
    // Each refusal carries its code and text. A row asked for under the wrong table reads as
    // NotFound. No refusal prints anything (checked after the loop).
    for (const Refusal& c : {Refusal{fresh, u"A1", Code::Conflict, u"新单未结束点菜，不能催单"},
                             Refusal{gone, u"A1", Code::Conflict, u"可退数量为0，不能催单"},
                             Refusal{done, u"A2", Code::NotFound, u"该菜品不是此餐台点的"}}) {
        const auto r = fd::dinein::printHurryTicket(stepSession(v), {q(c.table), c.id, Now});
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.code(), c.code);
        EXPECT_EQ(r.text(), q(c.text));
    }
    EXPECT_TRUE(cap.documents.empty());

    // The category's printer; 58 mm only for "58", the 76 mm layout for anything else.
    struct Case {
        const char16_t* width;
        QStringList rows;
    };
    // Only the word "58" gives the 58 mm layout. Both "76" and "80" print the 76 mm layout, here
    // with no message expected.
    const Case cases[] = {
        {u"58", {q(u"餐台：A1"), q(u"类型：催菜\t18:30:05"), q(u"项目名称\t数量\t口味"), q(u"水煮鱼\t2\t微辣")}},
        {u"76", {q(u"餐台：A1\t催菜\t18:30:05"), q(u"2\t水煮鱼\t微辣")}},
        {u"80", {q(u"餐台：A1\t催菜\t18:30:05"), q(u"2\t水煮鱼\t微辣")}},
    };
    for (const Case& c : cases) {
        v.session().sz.setWord(u"后厨打印幅面", q(c.width));
        Capture one(v.session(), {q(u"前台"), q(u"厨房")});
        // The same old row is hurried once per width. Each capture must get exactly one 催菜 ticket
        // on 厨房.
        EXPECT_TRUE(fd::dinein::printHurryTicket(stepSession(v), {q(u"A1"), done, Now})->printed);
        expectDocs(one, {{q(u"厨房"), q(u"催菜餐台:A1,菜品:水煮鱼,份：2"), c.rows}});
        EXPECT_EQ(one.documents[0].copies, 3);
    }
}

TEST_F(Tickets, TicketThatMissedItsPrinterIsKeptListedAndPrintedAgain)
{
    v.session().sz.kitchenPrintType = fd::KitchenTicketKind::ManyPerTicket;
    v.session().sz.kitchenTicketWidth = 76;
    addRow(v.db(), {u"水煮鱼", u"1", u"厨房", u"微辣"});
    addRow(v.db(), {u"拍黄瓜", u"2", u"冷菜间"});
    // Kept tickets are stored in and read from the local database, not the venue database.
    fd::Db& local = v.local();
    {
        // "冷菜间" is not installed, "厨房" jams: both kept, nothing printed on the kitchen's behalf lost.
        Capture cap(v.session(), {q(u"前台"), q(u"厨房")});
        // 厨房 is installed but made to fail, and 冷菜间 is not installed. Both tickets are kept, and a
        // single message names both problems.
        cap.failing = {q(u"厨房")};
        const auto r = orderCommit(stepSession(v), {q(u"A1"), q(u"A1"), CommitMode::CloseWindow, Now});
        ASSERT_TRUE(r.ok()) << r.text().toStdString();
        EXPECT_EQ(r->ticketsKept, 2);
        ASSERT_EQ(r->messages.size(), 1);
        EXPECT_TRUE(r->messages[0].contains(q(u"厨房（打印机出错，没有打印）"))) << r->messages[0].toStdString();
        EXPECT_TRUE(r->messages[0].contains(q(u"该打印机冷菜间没有找到"))) << r->messages[0].toStdString();
    }
    // The list comes back in commit order, 厨房 first. Each entry keeps its printer, ticket kind,
    // table, commit time, job name and the laid-out document.
    auto kept = fd::printing::unprintedTickets(local);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].printer, q(u"厨房"));
    EXPECT_EQ(kept[0].kind, q(u"点菜"));
    EXPECT_EQ(kept[0].tableNo, q(u"A1"));
    EXPECT_EQ(kept[0].at, Now);
    EXPECT_EQ(kept[0].jobName, q(u"点菜餐台:A1,菜品:水煮鱼,份：1"));
    EXPECT_EQ(kept[0].document.textRows(), (QStringList{q(u"餐台：A1\t点菜\t18:30:05"), q(u"1\t水煮鱼\t微辣")}));
    EXPECT_EQ(kept[1].printer, q(u"冷菜间"));

    // Again on a printer that is not installed: it goes to the default one, and stays listed.
    Capture cap(v.session(), {q(u"前台"), q(u"厨房")});
    // Reprinting to an uninstalled printer still prints on the default one, but the overall result
    // is Missing and the ticket stays listed.
    auto again = fd::printing::reprintUnprinted(local, cap, kept[0].id, q(u"吧台"));
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again->removed);
    EXPECT_EQ(again->printing.overall(), fd::print::Result::Missing);
    // On the kitchen's printer, exactly as it was laid out; then it leaves the list.
    again = fd::printing::reprintUnprinted(local, cap, kept[0].id, q(u"厨房"));
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again->removed);
    EXPECT_TRUE(again->printing.message().isEmpty());
    ASSERT_EQ(cap.documents.size(), 2u);
    EXPECT_EQ(cap.documents[1].printer, q(u"厨房"));
    EXPECT_EQ(cap.documents[1].rows, kept[0].document.textRows());
    EXPECT_DOUBLE_EQ(cap.documents[1].page.heightMm, kept[0].document.page.heightMm);
    // Once removed, the same id can no longer be reprinted.
    EXPECT_EQ(fd::printing::reprintUnprinted(local, cap, kept[0].id, q(u"厨房")).text(), q(u"该单据已不存在"));

    // The other as PDF: written, then gone from the list.
    const QString pdf = v.home().file(fd::printing::unprintedPdfName(kept[1]));
    EXPECT_TRUE(pdf.endsWith(q(u".pdf")));
    EXPECT_TRUE(fd::printing::saveUnprintedAsPdf(local, kept[1].id, pdf)->removed);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(fd::printing::unprintedTickets(local).empty());
}
