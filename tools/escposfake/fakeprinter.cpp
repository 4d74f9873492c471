/*
 * Implements FakePrinter with POSIX sockets on the loopback address. The constructor binds, then
 * stops there for Refuse, fills a zero-length accept queue with its own connection for Silent, or
 * starts a thread running run(). run() polls a wake pipe, the listener and each client, appending
 * what it reads to the file. The destructor writes to the pipe to stop that thread, joins it, and
 * closes every descriptor that was opened.
 */
#include "fakeprinter.h"

#include <QFile>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace fdtools {

namespace {

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Port 0 lets the kernel choose a free port.
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

void fail(const char* what)
{
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

} // namespace

FakePrinter::FakePrinter(QString file, Mode mode, int port, int slowMs)
    : file_(std::move(file)), mode_(mode), slowMs_(slowMs)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        fail("socket");
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a = loopback(port);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(listener_);
        fail("bind");
    }
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    // Reads back the port actually bound, so with port 0 it becomes the kernel's choice.
    port_ = ntohs(a.sin_port);
    // Refuse: bound but not listening, so the port stays ours and every
    // connection is turned away.
    if (mode_ == Mode::Refuse)
        return;
    // Silent: a queue of one, filled by a connection of our own; the kernel
    // then drops every new connection request and the caller waits in vain.
    if (::listen(listener_, mode_ == Mode::Silent ? 0 : 16) != 0)
        fail("listen");
    if (mode_ == Mode::Silent) {
        filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(filler_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            fail("connect");
        return;
    }
    if (::pipe2(wake_, O_CLOEXEC) != 0)
        fail("pipe");
    // Started last, so run() sees listener_ and wake_ already set.
    thread_ = std::thread([this] { run(); });
}

FakePrinter::~FakePrinter()
{
    if (thread_.joinable()) {
        const char stop = 1;
        (void)!::write(wake_[1], &stop, 1);
        thread_.join();
    }
    // Descriptors a mode never created are still -1 and are skipped.
    for (int fd : {listener_, filler_, wake_[0], wake_[1]})
        if (fd >= 0)
            ::close(fd);
}

QString FakePrinter::target() const { return QStringLiteral("escpos://127.0.0.1:%1").arg(port_); }

QByteArray FakePrinter::received() const
{
    QFile f(file_);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void FakePrinter::run()
{
    QFile out(file_);
    if (!out.open(QIODevice::Append))
        return;
    struct Client {
        int fd;
        bool got;
    };
    std::vector<Client> clients;
    for (;;) {
        // Rebuilt each pass so entry i from 2 on matches clients[i - 2].
        std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        for (const Client& c : clients)
            fds.push_back({c.fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Any event on the wake pipe, including a hangup, ends the loop.
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            // The new client is added after fds was built, so the loop below, bounded by
            // fds.size(), skips it this pass and the indexes stay aligned.
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                clients.push_back({fd, false});
        }
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            Client& c = clients[i - 2];
            // The sleep runs on the poll thread, so it delays every client and the stop request as
            // well.
            if (mode_ == Mode::Slow)
                ::usleep(useconds_t(slowMs_) * 1000);
            char buf[4096];
            const ssize_t n = ::read(c.fd, buf, sizeof buf);
            if (n > 0) {
                out.write(buf, n);
                out.flush();
                c.got = true;
                continue;
            }
            // A read of 0 (the caller closed) or an error ends the client; it counts as a job only
            // if it sent bytes.
            if (c.got)
                ++jobs_;
            ::close(c.fd);
            // Marked rather than erased so clients[i - 2] stays valid during this pass.
            c.fd = -1;
        }
        std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
    }
    for (const Client& c : clients)
        ::close(c.fd);
}

} // namespace fdtools
