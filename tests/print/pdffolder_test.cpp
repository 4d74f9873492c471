// Saving a previewed document as PDF: the file goes into the PDF folder under
// the program folder, and whoever listens is told where.
#include "app/controller.h"
#include "common/paths.h"
#include "forms/console/tmain.h"
#include "print/printer.h"
#include "print/pdfcheck.h"
#include "support/testdb.h"
#include "support/venue.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace fd::print;

namespace {

Document ticket()
{
    Document d;
    // The page is 76 mm wide, the width the PDF check at the end expects.
    d.page = {76, 60, 2, 2, 5, 2};
    d.add(Row::line(QStringLiteral("好运楼帐单")));
    return d;
}

TEST(PdfFolder, APreviewSavedAsPdfLandsInTheDataFolderAndIsNamed)
{
    fdtest::TempHome home;
    QString offered;
    QStringList told;
    // The preview's "print to file", as the dialog does it: the printer keeps the
    // file name it was given and the document is painted on it.
    SystemPrinters printers(home.folder(), [&](QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
        offered = printer.outputFileName();
        // The document is painted only when no printer is selected. That paint is what writes the
        // PDF to the offered file name.
        if (printer.printerName().isEmpty())
            paint(printer);
    });
    printers.savedPdf = [&](const QString& file) { told << file; };
    if (!printers.installed().isEmpty())
        GTEST_SKIP() << "a printer is installed: the preview goes to it";
    // A preview job whose file name stem is expected back as PDF/<stem>.pdf under the program
    // folder.
    const Job job{{}, false, QStringLiteral("结帐单"), 1, Output::Preview, QStringLiteral("结帐单-1024-20261213-171949")};
    EXPECT_EQ(print(printers, ticket(), job).result, Result::Previewed);
    const QString expected = QDir(home.path()).filePath(QStringLiteral("PDF/结帐单-1024-20261213-171949.pdf"));
    // Paths are compared in absolute form, so relative forms and separators do not matter.
    EXPECT_EQ(QFileInfo(offered).absoluteFilePath(), QFileInfo(expected).absoluteFilePath());
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(QFileInfo(told[0]).absoluteFilePath(), QFileInfo(expected).absoluteFilePath());
    fdtest::expectPdf(expected, 76);
}

TEST(PdfFolder, APreviewClosedWithoutSavingTellsNothing)
{
    fdtest::TempHome home;
    QStringList told;
    // The preview does nothing, as if closed without saving, so savedPdf must never be called.
    SystemPrinters printers(home.folder(), [](QPrinter&, const std::function<void(QPrinter&)>&) {});
    printers.savedPdf = [&](const QString& file) { told << file; };
    const Job job{{}, false, QStringLiteral("结帐单"), 1, Output::Preview, QStringLiteral("结帐单-1")};
    EXPECT_EQ(print(printers, ticket(), job).result, Result::Previewed);
    EXPECT_TRUE(told.isEmpty());
}

TEST(PdfFolder, TheMainWindowsStatusBarNamesTheSavedFile)
{
    fdtest::Venue v(fd::Engine::SQLite);
    fd::Controller app(v.session());
    // The capture sink's announcement must reach the main window's status bar. The ending is
    // compared in native separators, the form in which the message shows the path.
    v.capture.announceSavedPdf(QDir(v.session().folder.pdfFolder()).filePath(QStringLiteral("结帐单-1024.pdf")));
    const QString shown = app.mainWindow().statusBar()->currentMessage();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("已保存PDF文件："))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QDir::toNativeSeparators(QStringLiteral("PDF/结帐单-1024.pdf")))) << shown.toStdString();
}

} // namespace
