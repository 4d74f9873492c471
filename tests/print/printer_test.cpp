// The printing layer: printer choice and fallback, the capture sink, templates
// and PDF output.
#include "print/printer.h"
#include "print/template.h"
#include "print/pdfcheck.h"
#include "support/testdb.h"

#include "common/gbk.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace fd::print;

namespace {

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
    EXPECT_EQ(print(sample(), {QStringLiteral("厨房"), true, QStringLiteral("点菜餐台:8,菜品:鱼,份：1"), 3}),
              Result::Printed);
    ASSERT_EQ(cap.documents.size(), 1u);
    const PrintedDocument& d = cap.documents[0];
    EXPECT_EQ(d.printer, QStringLiteral("厨房"));
    EXPECT_EQ(d.jobName, QStringLiteral("点菜餐台:8,菜品:鱼,份：1"));
    EXPECT_EQ(d.copies, 3);
    EXPECT_FALSE(d.preview);
    EXPECT_DOUBLE_EQ(d.page.widthMm, 76);
    EXPECT_EQ(d.rows, (QStringList{QStringLiteral("标题"), QStringLiteral("项目名称\t数量"), QStringLiteral("---"),
                                   QStringLiteral("第一行\r第二行")}));
    EXPECT_TRUE(cap.messages.isEmpty());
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
        QStringList messages;
    };
    const QString missing = missingPrinterMessage(QStringLiteral("吧台"));
    const QString none = QString::fromUtf16(NoPrinterMessage);
    const QStringList two{QStringLiteral("前台"), QStringLiteral("厨房")};
    const Case cases[] = {
        {"installed name", two, QStringLiteral("厨房"), true, Output::Direct, Result::Printed, QStringLiteral("厨房"), {}},
        {"empty name: default", two, {}, true, Output::Direct, Result::Printed, QStringLiteral("前台"), {}},
        {"missing, warned", two, QStringLiteral("吧台"), true, Output::Direct, Result::Printed, QStringLiteral("前台"), {missing}},
        {"missing, silent", two, QStringLiteral("吧台"), false, Output::Direct, Result::Printed, QStringLiteral("前台"), {}},
        {"no printer at all", {}, {}, false, Output::Direct, Result::NoPrinter, QStringLiteral("-"), {none}},
        {"no printer, named", {}, QStringLiteral("吧台"), true, Output::Direct, Result::NoPrinter, QStringLiteral("-"), {missing, none}},
        {"preview needs no printer", {}, {}, false, Output::Preview, Result::Previewed, QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Capture cap(c.installed);
        Job job;
        job.printer = c.asked;
        job.warnMissingPrinter = c.warn;
        job.output = c.output;
        EXPECT_EQ(print(sample(), job), c.result);
        if (c.printer == u"-") {
            EXPECT_TRUE(cap.documents.empty());
        } else {
            ASSERT_EQ(cap.documents.size(), 1u);
            EXPECT_EQ(cap.documents[0].printer, c.printer);
            EXPECT_EQ(cap.documents[0].preview, c.output == Output::Preview);
        }
        EXPECT_EQ(cap.messages, c.messages);
    }
}

TEST(PrintOutput, DirectPrintWithoutPrintersReportsAndReturns)
{
    // The real printer list: the test machines have no printer, so this is the
    // path a workstation without printers takes.
    if (!installedPrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed here";
    QStringList shown;
    setMessageHandler([&](const QString& t) { shown << t; });
    EXPECT_EQ(print(sample(), {}), Result::NoPrinter);
    setMessageHandler({});
    EXPECT_EQ(shown, QStringList{QString::fromUtf16(NoPrinterMessage)});
}

TEST(PrintOutput, PdfHasThePageWidth)
{
    fdtest::TempHome home;
    const QString file = home.file(QStringLiteral("a.pdf"));
    Document d = sample();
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
    const Template t = Template::parse(text);
    EXPECT_DOUBLE_EQ(t.page.widthMm, 58);
    EXPECT_DOUBLE_EQ(t.page.heightMm, 95.2);
    EXPECT_DOUBLE_EQ(t.page.topMm, 5);
    EXPECT_DOUBLE_EQ(t.page.leftMm, 3);
    EXPECT_DOUBLE_EQ(t.fontPt, 8);
    EXPECT_EQ(t.fontFamily, QStringLiteral("WenQuanYi Zen Hei"));
    EXPECT_EQ(t.problems, QStringList{QStringLiteral("13: @bogus")});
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
    const Document d = fill(t, vars, lines, &unknown);
    EXPECT_EQ(unknown, QStringList{QStringLiteral("没有这个")});
    EXPECT_EQ(d.textRows(), (QStringList{QStringLiteral("饭店帐单"), QStringLiteral("餐台：8   时间：2024-05-01 12:00:00"),
                                         QStringLiteral("项目名称\t数量\t单价\t合计"), QStringLiteral("---"),
                                         QStringLiteral("鱼\t1\t20\t20"), QStringLiteral("备注 | 辣 [原样]"),
                                         QStringLiteral("茶\t2\t5\t10"), QStringLiteral("备注 | 不用 [原样]"),
                                         QStringLiteral("合计：30"), QString(), QStringLiteral("电话")}));
    // Layout of the rows: options and the column table.
    EXPECT_DOUBLE_EQ(d.rows[0].fontPt, 12);
    EXPECT_TRUE(d.rows[0].bold);
    EXPECT_EQ(d.rows[0].cells[0].align, Align::Center);
    EXPECT_DOUBLE_EQ(d.rows[2].cells[0].weight, 4);
    EXPECT_EQ(d.rows[2].cells[1].align, Align::Right);
    EXPECT_TRUE(d.rows[5].boxed);
    EXPECT_EQ(d.rows[8].cells[0].align, Align::Right);
}

TEST(Templates, LoadFromProgramFolderInGbk)
{
    fdtest::TempHome home;
    EXPECT_FALSE(loadTemplate(QStringLiteral("结帐报表")).has_value());
    QFile f(home.file(QStringLiteral("结帐报表.fdt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fd::toGbk(u"@page width=76\r\n餐台：[餐台号]\r\n"));
    f.close();
    const auto t = loadTemplate(QStringLiteral("结帐报表"));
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
    EXPECT_DOUBLE_EQ(pageGrowthMm(2, QStringLiteral("22.5")), 6.3);
    EXPECT_DOUBLE_EQ(pageGrowthMm(4, QStringLiteral("")), 0);
}
