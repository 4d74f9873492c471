/*
 * Sends ESC/POS bytes to a printer named with the escpos scheme, either a TCP host and port or a
 * local device file, with one deadline bounding each send. EscposTarget::parse turns a name into a
 * target; sendEscpos then connects or opens, writes everything and, for a socket, waits until the
 * send queue is empty. EscposLink::send adds per-name state: a name in held_ fails at once, and a
 * name that failed is reported as not answering, without a new attempt, until its quiet period
 * ends.
 */
#include "escposlink.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace fd::print {

namespace {

using Clock = std::chrono::steady_clock;

QString s(const char16_t* text) { return QString::fromUtf16(text); }

// Closes the descriptor when it goes out of scope.
struct Fd {
    // -1 means no descriptor; the destructor closes only a valid one, on every return path of its
    // owner.
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A passed deadline gives 0, which makes poll return at once instead of blocking.
    return left > 0 ? int(left) : 0;
}

// Waits for `events` on the descriptor until the deadline; false on time-out or error.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, remainingMs(deadline));
        if (n > 0)
            return (p.revents & events) != 0;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

bool writeAll(int fd, const QByteArray& bytes, Clock::time_point deadline, bool socket)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const size_t n = size_t(bytes.size() - done);
        // MSG_NOSIGNAL keeps a peer that closed from raising SIGPIPE; the send fails instead and
        // writeAll returns false.
        const ssize_t w = socket ? ::send(fd, bytes.constData() + done, n, MSG_NOSIGNAL)
                                 : ::write(fd, bytes.constData() + done, n);
        if (w > 0) {
            done += w;
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        // A full buffer on the non-blocking descriptor waits for writability until the deadline; a
        // zero-byte write or any other error gives false.
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT, deadline))
            continue;
        return false;
    }
    return true;
}

// A connected, non-blocking socket to the printer, or -1 by the deadline.
int connectTo(const EscposTarget& t, Clock::time_point deadline)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const QByteArray port = QByteArray::number(t.port);
    if (::getaddrinfo(t.host.toUtf8().constData(), port.constData(), &hints, &found) != 0)
        return -1;
    int connected = -1;
    // Addresses are tried in resolver order until one connects, the list ends or the deadline
    // passes.
    for (addrinfo* a = found; a && connected < 0 && remainingMs(deadline) > 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        bool ok = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        // A non-blocking connect reports EINPROGRESS; after the socket becomes writable, SO_ERROR
        // holds the connection's real result.
        if (!ok && errno == EINPROGRESS && waitFor(fd, POLLOUT, deadline)) {
            int error = 0;
            socklen_t len = sizeof error;
            ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
        }
        if (ok)
            connected = fd;
        else
            ::close(fd);
    }
    ::freeaddrinfo(found);
    return connected;
}

// Written is not printed: the bytes may still sit in our send queue. The job
// went when the printer's side has acknowledged every byte; a jammed printer
// that stopped reading keeps them there until the deadline.
bool drained(int fd, Clock::time_point deadline)
{
    for (;;) {
        int queued = 0;
        // SIOCOUTQ gives the bytes still held in the socket's send queue; a failing ioctl counts
        // as not delivered.
        if (::ioctl(fd, SIOCOUTQ, &queued) != 0)
            return false;
        if (queued == 0)
            return true;
        pollfd p{fd, POLLRDHUP, 0};
        const int left = remainingMs(deadline);
        if (left == 0)
            return false;
        // Waits at most 1 ms per round so the queue is re-read about each millisecond; an error or
        // hang-up from the peer ends with false.
        if (::poll(&p, 1, std::min(left, 1)) > 0 && (p.revents & (POLLERR | POLLHUP)))
            return false;
    }
}

bool sendNetwork(const EscposTarget& t, const QByteArray& bytes, Clock::time_point deadline)
{
    Fd sock{connectTo(t, deadline)};
    // Failure to connect, to write or to drain each give false; the Fd closes the socket in every
    // case.
    return sock.fd >= 0 && writeAll(sock.fd, bytes, deadline, true) && drained(sock.fd, deadline);
}

int openDevice(const EscposTarget& t)
{
    // Never created: a printer that is unplugged has no device file, and a
    // file made in its place would swallow the tickets.
    const int fd = ::open(QFile::encodeName(t.device).constData(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 && ::isatty(fd)) {
        // A serial line passes the bytes as they are (no newline translation).
        termios tio{};
        if (::tcgetattr(fd, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(fd, TCSANOW, &tio);
        }
    }
    return fd;
}

bool sendDevice(const EscposTarget& t, const QByteArray& bytes, Clock::time_point deadline)
{
    Fd dev{openDevice(t)};
    // No drain step for devices: success means every byte was accepted by the device write.
    return dev.fd >= 0 && writeAll(dev.fd, bytes, deadline, false);
}

} // namespace

std::optional<EscposTarget> EscposTarget::parse(const QString& name)
{
    if (!isEscposName(name))
        return std::nullopt;
    // Example: a rest of "/dev/usb/lp0" is a device, "//printer:9100" a network target.
    const QString rest = name.trimmed().mid(QStringView(EscposScheme).size());
    EscposTarget t;
    if (rest.startsWith(u'/') && !rest.startsWith(QStringLiteral("//"))) {
        t.kind = Kind::Device;
        // cleanPath collapses "//" and ".." inside the path, e.g. "/dev//usb/lp0" becomes
        // "/dev/usb/lp0".
        t.device = QDir::cleanPath(rest);
        return t;
    }
    // Host is a bracketed address literal or a name of letters, digits, dots, underscores and
    // hyphens, then an optional port of up to five digits and an optional trailing slash.
    static const QRegularExpression net(QStringLiteral(R"(^//(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9._-]+)(?::(\d{1,5}))?/?$)"));
    const auto m = net.match(rest);
    if (!m.hasMatch())
        return std::nullopt;
    t.host = m.captured(1);
    // Brackets are removed so getaddrinfo sees the bare address.
    if (t.host.startsWith(u'['))
        t.host = t.host.mid(1, t.host.size() - 2);
    if (m.hasCaptured(2)) {
        t.port = m.captured(2).toInt();
        // Five digits allow up to 99999 and also 0, hence the range check.
        if (t.port < 1 || t.port > 65535)
            return std::nullopt;
    }
    return t;
}

bool isEscposName(const QString& name) { return name.trimmed().startsWith(s(EscposScheme), Qt::CaseInsensitive); }

Result<void> checkEscposName(const QString& name)
{
    // Names outside the escpos scheme pass here; only a malformed escpos name is refused.
    if (!isEscposName(name) || EscposTarget::parse(name))
        return {};
    return refuse(Refusal::Code::Invalid, s(u"打印机“") + name
                                              + s(u"”写法不对：网络打印机写 escpos://地址[:端口]，USB打印机写 escpos:/dev/usb/lp0"));
}

QString escposNoAnswerMessage(const QString& name) { return s(u"打印机") + name + s(u"没有响应"); }

QStringList escposDevices(const QString& folder)
{
    QStringList out;
    const QDir dir(folder);
    // QDir::System lists device nodes such as lp0 besides regular files; results come sorted by
    // name.
    for (const QString& f : dir.entryList({QStringLiteral("lp*")}, QDir::System | QDir::Files, QDir::Name))
        out << s(EscposScheme) + dir.absoluteFilePath(f);
    return out;
}

QString sendEscpos(const QString& name, const QByteArray& bytes, int timeoutMs)
{
    const auto target = EscposTarget::parse(name);
    if (!target)
        return checkEscposName(name).text();
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const bool sent = target->kind == EscposTarget::Kind::Network ? sendNetwork(*target, bytes, deadline)
                                                                  : sendDevice(*target, bytes, deadline);
    return sent ? QString() : escposNoAnswerMessage(name);
}

bool escposAnswers(const QString& name, int timeoutMs)
{
    const auto target = EscposTarget::parse(name);
    if (!target)
        return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Only connects or opens and sends nothing; opening a device does not use the deadline.
    Fd fd{target->kind == EscposTarget::Kind::Network ? connectTo(*target, deadline) : openDevice(*target)};
    return fd.fd >= 0;
}

QString EscposLink::send(const QString& name, const QByteArray& bytes)
{
    if (held_.count(name))
        return escposNoAnswerMessage(name);
    // Example: after a failure at time T, every send to that name until T plus quiet returns the
    // no-answer message at once; the first call after that erases the entry and tries again.
    if (const auto it = down_.find(name); it != down_.end()) {
        if (Clock::now() < it->second)
            return escposNoAnswerMessage(name);
        down_.erase(it);
    }
    const QString error = sendEscpos(name, bytes, timeoutMs);
    // Only parsable names are marked down, so a malformed name is reported on every call without a
    // quiet period.
    if (!error.isEmpty() && EscposTarget::parse(name))
        down_[name] = Clock::now() + quiet;
    return error;
}

} // namespace fd::print
