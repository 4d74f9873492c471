// padterm: a handheld terminal on the command line. Builds one request frame, sends it to
// the link control over TCP (its emulator port) or a serial device, and prints the reply.
//
//   padterm --command 32 --address 6 001 secret "" "" 25
//   padterm --serial /dev/ttyUSB0 --command 22
#include "protocol/frame.h"
#include "protocol/receiver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstdio>
#include <optional>

using namespace padform;

namespace {

void print(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void fail(const QString& text)
{
    std::fputs(("padterm: " + text + '\n').toLocal8Bit().constData(), stderr);
}

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

struct Options {
    int address = 1, control = 255, command = -1, base = -1, timeoutMs = 3000, baud = 115200;
    bool upper = false, showHex = false;
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 11023, listenPort = 11024;
    QString serial;
    QStringList lines;
};

// Parses a byte-sized number; `what` names it in the message.
std::optional<int> byteArg(const QCommandLineParser& p, const QString& name, int min, int max)
{
    bool ok = false;
    const int v = p.value(name).toInt(&ok);
    if (!ok || v < min || v > max) {
        fail(QStringLiteral("--%1 must be a number from %2 to %3").arg(name).arg(min).arg(max));
        return std::nullopt;
    }
    return v;
}

std::optional<Options> parse(const QCoreApplication& app)
{
    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("Sends one terminal request to the link control and prints the reply."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("lines"), QStringLiteral("request lines"), "[line...]");
    p.addOptions({
        {"command", "command byte (decimal, required)", "n"},
        {"address", "terminal address (default 1)", "n", "1"},
        {"control", "control byte: 255, 241, 242 or 243 (default 255)", "n", "255"},
        {"base", "add the base-station prefix with this address", "n"},
        {"upper", "checksum digits in upper case"},
        {"tcp", "control's emulator address (default 127.0.0.1:11023)", "host:port"},
        {"listen", "port the control sends replies to (default 11024)", "port", "11024"},
        {"serial", "serial device instead of TCP", "device"},
        {"baud", "serial speed (default 115200)", "n", "115200"},
        {"timeout", "milliseconds to wait for the reply (default 3000)", "ms", "3000"},
        {"hex", "also print the frames in hexadecimal"},
    });
    p.process(app);

    Options o;
    if (!p.isSet("command")) {
        fail(QStringLiteral("--command is required"));
        return std::nullopt;
    }
    auto command = byteArg(p, "command", 0, 255);
    auto address = byteArg(p, "address", 0, 255);
    auto control = byteArg(p, "control", 0, 255);
    if (!command || !address || !control)
        return std::nullopt;
    o.command = *command;
    o.address = *address;
    o.control = *control;
    if (p.isSet("base")) {
        auto base = byteArg(p, "base", 0, 255);
        if (!base)
            return std::nullopt;
        o.base = *base;
    }
    auto timeout = byteArg(p, "timeout", 1, 600000);
    auto listen = byteArg(p, "listen", 1, 65535);
    auto baud = byteArg(p, "baud", 50, 4000000);
    if (!timeout || !listen || !baud)
        return std::nullopt;
    o.timeoutMs = *timeout;
    o.listenPort = static_cast<quint16>(*listen);
    o.baud = *baud;
    if (p.isSet("tcp")) {
        const QString v = p.value("tcp");
        const qsizetype colon = v.lastIndexOf(u':');
        bool ok = false;
        const int port = colon > 0 ? v.mid(colon + 1).toInt(&ok) : 0;
        if (!ok || port < 1 || port > 65535) {
            fail(QStringLiteral("--tcp must be host:port"));
            return std::nullopt;
        }
        o.host = v.left(colon);
        o.port = static_cast<quint16>(port);
    }
    o.serial = p.value("serial");
    o.upper = p.isSet("upper");
    o.showHex = p.isSet("hex");
    o.lines = p.positionalArguments();
    if (o.lines.isEmpty())
        o.lines << QString();
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto opt = parse(app);
    if (!opt)
        return 2;
    const Options& o = *opt;

    const QByteArray frame = buildFrame(o.address, o.control, o.command,
                                        toWireData(joinLines(o.lines)), o.base, o.upper);
    if (o.showHex)
        print(QStringLiteral("sent: ") + hex(frame));

    const Link link = o.serial.isEmpty() ? Link::Tcp : Link::Serial;
    Receiver receiver;
    int exitCode = 1;
    auto take = [&](const QByteArray& bytes) {
        if (o.showHex)
            print(QStringLiteral("got:  ") + hex(bytes));
        for (char c : bytes) {
            if (auto f = receiver.push(static_cast<quint8>(c), link)) {
                print(QStringLiteral("地址:%1 控制字:%2 命令:%3").arg(f->palm).arg(f->control).arg(f->command));
                for (const QString& l : f->lines)
                    print(l);
                exitCode = 0;
                app.quit();
                return;
            }
        }
    };

    QSerialPort port;
    QTcpServer server;
    if (link == Link::Serial) {
        port.setPortName(o.serial);
        if (!port.open(QIODevice::ReadWrite)) {
            fail(QStringLiteral("cannot open %1: %2").arg(o.serial, port.errorString()));
            return 1;
        }
        port.setBaudRate(o.baud);
        port.setDataBits(QSerialPort::Data8);
        port.setParity(QSerialPort::NoParity);
        port.setStopBits(QSerialPort::OneStop);
        port.setFlowControl(QSerialPort::NoFlowControl);
        QObject::connect(&port, &QSerialPort::readyRead, [&] { take(port.readAll()); });
        port.write(frame);
    } else {
        QHostAddress target(o.host);
        const bool local = target.isNull() ? o.host == u"localhost" : target.isLoopback();
        if (!server.listen(local ? QHostAddress(QHostAddress::LocalHost)
                                 : QHostAddress(QHostAddress::Any),
                           o.listenPort)) {
            fail(QStringLiteral("cannot listen on port %1: %2").arg(o.listenPort).arg(server.errorString()));
            return 1;
        }
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, [&take, s] { take(s->readAll()); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        auto* out = new QTcpSocket(&app);
        QObject::connect(out, &QTcpSocket::connected, [out, frame] {
            out->write(frame + "\r\n");
            out->disconnectFromHost();
        });
        QObject::connect(out, &QTcpSocket::errorOccurred, [&app, &o, out](QAbstractSocket::SocketError e) {
            if (e == QAbstractSocket::RemoteHostClosedError)
                return;
            fail(QStringLiteral("cannot send to %1:%2: %3").arg(o.host).arg(o.port).arg(out->errorString()));
            app.exit(1);
        });
        out->connectToHost(o.host, o.port);
    }

    QTimer::singleShot(o.timeoutMs, &app, [&] {
        fail(QStringLiteral("no reply within %1 ms").arg(o.timeoutMs));
        app.exit(1);
    });
    const int rc = app.exec();
    return exitCode == 0 ? 0 : (rc == 0 ? 1 : rc);
}
