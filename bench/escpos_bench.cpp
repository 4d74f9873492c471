// A 20-line receipt on the 58 mm layout, rendered as ESC/POS and sent to the
// fake network printer over loopback (until the printer has every byte),
// against the same receipt written as a PDF file; and the rendering alone.
#include "fakeprinter.h"
#include "print/escpos.h"
#include "print/escposlink.h"
#include "print/printer.h"
#include "print/receipt.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString q(const char16_t* s) { return QString::fromUtf16(s); }

// Builds the receipt that every benchmark prints: 20 lines cycling five dishes at 12 each with
// quantity 1 + i % 3. Line i = 4, for example, is 凉拌黄瓜 ×2 at 24. The receipt shows 480 due, paid
// with 500 for 20 change, on the 58 layout.
fd::print::Document receipt20()
{
    using fd::Money;
    fd::print::Receipt r;
    const char16_t* items[] = {u"红烧鱼", u"米饭", u"啤酒", u"宫保鸡丁", u"凉拌黄瓜"};
    for (int i = 0; i < 20; ++i)
        r.lines.push_back({q(items[i % 5]), Money::fromInt(1 + i % 3), Money::fromInt(12), Money::fromInt(12 * (1 + i % 3)), QString()});
    r.table = q(u"8");
    r.cashier = q(u"张三");
    r.total = r.due = Money::fromInt(480);
    r.cashPaid = Money::fromInt(500);
    r.change = Money::fromInt(20);
    r.invoice = q(u"480");
    r.runningNo = q(u"1024");
    r.dailyNo = q(u"202612120003");
    r.printedAt = QDateTime(QDate(2026, 12, 12), QTime(12, 30, 5));
    fd::print::Setup setup;
    setup.venue = {q(u"好再来饭店"), q(u"010-12345678"), q(u"北京路8号"), q(u"谢谢光临"), 0};
    return *fd::print::receiptDocument(r, q(u"58"), setup);
}

void BM_ReceiptToEscposPrinter(benchmark::State& state)
{
    QTemporaryDir dir;
    // The fake printer stores what it receives in got.bin inside the temporary folder; target() is
    // where sendEscpos delivers the bytes.
    fdtools::FakePrinter printer(dir.filePath(QStringLiteral("got.bin")));
    const fd::print::Document doc = receipt20();
    for (auto _ : state) {
        // Each iteration renders the receipt afresh and sends it. An empty string from sendEscpos
        // means success; any other text stops the run with that message.
        const QString error = fd::print::sendEscpos(printer.target(), fd::print::renderEscpos(doc));
        if (!error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
    }
}
BENCHMARK(BM_ReceiptToEscposPrinter)->Unit(benchmark::kMillisecond);

void BM_ReceiptToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    const fd::print::Document doc = receipt20();
    const QString file = dir.filePath(QStringLiteral("receipt.pdf"));
    // Every iteration writes the same receipt.pdf again.
    for (auto _ : state)
        if (!fd::print::printToPdf(doc, file)) {
            state.SkipWithError("PDF not written");
            break;
        }
}
BENCHMARK(BM_ReceiptToPdf)->Unit(benchmark::kMillisecond);

void BM_RenderEscposOnly(benchmark::State& state)
{
    const fd::print::Document doc = receipt20();
    // Rendering alone, timed in microseconds. Taken away from the printer figure, it leaves the
    // cost of sending.
    for (auto _ : state)
        benchmark::DoNotOptimize(fd::print::renderEscpos(doc));
}
BENCHMARK(BM_RenderEscposOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // An offscreen platform is used unless one is set, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
