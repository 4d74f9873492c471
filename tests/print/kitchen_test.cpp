// Kitchen tickets on the built-in layouts and the one-dish template.
#include "print/kitchen.h"
#include "print/pdfcheck.h"
#include "support/testdb.h"

#include "common/gbk.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace fd::print;
using fd::Money;

namespace {

QString q(const char16_t* s) { return QString::fromUtf16(s); }

// The type argument lets the same two rows be printed as any ticket kind.
KitchenTicket ticket(const char16_t* type = u"点菜")
{
    KitchenTicket t;
    t.table = q(u"8");
    t.type = q(type);
    t.printer = q(u"厨房");
    t.rows = {{q(u"水煮鱼"), Money::parse(u"1.5"), q(u"微辣")}, {q(u"凉拌黄瓜"), Money::fromInt(2), QString()}};
    t.printedAt = QDateTime(QDate(2024, 5, 1), QTime(18, 5, 9));
    return t;
}

class Kitchen : public ::testing::Test {
protected:
    PrintSettings settings;
};

} // namespace

TEST_F(Kitchen, JobNames)
{
    // The job name is built from the table and the first row, with quantity 1.5. A 退菜 ticket is
    // expected to carry the same name as 点菜, while 催菜 and 叫起 keep their own type.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"点菜", u"点菜餐台:8,菜品:水煮鱼,份：1.5"},
        {u"退菜", u"点菜餐台:8,菜品:水煮鱼,份：1.5"},
        {u"催菜", u"催菜餐台:8,菜品:水煮鱼,份：1.5"},
        {u"叫起", u"叫起餐台:8,菜品:水煮鱼,份：1.5"},
    };
    for (const auto& [type, name] : cases)
        EXPECT_EQ(kitchenJobName(ticket(type)), q(name));
}

TEST_F(Kitchen, LayoutsCopiesAndPrinter)
{
    // Two copies must reach the printed document as copies = 2, not as repeated rows.
    settings.kitchenCopies = q(u"2");
    struct Case {
        const char16_t* width;
        double paper;
        int fixed;
        QStringList rows;
    };
    // Each case gives the paper width in mm, the fixed height in layout units, and the exact rows.
    // The 58 layout puts type and time on their own row under the table and heads the columns. The
    // 76 layout puts table, type and time on one row and puts the quantity first.
    const Case cases[] = {
        {u"58", 58, 140,
         {q(u"餐台：8"), q(u"类型：退菜\t18:05:09"), q(u"项目名称\t数量\t口味"), q(u"水煮鱼\t1.5\t微辣"),
          q(u"凉拌黄瓜\t2\t")}},
        {u"76", 76, 71, {q(u"餐台：8\t退菜\t18:05:09"), q(u"1.5\t水煮鱼\t微辣"), q(u"2\t凉拌黄瓜\t")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.width).toStdString());
        Capture cap({q(u"前台"), q(u"厨房")});
        settings.kitchenTicketWidth = q(c.width);
        const Outcome o = printKitchenTicket(ticket(u"退菜"), settings, cap);
        EXPECT_EQ(o.overall(), Result::Printed);
        EXPECT_TRUE(o.message().isEmpty());
        ASSERT_EQ(cap.documents.size(), 1u);
        const PrintedDocument& d = cap.documents[0];
        EXPECT_EQ(d.printer, q(u"厨房"));
        EXPECT_EQ(d.copies, 2);
        EXPECT_FALSE(d.preview);
        // Even the 退菜 ticket's job name starts with 点菜, as the job-name test expects.
        EXPECT_EQ(d.jobName, q(u"点菜餐台:8,菜品:水煮鱼,份：1.5"));
        EXPECT_DOUBLE_EQ(d.page.widthMm, c.paper);
        EXPECT_GT(d.page.heightMm, layoutUnitsToMm(c.fixed)); // one more row than the fixed part
        EXPECT_EQ(d.rows, c.rows);
    }
    // A kitchen printer that is not installed: the default printer, and the
    // outcome says so; a width without a layout takes the nearest, said once.
    Capture cap({q(u"前台")});
    // 60 has no layout of its own: 58 is used and the outcome's message says so once.
    settings.kitchenTicketWidth = q(u"60");
    Document printed;
    const Outcome o = printKitchenTicket(ticket(), settings, cap, &printed);
    // Missing, not Printed: the kitchen printer is not installed, so the ticket goes to the
    // default 前台.
    EXPECT_EQ(o.overall(), Result::Missing);
    ASSERT_EQ(cap.documents.size(), 1u);
    EXPECT_EQ(cap.documents[0].printer, q(u"前台"));
    EXPECT_DOUBLE_EQ(cap.documents[0].page.widthMm, 58);
    // The document handed back through the last argument is exactly what the capture sink printed.
    EXPECT_EQ(printed.textRows(), cap.documents[0].rows);
    EXPECT_EQ(o.troubledPrinters(), QStringList{q(u"厨房")});
    EXPECT_EQ(o.message(), q(u"[后厨打印幅面]“60”没有对应的打印格式，已按58毫米格式打印\n"
                             u"该打印机厨房没有找到，请检查是否有该打印机，现在以默认打印机打印"));
}

TEST_F(Kitchen, OneDishTemplateAndPdf)
{
    fdtest::TempHome home;
    const Variables vars{{q(u"餐台号"), q(u"8")}, {q(u"份数"), q(u"1")}, {q(u"菜品"), q(u"水煮鱼")}, {q(u"类型"), q(u"点菜")}};
    Capture cap({q(u"厨房")});
    // Before the template file exists the job is Skipped, not failed.
    EXPECT_EQ(printTemplate(cap, home.folder(), q(SingleDishTemplate), vars, {}, {q(u"厨房")}).result, Result::Skipped);
    QFile f(home.file(q(SingleDishTemplate) + q(TemplateExtension)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The template is stored in GBK. Its first line sets a 58 × 40 page, and the next two fill in
    // variables.
    f.write(fd::toGbk(u"@page width=58 height=40\n{size=16 bold}[类型] [餐台号]\n[菜品] x [份数]\n"));
    f.close();
    EXPECT_EQ(printTemplate(cap, home.folder(), q(SingleDishTemplate), vars, {}, {q(u"厨房")}).result, Result::Printed);
    ASSERT_EQ(cap.documents.size(), 1u);
    EXPECT_EQ(cap.documents[0].jobName, q(SingleDishTemplate));
    EXPECT_EQ(cap.documents[0].rows, (QStringList{q(u"点菜 8"), q(u"水煮鱼 x 1")}));

    // Each built-in width gives a single-page PDF of the matching width.
    for (const char16_t* w : {u"58", u"76"}) {
        const QString file = home.file(QString::fromUtf16(w) + QStringLiteral(".pdf"));
        ASSERT_TRUE(printToPdf(*kitchenDocument(ticket(), q(w)), file));
        EXPECT_EQ(fdtest::expectPdf(file, QString::fromUtf16(w).toDouble()), 1);
    }
}
