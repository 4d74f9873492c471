// Rings the simulated caller-ID box of a running frontdesk (started with
// FRONTDESK_CALLERID=sim): ringer NUMBER [LINE]
#include <QCoreApplication>
#include <QLocalSocket>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() < 2 || args.size() > 3) {
        err << "usage: ringer NUMBER [LINE]\n";
        return 2;
    }
    bool ok = true;
    const int line = args.size() == 3 ? args[2].toInt(&ok) : 0;
    if (!ok || line < 0) {
        err << "LINE is a line index from 0\n";
        return 2;
    }
    QLocalSocket socket;
    socket.connectToServer(QStringLiteral("frontdesk-callerid"));
    if (!socket.waitForConnected(3000)) {
        err << "no simulated caller-ID box is listening: " << socket.errorString() << "\n";
        return 1;
    }
    socket.write(QStringLiteral("%1 %2\n").arg(line).arg(args[1]).toUtf8());
    socket.waitForBytesWritten(3000);
    socket.disconnectFromServer();
    return 0;
}
