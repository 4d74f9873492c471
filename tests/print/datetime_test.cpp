// Narrow paper: a date and time printed on a receipt or a takeout ticket stays
// on one line, whatever the paper width, the venue's left margin and its date style.
#include "print/receipt.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace fd::print;

namespace {

QString q(const char16_t* s) { return QString::fromUtf16(s); }

const QDateTime At(QDate(2026, 12, 13), QTime(17, 19, 49));

// How many lines `text` takes in a cell `widthMm` wide, wrapped as the printer
// wraps it (word wrap, the row's font), at a printer's resolution.
int linesIn(const Document& doc, const Row& row, const QString& text, double widthMm)
{
    constexpr double dpi = 600;
    const double k = dpi / 25.4;
    QImage device(int(widthMm * k) + 16, 64, QImage::Format_RGB32);
    device.setDotsPerMeterX(int(dpi / 0.0254));
    device.setDotsPerMeterY(int(dpi / 0.0254));
    QPainter p(&device);
    QFont font(doc.fontFamily);
    font.setPointSizeF(row.fontPt > 0 ? row.fontPt : doc.fontPt);
    font.setBold(row.bold);
    p.setFont(font);
    const QRectF need = p.boundingRect(QRectF(0, 0, widthMm * k, 1e6), Qt::AlignLeft | Qt::TextWordWrap, text);
    return int(std::lround(need.height() / QFontMetricsF(font, &device).lineSpacing()));
}

// The cell holding `stamp`, with its width; fails when no single cell holds it whole.
struct Found {
    const Row* row = nullptr;
    QString text;
    double widthMm = 0;
};
Found cellWith(const Document& doc, const QString& stamp)
{
    const double usable = doc.page.widthMm - doc.page.leftMm - doc.page.rightMm;
    for (const Row& r : doc.rows) {
        double total = 0;
        for (const Cell& c : r.cells)
            total += c.weight;
        for (const Cell& c : r.cells)
            if (c.text.contains(stamp))
                return {&r, c.text, usable * c.weight / total};
    }
    return {};
}

struct Case {
    const char16_t* width;
    double leftMm;
    const char* dateFormat;
};

std::vector<Case> cases()
{
    std::vector<Case> out;
    for (const char16_t* width : {u"120", u"100", u"76", u"58"})
        for (double left : {0.0, 5.0, 10.0})
            for (const char* format : {"yyyy/MM/dd", "yyyy-MM-dd"})
                out.push_back({width, left, format});
    return out;
}

Setup setupFor(const Case& c)
{
    Setup s;
    s.venue = {q(u"好运楼"), q(u"0571-88886666"), q(u"湖滨路1号"), q(u"谢谢光临"), c.leftMm};
    s.settings.dateFormat = QString::fromLatin1(c.dateFormat);
    return s;
}

TEST(DateTimeOnOneLine, Receipts)
{
    Receipt r;
    r.lines.push_back({q(u"宫保鸡丁"), fd::Money::fromInt(1), fd::Money::fromInt(28), fd::Money::fromInt(28), {}});
    r.table = q(u"A1");
    r.cashier = q(u"张三");
    r.total = r.due = r.cashPaid = fd::Money::fromInt(28);
    r.runningNo = q(u"1024");
    r.cardNo = q(u"80010001");
    r.printedAt = At;
    for (const Case& c : cases()) {
        SCOPED_TRACE(QString::fromUtf16(c.width).toStdString() + " left " + std::to_string(c.leftMm) + " " +
                     c.dateFormat);
        const fd::print::Setup setup = setupFor(c);
        const QString stamp = At.toString(setup.settings.dateFormat + QStringLiteral(" HH:mm:ss"));
        const auto doc = receiptDocument(r, q(c.width), setup);
        ASSERT_TRUE(doc);
        const Found f = cellWith(*doc, stamp);
        ASSERT_NE(f.row, nullptr) << "the date and time are split over cells";
        EXPECT_EQ(linesIn(*doc, *f.row, f.text, f.widthMm), 1) << f.text.toStdString();
        // Its caption is still printed, before it.
        const QString all = doc->textRows().join(u'\n');
        EXPECT_LT(all.indexOf(q(u"消费日期：")), all.indexOf(stamp));
    }
}

TEST(DateTimeOnOneLine, TakeoutTickets)
{
    TakeoutTicket t;
    t.lines.push_back({q(u"宫保鸡丁"), q(u"微辣"), fd::Money::fromInt(22), fd::Money::fromInt(1), fd::Money::fromInt(22)});
    t.orderNo = q(u"W0001");
    t.printedAt = At;
    for (const Case& c : cases()) {
        if (QStringView(c.width) != u"76" && QStringView(c.width) != u"58")
            continue; // the wide widths have no takeout ticket
        SCOPED_TRACE(QString::fromUtf16(c.width).toStdString() + " " + c.dateFormat);
        const fd::print::Setup setup = setupFor(c);
        const QString stamp = At.toString(setup.settings.dateFormat + QStringLiteral(" HH:mm:ss"));
        const auto doc = takeoutDocument(t, q(c.width), setup);
        ASSERT_TRUE(doc);
        const Found f = cellWith(*doc, stamp);
        ASSERT_NE(f.row, nullptr);
        EXPECT_EQ(linesIn(*doc, *f.row, f.text, f.widthMm), 1) << f.text.toStdString();
    }
}

} // namespace
