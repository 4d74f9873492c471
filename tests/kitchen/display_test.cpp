// The kitchen display server as the kitchen meets it: the kitchen-display
// program on a venue's program folder, its stations' pages in a real browser
// (headless chromium), and what a wrong key gets.
#include "biz/dinein/ordercommit.h"
#include "biz/kitchen/access.h"
#include "biz/kitchen/tickets.h"
#include "dinein/support.h"
#include "support/capture.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#ifdef FD_KITCHEN_DISPLAY
#include "app/kitchendisplay.h"
#include "browser.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QUrlQuery>

using namespace octest;
using fd::dinein::CommitMode;
using fd::dinein::orderCommit;
using kdtest::Browser;
using kdtest::spinUntil;

namespace {

// Generous: the sanitizer build and a busy machine are slow. How fast a ticket
// arrives is measured by the benchmark, not here.
constexpr int Patience = 15000;

class KitchenDisplay : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        fdtest::BothEngines::SetUp();
        v = std::make_unique<fdtest::Venue>(engine());
        setUpMenu(v->db());
        v->session().sz.printBillAfterOrdering = false;
        kitchenKey = fd::kitchen::renewKey(v->session(), q(u"厨房")).value();
        coldKey = fd::kitchen::renewKey(v->session(), q(u"冷菜间")).value();
        server = std::make_unique<kdtest::DisplayProcess>(QString::fromUtf8(FD_KITCHEN_DISPLAY), v->home().path());
        ASSERT_GT(server->start(), 0) << server->output.toStdString();
    }

    QString url(const char16_t* station, const QString& key) const
    {
        return fd::kitchen::pageUrl(q(u"127.0.0.1"), server->port(), q(station), key);
    }

    // Orders a dish on a table and commits it as the ordering window does.
    void order(const char16_t* item, const char16_t* printer, const char16_t* table = u"A1")
    {
        addRow(v->db(), {item, u"1", printer}, table);
        fdtest::Capture cap(v->session(), {q(u"前台"), q(u"厨房"), q(u"冷菜间")});
        (void)orderCommit(v->session(), {q(table), q(table), CommitMode::CloseWindow, v->clock.now()});
    }

    bool saveDisplaySettingsFor(int port)
    {
        return fd::kitchen::saveDisplaySettings(
                   v->session(), {q(u"0.0.0.0"), QString::number(port), q(u"10"), q(u"20")})
            .ok();
    }

    std::unique_ptr<Browser> browser()
    {
        QString why;
        auto b = Browser::start(&why);
        if (!b)
            ADD_FAILURE() << why.toStdString();
        return b;
    }

    std::unique_ptr<fdtest::Venue> v;
    std::unique_ptr<kdtest::DisplayProcess> server;
    QString kitchenKey;
    QString coldKey;
};

// The tables on a page's cards, in order.
const QString CardTables =
    q(u"Array.from(document.querySelectorAll('.card .table')).map(e => e.textContent).join(',')");

QString cardsAre(const QString& tables) { return CardTables + q(u" === '") + tables + u'\''; }

} // namespace

// An order committed at the counter shows on its station's pages and on no
// other's; done on one page of the station takes it off the other.
TEST_P(KitchenDisplay, OrdersReachTheirStationAndDoneReachesEveryPage)
{
    if (Browser::program().isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/deps installs it)";
    auto b = browser();
    ASSERT_TRUE(b);
    const QString kitchen1 = b->open(url(u"厨房", kitchenKey));
    const QString kitchen2 = b->open(url(u"厨房", kitchenKey));
    const QString cold = b->open(url(u"冷菜间", coldKey));
    for (const QString& page : {kitchen1, kitchen2, cold})
        ASSERT_TRUE(b->waitFor(page, q(u"document.body.dataset.connected === '1'"), Patience));
    EXPECT_TRUE(b->waitFor(kitchen1, q(u"document.getElementById('empty').hidden === false")));

    order(u"水煮鱼", u"厨房", u"A1");
    order(u"宫保鸡丁", u"厨房", u"A2");
    ASSERT_TRUE(b->waitFor(kitchen1, cardsAre(q(u"A1,A2")), Patience)) << b->eval(kitchen1, CardTables).toString().toStdString();
    ASSERT_TRUE(b->waitFor(kitchen2, cardsAre(q(u"A1,A2")), Patience));
    EXPECT_TRUE(b->eval(kitchen1, q(u"document.querySelector('.card').textContent.includes('水煮鱼')")).toBool());
    EXPECT_TRUE(b->eval(kitchen1, q(u"document.getElementById('station').textContent.startsWith('厨房')")).toBool());

    order(u"拍黄瓜", u"冷菜间", u"A2");
    ASSERT_TRUE(b->waitFor(cold, cardsAre(q(u"A2")), Patience));
    EXPECT_TRUE(b->eval(cold, q(u"document.querySelector('.card').textContent.includes('拍黄瓜')")).toBool());
    EXPECT_FALSE(b->eval(cold, q(u"document.body.textContent.includes('水煮鱼')")).toBool());
    EXPECT_EQ(b->eval(kitchen1, CardTables).toString(), q(u"A1,A2"));

    // A touch on A1's card on the first page: gone from both, stored as done.
    b->eval(kitchen1, q(u"document.querySelector('.card').click()"));
    EXPECT_TRUE(b->waitFor(kitchen2, cardsAre(q(u"A2")), Patience)) << b->eval(kitchen2, CardTables).toString().toStdString();
    EXPECT_TRUE(b->waitFor(kitchen1, cardsAre(q(u"A2")), Patience));
    EXPECT_EQ(fd::kitchen::openTickets(v->db(), q(u"厨房")).size(), 1u);
    EXPECT_EQ(fd::kitchen::servedRows(v->db(), q(u"A1")).size(), 1);

    // "召回上一单" on the second page brings it back on both, in arrival order.
    b->eval(kitchen2, q(u"document.getElementById('recall').click()"));
    EXPECT_TRUE(b->waitFor(kitchen1, cardsAre(q(u"A1,A2")), Patience));
    EXPECT_TRUE(b->waitFor(kitchen2, cardsAre(q(u"A1,A2")), Patience));
    EXPECT_EQ(b->eval(cold, CardTables).toString(), q(u"A2"));
}

// The pages show the server's open tickets again after it restarts, and what
// was committed while it was down.
TEST_P(KitchenDisplay, PageSurvivesAServerRestart)
{
    if (Browser::program().isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/deps installs it)";
    auto b = browser();
    ASSERT_TRUE(b);
    order(u"水煮鱼", u"厨房", u"A1");
    const QString page = b->open(url(u"厨房", kitchenKey));
    ASSERT_TRUE(b->waitFor(page, cardsAre(q(u"A1")), Patience));

    const int port = server->port();
    server->stop();
    EXPECT_TRUE(b->waitFor(page, q(u"document.body.dataset.connected === '0'"), Patience));
    EXPECT_TRUE(b->eval(page, q(u"document.getElementById('status').textContent.includes('正在重新连接')")).toBool());
    order(u"宫保鸡丁", u"厨房", u"A2");
    ASSERT_EQ(server->start(port), port) << server->output.toStdString();
    EXPECT_TRUE(b->waitFor(page, q(u"document.body.dataset.connected === '1'"), Patience));
    EXPECT_TRUE(b->waitFor(page, cardsAre(q(u"A1,A2")), Patience)) << b->eval(page, CardTables).toString().toStdString();
}

// A card's border turns amber, then red, after the settings' minutes of
// waiting, counted on the server's clock whatever the tablet's says.
TEST_P(KitchenDisplay, WaitingTurnsAmberThenRed)
{
    if (Browser::program().isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/deps installs it)";
    // The server's "now", from the first list a page gets.
    QUrl ws(url(u"厨房", kitchenKey));
    ws.setScheme(q(u"ws"));
    ws.setPath(q(u"/ws"));
    QWebSocket socket;
    qint64 serverNow = 0;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString& t) {
        serverNow = QJsonDocument::fromJson(t.toUtf8()).object().value(q(u"now")).toInteger();
    });
    socket.open(ws);
    ASSERT_TRUE(spinUntil([&] { return serverNow != 0; }, Patience));
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(serverNow);
    v->clock.set(now.addSecs(-25 * 60));
    order(u"水煮鱼", u"厨房", u"A1");
    v->clock.set(now.addSecs(-15 * 60));
    order(u"宫保鸡丁", u"厨房", u"A2");
    v->clock.set(now);
    order(u"回锅肉", u"厨房", u"A3");

    auto b = browser();
    ASSERT_TRUE(b);
    const QString page = b->open(url(u"厨房", kitchenKey));
    ASSERT_TRUE(b->waitFor(page, cardsAre(q(u"A1,A2,A3")), Patience));
    const QString colours = q(u"Array.from(document.querySelectorAll('.card')).map(c => "
                              u"c.classList.contains('red') ? 'red' : c.classList.contains('amber') ? 'amber' : 'plain')"
                              u".join(',')");
    EXPECT_TRUE(b->waitFor(page, colours + q(u" === 'red,amber,plain'"), Patience)) << b->eval(page, colours).toString().toStdString();
    EXPECT_TRUE(b->eval(page, q(u"document.querySelector('.card .wait').textContent.startsWith('25:')")).toBool());
}

// A wrong key, another station's key, a station without a key, or none: the
// page is refused with 403 and no data, and the WebSocket closes at once
// without a message.
TEST_P(KitchenDisplay, WrongKeysGetNothing)
{
    order(u"水煮鱼", u"厨房", u"A1");
    v->db().exec(q(u"insert into 美容类别 (类别, 后厨打印机) values ('饮料', '吧台')"));
    struct Case {
        const char* name;
        const char16_t* station;
        QString key;
    };
    QString wrong = kitchenKey;
    wrong[0] = wrong[0] == u'a' ? u'b' : u'a';
    const Case cases[] = {
        {"wrong key", u"厨房", wrong},
        {"other station's key", u"厨房", coldKey},
        {"station without key", u"吧台", QString()},
        {"no key", u"厨房", QString()},
        {"unknown station", u"后门", kitchenKey},
    };
    QNetworkAccessManager net;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QNetworkReply> reply(net.get(QNetworkRequest(QUrl(url(c.station, c.key)))));
        ASSERT_TRUE(spinUntil([&] { return reply->isFinished(); }, Patience));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 403);
        const QString body = QString::fromUtf8(reply->readAll());
        EXPECT_FALSE(body.contains(q(u"水煮鱼")));
        EXPECT_FALSE(body.contains(q(u"<script")));

        QUrl ws(url(c.station, c.key));
        ws.setScheme(q(u"ws"));
        ws.setPath(q(u"/ws"));
        QWebSocket socket;
        QStringList got;
        bool closed = false;
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString& t) { got << t; });
        QObject::connect(&socket, &QWebSocket::disconnected, [&] { closed = true; });
        socket.open(ws);
        EXPECT_TRUE(spinUntil([&] { return closed; }, Patience));
        EXPECT_TRUE(got.isEmpty());
    }

    // In the browser the page says so and shows no card.
    if (!Browser::program().isEmpty()) {
        auto b = browser();
        ASSERT_TRUE(b);
        const QString page = b->open(url(u"厨房", wrong));
        EXPECT_TRUE(b->waitFor(page, q(u"document.body && document.body.innerText.includes('站点或密钥错误')"), Patience));
        EXPECT_FALSE(b->eval(page, q(u"document.body.innerText.includes('水煮鱼')")).toBool());
    }

    // The right key opens both, and the socket gets the station's cards.
    std::unique_ptr<QNetworkReply> reply(net.get(QNetworkRequest(QUrl(url(u"厨房", kitchenKey)))));
    ASSERT_TRUE(spinUntil([&] { return reply->isFinished(); }, Patience));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QUrl ws(url(u"厨房", kitchenKey));
    ws.setScheme(q(u"ws"));
    ws.setPath(q(u"/ws"));
    QWebSocket socket;
    QStringList got;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString& t) { got << t; });
    socket.open(ws);
    ASSERT_TRUE(spinUntil([&] { return !got.isEmpty(); }, Patience));
    EXPECT_TRUE(got[0].contains(q(u"水煮鱼")));

    // A renewed key ends an open page's feed, with nothing more sent.
    got.clear();
    bool closed = false;
    QObject::connect(&socket, &QWebSocket::disconnected, [&] { closed = true; });
    ASSERT_TRUE(fd::kitchen::renewKey(v->session(), q(u"厨房")).ok());
    order(u"宫保鸡丁", u"厨房", u"A2");
    EXPECT_TRUE(spinUntil([&] { return closed; }, Patience));
    EXPECT_EQ(socket.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    for (const QString& m : got)
        EXPECT_FALSE(m.contains(q(u"宫保鸡丁")));
}

// The console's server process: up with the line naming its address, down
// when stopped without a word; ended by itself, it says why.
TEST_P(KitchenDisplay, ConsoleStartsAndStopsTheServer)
{
    server->stop();
    QString missingWhy;
    fd::KitchenDisplayProcess missing(v->session().folder, v->home().file(q(u"没有这个程序")));
    EXPECT_FALSE(missing.start(&missingWhy));
    EXPECT_TRUE(missingWhy.startsWith(q(u"找不到厨房显示服务程序："))) << missingWhy.toStdString();

    fd::KitchenDisplayProcess process(v->session().folder, QString::fromUtf8(FD_KITCHEN_DISPLAY));
    QStringList lines;
    QStringList ends;
    QObject::connect(&process, &fd::KitchenDisplayProcess::started, [&](const QString& l) { lines << l; });
    QObject::connect(&process, &fd::KitchenDisplayProcess::ended, [&](const QString& m) { ends << m; });
    // The settings' port, taken by a test server of ours: the program says so and ends.
    QTcpServer busy;
    ASSERT_TRUE(busy.listen(QHostAddress::Any));
    ASSERT_TRUE(saveDisplaySettingsFor(busy.serverPort()));
    QString why;
    ASSERT_TRUE(process.start(&why)) << why.toStdString();
    ASSERT_TRUE(spinUntil([&] { return !ends.isEmpty(); }, Patience));
    EXPECT_TRUE(ends[0].startsWith(q(u"厨房显示服务已停止："))) << ends[0].toStdString();
    EXPECT_TRUE(ends[0].contains(q(u"厨显服务无法在0.0.0.0端口%1上监听").arg(busy.serverPort()))) << ends[0].toStdString();
    EXPECT_FALSE(process.running());
    const quint16 port = busy.serverPort();
    busy.close();

    ends.clear();
    ASSERT_TRUE(process.start(&why)) << why.toStdString();
    ASSERT_TRUE(spinUntil([&] { return !lines.isEmpty(); }, Patience));
    EXPECT_EQ(lines[0], q(u"厨显服务已启动：http://0.0.0.0:%1/").arg(port));
    EXPECT_TRUE(process.running());
    process.stop();
    EXPECT_FALSE(process.running());
    EXPECT_TRUE(spinUntil([&] { return !ends.isEmpty(); }, Patience));
    EXPECT_EQ(ends, QStringList{QString()});
}

FD_INSTANTIATE_BOTH_ENGINES(KitchenDisplay);

#else

TEST(KitchenDisplay, NotBuilt)
{
    GTEST_SKIP() << "Qt HttpServer/WebSockets are not installed: kitchen-display is not built (scripts/deps installs them)";
}

#endif
