// Rings the simulated boxes of a running frontdesk (started with
// FRONTDESK_CALLERID=sim):
//   ringer NUMBER [LINE]                 a caller on the caller-ID box
//   ringer --recorder call LINE NUMBER   the recording box: a caller,
//   ringer --recorder offhook LINE       the handset lifted (recording starts),
//   ringer --recorder onhook LINE        put down (recording ends),
//   ringer --recorder dtmf LINE DIGITS   digits dialled during the call.
#include <QCoreApplication>
#include <QLocalSocket>
#include <QTextStream>

namespace {

int send(const QString& server, const QString& line, const char* what)
{
    QTextStream err(stderr);
    QLocalSocket socket;
    socket.connectToServer(server);
    if (!socket.waitForConnected(3000)) {
        err << "no simulated " << what << " is listening: " << socket.errorString() << "\n";
        return 1;
    }
    socket.write(line.toUtf8() + '\n');
    socket.waitForBytesWritten(3000);
    socket.disconnectFromServer();
    return 0;
}

bool isLine(const QString& text)
{
    bool ok = false;
    return text.toInt(&ok) >= 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() >= 2 && args[1] == QStringLiteral("--recorder")) {
        const QStringList command = args.mid(2);
        const QString word = command.value(0);
        const bool withValue = word == QStringLiteral("call") || word == QStringLiteral("dtmf");
        const bool hook = word == QStringLiteral("offhook") || word == QStringLiteral("onhook");
        if (!((withValue && command.size() == 3) || (hook && command.size() == 2)) || !isLine(command[1])) {
            err << "usage: ringer --recorder call LINE NUMBER | offhook LINE | onhook LINE | dtmf LINE DIGITS\n";
            return 2;
        }
        return send(QStringLiteral("frontdesk-recorder"), command.join(u' '), "recording box");
    }
    if (args.size() < 2 || args.size() > 3) {
        err << "usage: ringer NUMBER [LINE]\n"
               "       ringer --recorder call LINE NUMBER | offhook LINE | onhook LINE | dtmf LINE DIGITS\n";
        return 2;
    }
    if (args.size() == 3 && !isLine(args[2])) {
        err << "LINE is a line index from 0\n";
        return 2;
    }
    const QString line = args.size() == 3 ? args[2] : QStringLiteral("0");
    return send(QStringLiteral("frontdesk-callerid"), line + u' ' + args[1], "caller-ID box");
}
