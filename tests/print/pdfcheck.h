#pragma once
// A PDF smoke check that needs no text extraction: the file is a complete PDF
// and every page has the expected width.
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace fdtest {

// Number of pages found; every /MediaBox must be widthMm wide (to the point Qt
// rounds to), and heightMm high when that is given.
inline int expectPdf(const QString& file, double widthMm, double heightMm = 0)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    const QByteArray data = f.readAll();
    EXPECT_TRUE(data.startsWith("%PDF-"));
    EXPECT_TRUE(data.trimmed().endsWith("%%EOF"));
    EXPECT_GT(data.size(), 1000);
    static const QRegularExpression box(QStringLiteral(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])"));
    int pages = 0;
    for (auto it = box.globalMatch(QString::fromLatin1(data)); it.hasNext();) {
        const auto m = it.next();
        EXPECT_NEAR(m.captured(1).toDouble(), widthMm * 72 / 25.4, 1.0);
        if (heightMm > 0) {
            EXPECT_NEAR(m.captured(2).toDouble(), heightMm * 72 / 25.4, 1.0);
        }
        ++pages;
    }
    EXPECT_GT(pages, 0);
    return pages;
}

} // namespace fdtest
