/*
 * Contains the phone devices: caller-ID boxes that report incoming numbers per line, and a
 * recorder box. CallerIdBox::called trims a reported number and remembers it as the line's last
 * caller. The simulated boxes take their events from lines written to a local socket and keep a
 * journal of the device calls they imitate. The modem box parses caller-ID reports from a serial
 * port into a queue. The two make functions choose a box from the FRONTDESK_CALLERID variable, the
 * mode and the port.
 */
#include "callerbox.h"

#include <QLocalSocket>
#include <QScopeGuard>
#include <QRegularExpression>

namespace fd::phone {

namespace {
QString q(const char16_t* t) { return QString::fromUtf16(t); }
const LineRead Nothing{LineRead::Kind::Nothing, {}};
const LineRead DeviceError{LineRead::Kind::Error, {}};
} // namespace

// Gives three codes per port, in the order one, two, four lines. For example, port 2 with 二路 gives
// (2-1)*3+2 = 5, so valid input yields 1..12. Any other port or text gives no code.
std::optional<int> deviceTypeCode(int port, const QString& lines)
{
    if (port < 1 || port > 4)
        return std::nullopt;
    int k = 0;
    if (lines == q(u"一路"))
        k = 1;
    else if (lines == q(u"二路"))
        k = 2;
    else if (lines == q(u"四路"))
        k = 3;
    else
        return std::nullopt;
    return (port - 1) * 3 + k;
}

// Returns an empty string for a line that has had no call.
QString CallerIdBox::lastCaller(int line) const
{
    const auto it = last_.find(line);
    return it == last_.end() ? QString() : it->second;
}

// A blank number reports Nothing and leaves the line's last caller unchanged.
LineRead CallerIdBox::called(int line, const QString& number)
{
    const QString n = number.trimmed();
    if (n.isEmpty())
        return Nothing;
    last_[line] = n;
    return {LineRead::Kind::Call, n};
}

// ---- simulated box

SimCallerIdBox::SimCallerIdBox(int lines, QObject* parent) : QObject(parent), lines_(lines)
{
    // Every pending connection is read line by line, and each socket deletes itself once
    // disconnected.
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* c = server_.nextPendingConnection()) {
            connect(c, &QLocalSocket::readyRead, this, &SimCallerIdBox::readClient);
            connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
        }
    });
}

QString SimCallerIdBox::socketName() { return QStringLiteral("frontdesk-callerid"); }

bool SimCallerIdBox::listen()
{
    // A leftover socket of the same name would make listen fail, so it is removed first.
    QLocalServer::removeServer(socketName());
    return server_.listen(socketName());
}

void SimCallerIdBox::readClient()
{
    auto* c = qobject_cast<QLocalSocket*>(sender());
    while (c && c->canReadLine()) {
        // "number" or "line number"
        const QStringList parts =
            QString::fromUtf8(c->readLine()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // One word is a number for the default line. With two or more words, the first is the line
        // and the second the number, and any further words are ignored. A line that is not a
        // number reads as 0.
        if (parts.size() == 1)
            inject(parts[0]);
        else if (parts.size() >= 2)
            inject(parts[0].toInt(), parts[1]);
    }
}

bool SimCallerIdBox::init(int typeCode)
{
    // SW_Init is journalled even when the box is absent. SW_SetType is journalled only after a
    // successful init.
    journal << QStringLiteral("SW_Init");
    if (!present)
        return false;
    journal << QStringLiteral("SW_SetType %1").arg(typeCode);
    return true;
}

int SimCallerIdBox::lineCount()
{
    journal << QStringLiteral("SW_GetCount");
    return lines_;
}

LineRead SimCallerIdBox::receive(int line)
{
    // Each pending forced failure is used up by one read, whichever line is asked.
    if (failReads > 0) {
        --failReads;
        journal << QStringLiteral("SW_ReceiveCID %1 -> -1").arg(line);
        return DeviceError;
    }
    // Takes the oldest queued number for this line only, so numbers queued for other lines keep
    // their order.
    for (auto it = queued_.begin(); it != queued_.end(); ++it)
        if (it->first == line) {
            const QString n = it->second;
            queued_.erase(it);
            journal << QStringLiteral("SW_ReceiveCID %1 -> %2").arg(line).arg(n);
            return called(line, n);
        }
    return Nothing;
}

// ---- modem

ModemCallerIdBox::ModemCallerIdBox(int port, QString device, QObject* parent)
    : QObject(parent), path_(devicePath(port, device))
{
    connect(&port_, &QSerialPort::readyRead, this, &ModemCallerIdBox::take);
}

QString ModemCallerIdBox::devicePath(int port, const QString& device)
{
    if (!device.isEmpty())
        return device;
    // Port 1 maps to /dev/ttyS0 unless a device path is given.
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

// Sends one AT command and waits for OK or ERROR. It returns false on a write timeout, on ERROR,
// or when no more data arrives within waitMs.
bool ModemCallerIdBox::command(const QByteArray& at, int waitMs)
{
    buffer_.clear();
    // waitForReadyRead() emits readyRead: the reports reader must leave the answer here.
    commanding_ = true;
    const auto done = qScopeGuard([this] { commanding_ = false; });
    port_.write(at + '\r');
    if (!port_.waitForBytesWritten(waitMs))
        return false;
    // The modem echoes the command and answers OK or ERROR on a line of its own.
    while (port_.waitForReadyRead(waitMs)) {
        buffer_ += port_.readAll();
        // The whole buffer is split again on every wakeup, so an answer split across reads is
        // found once its line is complete.
        const QList<QByteArray> lines = buffer_.split('\n');
        for (const QByteArray& l : lines) {
            const QByteArray t = l.trimmed();
            if (t == "OK") {
                buffer_.clear();
                return true;
            }
            if (t == "ERROR")
                return false;
        }
    }
    return false;
}

// The type code is not used. Opens the port at 115200 8N1 and turns on caller-ID reporting. If the
// modem does not answer OK, the port is closed again so receive reports an error.
bool ModemCallerIdBox::init(int)
{
    port_.setPortName(path_);
    port_.setBaudRate(QSerialPort::Baud115200);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite))
        return false;
    if (!command("AT+VCID=1", 1500)) {
        port_.close();
        return false;
    }
    return true;
}

// Reads complete lines of the form KEY = VALUE. DATE and TIME are held until the next NMBR line,
// which queues the number with that stamp if it is all digits and then clears both. A NMBR of P
// therefore drops the number and its date and time.
void ModemCallerIdBox::take()
{
    if (commanding_)
        return; // command() reads the answer itself
    buffer_ += port_.readAll();
    qsizetype nl;
    while ((nl = buffer_.indexOf('\n')) >= 0) {
        const QString line = QString::fromLatin1(buffer_.left(nl)).trimmed();
        // An unfinished last line stays in the buffer for the next read.
        buffer_.remove(0, nl + 1);
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue; // RING, OK, echo
        const QString key = line.left(eq).trimmed().toUpper();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QStringLiteral("DATE"))
            date_ = value;
        else if (key == QStringLiteral("TIME"))
            time_ = value;
        else if (key == QStringLiteral("NMBR")) {
            // "P" (private) and "O" (out of area) carry no number.
            static const QRegularExpression digits(QStringLiteral("^\\+?[0-9]+$"));
            if (digits.match(value).hasMatch()) {
                numbers_.push_back(value);
                stamp_ = (date_ + u' ' + time_).trimmed();
            }
            date_.clear();
            time_.clear();
        }
    }
}

LineRead ModemCallerIdBox::receive(int line)
{
    // A timeout left over from waiting in command() does not count as a device fault.
    if (!port_.isOpen() || (port_.error() != QSerialPort::NoError && port_.error() != QSerialPort::TimeoutError))
        return DeviceError;
    // Pending bytes are parsed here as well, so a report already waiting on the port is seen even
    // before readyRead is handled.
    if (port_.bytesAvailable() > 0)
        take();
    // Numbers form one queue shared by all lines, and each is attributed to whichever line is
    // asked next.
    if (numbers_.empty())
        return Nothing;
    const QString n = numbers_.front();
    numbers_.pop_front();
    return called(line, n);
}

// ---- simulated recorder

SimRecorderBox::SimRecorderBox(SoundSource* sound, QObject* parent) : QObject(parent), sound_(sound)
{
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* c = server_.nextPendingConnection()) {
            connect(c, &QLocalSocket::readyRead, this, &SimRecorderBox::readClient);
            connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
        }
    });
}

QString SimRecorderBox::socketName() { return QStringLiteral("frontdesk-recorder"); }

bool SimRecorderBox::listen()
{
    QLocalServer::removeServer(socketName());
    return server_.listen(socketName());
}

void SimRecorderBox::readClient()
{
    auto* c = qobject_cast<QLocalSocket*>(sender());
    while (c && c->canReadLine())
        command(QString::fromUtf8(c->readLine()));
}

// Accepts "offhook L", "onhook L", "call L number" and "dtmf L digits", with the word in any case.
// L must be a non-negative integer, and the word count must match exactly, or the line is
// rejected.
bool SimRecorderBox::command(const QString& text)
{
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return false;
    bool isLine = false;
    const int line = parts[1].toInt(&isLine);
    if (!isLine || line < 0)
        return false;
    const QString word = parts[0].toLower();
    if (word == QStringLiteral("offhook") && parts.size() == 2)
        hook[line] = true;
    else if (word == QStringLiteral("onhook") && parts.size() == 2)
        hook[line] = false;
    else if (word == QStringLiteral("call") && parts.size() == 3)
        calls[line].push_back(parts[2]);
    else if (word == QStringLiteral("dtmf") && parts.size() == 3)
        dialled[line].push_back(parts[2]);
    else
        return false;
    return true;
}

// As in the caller-ID simulation, SW_Init is journalled before the presence check.
bool SimRecorderBox::init(int channels)
{
    journal << QStringLiteral("SW_Init");
    if (!present)
        return false;
    journal << QStringLiteral("SW_SetType %1").arg(channels);
    channels_ = channels;
    return true;
}

// Returns -1 when absent, 1 off hook, and 0 otherwise, including for a line never mentioned.
int SimRecorderBox::offHook(int line) { return present ? (hook[line] ? 1 : 0) : -1; }

// The attempt is journalled before the checks. With a sound source, the recording object is kept
// per line until stopRecording; without one, only the bookkeeping changes.
bool SimRecorderBox::startRecording(int line, const QString& file)
{
    journal << QStringLiteral("SW_StartFileRecord %1 %2").arg(line).arg(file);
    if (failRecording || !present)
        return false;
    if (sound_) {
        std::unique_ptr<SoundRecording> r = sound_->record(file);
        if (!r)
            return false;
        taking_[line] = std::move(r);
    }
    recording[line] = file;
    ended[line] = false;
    return true;
}

int SimRecorderBox::recordingEnd(int line)
{
    if (!present)
        return -1;
    // Reports 1 while the line is recording and not marked ended, and 0 otherwise.
    return recording.count(line) && !ended[line] ? 1 : 0;
}

bool SimRecorderBox::stopRecording(int line)
{
    journal << QStringLiteral("SW_StopFileRecord %1").arg(line);
    if (!present)
        return false;
    taking_.erase(line); // the file is complete here
    recording.erase(line);
    return true;
}

LineRead SimRecorderBox::receive(int line)
{
    if (!present)
        return DeviceError;
    // Per-line queue of simulated calls, taken oldest first.
    auto& q = calls[line];
    if (q.empty())
        return Nothing;
    const QString n = q.front();
    q.pop_front();
    return {LineRead::Kind::Call, n};
}

LineRead SimRecorderBox::digits(int line)
{
    if (!present)
        return DeviceError;
    // Dialled digits use their own per-line queue, separate from calls.
    auto& q = dialled[line];
    if (q.empty())
        return Nothing;
    const QString n = q.front();
    q.pop_front();
    return {LineRead::Kind::Call, n};
}

std::unique_ptr<CallerIdBox> makeCallerIdBox(const QString& mode, int port)
{
    const QString which = qEnvironmentVariable("FRONTDESK_CALLERID");
    // The sim setting overrides the configured mode and port.
    if (which == QStringLiteral("sim")) {
        auto box = std::make_unique<SimCallerIdBox>();
        box->listen();
        return box;
    }
    // The modem is used only for the 来电登陆 mode on ports 1 to 4. An empty device variable falls
    // back to the ttyS path built from the port. Every other case gets the absent box.
    if (mode == q(u"来电登陆") && port >= 1 && port <= 4)
        return std::make_unique<ModemCallerIdBox>(port, qEnvironmentVariable("FRONTDESK_CALLERID_DEVICE"));
    return std::make_unique<AbsentCallerIdBox>();
}

std::unique_ptr<RecorderBox> makeRecorderBox(SoundSource* sound)
{
    if (qEnvironmentVariable("FRONTDESK_CALLERID") == QStringLiteral("sim")) {
        auto box = std::make_unique<SimRecorderBox>(sound);
        box->listen();
        return box;
    }
    return std::make_unique<AbsentRecorderBox>();
}

} // namespace fd::phone
