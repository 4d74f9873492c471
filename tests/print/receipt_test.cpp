// Settled-bill receipts and takeout tickets through the capture sink, and one PDF
// per layout family.
#include "print/pdfcheck.h"
#include "print/receipt.h"
#include "support/testdb.h"

#include "common/gbk.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace fd::print;
using fd::Money;

namespace {

// Drives the receipt and takeout printers against a Capture sink and checks what each captured
// document holds: its printer, job name, page geometry and tab-separated rows. It also writes PDFs
// for each layout. The PrintTest fixture builds one venue Setup with built-in layouts at width 76,
// direct output and all three takeout slips switched on. Each test edits setup.settings and then
// calls printReceipt, printTakeoutTicket, receiptDocument or takeoutDocument. bill() and takeout()
// return fixed sample data, so the expected rows can be written out literally. writeTemplate puts
// GBK template files into the temporary home that setup.folder points at, which is where the
// custom-layout paths look for them.
QString q(const char16_t* s) { return QString::fromUtf16(s); }

// One fixed moment shared by bills and tickets, so the dates in expected rows and in PDF file
// names, such as 2024-05-01 12:30:05 or 20240501-123005, stay stable.
const QDateTime At(QDate(2024, 5, 1), QTime(12, 30, 5));

// The venue and switches of a test.
class PrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The venue's last field, 4, is what the built-in receipts show as leftMm; the takeout
        // layouts use their own margin of 2 instead.
        setup.venue = {q(u"好再来饭店"), q(u"010-12345678"), q(u"北京路8号"), q(u"谢谢光临"), 4};
        // Points the setup at the temporary home, so template files written by writeTemplate are
        // the ones the print calls load, and each test starts with no templates.
        setup.folder = home_.folder();
        auto& sz = setup.settings;
        sz.dateFormat = QStringLiteral("yyyy-MM-dd");
        // Width and copies are kept as text, as the settings words are, which lets cases feed
        // unlisted or malformed values such as "80" or a control byte.
        sz.receiptWidth = q(u"76");
        sz.receiptCopies = q(u"1");
        sz.printAfterOpening = fd::PrintOutput::Direct;
        sz.dineInPrintMode = fd::PrintLayout::BuiltIn;
        sz.takeoutPrintMode = fd::PrintLayout::BuiltIn;
        sz.customReportStyle = fd::ReportStyle::Plain;
        sz.receiptRowHeight = q(u"22");
        // All three takeout slips start on; CustomTicketsOnTheirPrinters later switches the
        // customer slip off.
        sz.takeoutCustomerSlip = sz.takeoutFinanceSlip = sz.takeoutKitchenSlip = true;
        sz.takeoutCustomerPrinter = q(u"前台");
        // The kitchen printer name is left out of the installed list in
        // CustomTicketsOnTheirPrinters to force the missing-printer path.
        sz.takeoutKitchenPrinter = q(u"厨房");
    }

    // Builds a bill of the given number of rows, cycling through three items. Row i has quantity
    // i+1 and amount price × (i+1), so bill(3) gives 28, 4 and 24. The summary figures below are
    // fixed and are not recomputed from the rows, so every caller sees the same totals whatever
    // the row count.
    static Receipt bill(int lines = 2)
    {
        Receipt r;
        const std::pair<const char16_t*, int> items[] = {{u"红烧鱼", 28}, {u"米饭", 2}, {u"啤酒", 8}};
        for (int i = 0; i < lines; ++i)
            r.lines.push_back({q(items[i % 3].first), Money::fromInt(i + 1), Money::fromInt(items[i % 3].second),
                               Money::fromInt(items[i % 3].second * (i + 1)), q(u"小李")});
        r.table = q(u"8");
        r.cashier = q(u"张三");
        // 32 matches bill(2)'s 28 + 4. Due 30 is 32 − 1.5 − 0.5, and change 20 is 50 − 30.
        r.total = Money::parse(u"32");
        r.discount = Money::parse(u"1.5");
        r.writeOff = Money::parse(u"0.5");
        r.change = Money::parse(u"20");
        r.due = Money::parse(u"30");
        // A zero card payment is still printed: it shows as "卡支付：0" and fills [储值卡支付] with 0.
        r.cardPaid = Money();
        r.cashPaid = Money::parse(u"50");
        r.invoice = q(u"30");
        r.cardNo = q(u"K001");
        r.runningNo = q(u"1024");
        r.dailyNo = q(u"20240501-003");
        r.printedAt = At;
        return r;
    }

    // Two lines totalling 5 portions (2 + 3), the value 合计份数 is expected to read. The second line
    // has no flavour, which leaves an empty cell in the 76 layout.
    static TakeoutTicket takeout()
    {
        TakeoutTicket t;
        t.lines = {{q(u"宫保鸡丁"), q(u"微辣"), Money::fromInt(22), Money::fromInt(2), Money::fromInt(44)},
                   {q(u"米饭"), QString(), Money::fromInt(2), Money::fromInt(3), Money::fromInt(6)}};
        t.orderNo = q(u"W0001");
        t.deliveryTime = q(u"12:30");
        t.deliveryStaff = q(u"小张");
        t.customerName = q(u"李先生");
        t.phone = q(u"13800001111");
        t.address = q(u"人民路1号");
        t.company = q(u"某公司");
        t.amount = Money::parse(u"48.5");
        t.payment = q(u"现金");
        t.customerRemark = q(u"多放辣");
        t.deliveryRemark = q(u"带筷子");
        t.copies = 1;
        t.printedAt = At;
        t.operatorName = q(u"王五");
        return t;
    }

    // Every cell of the rows in order, blank cells left out.
    static QStringList cells(const QStringList& rows)
    {
        QStringList out;
        for (const QString& r : rows)
            for (const QString& c : r.split(u'\t'))
                if (!c.isEmpty())
                    out << c;
        return out;
    }

    // Writes base plus TemplateExtension into the temporary home, encoded as GBK. The ASSERT
    // inside this void helper only returns from the helper, so a failed open is reported but the
    // calling test carries on.
    void writeTemplate(const QString& base, const QString& text)
    {
        QFile f(home_.file(base + QString::fromUtf16(TemplateExtension)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fd::toGbk(text));
    }

    fdtest::TempHome home_;
    fd::print::Setup setup;
};

using Receipts = PrintTest;
using Takeout = PrintTest;

} // namespace

TEST_F(Receipts, EachWidthPrintsEveryBandInOrder)
{
    struct Case {
        const char16_t* width;
        double paper, top, bottom, right;
        bool cashierShown;
    };
    // Per width: the expected paper width and the top, bottom and right margins in millimetres.
    // Only the 76 layout prints the cashier row.
    const Case cases[] = {
        {u"120", 140.2, 10, 10, 10, false},
        {u"100", 100.0, 5, 10, 10, false},
        {u"76", 96.0, 3, 10, 10, true},
        {u"58", 58.0, 5, 10, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.width).toStdString());
        setup.settings.receiptWidth = q(c.width);
        Capture cap;
        // With copies at 1 and direct output, each width yields exactly one captured document on
        // the default printer.
        EXPECT_EQ(printReceipt(bill(), setup, cap).overall(), Result::Printed);
        ASSERT_EQ(cap.documents.size(), 1u);
        const PrintedDocument& d = cap.documents[0];
        EXPECT_EQ(d.printer, q(u"默认打印机"));
        EXPECT_EQ(d.jobName, q(u"结帐单"));
        EXPECT_DOUBLE_EQ(d.page.widthMm, c.paper);
        EXPECT_DOUBLE_EQ(d.page.topMm, c.top);
        EXPECT_DOUBLE_EQ(d.page.bottomMm, c.bottom);
        EXPECT_DOUBLE_EQ(d.page.rightMm, c.right);
        EXPECT_DOUBLE_EQ(d.page.leftMm, 4); // the venue's left margin
        // The expectation is every non-blank cell from top to bottom. It runs: title, table, the
        // optional cashier, the item header, both lines between separators, the summary pairs, and
        // the venue's phone, address and closing line.
        QStringList expected{q(u"好再来饭店帐单"), q(u"餐台：8")};
        if (c.cashierShown)
            expected << q(u"吧台员：张三");
        expected << q(u"项目名称") << q(u"数量") << q(u"单价") << q(u"合计") << q(u"---")
                 << q(u"红烧鱼") << q(u"1") << q(u"28") << q(u"28")
                 << q(u"米饭") << q(u"2") << q(u"2") << q(u"4") << q(u"---")
                 << q(u"合计：32") << q(u"优惠：1.5") << q(u"抹零：0.5") << q(u"找零：20")
                 << q(u"消费日期：2024-05-01 12:30:05") << q(u"应收：30") << q(u"卡支付：0") << q(u"收款：50")
                 << q(u"流水号：1024") << q(u"发票：30") << q(u"卡号：K001")
                 << q(u"010-12345678") << q(u"北京路8号") << q(u"谢谢光临");
        EXPECT_EQ(cells(d.rows), expected);
    }
}

TEST_F(Receipts, PageLengthFollowsTheCallersHeightRule)
{
    // Height in layout units = (lines - 1) x detail row + a fixed part; the joint
    // checkout uses the 120 layout's detail row everywhere and its own fixed parts.
    // Rows that need more (the joint 120 page is short for its summary) make the page longer.
    auto need = [](const Document& d) { return d.page.topMm + contentHeightMm(d) + d.page.bottomMm; };
    // Expects the rule's height when the content plus a 2 mm allowance fits in it. Otherwise the
    // page must stretch to exactly need + 2; for example, need 110 against a 100 mm rule expects
    // 112.
    auto expectHeight = [&](const Document& d, double ruleMm) {
        EXPECT_GE(d.page.heightMm, need(d));
        if (need(d) + 2 <= ruleMm) {
            EXPECT_NEAR(d.page.heightMm, ruleMm, 1e-9);
        } else {
            EXPECT_NEAR(d.page.heightMm, need(d) + 2, 1e-9);
        }
    };
    struct Case {
        const char16_t* width;
        int fixed, jointFixed;
    };
    // Fixed parts in layout units for a plain bill and a joint-checkout bill on each width,
    // converted with layoutUnitsToMm.
    const Case cases[] = {{u"120", 331, 315}, {u"100", 375, 375}, {u"76", 346, 375}, {u"58", 375, 375}};
    // One detail row of the 120 layout, measured as the height of a three-line bill minus that of
    // a two-line bill.
    const double wideDetail = receiptDocument(bill(3), q(u"120"), setup)->page.heightMm -
                              receiptDocument(bill(2), q(u"120"), setup)->page.heightMm;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.width).toStdString());
        // A one-line bill has no (lines − 1) part, so its height is the fixed part alone, unless
        // the content needs more.
        Receipt one = bill(1);
        expectHeight(*receiptDocument(one, q(c.width), setup), layoutUnitsToMm(c.fixed));
        one.receiptSource = q(JointCheckout);
        expectHeight(*receiptDocument(one, q(c.width), setup), layoutUnitsToMm(c.jointFixed));
        Receipt three = bill(3);
        three.receiptSource = q(JointCheckout);
        // Three lines add two detail rows of the 120 layout to the joint fixed part, on every
        // width.
        expectHeight(*receiptDocument(three, q(c.width), setup), layoutUnitsToMm(c.jointFixed) + 2 * wideDetail);
        // Two lines over the width's own fixed part leaves exactly one detail row of that width.
        const double own = receiptDocument(bill(2), q(c.width), setup)->page.heightMm - layoutUnitsToMm(c.fixed);
        EXPECT_GT(own, 3.0); // a detail row of a few millimetres
    }
}

TEST_F(Receipts, JointCheckoutOnTheWideLayoutCombinesTheFirstFooter)
{
    Receipt r = bill();
    r.receiptSource = q(JointCheckout);
    const QStringList rows = receiptDocument(r, q(u"120"), setup)->textRows();
    EXPECT_EQ(rows.mid(rows.size() - 3),
              (QStringList{q(u"联系电话：010-12345678   联系地址：北京路8号"), q(u"北京路8号"), q(u"谢谢光临")}));
    // The narrow layout keeps the plain phone row in third-last place; only the 120 joint checkout
    // merges phone and address with captions.
    const QStringList narrow = receiptDocument(r, q(u"76"), setup)->textRows();
    EXPECT_EQ(narrow.value(narrow.size() - 3), q(u"010-12345678"));
}

TEST_F(Receipts, PrintRules)
{
    // Both templates exist for the whole loop, so the custom cases can pick either one by style.
    // Their @page widths, 76 and 58, are the pageWidth those cases expect.
    writeTemplate(q(BillTemplate), q(u"@page width=76 height=50\n[小票标题]\n{detail}[消费项目]\n"));
    writeTemplate(q(TechnicianBillTemplate), q(u"@page width=58 height=40\n技师：\n{detail}[技师]\n"));
    struct Case {
        const char* name;
        const char16_t* mode;
        const char16_t* style;
        const char16_t* width;
        const char16_t* copies;
        const char16_t* after;
        bool newItems;
        Result result;
        int documents;
        bool preview;
        const char16_t* job;
        double pageWidth;
        const char16_t* message = u"";
    };
    // Built-in cases print one document per copy, preview only on 打印预览, never preview a new-items
    // bill, and print even on 不打印. Custom cases take the template's width whatever the setting; a
    // new-items bill prints once whatever the copy count. An unmatched width gets its message only
    // on the built-in layouts here.
    const Case cases[] = {
        {"100 prints its receipt", u"默认", u"", u"100", u"1", u"直接打印", false, Result::Printed, 1, false, u"结帐单", 100},
        {"不打印 still prints directly", u"默认", u"", u"76", u"1", u"不打印", false, Result::Printed, 1, false, u"结帐单", 96},
        {"two copies, two previews", u"默认", u"", u"58", u"2", u"打印预览", false, Result::Previewed, 2, true, u"结帐单", 58},
        {"new-items bill is never previewed", u"默认", u"", u"120", u"2", u"打印预览", true, Result::Printed, 2, false, u"结帐单", 140.2},
        {"another width prints on the nearest layout, said once", u"默认", u"", u"80", u"2", u"直接打印", false,
         Result::Printed, 2, false, u"结帐单", 96, u"[打印幅面]“80”没有对应的打印格式，已按76毫米格式打印"},
        {"a bad byte prints on the default layout", u"默认", u"", u"\x7f", u"1", u"直接打印", false, Result::Printed, 1,
         false, u"结帐单", 140.2, u"[打印幅面]“\x7f”没有对应的打印格式，已按120毫米格式打印"},
        {"no copies", u"默认", u"", u"76", u"0", u"直接打印", false, Result::Skipped, 0, false, u"", 0},
        {"custom plain style", u"自定义", u"普通样式", u"80", u"2", u"打印预览", false, Result::Previewed, 2, true, u"结帐报表", 76},
        {"custom technician style", u"自定义", u"技师样式", u"76", u"1", u"不打印", false, Result::Printed, 1, false, u"技师结帐报表", 58},
        {"custom new-items bill once", u"自定义", u"普通样式", u"76", u"3", u"直接打印", true, Result::Printed, 1, false, u"结帐报表", 76},
        {"custom, a style word nobody knows reads as the plain one", u"自定义", u"别的", u"76", u"1", u"直接打印", false,
         Result::Printed, 1, false, u"结帐报表", 76},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& sz = setup.settings;
        fd::SzSettings read; // the switches as sz.ini's words read
        // Each switch goes through setWord, so every case meets the same word parsing as the
        // settings file.
        read.setWord(u"堂食打印模式", q(c.mode));
        read.setWord(u"默认自定义打印报表样式", q(c.style));
        read.setWord(u"开单后打印", q(c.after));
        sz.dineInPrintMode = read.dineInPrintMode;
        sz.customReportStyle = read.customReportStyle;
        sz.receiptWidth = q(c.width);
        sz.receiptCopies = q(c.copies);
        sz.printAfterOpening = read.printAfterOpening;
        Receipt r = bill();
        r.newItemsBill = c.newItems;
        Capture cap;
        const Outcome o = printReceipt(r, setup, cap);
        EXPECT_EQ(o.overall(), c.result);
        ASSERT_EQ(int(cap.documents.size()), c.documents);
        // Every receipt copy is its own document with copies 1, unlike takeout tickets, which
        // carry the count in one document.
        for (const PrintedDocument& d : cap.documents) {
            EXPECT_EQ(d.preview, c.preview);
            EXPECT_EQ(d.copies, 1);
            EXPECT_EQ(d.jobName, q(c.job));
            EXPECT_DOUBLE_EQ(d.page.widthMm, c.pageWidth);
        }
        // The message is checked once for the whole outcome, so two copies on an unmatched width
        // still give a single notice.
        EXPECT_EQ(o.message(), q(c.message));
    }
}

TEST_F(Receipts, CustomLayoutFilledGrownOnceAndSkippedWhenMissing)
{
    auto& sz = setup.settings;
    sz.dineInPrintMode = fd::PrintLayout::Custom;
    sz.receiptCopies = q(u"2");
    {
        Capture cap;
        const Outcome o = printReceipt(bill(), setup, cap); // no file: nothing, silently
        EXPECT_EQ(o.overall(), Result::Skipped);
        EXPECT_TRUE(cap.documents.empty());
        EXPECT_TRUE(o.message().isEmpty());
    }
    // The template has a header row, a detail row repeated for each bill line and a summary row.
    // Each '|' comes out as a tab between cells in the printed rows.
    writeTemplate(q(BillTemplate), q(u"@page width=76 height=90\n[餐台号]|[总流水号]|[日流水号]\n"
                                      u"{detail}[消费项目]|[消费数量]|[单价]|[金额]\n收现[收现] 卡[储值卡支付] 找零[找零]\n"));
    Capture cap;
    // bill(3) with two copies gives two identical documents, each grown for the extra lines.
    EXPECT_EQ(printReceipt(bill(3), setup, cap).overall(), Result::Printed);
    ASSERT_EQ(cap.documents.size(), 2u);
    for (const PrintedDocument& d : cap.documents) {
        EXPECT_DOUBLE_EQ(d.page.heightMm, 90 + 12.3); // 2 x 22 x 2.8 = 123.2 tenths, whole part
        EXPECT_EQ(d.rows, (QStringList{q(u"8\t1024\t20240501-003"), q(u"红烧鱼\t1\t28\t28"), q(u"米饭\t2\t2\t4"),
                                       q(u"啤酒\t3\t8\t24"), q(u"收现50 卡0 找零20")}));
    }
}

TEST_F(PrintTest, ShippedTemplatesUseOnlyOfferedVariables)
{
    const QDir dir(QStringLiteral(FD_SOURCE_DIR "/src/print/templates"));
    struct Case {
        const char16_t* base;
        Variables vars;
        std::vector<Variables> lines;
    };
    // Each shipped template is filled with the variables its own print path offers. Any name that
    // the fill cannot resolve is collected in unknown.
    const Case cases[] = {
        {BillTemplate, receiptVariables(bill(), setup), receiptLineVariables(bill())},
        {TechnicianBillTemplate, receiptVariables(bill(), setup), receiptLineVariables(bill())},
        {TakeoutCustomerTemplate, takeoutVariables(takeout(), setup), takeoutLineVariables(takeout())},
        {TakeoutFinanceTemplate, takeoutVariables(takeout(), setup), takeoutLineVariables(takeout())},
        {TakeoutKitchenTemplate, takeoutVariables(takeout(), setup), takeoutLineVariables(takeout())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.base).toStdString());
        QFile f(dir.filePath(q(c.base) + q(TemplateExtension)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const Template t = Template::parse(fd::fromGbk(f.readAll()));
        EXPECT_TRUE(t.problems.isEmpty()) << t.problems.join(u'\n').toStdString();
        QStringList unknown;
        const Document d = fill(t, c.vars, c.lines, &unknown);
        EXPECT_TRUE(unknown.isEmpty()) << unknown.join(u' ').toStdString();
        // More than ten rows shows that the template's body was filled, not only parsed.
        EXPECT_GT(d.rows.size(), 10u);
    }
}

TEST_F(PrintTest, EveryTemplateVariableIsOffered)
{
    // Only the presence of keys is checked for the bill; the takeout values are spot-checked
    // below.
    const QStringList bill = receiptVariables(PrintTest::bill(), setup).keys();
    for (const char16_t* v : {u"小票标题", u"脚注1", u"脚注2", u"脚注3", u"消费合计", u"应收", u"优惠", u"抹零", u"结账时间",
                              u"餐台号", u"收现", u"储值卡支付", u"找零", u"日流水号", u"总流水号"})
        EXPECT_TRUE(bill.contains(q(v))) << QString::fromUtf16(v).toStdString();
    const Variables t = takeoutVariables(takeout(), setup);
    for (const char16_t* v : {u"订单号码", u"订餐时间", u"制单员", u"送餐员", u"送餐时间", u"姓名", u"电话", u"单位", u"地址",
                              u"合计", u"合计份数", u"支付方式", u"客户备注", u"发货备注", u"公司名称"})
        EXPECT_TRUE(t.contains(q(v))) << QString::fromUtf16(v).toStdString();
    // The sum of the two lines' portions, 2 + 3.
    EXPECT_EQ(t.value(q(u"合计份数")), q(u"5"));
    EXPECT_EQ(t.value(q(u"订餐时间")), q(u"2024-05-01 12:30:05"));
    EXPECT_EQ(t.value(q(u"制单员")), q(u"王五"));
    // Expected to be empty even though the ticket's company and the venue name are both set.
    EXPECT_EQ(t.value(q(u"公司名称")), QString());
}

TEST_F(Takeout, LayoutsAt76And58)
{
    TakeoutTicket t = takeout();
    // Takeout tickets keep the copy count inside one document rather than printing one document
    // per copy.
    t.copies = 3;
    {
        Capture cap;
        EXPECT_EQ(printTakeoutTicket(t, setup, cap).overall(), Result::Printed);
        ASSERT_EQ(cap.documents.size(), 1u);
        const PrintedDocument& d = cap.documents[0];
        EXPECT_EQ(d.copies, 3);
        EXPECT_EQ(d.jobName, q(u"外卖小票"));
        EXPECT_DOUBLE_EQ(d.page.widthMm, 75.0);
        EXPECT_DOUBLE_EQ(d.page.leftMm, 2);
        EXPECT_DOUBLE_EQ(d.page.rightMm, 2);
        // The height is a fixed 394 units plus 24 for each of the two lines. The 58 layout below
        // uses 384 and 32.
        EXPECT_NEAR(d.page.heightMm, layoutUnitsToMm(2 * 24 + 394), 1e-9);
        // At 76, each caption and its value sit in two cells, and flavour has its own column, so
        // the rice line has an empty cell.
        EXPECT_EQ(d.rows, (QStringList{
                              q(u"好再来饭店"), q(u"送餐时间：\t12:30"), q(u"订单号码：\tW0001"), q(u"送餐员：\t小张"),
                              q(u"姓    名：\t李先生"), q(u"积  分：\t0"), q(u"联系电话：\t13800001111"),
                              q(u"地    址：\t人民路1号"), q(u"单    位：\t某公司"), q(u"金额合计：\t48.5"), q(u"订餐明细"),
                              q(u"菜品名称\t口味\t单价\t份数\t合计"), q(u"---"), q(u"宫保鸡丁\t微辣\t22\t2\t44"),
                              q(u"米饭\t\t2\t3\t6"), q(u"---"), q(u"订餐时间：\t2024-05-01 12:30:05"),
                              q(u"制 单 人：\t王五"), q(u"发货备注\t带筷子"), q(u"010-12345678"), q(u"北京路8号"),
                              q(u"谢谢光临")}));
    }
    setup.settings.receiptWidth = q(u"58");
    Capture cap;
    EXPECT_EQ(printTakeoutTicket(t, setup, cap).overall(), Result::Printed);
    ASSERT_EQ(cap.documents.size(), 1u);
    const PrintedDocument& d = cap.documents[0];
    EXPECT_DOUBLE_EQ(d.page.widthMm, 56.9);
    EXPECT_NEAR(d.page.heightMm, layoutUnitsToMm(2 * 32 + 384), 1e-9);
    // At 58, the captions are shorter and the points and delivery-time values come out blank. Each
    // item name gets a row of its own, above its flavour, portions, price and subtotal.
    EXPECT_EQ(d.rows, (QStringList{q(u"好再来饭店"), q(u"送餐：\t    "), q(u"订单号码：\tW0001"), q(u"送餐员：\t小张"),
                                   q(u"姓    名：\t李先生"), q(u"积    分：\t"), q(u"联系电话：\t13800001111"),
                                   q(u"地    址：\t人民路1号"), q(u"单    位：\t某公司"), q(u"金额合计：\t48.5"),
                                   q(u"订餐明细："), q(u"菜品名称\t份数\t单价\t小计"), q(u"---"), q(u"宫保鸡丁"),
                                   q(u"微辣\t2\t22\t44"), q(u"米饭"), q(u"\t3\t2\t6"), q(u"---"),
                                   q(u"订餐：\t2024-05-01 12:30:05"), q(u"制 单 人：\t王五"), q(u"发货备注：\t带筷子"),
                                   q(u"010-12345678"), q(u"北京路8号"), q(u"谢谢光临")}));
}

TEST_F(Takeout, WrapsAtGbkBytes)
{
    TakeoutTicket t = takeout();
    t.address = QString(40, QChar(0x5e7f)); // 40 x "广"
    t.phone = QStringLiteral("010-87654321-12345678"); // 21 bytes
    t.deliveryRemark = q(u"门口A座不要按门铃谢谢");   // 21 bytes: "A" is one
    // Finds the row whose first cell is the caption and splits its value at '\r', the break the
    // layout puts in when it wraps.
    auto field = [](const Document& d, const QString& caption) {
        for (const QString& r : d.textRows())
            if (r.startsWith(caption + u'\t'))
                return r.mid(caption.size() + 1).split(u'\r');
        return QStringList();
    };
    const Document wide = *takeoutDocument(t, q(u"76"), setup);
    // At 76, the address wraps at 14 two-byte characters a line, so 40 characters give lines of
    // 14, 14 and 12.
    EXPECT_EQ(field(wide, q(u"地    址：")),
              (QStringList{QString(14, QChar(0x5e7f)), QString(14, QChar(0x5e7f)), QString(12, QChar(0x5e7f))}));
    // 21 bytes fit on a single line of the phone field at 76.
    EXPECT_EQ(field(wide, q(u"联系电话：")), QStringList{t.phone});
    // The remark line is narrower: the same 21 bytes break after 19, and the last two-byte
    // character moves to a line of its own.
    EXPECT_EQ(field(wide, q(u"发货备注")), (QStringList{q(u"门口A座不要按门铃谢"), q(u"谢")}));
    const Document narrow = *takeoutDocument(t, q(u"58"), setup);
    EXPECT_EQ(field(narrow, q(u"地    址：")).size(), 4); // 10 characters a line
    // At 58, a value line holds 20 bytes, so the 21-byte phone number breaks before its last
    // digit.
    EXPECT_EQ(field(narrow, q(u"联系电话：")), (QStringList{QStringLiteral("010-87654321-1234567"), QStringLiteral("8")}));
    EXPECT_EQ(field(narrow, q(u"发货备注：")), (QStringList{q(u"门口A座不要按门铃谢"), q(u"谢")}));
}

TEST_F(Takeout, PrintRules)
{
    struct Case {
        const char* name;
        const char16_t* width;
        const char16_t* after;
        Result result;
        bool preview;
    };
    // Takeout has only the 76 and 58 layouts, so any other width prints at 76. Unlike receipts,
    // 不打印 prints nothing.
    const Case cases[] = {
        {"100 takes the 76 mm ticket", u"100", u"直接打印", Result::Printed, false},
        {"120 too", u"120", u"打印预览", Result::Previewed, true},
        {"不打印 prints nothing", u"76", u"不打印", Result::Skipped, false},
        {"preview", u"58", u"打印预览", Result::Previewed, true},
        {"direct", u"76", u"直接打印", Result::Printed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setup.settings.receiptWidth = q(c.width);
        fd::SzSettings read; // [开单后打印] as the word reads
        read.setWord(u"开单后打印", q(c.after));
        setup.settings.printAfterOpening = read.printAfterOpening;
        Capture cap;
        EXPECT_EQ(printTakeoutTicket(takeout(), setup, cap).overall(), c.result);
        ASSERT_EQ(cap.documents.size(), c.result == Result::Skipped ? 0u : 1u);
        if (!cap.documents.empty()) {
            EXPECT_EQ(cap.documents[0].preview, c.preview);
            const QString layout = QStringView(c.width) == u"58" ? q(u"58") : q(u"76");
            // Compares with a document built directly on the expected layout, rather than with a
            // fixed number of millimetres.
            EXPECT_EQ(cap.documents[0].page.widthMm, takeoutDocument(takeout(), layout, setup)->page.widthMm);
        }
    }
}

TEST_F(Takeout, CustomTicketsOnTheirPrinters)
{
    auto& sz = setup.settings;
    sz.takeoutPrintMode = fd::PrintLayout::Custom;
    sz.receiptWidth = q(u"100"); // the width does not matter for templates
    sz.printAfterOpening = fd::PrintOutput::None;
    // The three slips share one body and differ only in their first line, so each captured head
    // shows which template printed it.
    const QString body = q(u"@page width=75 height=60\n[订单号码] [合计份数]\n{detail}[产品名称]|[数量]\n");
    writeTemplate(q(TakeoutCustomerTemplate), q(u"客户\n") + body);
    writeTemplate(q(TakeoutFinanceTemplate), q(u"财务\n") + body);
    writeTemplate(q(TakeoutKitchenTemplate), q(u"后厨\n") + body);
    TakeoutTicket t = takeout();
    t.copies = 2;
    {
        // The kitchen printer is not installed: the default printer prints its
        // slip, and the operator is told.
        Capture cap({q(u"收银"), q(u"前台")});
        const Outcome o = printTakeoutTicket(t, setup, cap);
        // The missing printer makes the overall result Missing even though all three slips came
        // out.
        EXPECT_EQ(o.overall(), Result::Missing);
        ASSERT_EQ(cap.documents.size(), 3u);
        const QStringList jobs{q(TakeoutCustomerTemplate), q(TakeoutFinanceTemplate), q(TakeoutKitchenTemplate)};
        const QStringList printers{q(u"前台"), q(u"收银"), q(u"收银")};
        const QStringList heads{q(u"客户"), q(u"财务"), q(u"后厨")};
        for (int i = 0; i < 3; ++i) {
            const PrintedDocument& d = cap.documents[size_t(i)];
            EXPECT_EQ(d.jobName, jobs[i]);
            EXPECT_EQ(d.printer, printers[i]);
            EXPECT_EQ(d.copies, 2);
            EXPECT_FALSE(d.preview); // only "打印预览" previews a custom ticket
            EXPECT_DOUBLE_EQ(d.page.heightMm, 60 + 6.1); // 1 x 22 x 2.8 = 61.6 tenths
            // Head, then the order number with the total portions (5), then one row per line with
            // '|' turned into a tab.
            EXPECT_EQ(d.rows, (QStringList{heads[i], q(u"W0001 5"), q(u"宫保鸡丁\t2"), q(u"米饭\t3")}));
        }
        EXPECT_EQ(o.message(), missingPrinterMessage(q(u"厨房")));
    }
    // Switches off and a missing file: those tickets are left out silently.
    sz.takeoutCustomerSlip = false;
    // Without the kitchen template, that slip is skipped with no message, and its missing printer
    // no longer matters.
    QFile::remove(home_.file(q(TakeoutKitchenTemplate) + q(TemplateExtension)));
    // Preview output now previews the one slip that is left, the finance slip.
    sz.printAfterOpening = fd::PrintOutput::Preview;
    Capture cap({q(u"前台")});
    const Outcome o = printTakeoutTicket(t, setup, cap);
    EXPECT_EQ(o.overall(), Result::Previewed);
    ASSERT_EQ(cap.documents.size(), 1u);
    EXPECT_EQ(cap.documents[0].jobName, q(TakeoutFinanceTemplate));
    EXPECT_TRUE(cap.documents[0].preview);
    EXPECT_TRUE(o.message().isEmpty());
}

TEST_F(PrintTest, PdfOfEachLayoutFamily)
{
    // Built-in receipts (every width), built-in takeout tickets and a filled template.
    std::vector<std::pair<Document, double>> docs;
    for (const char16_t* w : {u"120", u"100", u"76", u"58"})
        docs.emplace_back(*receiptDocument(bill(3), q(w), setup), receiptDocument(bill(3), q(w), setup)->page.widthMm);
    for (const char16_t* w : {u"76", u"58"})
        docs.emplace_back(*takeoutDocument(takeout(), q(w), setup), takeoutDocument(takeout(), q(w), setup)->page.widthMm);
    QFile f(QStringLiteral(FD_SOURCE_DIR "/src/print/templates/") + q(BillTemplate) + q(TemplateExtension));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The shipped bill template, filled with the sample bill, is checked at 76 mm.
    docs.emplace_back(fill(Template::parse(fd::fromGbk(f.readAll())), receiptVariables(bill(), setup), receiptLineVariables(bill())),
                      76);
    for (size_t i = 0; i < docs.size(); ++i) {
        SCOPED_TRACE(i);
        // Files are named by position, so the traced index tells which layout failed.
        const QString file = home_.file(QStringLiteral("%1.pdf").arg(i));
        ASSERT_TRUE(printToPdf(docs[i].first, file));
        // Each file must give 1 for its expected width, the single page that
        // LongItemNamesWrapInsideOnePage also requires.
        EXPECT_EQ(fdtest::expectPdf(file, docs[i].second), 1);
    }
}

TEST_F(Receipts, LongItemNamesWrapInsideOnePage)
{
    Receipt r = bill(3);
    for (ReceiptLine& l : r.lines)
        l.item = QString(40, QChar(0x9c7c)) + q(u"（特大份，加辣，不要香菜，打包带走）");
    for (const char16_t* w : {u"120", u"100", u"76", u"58"}) {
        SCOPED_TRACE(QString::fromUtf16(w).toStdString());
        const Document plain = *receiptDocument(bill(3), q(w), setup);
        const Document wrapped = *receiptDocument(r, q(w), setup);
        // The page grows by the wrapped lines, and everything fits on it.
        EXPECT_GT(wrapped.page.heightMm, plain.page.heightMm);
        // The content must still fit between the margins of the grown page, so no wrapped text
        // runs past its end.
        EXPECT_LE(wrapped.page.topMm + contentHeightMm(wrapped) + wrapped.page.bottomMm, wrapped.page.heightMm);
        const QString file = home_.file(QString::fromUtf16(w) + QStringLiteral("-long.pdf"));
        ASSERT_TRUE(printToPdf(wrapped, file));
        EXPECT_EQ(fdtest::expectPdf(file, wrapped.page.widthMm, wrapped.page.heightMm), 1);
    }
}

TEST_F(Receipts, EachDocumentOffersItsOwnPdfName)
{
    // The preview's PDF is named after the bill and the time: never the last one's name.
    setup.settings.printAfterOpening = fd::PrintOutput::Preview;
    Capture cap;
    Receipt first = bill();
    Receipt second = bill();
    second.dailyNo = q(u"20240501-004");
    Receipt later = bill();
    // One second later changes only the time part of the file name.
    later.printedAt = At.addSecs(1);
    for (const Receipt& r : {first, second, later})
        printReceipt(r, setup, cap);
    ASSERT_EQ(cap.documents.size(), 3u);
    // Names join the job name, the daily number and the print time as yyyyMMdd-hhmmss, so two
    // bills printed in the same second differ by their daily number.
    EXPECT_EQ(cap.documents[0].fileName, q(u"结帐单-20240501-003-20240501-123005"));
    EXPECT_EQ(cap.documents[1].fileName, q(u"结帐单-20240501-004-20240501-123005"));
    EXPECT_EQ(cap.documents[2].fileName, q(u"结帐单-20240501-003-20240501-123006"));
}
