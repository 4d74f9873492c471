// The serial port the base station is wired to.
#pragma once

#include <QObject>
#include <QSerialPort>

namespace padform {

class SerialLink : public QObject {
    Q_OBJECT
public:
    explicit SerialLink(QObject* parent = nullptr);

    // Device path of a port number: COM n is /dev/ttyS<n-1> unless `device` overrides it.
    static QString devicePath(int port, const QString& device);
    // Line settings of the open code: 1..5 = 115200, 57600, 38400, 19200, 9600 (8N1);
    // 0 for any other code, which keeps the port's current rate.
    static int baudRate(int code);

    // Opens the port 8N1; `baud` 0 keeps the current rate. Returns an error text on failure.
    QString open(const QString& path, int baud);
    void close();
    bool isOpen() const { return port_.isOpen(); }
    int currentBaudRate() const { return port_.baudRate(); }
    void write(const QByteArray& bytes);

signals:
    void received(const QByteArray& bytes);
    // The port failed (hang-up, device removed) and has been closed.
    void lost();

private:
    QSerialPort port_;
};

} // namespace padform
