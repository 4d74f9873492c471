// The display server against connections anyone on the venue's network can
// open: many held idle or half-sent leave a station's page loading, none is
// held forever, and a plain request for the live connection is answered.
#include "biz/kitchen/access.h"
#include "dinein/support.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#ifdef FD_KITCHEN_DISPLAY
#include "browser.h"
#include "kitchen/displayserver.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QWebSocket>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using fd::kitchen::ConnectionLimits;
using fd::kitchen::DisplayServer;
using kdtest::spinUntil;

namespace {

QString q(const char16_t* t) { return QString::fromUtf16(t); }

// Generous: a guard against hanging, not a measure of speed.
constexpr int Patience = 15000;

// A raw client connection, as a flood makes them: from a loopback address of
// its own (127.0.0.x), so the page's requests from 127.0.0.1 are another client.
class Raw {
public:
    Raw(const char* from, quint16 port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0)
            return;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &a.sin_addr);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close();
            return;
        }
        a.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS)
            close();
    }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;
    ~Raw() { close(); }

    bool ok() const { return fd_ >= 0; }
    void send(const QByteArray& bytes) const
    {
        if (fd_ >= 0)
            (void)::send(fd_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
    }
    // Reads what has come; whether the server closed the connection.
    bool closedByServer()
    {
        if (fd_ < 0)
            return true;
        if (closed_)
            return true;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            return false;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n > 0) {
                received_.append(buf, n);
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                closed_ = true;
            return closed_;
        }
    }
    const QByteArray& received() const { return received_; }

private:
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
    bool closed_ = false;
    QByteArray received_;
};

class Flood : public ::testing::Test {
protected:
    void SetUp() override
    {
        v = std::make_unique<fdtest::Venue>(fd::Engine::SQLite);
        octest::setUpMenu(v->db());
        key = fd::kitchen::renewKey(v->session(), q(u"厨房")).value();
    }

    void start(const ConnectionLimits& limits)
    {
        server = std::make_unique<DisplayServer>(v->session(), fd::kitchen::DisplaySettings{}, limits);
        QString error;
        port = server->listen(q(u"127.0.0.1"), 0, &error);
        ASSERT_GT(port, 0) << error.toStdString();
    }

    // The status of a GET from 127.0.0.1 (0 when no answer came), and its body.
    // A plain socket: the network access manager's own thread may outlive the
    // test and be reported as a leak at exit.
    int get(const QString& path, QByteArray* body = nullptr)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.write("GET " + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray got;
        qsizetype headEnd = -1;
        static const QRegularExpression length(QStringLiteral("content-length:\\s*(\\d+)"),
                                               QRegularExpression::CaseInsensitiveOption);
        const bool complete = spinUntil(
            [&] {
                got += socket.readAll();
                headEnd = got.indexOf("\r\n\r\n");
                if (headEnd < 0)
                    return socket.state() == QAbstractSocket::UnconnectedState;
                const auto m = length.match(QString::fromLatin1(got.left(headEnd)));
                return !m.hasMatch() || got.size() >= headEnd + 4 + m.captured(1).toLongLong();
            },
            Patience);
        if (!complete || headEnd < 0)
            return 0;
        if (body)
            *body = got.mid(headEnd + 4);
        const QList<QByteArray> status = got.left(got.indexOf("\r\n")).split(' ');
        return status.size() > 1 ? status[1].toInt() : 0;
    }

    QString pagePath() const
    {
        const QUrl url(fd::kitchen::pageUrl(q(u"127.0.0.1"), port, q(u"厨房"), key));
        return url.path() + u'?' + url.query(QUrl::FullyEncoded);
    }

    std::unique_ptr<fdtest::Venue> v;
    std::unique_ptr<DisplayServer> server;
    QString key;
    quint16 port = 0;
};

// Half a request: the blank line that ends its head never comes.
const QByteArray HalfSent = QByteArrayLiteral("GET /?station=x HTTP/1.1\r\nHost: kds\r\n");

} // namespace

// Thousands of connections from one client, half of them idle and half
// in the middle of a request, all held open: the server keeps only a few of
// them and a station's page still loads.
TEST_F(Flood, ManyIdleAndHalfSentConnectionsLeaveThePageLoading)
{
    const long long files = fd::kitchen::raiseOpenFileLimit();
    // The flood's own sockets and the server's live in this one process.
    const int n = files < 0 ? 2000 : int(std::min<long long>(2000, (files - 300) / 2));
    ASSERT_GT(n, 100) << "open-file limit " << files;
    const ConnectionLimits limits; // as the program runs
    start(limits);

    std::vector<std::unique_ptr<Raw>> flood;
    for (int i = 0; i < n; ++i) {
        flood.push_back(std::make_unique<Raw>("127.0.0.2", port));
        ASSERT_TRUE(flood.back()->ok()) << "connection " << i;
        if (i % 100 == 99)
            QCoreApplication::processEvents();
    }
    for (int i = 1; i < n; i += 2)
        flood[std::size_t(i)]->send(HalfSent);

    // Everything past the cap is closed by the server; the rest is still held.
    int closed = 0;
    spinUntil([&] {
        closed = 0;
        for (auto& r : flood)
            closed += r->closedByServer();
        return closed >= n - limits.perAddress;
    }, Patience);
    EXPECT_GE(closed, n - limits.perAddress);

    QByteArray body;
    EXPECT_EQ(get(pagePath(), &body), 200);
    EXPECT_TRUE(body.contains("<html")) << body.left(200).toStdString();
    EXPECT_EQ(get(QStringLiteral("/?station=%E5%8E%A8%E6%88%BF&key=wrong")), 403);

    int held = 0;
    for (auto& r : flood)
        held += !r->closedByServer();
    std::cout << "flood: " << n << " connections from one client (open-file limit " << files << "), " << held
              << " held by the server, " << n - held << " closed by it; the page loaded" << std::endl;
    EXPECT_LE(held, limits.perAddress);
}

// A request not complete within the header time-out is closed, and so is a
// connection idle longer than the idle time-out; a page's live connection is
// neither.
TEST_F(Flood, HalfSentAndIdleConnectionsAreClosedButALivePageStays)
{
    ConnectionLimits limits;
    limits.headerTimeoutMs = 300;
    limits.idleTimeoutMs = 600;
    start(limits);

    QWebSocket page;
    const QUrl pageUrl(fd::kitchen::pageUrl(q(u"127.0.0.1"), port, q(u"厨房"), key));
    QUrl ws = pageUrl;
    ws.setScheme(QStringLiteral("ws"));
    ws.setPath(QStringLiteral("/ws"));
    page.open(ws);
    ASSERT_TRUE(spinUntil([&] { return server->clientCount() == 1; }, Patience));

    Raw half("127.0.0.2", port);
    Raw idle("127.0.0.2", port);
    Raw answered("127.0.0.2", port);
    ASSERT_TRUE(half.ok() && idle.ok() && answered.ok());
    half.send(HalfSent);
    answered.send(QByteArrayLiteral("GET /app.css HTTP/1.1\r\nHost: kds\r\n\r\n"));

    EXPECT_TRUE(spinUntil([&] { return half.closedByServer(); }, Patience));
    EXPECT_TRUE(half.received().isEmpty()) << half.received().toStdString();
    EXPECT_TRUE(spinUntil([&] { return idle.closedByServer(); }, Patience));
    EXPECT_TRUE(spinUntil([&] { return answered.closedByServer(); }, Patience));
    EXPECT_TRUE(answered.received().startsWith("HTTP/1.1 200")) << answered.received().left(100).toStdString();

    // Well past both time-outs, the page's live connection is still open.
    spinUntil([] { return false; }, 3 * limits.idleTimeoutMs);
    EXPECT_EQ(page.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(server->clientCount(), 1);
}

// Past the cap of one client, and past the cap of all, a connection is closed
// at once; a connection closed makes room again.
TEST_F(Flood, CapsPerClientAndInTotal)
{
    ConnectionLimits limits;
    limits.perAddress = 3;
    limits.total = 5;
    start(limits);

    std::vector<std::unique_ptr<Raw>> a;
    for (int i = 0; i < 4; ++i)
        a.push_back(std::make_unique<Raw>("127.0.0.2", port));
    ASSERT_TRUE(spinUntil([&] { return a[3]->closedByServer(); }, Patience));
    std::vector<std::unique_ptr<Raw>> b;
    for (int i = 0; i < 3; ++i)
        b.push_back(std::make_unique<Raw>("127.0.0.3", port));
    ASSERT_TRUE(spinUntil([&] { return b[2]->closedByServer(); }, Patience));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(a[std::size_t(i)]->closedByServer()) << i;
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(b[std::size_t(i)]->closedByServer()) << i;

    const QByteArray request = QByteArrayLiteral("GET /app.css HTTP/1.1\r\nHost: kds\r\n\r\n");
    {
        Raw full("127.0.0.4", port);
        full.send(request);
        ASSERT_TRUE(spinUntil([&] { return full.closedByServer(); }, Patience));
        EXPECT_TRUE(full.received().isEmpty());
    }
    a.clear();
    // Once the server has seen them go, a new connection is answered.
    QByteArray answer;
    spinUntil([&] {
        Raw again("127.0.0.4", port);
        again.send(request);
        spinUntil([&] { return again.closedByServer() || !again.received().isEmpty(); }, Patience);
        answer = again.received();
        return !answer.isEmpty();
    }, Patience);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.left(100).toStdString();
}

// The live connection's address asked for as a plain page gets an answer.
TEST_F(Flood, LiveConnectionAddressWithoutUpgradeIsABadRequest)
{
    start({});
    EXPECT_EQ(get(QStringLiteral("/ws")), 400);
}

#endif

// The server holds a request's body whole before any page sees it: a request
// past the byte cap is cut off unanswered, and the page still loads.
TEST_F(Flood, RequestPastTheByteCapIsCutOff)
{
    ConnectionLimits limits;
    limits.maxRequestBytes = 64 * 1024;
    limits.headerTimeoutMs = 10 * Patience; // only the cap can close it in time
    start(limits);
    Raw big("127.0.0.2", port);
    ASSERT_TRUE(big.ok());
    big.send(QByteArrayLiteral("POST /t/A1/order?k=x HTTP/1.1\r\nHost: kds\r\nContent-Length: 1048576\r\n\r\n"));
    const QByteArray chunk(16 * 1024, 'x');
    for (int i = 0; i < 16 && !big.closedByServer(); ++i) {
        big.send(chunk);
        spinUntil([] { return false; }, 20);
    }
    EXPECT_TRUE(spinUntil([&] { return big.closedByServer(); }, Patience));
    EXPECT_TRUE(big.received().isEmpty()) << big.received().left(100).toStdString();
    EXPECT_EQ(get(pagePath()), 200);
}
