// The terminal side of the handheld link, for padterm, tests and benchmarks: sends request
// frames to the link control over TCP (its emulator port) or a serial device and collects
// the reply frames, kept per terminal address so several terminals can share one link.
#pragma once

#include "protocol/frame.h"
#include "protocol/receiver.h"

#include <QObject>
#include <QSerialPort>
#include <QTcpServer>
#include <deque>
#include <map>
#include <optional>

namespace padterm {

class Terminals : public QObject {
    Q_OBJECT
public:
    explicit Terminals(QObject* parent = nullptr);

    // TCP: requests go to host:port; replies are taken on `listenPort` (0: any free port).
    // An error text on failure.
    QString openTcp(const QString& host, quint16 port, quint16 listenPort);
    quint16 listenPort() const { return server_.serverPort(); }
    // TCP: where the next requests go (the host moved to another port).
    void setPort(quint16 port) { port_ = port; }
    // Serial: one device both ways.
    QString openSerial(const QString& device, int baud = 115200);

    // Sends one request without waiting. `base` >= 0 adds the base-station prefix.
    void send(int address, int control, int command, const QStringList& lines, int base = -1,
              bool upperCaseDigits = false);
    // The next reply for the address, waiting up to `timeoutMs` (the event loop turns meanwhile).
    std::optional<padform::Frame> next(int address, int timeoutMs = 3000);
    // send() then next().
    std::optional<padform::Frame> exchange(int address, int control, int command, const QStringList& lines,
                                           int timeoutMs = 3000);

signals:
    void bytesSent(const QByteArray& frame);
    void bytesReceived(const QByteArray& bytes);
    void failed(const QString& text);
    void replied(int address);

private:
    void take(padform::Receiver& receiver, const QByteArray& bytes);

    QString host_;
    quint16 port_ = 0;
    QTcpServer server_;
    QSerialPort serial_;
    padform::Receiver serialReceiver_;
    std::map<int, std::deque<padform::Frame>> replies_;
};

} // namespace padterm
