// The printing layer: printer choice and fallback, the capture sink, templates
// and PDF output.
#include "print/printer.h"
#include "print/template.h"
#include "print/pdfcheck.h"
#include "support/testdb.h"

#include "common/gbk.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <gtest/gtest.h>

using namespace fd::print;

namespace {

// The row order is used by index elsewhere: 0 is the centred bold title, 1 is the two-column row
// weighted 4:2 with the right cell right-aligned, 2 is a rule, 3 is a gap, and 4 is a line holding
// a carriage return.
Document sample()
{
    Document d;
    d.page = {76, 90, 3, 10, 6, 10};
    d.add(Row::line(QStringLiteral("标题"), Align::Center, 14, true));
    d.add(Row::columns({{QStringLiteral("项目名称"), 4}, {QStringLiteral("数量"), 2, Align::Right}}));
    d.add(Row::rule());
    d.add(Row::gap(2));
    d.add(Row::line(QStringLiteral("第一行\r第二行")));
    return d;
}

} // namespace

TEST(PrintOutput, CaptureRecordsJobAndRowsInOrder)
{
    Capture cap({QStringLiteral("前台"), QStringLiteral("厨房")});
    // The fourth Job field, 3, is the copy count, recorded below as copies = 3.
    const JobOutcome o = print(cap, sample(), {QStringLiteral("厨房"), true, QStringLiteral("点菜餐台:8,菜品:鱼,份：1"), 3});
    EXPECT_EQ(o.result, Result::Printed);
    EXPECT_EQ(o.printedOn, QStringLiteral("厨房"));
    ASSERT_EQ(cap.documents.size(), 1u);
    const PrintedDocument& d = cap.documents[0];
    EXPECT_EQ(d.printer, QStringLiteral("厨房"));
    EXPECT_EQ(d.jobName, QStringLiteral("点菜餐台:8,菜品:鱼,份：1"));
    EXPECT_EQ(d.copies, 3);
    EXPECT_FALSE(d.preview);
    EXPECT_DOUBLE_EQ(d.page.widthMm, 76);
    // The gap row leaves no text, cells are joined by a tab, and the rule reads "---". The
    // carriage return inside a line is kept as it is.
    EXPECT_EQ(d.rows, (QStringList{QStringLiteral("标题"), QStringLiteral("项目名称\t数量"), QStringLiteral("---"),
                                   QStringLiteral("第一行\r第二行")}));
}

TEST(PrintOutput, PrinterChoice)
{
    struct Case {
        const char* name;
        QStringList installed;
        QString asked;
        bool warn;
        Output output;
        Result result;
        QString printer;   // recorded printer; "-" for nothing recorded
        QString message;   // what the operator is told
    };
    const QString missing = missingPrinterMessage(QStringLiteral("吧台"));
    const QStringList two{QStringLiteral("前台"), QStringLiteral("厨房")};
    // The cases set these rules. An empty name goes to the default, 前台 here. A missing name falls
    // back to the default and reports Missing only when warned. With nothing installed nothing is
    // recorded and the message names the asked printer or the default. A preview needs no printer.
    const Case cases[] = {
        {"installed name", two, QStringLiteral("厨房"), true, Output::Direct, Result::Printed, QStringLiteral("厨房"), {}},
        {"empty name: default", two, {}, true, Output::Direct, Result::Printed, QStringLiteral("前台"), {}},
        {"missing, warned", two, QStringLiteral("吧台"), true, Output::Direct, Result::Missing, QStringLiteral("前台"), missing},
        {"missing, silent", two, QStringLiteral("吧台"), false, Output::Direct, Result::Printed, QStringLiteral("前台"), {}},
        {"no printer at all", {}, {}, false, Output::Direct, Result::NoPrinter, QStringLiteral("-"),
         QStringLiteral("没有找到打印机，没有打印：默认打印机")},
        {"no printer, named", {}, QStringLiteral("吧台"), true, Output::Direct, Result::NoPrinter, QStringLiteral("-"),
         QStringLiteral("没有找到打印机，没有打印：吧台")},
        {"preview needs no printer", {}, {}, false, Output::Preview, Result::Previewed, QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Capture cap(c.installed);
        Job job;
        job.printer = c.asked;
        job.warnMissingPrinter = c.warn;
        job.output = c.output;
        Outcome o;
        o.add(print(cap, sample(), job));
        EXPECT_EQ(o.overall(), c.result);
        // "-" marks the cases where nothing is recorded, so there is no document to inspect.
        if (c.printer == u"-") {
            EXPECT_TRUE(cap.documents.empty());
            EXPECT_EQ(o.wentCount(), 0);
        } else {
            ASSERT_EQ(cap.documents.size(), 1u);
            EXPECT_EQ(cap.documents[0].printer, c.printer);
            EXPECT_EQ(cap.documents[0].preview, c.output == Output::Preview);
            EXPECT_EQ(o.wentCount(), 1);
        }
        EXPECT_EQ(o.message(), c.message);
    }
}

TEST(PrintOutput, OneMessageForManyJobs)
{
    // Five tickets of one order: two printers missing, one failing twice, one fine.
    Capture cap({QStringLiteral("前台"), QStringLiteral("厨房"), QStringLiteral("吧台")});
    cap.failing = {QStringLiteral("吧台")};
    Outcome o;
    // Six jobs. 厨房 prints. 冷菜间 twice and 面点间 once are missing and go to the default. 吧台 is
    // installed but failing, so both of its jobs fail.
    for (const char* p : {"厨房", "冷菜间", "吧台", "面点间", "冷菜间", "吧台"})
        o.add(print(cap, sample(), {QString::fromUtf8(p), true, QStringLiteral("点菜"), 1}));
    // The same note given twice appears once in the message.
    o.note(QStringLiteral("提示"));
    o.note(QStringLiteral("提示"));
    // Failed outranks Missing and Printed in the overall result.
    EXPECT_EQ(o.overall(), Result::Failed);
    // 1 (厨房) + 3 fallbacks = 4. The two failed 吧台 jobs do not count.
    EXPECT_EQ(o.wentCount(), 4); // the kitchen, and the three that went to the default printer
    // Each troubled printer appears once, in the order it was first met.
    EXPECT_EQ(o.troubledPrinters(), (QStringList{QStringLiteral("冷菜间"), QStringLiteral("吧台"), QStringLiteral("面点间")}));
    // Notes come first. Missing printers share one message joined by 、, and failures get a line of
    // their own.
    EXPECT_EQ(o.message(), QStringLiteral("提示\n") + missingPrinterMessage(QStringLiteral("冷菜间、面点间")) +
                               QStringLiteral("\n打印失败：吧台（打印机出错，没有打印）"));
    Outcome all;
    // Merging the same outcome twice doubles the jobs (6 × 2 = 12). The message stays the same
    // because repeated entries collapse.
    all.merge(o);
    all.merge(o);
    EXPECT_EQ(all.jobs.size(), 12u);
    EXPECT_EQ(all.message(), o.message());
}

TEST(PrintOutput, DirectPrintWithoutPrintersReturnsAtOnce)
{
    // The real printer list: the test machines have no printer, so this is the
    // path a workstation without printers takes.
    SystemPrinters system(fd::ProgramFolder{});
    if (!system.installed().isEmpty())
        GTEST_SKIP() << "a printer is installed here";
    // An all-default Job asks for the default printer and direct output.
    const JobOutcome o = print(system, sample(), {});
    EXPECT_EQ(o.result, Result::NoPrinter);
    EXPECT_EQ(o.reason, QString::fromUtf16(NoPrinterMessage));
    // A preview without a preview window installed is not shown, and says why.
    Job preview;
    preview.output = Output::Preview;
    // Failed, not Previewed, unlike a preview through the capture sink, which needs no window.
    EXPECT_EQ(print(system, sample(), preview).result, Result::Failed);
}

TEST(PrintOutput, ThePrintedPageIsThePreviewsPage)
{
    // A printer left on another paper with margins, as a workstation's would be.
    fdtest::TempHome home;
    Document d = sample();
    d.page.leftMm = 8;
    // Six long lines must wrap within the page. fitPageHeight is called before rendering, and the
    // printed page must then match d.page whatever height it set.
    for (int i = 0; i < 6; ++i)
        d.add(Row::line(QStringLiteral("很长的菜名会在页内换行而不是换页很长的菜名会在页内换行而不是换页%1").arg(i)));
    fitPageHeight(d);
    QPrinter printer(QPrinter::HighResolution);
    // Letter paper with 20 mm margins is the setting that render must override, so the page comes
    // out at the document's size.
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = home.file(QStringLiteral("direct.pdf"));
    printer.setOutputFileName(file);
    ASSERT_TRUE(render(d, printer));
    // The preview sets its printer up the same way.
    QPrinter preview(QPrinter::HighResolution);
    // setUpPage is the preview's setup, and its page must match the printed one to within 0.01 mm.
    ASSERT_TRUE(setUpPage(d, preview));
    const QRectF printed = printer.pageLayout().fullRect(QPageLayout::Millimeter);
    const QRectF shown = preview.pageLayout().fullRect(QPageLayout::Millimeter);
    EXPECT_NEAR(printed.width(), d.page.widthMm, 0.5);
    EXPECT_NEAR(printed.height(), d.page.heightMm, 0.5);
    EXPECT_NEAR(shown.width(), printed.width(), 0.01);
    EXPECT_NEAR(shown.height(), printed.height(), 0.01);
    EXPECT_EQ(fdtest::expectPdf(file, d.page.widthMm, d.page.heightMm), 1);

    // The left margin: nothing is painted left of it.
    const QImage image = renderImage(d, 203);
    // At 203 dpi, 8 mm is int(8 × 203 / 25.4) = int(63.94) = 63 pixels. One pixel of slack gives
    // 62.
    const int margin = int(8 * 203 / 25.4) - 1;
    // Starts at the image width, so if no dark pixel is found the upper-bound check below fails.
    int firstInk = image.width();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                firstInk = std::min(firstInk, x);
                break;
            }
    EXPECT_GE(firstInk, margin);
    // Ink must start within 3 mm of the margin: int(3 × 203 / 25.4) = int(23.98) = 23 pixels.
    EXPECT_LT(firstInk, margin + int(3 * 203 / 25.4));
}

TEST(PrintOutput, DocumentKeptAsJsonPrintsTheSame)
{
    Document d = sample();
    d.fontFamily = QStringLiteral("WenQuanYi Zen Hei");
    // Row 1 is the column row. Boxing it and giving it a height of 6.35 mm checks that these
    // fields survive the JSON round trip.
    d.rows[1].boxed = true;
    d.rows[1].heightMm = 6.35;
    const auto back = Document::fromJson(d.toJson());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->textRows(), d.textRows());
    // Serialising again gives identical JSON, so the round trip neither loses nor adds anything.
    EXPECT_EQ(back->toJson(), d.toJson());
    EXPECT_DOUBLE_EQ(back->page.leftMm, 6);
    EXPECT_EQ(back->rows[3].kind, Row::Kind::Gap);
    EXPECT_EQ(back->rows[1].cells[1].align, Align::Right);
    EXPECT_DOUBLE_EQ(back->rows[1].cells[0].weight, 4);
    // Empty text, an array, a page without sizes, text that is not JSON, and an unknown row kind
    // must all be rejected.
    for (const char* bad : {"", "[]", "{\"page\":{}}", "not json",
                            "{\"page\":{\"widthMm\":58,\"heightMm\":40},\"rows\":[{\"kind\":\"odd\"}]}"})
        EXPECT_FALSE(Document::fromJson(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(PrintOutput, NearestWidthAndFileNames)
{
    const QStringList widths{QStringLiteral("120"), QStringLiteral("100"), QStringLiteral("76"), QStringLiteral("58")};
    struct Case {
        const char* setting;
        const char* chosen;
        bool noted;
    };
    // An exact 76 is silent. 80 is 4 from 76 and 20 from 100, so it becomes 76. 90 is 14 from 76
    // and 10 from 100, so it becomes 100. 200 is nearest 120. An empty or non-numeric setting
    // takes the fallback 120. Every replacement writes a note.
    for (const Case& c : {Case{"76", "76", false}, Case{"80", "76", true}, Case{"90", "100", true},
                          Case{"200", "120", true}, Case{"", "120", true}, Case{"\x01", "120", true}}) {
        QString note;
        EXPECT_EQ(nearestWidth(QString::fromUtf8(c.setting), widths, QStringLiteral("120"), QStringLiteral("打印幅面"), &note),
                  QString::fromUtf8(c.chosen)) << c.setting;
        EXPECT_EQ(!note.isEmpty(), c.noted) << c.setting;
    }
    const QDateTime at(QDate(2024, 5, 1), QTime(12, 30, 5));
    EXPECT_EQ(documentFileName(QStringLiteral("结帐单-202405010003"), at), QStringLiteral("结帐单-202405010003-20240501-123005"));
    // "/", the blank and ":" each become "_", and the time is appended as -yyyyMMdd-HHmmss.
    EXPECT_EQ(documentFileName(QStringLiteral("a/b c:d"), at), QStringLiteral("a_b_c_d-20240501-123005"));
}

TEST(PrintOutput, PdfHasThePageWidth)
{
    fdtest::TempHome home;
    const QString file = home.file(QStringLiteral("a.pdf"));
    Document d = sample();
    // Sixty extra lines overflow the 90 mm page of sample(), so more than one 76 mm wide MediaBox
    // is expected.
    for (int i = 0; i < 60; ++i) // more than one page
        d.add(Row::line(QStringLiteral("行%1").arg(i)));
    ASSERT_TRUE(printToPdf(d, file));
    EXPECT_GT(fdtest::expectPdf(file, 76), 1);
}

TEST(Templates, ParseAndFill)
{
    const QString text = QStringLiteral(
        "# 注释\n"
        "@page width=58 height=95.2 margins=5,10,3,3\n"
        "@font size=8 family=\"WenQuanYi Zen Hei\"\n"
        "{center size=12 bold} [小票标题]\n"
        "餐台：[餐台号]   时间：[ 结账时间 ]\n"
        "@columns 4 2:right 2:right 2:right\n"
        "项目名称|数量|单价|合计\n"
        "---\n"
        "{detail} [消费项目]|[消费数量]|[单价]|[金额]\n"
        "{detail box} 备注 \\| [口味] \\[原样\\]\n"
        "{right}合计：[消费合计][没有这个]\n"
        "\n"
        "@bogus\n"
        "[脚注1]\n\n\n");
    // The text covers a comment, the page with margins, the font, row options, a variable with
    // blanks inside its brackets, a column table, a rule, detail rows, escaped "|" and brackets,
    // an unknown variable, a blank row, an unknown directive, and trailing blank lines.
    const Template t = Template::parse(text);
    EXPECT_DOUBLE_EQ(t.page.widthMm, 58);
    EXPECT_DOUBLE_EQ(t.page.heightMm, 95.2);
    EXPECT_DOUBLE_EQ(t.page.topMm, 5);
    EXPECT_DOUBLE_EQ(t.page.leftMm, 3);
    EXPECT_DOUBLE_EQ(t.fontPt, 8);
    EXPECT_EQ(t.fontFamily, QStringLiteral("WenQuanYi Zen Hei"));
    // Only @bogus is a problem. It is reported with its position 13 in the text, counting the
    // comment as the first.
    EXPECT_EQ(t.problems, QStringList{QStringLiteral("13: @bogus")});
    // Names come in first-seen order, once each, with the blanks inside brackets trimmed; the
    // unknown name is included.
    EXPECT_EQ(t.variableNames(),
              (QStringList{QStringLiteral("小票标题"), QStringLiteral("餐台号"), QStringLiteral("结账时间"),
                           QStringLiteral("消费项目"), QStringLiteral("消费数量"), QStringLiteral("单价"),
                           QStringLiteral("金额"), QStringLiteral("口味"), QStringLiteral("消费合计"),
                           QStringLiteral("没有这个"), QStringLiteral("脚注1")}));

    const Variables vars{{QStringLiteral("小票标题"), QStringLiteral("饭店帐单")},
                         {QStringLiteral("餐台号"), QStringLiteral("8")},
                         {QStringLiteral("结账时间"), QStringLiteral("2024-05-01 12:00:00")},
                         {QStringLiteral("消费合计"), QStringLiteral("30")},
                         {QStringLiteral("口味"), QStringLiteral("不用")},
                         {QStringLiteral("脚注1"), QStringLiteral("电话")}};
    std::vector<Variables> lines{
        {{QStringLiteral("消费项目"), QStringLiteral("鱼")}, {QStringLiteral("消费数量"), QStringLiteral("1")},
         {QStringLiteral("单价"), QStringLiteral("20")}, {QStringLiteral("金额"), QStringLiteral("20")},
         {QStringLiteral("口味"), QStringLiteral("辣")}},
        {{QStringLiteral("消费项目"), QStringLiteral("茶")}, {QStringLiteral("消费数量"), QStringLiteral("2")},
         {QStringLiteral("单价"), QStringLiteral("5")}, {QStringLiteral("金额"), QStringLiteral("10")}},
    };
    QStringList unknown;
    // The detail rows repeat once per entry in lines, each item row followed by its boxed note.
    // The second line lacks 口味, so it falls back to the document-level value.
    const Document d = fill(t, vars, lines, &unknown);
    // Only a name with no value anywhere is reported, and it fills in as empty, giving "合计：30".
    EXPECT_EQ(unknown, QStringList{QStringLiteral("没有这个")});
    // The blank template row stays as an empty row before the footnote, while the trailing blank
    // lines add none.
    EXPECT_EQ(d.textRows(), (QStringList{QStringLiteral("饭店帐单"), QStringLiteral("餐台：8   时间：2024-05-01 12:00:00"),
                                         QStringLiteral("项目名称\t数量\t单价\t合计"), QStringLiteral("---"),
                                         QStringLiteral("鱼\t1\t20\t20"), QStringLiteral("备注 | 辣 [原样]"),
                                         QStringLiteral("茶\t2\t5\t10"), QStringLiteral("备注 | 不用 [原样]"),
                                         QStringLiteral("合计：30"), QString(), QStringLiteral("电话")}));
    // Layout of the rows: options and the column table.
    EXPECT_DOUBLE_EQ(d.rows[0].fontPt, 12);
    EXPECT_TRUE(d.rows[0].bold);
    EXPECT_EQ(d.rows[0].cells[0].align, Align::Center);
    // Row 2 is the header laid out by the @columns table: weight 4, then right-aligned columns.
    EXPECT_DOUBLE_EQ(d.rows[2].cells[0].weight, 4);
    EXPECT_EQ(d.rows[2].cells[1].align, Align::Right);
    EXPECT_TRUE(d.rows[5].boxed);
    EXPECT_EQ(d.rows[8].cells[0].align, Align::Right);
}

TEST(Templates, LoadFromProgramFolderInGbk)
{
    fdtest::TempHome home;
    EXPECT_FALSE(loadTemplate(home.folder(), QStringLiteral("结帐报表")).has_value());
    QFile f(home.file(QStringLiteral("结帐报表.fdt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // GBK bytes with CRLF line ends. The filled row must come out without the CR.
    f.write(fd::toGbk(u"@page width=76\r\n餐台：[餐台号]\r\n"));
    f.close();
    const auto t = loadTemplate(home.folder(), QStringLiteral("结帐报表"));
    ASSERT_TRUE(t.has_value());
    EXPECT_DOUBLE_EQ(t->page.widthMm, 76);
    EXPECT_EQ(fill(*t, {{QStringLiteral("餐台号"), QStringLiteral("3")}}).textRows(),
              QStringList{QStringLiteral("餐台：3")});
}

TEST(Templates, PageGrowth)
{
    // Whole tenths of a millimetre: (lines - 1) x height x 2.8.
    EXPECT_DOUBLE_EQ(pageGrowthMm(1, QStringLiteral("22")), 0);
    EXPECT_DOUBLE_EQ(pageGrowthMm(3, QStringLiteral("22")), 12.3); // 123.2 -> 123
    // (2 − 1) × 22.5 × 2.8 = 63 tenths, which is 6.3 mm.
    EXPECT_DOUBLE_EQ(pageGrowthMm(2, QStringLiteral("22.5")), 6.3);
    // An empty height setting adds nothing, whatever the line count.
    EXPECT_DOUBLE_EQ(pageGrowthMm(4, QStringLiteral("")), 0);
}
