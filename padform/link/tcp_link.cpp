/*
 * Carries the emulator link over TCP. start resolves the remote host once and then listens, and
 * accept checks each incoming peer against those resolved addresses before reading one line from
 * it and emitting received. send opens a fresh outbound connection for every reply. The address
 * list that start fills is shared state read by accept, so it has to be set before connections are
 * judged; a later start replaces it. Each socket ends its own life through deleteLater.
 */
#include "tcp_link.h"

#include <QHostInfo>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace padform {

TcpLink::TcpLink(QObject* parent) : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, &TcpLink::accept);
}

QString TcpLink::start(quint16 localPort, const QString& remoteHost, quint16 remotePort)
{
    // Closing first lets a second start rebind the local port with the new settings.
    stop();
    remoteHost_ = remoteHost;
    remotePort_ = remotePort;
    remoteAddresses_.clear();
    QHostAddress addr;
    // A literal address is used as given; a name goes through QHostInfo::fromName, which blocks
    // until the lookup ends.
    if (addr.setAddress(remoteHost))
        remoteAddresses_.append(addr);
    else
        remoteAddresses_ = QHostInfo::fromName(remoteHost).addresses();
    if (remoteAddresses_.isEmpty())
        return QStringLiteral("远程主机 %1 无法解析").arg(remoteHost);

    bool loopback = true;
    for (const QHostAddress& a : remoteAddresses_)
        loopback = loopback && a.isLoopback();
    const QHostAddress listenOn = loopback ? QHostAddress(QHostAddress::LocalHost)
                                           : QHostAddress(QHostAddress::Any);
    if (!server_.listen(listenOn, localPort))
        return server_.errorString();
    return {};
}

void TcpLink::stop()
{
    if (server_.isListening())
        server_.close();
}

bool TcpLink::allowed(const QHostAddress& peer) const
{
    for (const QHostAddress& a : remoteAddresses_)
        if (a.isEqual(peer, QHostAddress::TolerantConversion))
            return true;
    return false;
}

void TcpLink::accept()
{
    // Drains every pending connection, since one newConnection signal can stand for several.
    while (QTcpSocket* s = server_.nextPendingConnection()) {
        if (!allowed(s->peerAddress())) {
            s->abort();
            s->deleteLater();
            continue;
        }
        // One line per connection; what is left when the peer hangs up counts as the line.
        // A line longer than kMaxLine, or a peer silent for kIdleMs, is cut off unheard.
        auto buffer = std::make_shared<QByteArray>();
        // Shared by drop, deliver and the disconnected handler, so once the line is delivered or
        // the peer is cut off, later readyRead or disconnected calls do nothing.
        auto done = std::make_shared<bool>(false);
        // Parented to the socket, so the timer is destroyed with it.
        auto* idle = new QTimer(s);
        idle->setSingleShot(true);
        idle->setInterval(kIdleMs);
        auto drop = [s, done] {
            *done = true;
            s->abort();
            s->deleteLater();
        };
        auto deliver = [this, s, buffer, done, idle, drop](bool atEnd) {
            if (*done)
                return;
            *buffer += s->readAll();
            const qsizetype end = buffer->indexOf("\r\n");
            // The length checked is the part before CR LF, or the whole buffer when none has come
            // yet. Example: 5000 bytes without CR LF exceeds 4096 and is dropped, while a CR LF at
            // offset 10 passes whatever follows it.
            if ((end < 0 ? buffer->size() : end) > kMaxLine) {
                drop();
                return;
            }
            // No full line yet: restarting the timer makes kIdleMs count from the last data
            // received, not from the connect.
            if (end < 0 && !atEnd) {
                idle->start();
                return;
            }
            *done = true;
            idle->stop();
            const QByteArray line = end < 0 ? *buffer : buffer->left(end);
            // Anything after the first CR LF is discarded along with the connection.
            s->disconnectFromHost();
            if (!line.isEmpty())
                emit received(line);
        };
        connect(idle, &QTimer::timeout, s, drop);
        connect(s, &QTcpSocket::readyRead, this, [deliver] { deliver(false); });
        connect(s, &QTcpSocket::disconnected, this, [deliver, s] {
            deliver(true);
            s->deleteLater();
        });
        idle->start();
        // Data can arrive before the handlers are connected, and readyRead would not fire again
        // for it.
        if (s->bytesAvailable() > 0)
            deliver(false);
    }
}

void TcpLink::send(const QByteArray& line)
{
    // A reply never reuses a socket; nothing is read back from the remote host.
    auto* s = new QTcpSocket(this);
    QByteArray payload = line + "\r\n";
    connect(s, &QTcpSocket::connected, s, [s, payload] {
        s->write(payload);
        s->disconnectFromHost();
    });
    connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    // Deletes only once the socket is unconnected, such as after a failed connect; otherwise
    // disconnected does the cleanup.
    connect(s, &QTcpSocket::errorOccurred, s, [s](QAbstractSocket::SocketError) {
        if (s->state() == QAbstractSocket::UnconnectedState)
            s->deleteLater();
    });
    s->connectToHost(remoteHost_, remotePort_);
}

} // namespace padform
