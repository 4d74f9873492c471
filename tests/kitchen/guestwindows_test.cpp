// The counter's windows of guest ordering: "扫码订单" (the orders waiting for
// the counter) and "桌台二维码" (the tables' QR codes and their sheet).
#include "biz/dinein/ordering.h"
#include "biz/guest/guestorder.h"
#include "biz/guest/tablecodes.h"
#include "biz/kitchen/changes.h"
#include "app/guestordering.h"
#include "dinein/support.h"
#include "forms/guest/tsaoma_dingdan.h"
#include "forms/kitchen/tzhuotai_erweima.h"
#include "support/capture.h"
#include "support/console.h"
#include "support/testdb.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlDriver>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace octest;

namespace {

class GuestWindows : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        fdtest::BothEngines::SetUp();
        v = std::make_unique<fdtest::Venue>(engine());
        setUpMenu(v->db());
        addItem(v->db(), u"水煮鱼", u"热菜");
        addItem(v->db(), u"可乐", u"酒水");
        v->session().sz.printBillAfterOrdering = false;
    }

    void guestOrder(const char16_t* table, const char16_t* id, std::vector<fd::guest::GuestLine> lines)
    {
        fd::Session guest = v->session().asOperator(fd::guest::guestOperator());
        guest.sz.guestOrdering = fd::GuestOrdering::WaiterConfirms;
        ASSERT_TRUE(fd::guest::submitGuestOrder(guest, {q(table), q(id), std::move(lines)}).ok());
    }

    std::unique_ptr<fdtest::Venue> v;
};

} // namespace

// The list shows each waiting order with its lines; 接单 orders them at the
// table (the ticket printed once), 拒单 needs a reason.
TEST_P(GuestWindows, CounterAcceptsAndRefusesGuestsOrders)
{
    guestOrder(u"A1", u"0123456789abcdef0123456789abcdef", {{q(u"水煮鱼"), m(u"2"), {}, {}}, {q(u"可乐"), m(u"1"), {}, {}}});
    guestOrder(u"A2", u"fedcba9876543210fedcba9876543210", {{q(u"可乐"), m(u"4"), {}, {}}});
    fdtest::Capture cap(v->session(), {q(u"前台"), q(u"厨房")});
    fd::Tsaoma_dingdan w(v->session());
    auto* list = w.findChild<QTableWidget*>(q(u"ListView1"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->item(0, 0)->text(), q(u"A1"));
    EXPECT_EQ(list->item(0, 2)->text(), q(u"水煮鱼×2、可乐×1"));
    QStringList orderedTables;
    QObject::connect(&w, &fd::Tsaoma_dingdan::ordered, [&](const QString& t) { orderedTables << t; });

    list->selectRow(0);
    w.findChild<QPushButton*>(q(u"Button1"))->click();
    EXPECT_EQ(orderedTables, QStringList{q(u"A1")});
    EXPECT_EQ(fd::dinein::tableRows(v->db(), q(u"A1")).size(), 2u);
    EXPECT_EQ(cap.documents.size(), 1u);
    ASSERT_EQ(list->rowCount(), 1);

    list->selectRow(0);
    w.findChild<QPushButton*>(q(u"Button2"))->click();
    EXPECT_TRUE(v->messages.contains(q(u"info:请填写拒绝原因"))) << v->messages.join(u'|').toStdString();
    w.findChild<QLineEdit*>(q(u"Edit1"))->setText(q(u"可乐没有了"));
    w.findChild<QPushButton*>(q(u"Button2"))->click();
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_EQ(fd::guest::guestOrderState(v->db(), q(u"A2"), q(u"fedcba9876543210fedcba9876543210"))->note, q(u"可乐没有了"));
    EXPECT_TRUE(fd::dinein::tableRows(v->db(), q(u"A2")).empty());
}

// The counter hears of a guest's order waiting for it as the kitchen screens
// hear of tickets, from the display server's own connection: the server's
// notice, or on SQLite the file's data version. The badge counts the order
// and the status bar says it.
TEST_P(GuestWindows, CounterHearsOfAWaitingOrderByTheNotice)
{
    v->db().exec(q(u"insert into 手牌表 (手牌号, 使用状态, 主牌) values ('A3', '占用', 'A3')"));
    v->session().sz.guestOrdering = fd::GuestOrdering::WaiterConfirms;
    fdtest::Console console(*v);
    QObject owner;
    fd::wireGuestOrdering(&owner, v->session(), console.main);
    auto* badge = console.main.toolButton(q(u"ToolButton15"));
    ASSERT_TRUE(badge && owner.findChild<fd::kitchen::TicketChanges*>());
    EXPECT_EQ(badge->text(), q(u"扫码订单"));

    // The display server's connection, as kitchen-display opens it.
    std::unique_ptr<fd::Db> server;
    if (engine() == fd::Engine::SQLite)
        server = fd::Db::openSqlite(v->db().location());
    fd::Db& serverDb = server ? *server : v->db();
    std::optional<QSignalSpy> notices;
    if (engine() == fd::Engine::PostgreSQL)
        notices.emplace(v->db().handle().driver(), &QSqlDriver::notification);
    fdtest::DbSession display(serverDb, v->session().sz);
    fd::Session guest = display.session.asOperator(fd::guest::guestOperator());
    ASSERT_TRUE(fd::guest::submitGuestOrder(guest, {q(u"A3"), q(u"0123456789abcdef0123456789abcdef"),
                                                    {{q(u"水煮鱼"), m(u"2"), {}, {}},
                                                     {q(u"可乐"), m(u"1"), {}, {}},
                                                     {q(u"水煮鱼"), m(u"1"), {}, {}}}})
                    .ok());
    if (notices) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !notices->isEmpty(); }));
        EXPECT_EQ(notices->at(0).at(0).toString(), QString::fromLatin1(fd::guest::WaitingChannel));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return badge->text() == q(u"扫码订单(1)"); })) << badge->text().toStdString();
    EXPECT_EQ(console.main.statusBar()->currentMessage(), q(u"A3 扫码下单 3 项"));
}

// A table without a code says so; "全部重新生成" gives every table one, shown
// as its address and QR code; the sheet puts twelve to an A4 page.
TEST_P(GuestWindows, TableCodesWindowRenewsAndPrintsTheSheet)
{
    for (int i = 3; i <= 14; ++i)
        v->db().exec(q(u"insert into 手牌表 (手牌号, 名称, 使用状态) values (:no, :name, '空闲')"),
                     {{q(u"no"), QStringLiteral("B%1").arg(i)}, {q(u"name"), QStringLiteral("包厢%1").arg(i)}});
    fd::Tzhuotai_erweima w(v->session());
    auto* image = w.findChild<QLabel*>(q(u"Image1"));
    auto* address = w.findChild<QLineEdit*>(q(u"Edit1"));
    ASSERT_TRUE(image && address);
    EXPECT_EQ(image->text(), q(u"该餐台尚未生成二维码，请点“重新生成”"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(q(u"codes.pdf"));
    EXPECT_FALSE(w.exportPdf(pdf));
    EXPECT_TRUE(v->messages.contains(q(u"info:还没有生成二维码的餐台，请先点“全部重新生成”")));

    w.findChild<QPushButton*>(q(u"Button2"))->click();
    const auto codes = fd::guest::tableCodes(v->db());
    ASSERT_EQ(codes.size(), 14u);
    EXPECT_TRUE(address->text().endsWith(q(u"/t/A1?k=") + codes[0].code)) << address->text().toStdString();
    EXPECT_FALSE(image->pixmap().isNull());
    ASSERT_EQ(w.labels().size(), 14u);
    EXPECT_EQ(w.labels()[2].name, q(u"包厢3"));
    EXPECT_EQ(w.labels()[0].name, q(u"A1")); // a table without a name goes by its number

    QPdfWriter writer(dir.filePath(q(u"count.pdf")));
    EXPECT_EQ(fd::paintTableCodeSheet(writer, w.labels()), 2);
    EXPECT_TRUE(w.exportPdf(pdf));
    EXPECT_GT(QFile(pdf).size(), 0);

    // Declined, a renewal keeps the code on the tables.
    v->confirmAnswer = false;
    w.findChild<QPushButton*>(q(u"Button1"))->click();
    EXPECT_EQ(fd::guest::tableCodes(v->db())[0].code, codes[0].code);
    v->confirmAnswer = true;
    w.findChild<QPushButton*>(q(u"Button1"))->click();
    EXPECT_NE(fd::guest::tableCodes(v->db())[0].code, codes[0].code);
    EXPECT_EQ(fd::guest::tableCodes(v->db())[1].code, codes[1].code);
}

FD_INSTANTIATE_BOTH_ENGINES(GuestWindows);
