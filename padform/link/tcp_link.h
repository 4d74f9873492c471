// The emulator link: terminals (or an emulator) connect, send one CR LF terminated frame and
// hang up; each reply goes out on a new connection to the remote host.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>

namespace padform {

class TcpLink : public QObject {
    Q_OBJECT
public:
    explicit TcpLink(QObject* parent = nullptr);

    // Listens on `localPort`: on loopback when the remote host is a loopback address, on
    // every interface otherwise. Only connections from the remote host are accepted.
    // Returns an error text on failure.
    QString start(quint16 localPort, const QString& remoteHost, quint16 remotePort);
    void stop();
    bool isActive() const { return server_.isListening(); }

    // Sends one line (CR LF is added) on a new connection to the remote host.
    void send(const QByteArray& line);

    // Longest line a connection may send, and how long it may stay silent.
    static constexpr qsizetype kMaxLine = 4096;
    static constexpr int kIdleMs = 5000;

signals:
    void received(const QByteArray& line);

private:
    void accept();
    bool allowed(const QHostAddress& peer) const;

    QTcpServer server_;
    QList<QHostAddress> remoteAddresses_;
    QString remoteHost_;
    quint16 remotePort_ = 0;
};

} // namespace padform
