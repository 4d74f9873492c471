// A fake ESC/POS network printer for trying a printer setup without the printer:
//   escpos_fake [--port N] [--slow MS | --silent | --refuse] FILE
// Choose "escpos://127.0.0.1:N" as the printer; every job is appended to FILE
// and its text lines are shown here as the printer would print them.
#include "fakeprinter.h"
#include "print/escpos.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#include <QTimer>
#include <stdexcept>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    auto mode = fdtools::FakePrinter::Mode::Answer;
    int port = 9100, slowMs = 0;
    QString file;
    bool ok = true;
    while (ok && !args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == u"--port" && !args.isEmpty())
            port = args.takeFirst().toInt(&ok);
        else if (a == u"--slow" && !args.isEmpty()) {
            mode = fdtools::FakePrinter::Mode::Slow;
            slowMs = args.takeFirst().toInt(&ok);
        } else if (a == u"--silent")
            mode = fdtools::FakePrinter::Mode::Silent;
        else if (a == u"--refuse")
            mode = fdtools::FakePrinter::Mode::Refuse;
        else if (file.isEmpty() && !a.startsWith(u'-'))
            file = a;
        else
            ok = false;
    }
    if (!ok || file.isEmpty() || port < 0 || port > 65535) {
        err << "用法：escpos_fake [--port 端口] [--slow 毫秒 | --silent | --refuse] 文件\n";
        return 2;
    }
    try {
        fdtools::FakePrinter printer(file, mode, port, slowMs);
        out << "假打印机：" << printer.target() << "，收到的内容写入 " << file << Qt::endl;
        // Shows what arrived since the last look, as printed lines.
        qsizetype shown = printer.received().size();
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            const QByteArray all = printer.received();
            if (all.size() <= shown)
                return;
            const fd::print::EscposReading r = fd::print::readEscpos(all.mid(shown));
            shown = all.size();
            for (const QString& line : r.lines)
                out << line << '\n';
            if (r.cuts)
                out << "--- 切纸 " << r.cuts << " ---\n";
            if (r.drawerKicks)
                out << "--- 打开钱箱 ---\n";
            out.flush();
        });
        look.start(300);
        return app.exec();
    } catch (const std::runtime_error& e) {
        err << "假打印机不能启动：" << e.what() << '\n';
        return 1;
    }
}
