/*
 * Carries request frames to the link and collects the replies. send() builds a frame and writes it
 * to the serial port if that is open, and otherwise over a new TCP connection to host_:port_.
 * Replies arrive on the serial port or on connections accepted by server_. take() pushes their
 * bytes through a receiver and queues each finished frame in replies_ by address, emitting
 * replied. next() pops from that queue, turning a local event loop until replied names its address
 * or the timeout fires.
 */
#include "terminal.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace padterm {

using padform::Frame;
using padform::Link;

Terminals::Terminals(QObject* parent) : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            // Each reply arrives on a connection of its own: a fresh receiver for each, so a
            // cut-off reply never spoils the next one.
            auto receiver = std::make_shared<padform::Receiver>();
            connect(s, &QTcpSocket::readyRead, this, [this, s, receiver] { take(*receiver, s->readAll()); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    connect(&serial_, &QSerialPort::readyRead, this, [this] { take(serialReceiver_, serial_.readAll()); });
}

QString Terminals::openTcp(const QString& host, quint16 port, quint16 listenPort)
{
    host_ = host;
    port_ = port;
    const QHostAddress target(host);
    // A host that is not a literal address counts as local only when it is "localhost". A local
    // target gets a listener bound to loopback only; any other gets one on every interface.
    const bool local = target.isNull() ? host == u"localhost" : target.isLoopback();
    if (!server_.listen(local ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QHostAddress::Any), listenPort))
        return QStringLiteral("cannot listen on port %1: %2").arg(listenPort).arg(server_.errorString());
    return {};
}

QString Terminals::openSerial(const QString& device, int baud)
{
    serial_.setPortName(device);
    if (!serial_.open(QIODevice::ReadWrite))
        return QStringLiteral("cannot open %1: %2").arg(device, serial_.errorString());
    serial_.setBaudRate(baud);
    serial_.setDataBits(QSerialPort::Data8);
    serial_.setParity(QSerialPort::NoParity);
    serial_.setStopBits(QSerialPort::OneStop);
    serial_.setFlowControl(QSerialPort::NoFlowControl);
    return {};
}

void Terminals::take(padform::Receiver& receiver, const QByteArray& bytes)
{
    emit bytesReceived(bytes);
    // The tag depends only on whether the serial port is open, not on which device delivered the
    // bytes.
    const Link link = serial_.isOpen() ? Link::Serial : Link::Tcp;
    for (char c : bytes)
        if (auto f = receiver.push(static_cast<quint8>(c), link)) {
            // The link answers address 0 as 255 on the serial line.
            const int address = f->palm == 255 ? 0 : f->palm;
            replies_[address].push_back(std::move(*f));
            emit replied(address);
        }
}

void Terminals::send(int address, int control, int command, const QStringList& lines, int base, bool upper)
{
    const QByteArray frame = padform::buildFrame(address, control, command,
                                                 padform::toWireData(padform::joinLines(lines)), base, upper);
    emit bytesSent(frame);
    if (serial_.isOpen()) {
        serial_.write(frame);
        return;
    }
    auto* out = new QTcpSocket(this);
    connect(out, &QTcpSocket::connected, out, [out, frame] {
        // Only TCP requests get a trailing CRLF. The socket disconnects once the write is queued,
        // and the disconnected handler then deletes it.
        out->write(frame + "\r\n");
        out->disconnectFromHost();
    });
    connect(out, &QTcpSocket::disconnected, out, &QObject::deleteLater);
    connect(out, &QTcpSocket::errorOccurred, this, [this, out](QAbstractSocket::SocketError e) {
        // A remote close is not reported, but every error still schedules the socket for deletion.
        if (e != QAbstractSocket::RemoteHostClosedError)
            emit failed(QStringLiteral("cannot send to %1:%2: %3").arg(host_).arg(port_).arg(out->errorString()));
        out->deleteLater();
    });
    out->connectToHost(host_, port_);
}

std::optional<Frame> Terminals::next(int address, int timeoutMs)
{
    auto& queue = replies_[address];
    // The loop waits only when nothing is queued yet, and the second empty check tells a reply
    // from a timeout.
    if (queue.empty()) {
        QEventLoop loop;
        // The connection dies with the loop, so the reference captures never outlive this call.
        connect(this, &Terminals::replied, &loop, [&](int a) {
            if (a == address)
                loop.quit();
        });
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (queue.empty())
        return std::nullopt;
    Frame f = std::move(queue.front());
    queue.pop_front();
    return f;
}

std::optional<Frame> Terminals::exchange(int address, int control, int command, const QStringList& lines,
                                         int timeoutMs)
{
    // Sends with no base-station prefix and lower-case digits.
    send(address, control, command, lines);
    return next(address, timeoutMs);
}

} // namespace padterm
