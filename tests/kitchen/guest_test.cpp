// A guest's phone at the table as the guest meets it: the table's page from its
// QR code in a real browser (headless chromium) on the display server, the
// order, the counter's answer, and what a wrong code or a crafted request gets.
#include "biz/audit/audit.h"
#include "biz/dinein/ordering.h"
#include "biz/guest/guestorder.h"
#include "biz/guest/owner.h"
#include "biz/guest/tablecodes.h"
#include "biz/kitchen/access.h"
#include "biz/kitchen/tickets.h"
#include "biz/reports/dailybills.h"
#include "dinein/support.h"
#include "support/capture.h"
#include "support/dump.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#ifdef FD_KITCHEN_DISPLAY
#include "browser.h"
#include "kitchen/displayserver.h"

using namespace octest;
using fd::GuestOrdering;
using kdtest::Browser;

namespace {

// Generous: the sanitizer build and a busy machine are slow.
constexpr int Patience = 15000;

class GuestPage : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        fdtest::BothEngines::SetUp();
        if (Browser::program().isEmpty())
            GTEST_SKIP() << "chromium is not installed (scripts/deps installs it)";
        v = std::make_unique<fdtest::Venue>(engine());
        fd::Db& db = v->db();
        setUpMenu(db);
        addItem(db, u"水煮鱼", u"热菜");
        addItem(db, u"拍黄瓜", u"凉菜");
        addItem(db, u"鲍鱼", u"热菜", u"否", u"0", u"0"); // its estimate used up
        addItem(db, u"葱花", u"配料");
        addItem(db, u"<img src=x onerror=alert(1)>", u"酒水");
        db.exec(q(u"insert into 口味 (口味编号, 口味) values (1, '微辣')"));
        db.exec(q(u"insert into 手牌表 (手牌号, 使用状态, 主牌) values ('A3', '空闲', '')"));
        db.exec(q(u"update 酒店设置 set 酒店名称='海景酒楼'"));
        v->session().sz.guestOrdering = GuestOrdering::Direct;
        v->session().sz.printBillAfterOrdering = false;
        ASSERT_EQ(fd::guest::renewAllTableCodes(v->session()).value(), 3);
        capture = std::make_unique<fdtest::Capture>(v->session(), QStringList{q(u"前台"), q(u"厨房"), q(u"冷菜间")});
        server = std::make_unique<fd::kitchen::DisplayServer>(v->session(), fd::kitchen::DisplaySettings{});
        QString error;
        port = server->listen(q(u"127.0.0.1"), 0, &error);
        ASSERT_GT(port, 0) << error.toStdString();
        QString why;
        b = Browser::start(&why);
        ASSERT_TRUE(b) << why.toStdString();
    }

    QString code(const char16_t* table)
    {
        for (const auto& c : fd::guest::tableCodes(v->db()))
            if (c.tableNo == q(table))
                return c.code;
        return {};
    }

    QString url(const char16_t* table) { return fd::guest::tablePageUrl(q(u"127.0.0.1"), port, q(table), code(table)); }

    // Opens the table's page and waits for its menu.
    QString open(const char16_t* table)
    {
        const QString page = b->open(url(table));
        EXPECT_TRUE(b->waitFor(page, q(u"document.body.dataset.ready === '1'"), Patience)) << "no menu";
        return page;
    }

    // Runs a fetch in the page and waits for its status and body ("status body").
    QString fetch(const QString& page, const QString& js)
    {
        b->eval(page, q(u"window.__got = null; ") + js
                          + q(u".then(r => r.text().then(t => { window.__got = r.status + ' ' + t; }))"));
        if (!b->waitFor(page, q(u"window.__got !== null"), Patience))
            return {};
        return b->eval(page, q(u"window.__got")).toString();
    }

    QString post(const QString& page, const QString& body)
    {
        return fetch(page, q(u"fetch(location.pathname + '/order' + location.search, {method: 'POST', body: '%1'})")
                               .arg(body));
    }

    // The shared head as the browser took it: standards mode (the doctype),
    // the page's title, its stylesheets.
    QString head(const QString& page)
    {
        return b->eval(page, q(u"document.compatMode + '|' + document.title + '|' + "
                               u"[...document.styleSheets].map(s => s.href.split('/').pop()).join()"))
            .toString();
    }

    QString text(const QString& page, const char* id)
    {
        return b->eval(page, q(u"document.getElementById('%1').textContent").arg(QString::fromLatin1(id))).toString();
    }

    QStringList rows(const char16_t* table = u"A1")
    {
        QStringList out;
        for (const auto& r : fd::dinein::tableRows(v->db(), q(table)))
            out << r.item + u' ' + r.quantity.toString() + u' ' + r.taste + u' ' + r.newOld;
        return out;
    }

    QStringList dump()
    {
        return fdtest::dumpTables(v->db(), {u"店内消费记录", u"扫码订单", u"扫码订单明细", u"服务项目", u"厨显单"});
    }

    std::unique_ptr<fdtest::Venue> v;
    std::unique_ptr<fdtest::Capture> capture;
    std::unique_ptr<fd::kitchen::DisplayServer> server;
    std::unique_ptr<Browser> b;
    int port = 0;
};

} // namespace

// Two dishes, one with a taste, "下单": on the table's bill at once, committed,
// their tickets printed once per kitchen printer.
TEST_P(GuestPage, GuestOrdersTwoDishesWithATaste)
{
    const QString page = open(u"A1");
    EXPECT_EQ(head(page), q(u"CSS1Compat|海景酒楼 · A1|guest.css"));
    EXPECT_EQ(text(page, "venue"), q(u"海景酒楼"));
    b->eval(page, q(u"document.querySelector('.dish[data-name=\"水煮鱼\"] .add').click()"));
    b->eval(page, q(u"document.querySelector('.dish[data-name=\"拍黄瓜\"] .add').click()"));
    b->eval(page, q(u"const t = document.querySelector('#cartLines li .taste'); t.value = '微辣';"
                    u"t.dispatchEvent(new Event('change'))"));
    b->eval(page, q(u"document.getElementById('submit').click()"));
    ASSERT_TRUE(b->waitFor(page, q(u"document.getElementById('message').textContent.includes('下单成功')"), Patience))
        << text(page, "message").toStdString();
    EXPECT_TRUE(b->waitFor(page, q(u"document.getElementById('billLines').textContent.includes('水煮鱼（微辣）')"), Patience));
    EXPECT_EQ(text(page, "billTotal"), q(u"¥20"));
    EXPECT_EQ(rows(), (QStringList{q(u"水煮鱼 1 微辣 老单"), q(u"拍黄瓜 1  老单")}));
    EXPECT_EQ(capture->documents.size(), 2u);
    EXPECT_EQ(fd::kitchen::openTickets(v->db(), q(u"厨房")).size(), 1u);
}

// "服务员确认": the order waits; the counter accepts it; its ticket prints once
// and reaches the kitchen's screen; the guest's page says so.
TEST_P(GuestPage, CounterAcceptsAWaitingOrder)
{
    v->session().sz.guestOrdering = GuestOrdering::WaiterConfirms;
    const QString kitchenKey = fd::kitchen::renewKey(v->session(), q(u"厨房")).value();
    const QString screen = b->open(fd::kitchen::pageUrl(q(u"127.0.0.1"), port, q(u"厨房"), kitchenKey));
    ASSERT_TRUE(b->waitFor(screen, q(u"document.body.dataset.connected === '1'"), Patience));
    const QString page = open(u"A1");
    b->eval(page, q(u"document.querySelector('.dish[data-name=\"水煮鱼\"] .add').click()"));
    b->eval(page, q(u"document.getElementById('submit').click()"));
    ASSERT_TRUE(b->waitFor(page, q(u"document.getElementById('message').textContent.includes('等待服务员确认')"), Patience));
    EXPECT_TRUE(rows().isEmpty());
    const auto pending = fd::guest::pendingOrders(v->db());
    ASSERT_EQ(pending.size(), 1u);
    ASSERT_TRUE(fd::guest::acceptGuestOrder(v->session(), pending[0].id).ok());
    // The server reads the test's own connection, whose commits SQLite does not
    // report back to it as another workstation's are: it is told to look.
    server->refresh();
    EXPECT_TRUE(b->waitFor(page, q(u"document.getElementById('message').textContent.includes('服务员已接单')"), Patience));
    EXPECT_TRUE(b->waitFor(screen, q(u"document.body.textContent.includes('水煮鱼')"), Patience));
    EXPECT_EQ(capture->documents.size(), 1u);
    EXPECT_EQ(rows(), QStringList{q(u"水煮鱼 1  老单")});

    // Refused, the guest's page gives the cashier's reason.
    b->eval(page, q(u"document.querySelector('.dish[data-name=\"拍黄瓜\"] .add').click()"));
    b->eval(page, q(u"document.getElementById('submit').click()"));
    ASSERT_TRUE(b->waitFor(page, q(u"document.getElementById('message').textContent.includes('等待服务员确认')"), Patience));
    const auto second = fd::guest::pendingOrders(v->db());
    ASSERT_EQ(second.size(), 1u);
    ASSERT_TRUE(fd::guest::refuseGuestOrder(v->session(), second[0].id, q(u"拍黄瓜卖完了")).ok());
    EXPECT_TRUE(b->waitFor(page, q(u"document.getElementById('message').textContent === '服务员未接单：拍黄瓜卖完了'"),
                           Patience));
    EXPECT_EQ(rows(), QStringList{q(u"水煮鱼 1  老单")});
}

// A submit sent twice at once with its id orders once; both get the same answer.
TEST_P(GuestPage, DoubleSubmitOrdersOnce)
{
    const QString page = open(u"A1");
    const QString body = q(u"{\"id\":\"0123456789abcdef0123456789abcdef\",\"lines\":[{\"item\":\"水煮鱼\",\"qty\":2}]}");
    b->eval(page, q(u"window.__both = null; const send = () => fetch(location.pathname + '/order' + location.search, "
                    u"{method: 'POST', body: '%1'}).then(r => r.json());"
                    u"Promise.all([send(), send()]).then(a => { window.__both = a.map(x => x.order + x.state).join(','); })")
                      .arg(body));
    ASSERT_TRUE(b->waitFor(page, q(u"window.__both !== null"), Patience));
    const QStringList both = b->eval(page, q(u"window.__both")).toString().split(u',');
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[0], both[1]);
    EXPECT_EQ(rows(), QStringList{q(u"水煮鱼 2  老单")});
    EXPECT_EQ(v->db().scalar(q(u"select count(*) from 扫码订单")).toInt(), 1);
    EXPECT_EQ(capture->documents.size(), 1u);
}

// A sold-out dish is marked and cannot be added; sent anyway it is refused with
// the reason and nothing is written. A free table's page says to call a waiter.
TEST_P(GuestPage, SoldOutDishAndFreeTableAreRefused)
{
    const QString page = open(u"A1");
    EXPECT_EQ(b->eval(page, q(u"document.querySelector('.dish[data-name=\"鲍鱼\"]').textContent")).toString(),
              q(u"鲍鱼¥10已估清"));
    EXPECT_FALSE(b->eval(page, q(u"!!document.querySelector('.dish[data-name=\"鲍鱼\"] .add')")).toBool());
    EXPECT_FALSE(b->eval(page, q(u"document.body.textContent.includes('葱花')")).toBool());
    const QStringList before = dump();
    EXPECT_EQ(post(page, q(u"{\"id\":\"0123456789abcdef0123456789abcdef\",\"lines\":[{\"item\":\"水煮鱼\",\"qty\":1},"
                           u"{\"item\":\"鲍鱼\",\"qty\":1}]}")),
              q(u"409 {\"error\":\"鲍鱼已估清\"}"));
    EXPECT_EQ(post(page, q(u"{\"id\":\"0123456789abcdef0123456789abcdef\",\"lines\":[{\"item\":\"水煮鱼\",\"qty\":1,"
                           u"\"price\":\"0.01\"}]}")),
              q(u"403 {\"error\":\"扫码点餐只能点菜，退菜、赠送、打折和改价请联系服务员\"}"));
    EXPECT_EQ(dump(), before);

    const QString free = open(u"A3");
    EXPECT_TRUE(b->eval(free, q(u"!document.getElementById('closed').hidden")).toBool());
    EXPECT_EQ(text(free, "closed"), q(u"请联系服务员开台"));
    EXPECT_EQ(post(free, q(u"{\"id\":\"0123456789abcdef0123456789abcdef\",\"lines\":[{\"item\":\"水煮鱼\",\"qty\":1}]}")),
              q(u"409 {\"error\":\"请联系服务员开台\"}"));
    EXPECT_EQ(dump(), before);
}

// A dish's name is shown as text: the page makes no element of it.
TEST_P(GuestPage, DishNamesAreText)
{
    const QString page = open(u"A1");
    EXPECT_EQ(b->eval(page, q(u"Array.from(document.querySelectorAll('.dish .name')).map(e => e.textContent)"
                              u".includes('<img src=x onerror=alert(1)>')"))
                  .toBool(),
              true);
    EXPECT_EQ(b->eval(page, q(u"document.querySelectorAll('img').length")).toInt(), 0);
}

// A wrong or renewed code gets 403 and nothing else, on the page and its data.
TEST_P(GuestPage, WrongOrOldCodeGets403)
{
    const QString page = open(u"A1");
    const QString old = code(u"A1");
    EXPECT_EQ(fetch(page, q(u"fetch('/t/A1/menu?k=0000')")), q(u"403 "));
    EXPECT_EQ(fetch(page, q(u"fetch('/t/A2/menu?k=%1')").arg(old)), q(u"403 ")); // another table's code
    EXPECT_EQ(fetch(page, q(u"fetch('/t/A1?k=')")), q(u"403 "));
    ASSERT_TRUE(fd::guest::renewTableCode(v->session(), q(u"A1")).ok());
    EXPECT_EQ(fetch(page, q(u"fetch('/t/A1/bill?k=%1')").arg(old)), q(u"403 "));
    EXPECT_EQ(post(page, q(u"{\"id\":\"0123456789abcdef0123456789abcdef\",\"lines\":[{\"item\":\"水煮鱼\",\"qty\":1}]}")),
              q(u"403 "));
    EXPECT_TRUE(rows().isEmpty());
    // Guest ordering switched off: every table's page is shut.
    v->session().sz.guestOrdering = GuestOrdering::Off;
    EXPECT_EQ(fetch(page, q(u"fetch('/t/A1/menu?k=%1')").arg(code(u"A1"))), q(u"403 "));
}

// A phone that floods the server is answered 429 while the counter goes on; an
// order body over the cap is refused.
TEST_P(GuestPage, FloodIsAnswered429AndBodiesAreCapped)
{
    server.reset();
    fd::kitchen::GuestLimits limits;
    limits.clientBurst = 5;
    limits.clientPerSecond = 0.01;
    limits.maxBodyBytes = 1024;
    server = std::make_unique<fd::kitchen::DisplayServer>(v->session(), fd::kitchen::DisplaySettings{},
                                                          fd::kitchen::ConnectionLimits{}, limits);
    QString error;
    port = server->listen(q(u"127.0.0.1"), 0, &error);
    ASSERT_GT(port, 0) << error.toStdString();
    const QString page = open(u"A1"); // the page, its menu and its bill: three of five
    EXPECT_EQ(post(page, q(u"{\"id\":\"0123456789abcdef0123456789abcdef\",\"lines\":[{\"item\":\"%1\",\"qty\":1}]}")
                             .arg(QString(2000, u'x'))),
              q(u"413 {\"error\":\"订单太大，请分开下单\"}"));
    EXPECT_TRUE(fetch(page, q(u"fetch(location.pathname + '/menu' + location.search)")).startsWith(q(u"200 ")));
    EXPECT_EQ(fetch(page, q(u"fetch(location.pathname + '/menu' + location.search)")),
              q(u"429 请求太频繁，请稍后再试"));
    EXPECT_TRUE(rows().isEmpty());
    // The counter's steps are not the server's: they go on.
    EXPECT_TRUE(fd::guest::renewTableCode(v->session(), q(u"A2")).ok());
}

// With the server gone the page says so and keeps the order; once the server
// is back the same submit goes through, once.
TEST_P(GuestPage, LostConnectionIsSaidAndTheOrderRetried)
{
    const QString page = open(u"A1");
    b->eval(page, q(u"document.querySelector('.dish[data-name=\"水煮鱼\"] .add').click()"));
    server.reset();
    b->eval(page, q(u"document.getElementById('submit').click()"));
    ASSERT_TRUE(b->waitFor(page, q(u"document.body.dataset.connected === '0'"), Patience));
    EXPECT_EQ(text(page, "status"), q(u"网络连接中断，正在重试…"));
    EXPECT_TRUE(rows().isEmpty());
    server = std::make_unique<fd::kitchen::DisplayServer>(v->session(), fd::kitchen::DisplaySettings{});
    QString error;
    ASSERT_EQ(server->listen(q(u"127.0.0.1"), quint16(port), &error), port) << error.toStdString();
    ASSERT_TRUE(b->waitFor(page, q(u"document.getElementById('message').textContent.includes('下单成功')"), Patience));
    EXPECT_TRUE(b->eval(page, q(u"document.getElementById('status').hidden")).toBool());
    EXPECT_EQ(rows(), QStringList{q(u"水煮鱼 1  老单")});
}

// The owner's page opens with his key while he holds the settings right, and
// shows a bill settled at any workstation as it is posted and the day's
// journaled deletions, corrections, write-offs and free bills with who did them.
TEST_P(GuestPage, OwnerPageShowsAPosting)
{
    fd::Db& db = v->db();
    db.exec(q(u"insert into 登陆 (用户, 姓名, right1) values ('老板', '老板', '1111111111'), ('收银', '收银', '0111111111')"));
    v->session().op.name = q(u"老板");
    const QString key = fd::guest::renewOwnerKey(v->session()).value();
    v->session().op.name = q(u"收银");
    const QString cashierKey = fd::guest::renewOwnerKey(v->session()).value(); // given while he held the right
    const QString page = b->open(fd::guest::ownerPageUrl(q(u"127.0.0.1"), port, key));
    ASSERT_TRUE(b->waitFor(page, q(u"document.body.dataset.updates >= 1"), Patience));
    EXPECT_EQ(head(page), q(u"CSS1Compat|今日营业|guest.css"));
    EXPECT_EQ(text(page, "due"), q(u"¥0"));
    EXPECT_TRUE(text(page, "tables").contains(q(u"A1")));

    db.exec(q(u"insert into 消费主表 (流水号, 类型, 手牌号, 时间, 结帐日期, 应收, 实收, 现金收取, 交款完毕) "
              u"values ('20261212001', '堂食结账', 'A2', :时间, :日期, :应收, :应收, :应收, :是)"),
            {{q(u"时间"), v->clock.now()}, {q(u"日期"), v->clock.now().date()}, {q(u"应收"), m(u"88")}, {q(u"是"), true}});
    EXPECT_TRUE(b->waitFor(page, q(u"document.getElementById('due').textContent === '¥88'"), Patience));
    EXPECT_TRUE(text(page, "takings").contains(q(u"现金¥88")));

    // The day's sensitive actions come from the journal, with who did them: the
    // cashier deletes the bill; a correction, a write-off and a free bill by
    // others; a reprint is not among them.
    ASSERT_TRUE(fd::reports::deleteBill(v->session(), q(u"20261212001")).ok());
    const auto journaled = [&](fd::audit::Action action, const char16_t* bill, const char16_t* before,
                               const char16_t* after, const char16_t* who) {
        fd::audit::journal(db, v->session(), {action, q(u"B1"), q(bill), m(before), m(after), {}, {}, q(who)});
    };
    journaled(fd::audit::Action::BillCorrected, u"20261212002", u"120", u"100", u"王五");
    journaled(fd::audit::Action::WriteOff, u"20261212003", u"60", u"50", u"赵六");
    journaled(fd::audit::Action::BillWaived, u"", u"30", u"0", u"赵六");
    journaled(fd::audit::Action::ReceiptReprinted, u"20261212003", u"50", u"50", u"赵六");
    ASSERT_TRUE(b->waitFor(page, q(u"document.getElementById('events').children.length === 4"), Patience))
        << text(page, "events").toStdString();
    const QStringList events =
        b->eval(page, q(u"Array.from(document.getElementById('events').children).map(e => e.textContent).join('\\n')"))
            .toString()
            .split(u'\n');
    const QStringList expected = {q(u"删除账单 20261212001¥88收银"), q(u"更正账单 20261212002¥20王五"),
                                  q(u"抹零优惠超限 20261212003¥10赵六"), q(u"免单 B1¥30赵六")};
    ASSERT_EQ(events.size(), expected.size());
    for (int i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i].mid(6), expected[i]) << events[i].toStdString(); // after "HH:mm "

    EXPECT_EQ(fetch(page, q(u"fetch('/owner?k=%1')").arg(cashierKey)), q(u"403 ")); // no settings right
    EXPECT_EQ(fetch(page, q(u"fetch('/owner?k=00')")), q(u"403 "));
}

FD_INSTANTIATE_BOTH_ENGINES(GuestPage);

#endif
