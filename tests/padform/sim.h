// A terminal on the TCP emulator link: sends request lines to the control and collects the
// reply lines the control sends back on its own connections.
#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>

namespace padtest {

// A port that was free a moment ago (ephemeral ports are above 10000, as the control needs).
inline quint16 freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

class TcpTerminal {
public:
    TcpTerminal()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                auto buf = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, [s, buf] { *buf += s->readAll(); });
                QObject::connect(s, &QTcpSocket::disconnected, [this, s, buf] {
                    *buf += s->readAll();
                    for (const QByteArray& l : buf->split('\n'))
                        if (!l.isEmpty())
                            replies_.append(l.endsWith('\r') ? l.chopped(1) : l);
                    s->deleteLater();
                });
            }
        });
    }

    quint16 replyPort() const { return server_.serverPort(); }

    // Sends one line; true when the control kept the connection until we hung up.
    bool send(quint16 port, const QByteArray& frame)
    {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        if (!s.waitForConnected(3000))
            return false;
        s.write(frame + "\r\n");
        s.waitForBytesWritten(3000);
        s.disconnectFromHost();
        if (s.state() != QAbstractSocket::UnconnectedState)
            s.waitForDisconnected(1000);
        return true;
    }

    // The next reply, or an empty array after three seconds.
    QByteArray next()
    {
        (void)QTest::qWaitFor([this] { return !replies_.isEmpty(); }, 3000);
        return replies_.isEmpty() ? QByteArray() : replies_.takeFirst();
    }

    QByteArray exchange(quint16 port, const QByteArray& frame)
    {
        send(port, frame);
        return next();
    }

    int pending() const { return static_cast<int>(replies_.size()); }

private:
    QTcpServer server_;
    QList<QByteArray> replies_;
};

} // namespace padtest
