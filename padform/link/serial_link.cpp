#include "serial_link.h"

namespace padform {

SerialLink::SerialLink(QObject* parent) : QObject(parent)
{
    connect(&port_, &QSerialPort::readyRead, this, [this] {
        const QByteArray bytes = port_.readAll();
        if (!bytes.isEmpty())
            emit received(bytes);
    });
    // The far end hung up or the adapter was pulled: reading fails at once, again and again.
    // Closing the port stops that, and the control says the port is gone.
    connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (!port_.isOpen() || (e != QSerialPort::ReadError && e != QSerialPort::ResourceError))
            return;
        port_.close();
        emit lost();
    });
}

QString SerialLink::devicePath(int port, const QString& device)
{
    if (!device.isEmpty())
        return device;
    return QStringLiteral("/dev/ttyS%1").arg(port > 0 ? port - 1 : 0);
}

int SerialLink::baudRate(int code)
{
    switch (code) {
    case 1: return 115200;
    case 2: return 57600;
    case 3: return 38400;
    case 4: return 19200;
    case 5: return 9600;
    default: return 0;
    }
}

QString SerialLink::open(const QString& path, int baud)
{
    port_.setPortName(path);
    if (!port_.open(QIODevice::ReadWrite))
        return port_.errorString();
    if (baud > 0)
        port_.setBaudRate(baud);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    return {};
}

void SerialLink::close()
{
    if (port_.isOpen())
        port_.close();
}

void SerialLink::write(const QByteArray& bytes)
{
    if (port_.isOpen())
        port_.write(bytes);
}

} // namespace padform
