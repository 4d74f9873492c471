// padterm: a handheld terminal on the command line. Builds one request frame, sends it to
// the link control over TCP (its emulator port) or a serial device, and prints the reply.
// Against a running front desk whose handheld port is "TCP", each call is one terminal request:
//
//   padterm --command 32 --address 6 001 secret "" "" 10      log in
//   padterm --command 96 --address 6 A1 "" "" 4                open table A1 for four
//   padterm --serial /dev/ttyUSB0 --command 22
#include "terminal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <optional>

using namespace padform;

namespace {

void print(const QString& text)
{
    // The text is converted to the local 8-bit encoding and each line is flushed, so reply lines
    // appear at once even when stdout is a pipe.
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void fail(const QString& text)
{
    // Errors go to stderr with the program name in front, which keeps stdout for the reply alone.
    std::fputs(("padterm: " + text + '\n').toLocal8Bit().constData(), stderr);
}

QString hex(const QByteArray& bytes)
{
    // Bytes are separated by spaces, so 0x02 0xA1 prints as "02 a1".
    return QString::fromLatin1(bytes.toHex(' '));
}

// base stays -1 unless --base is given, and -1 means no base-station prefix; command stays -1
// until parse fills it.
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
    // This helper also checks timeout, port and baud, each against its own range; --address 300 is
    // rejected with "--address must be a number from 0 to 255".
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
    // process() handles --help and unknown options itself and exits the program.
    p.process(app);

    Options o;
    // This is checked first because --command has no default, so byteArg would only report a range
    // error for it.
    if (!p.isSet("command")) {
        fail(QStringLiteral("--command is required"));
        return std::nullopt;
    }
    auto command = byteArg(p, "command", 0, 255);
    auto address = byteArg(p, "address", 0, 255);
    auto control = byteArg(p, "control", 0, 255);
    // All three are parsed before returning, so each bad value gets its own message.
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
    // A non-empty device makes main open the serial link instead of TCP.
    o.serial = p.value("serial");
    o.upper = p.isSet("upper");
    o.showHex = p.isSet("hex");
    o.lines = p.positionalArguments();
    // With no positional arguments the request still carries a single empty line.
    if (o.lines.isEmpty())
        o.lines << QString();
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Exit code 2 means bad usage; 1 means the link could not open or no reply arrived.
    const auto opt = parse(app);
    if (!opt)
        return 2;
    const Options& o = *opt;

    padterm::Terminals link;
    // The hex hooks are connected before the link opens, so every frame is printed.
    if (o.showHex) {
        QObject::connect(&link, &padterm::Terminals::bytesSent,
                         [](const QByteArray& f) { print(QStringLiteral("sent: ") + hex(f)); });
        QObject::connect(&link, &padterm::Terminals::bytesReceived,
                         [](const QByteArray& b) { print(QStringLiteral("got:  ") + hex(b)); });
    }
    bool sendFailed = false;
    // When the link has already reported a failure, sendFailed suppresses the generic timeout
    // message.
    QObject::connect(&link, &padterm::Terminals::failed, [&](const QString& text) {
        fail(text);
        sendFailed = true;
    });
    // An empty string means the link opened.
    const QString error = o.serial.isEmpty() ? link.openTcp(o.host, o.port, o.listenPort)
                                             : link.openSerial(o.serial, o.baud);
    if (!error.isEmpty()) {
        fail(error);
        return 1;
    }
    link.send(o.address, o.control, o.command, o.lines, o.base, o.upper);
    // The call waits up to timeoutMs for a reply from this terminal address and returns an empty
    // optional if none arrives in time.
    const auto reply = link.next(o.address, o.timeoutMs);
    if (!reply) {
        if (!sendFailed)
            fail(QStringLiteral("no reply within %1 ms").arg(o.timeoutMs));
        return 1;
    }
    // A header with the reply's address, control byte and command comes first, then each reply
    // line on its own line.
    print(QStringLiteral("地址:%1 控制字:%2 命令:%3").arg(reply->palm).arg(reply->control).arg(reply->command));
    for (const QString& l : reply->lines)
        print(l);
    return 0;
}
