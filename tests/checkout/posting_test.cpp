// Posting a settled bill: its numbers, header, lines, the tables and open rows,
// the member card, the stock, the checks before anything is written, and two
// workstations at once (the other paying a takeout order or recharging the same card).
// One posting core: the same payment comes to the same figures through the
// checkout, the joint checkout and the repayment; the credit question comes
// back before anything is written; each right is checked in its step.
#include "biz/checkout/posting.h"
#include "biz/checkout/repayment.h"
#include "biz/login/login.h"
#include "biz/members/customers.h"
#include "biz/takeout/payment.h"
#include "support.h"

#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <latch>
#include <set>
#include <thread>

using namespace posttest;
using fd::Money;
using fd::checkout::CheckoutRequest;
using fd::checkout::PaymentMode;
using fd::Refusal;
using fd::checkout::JointPayment;
using fd::checkout::SplitAmounts;

namespace {

// Fixture over PostingVenue, run on both engines. Its helpers reset the venue, run two stations at
// once, switch the stock mode, and read back bills and cards as comparable strings.
class Posting : public PostingVenue {
protected:
    // Deletes what postings write, including the number counter, then setUpVenue rebuilds groups
    // A1 and B1, the cards and the other tables the tests rely on.
    void reset()
    {
        for (const char16_t* t : {u"手牌表", u"店内消费记录", u"消费主表", u"消费详细", u"会员卡表", u"编号计数"})
            db().exec(q(u"delete from ") + q(t));
        setUpVenue(db());
    }
    // Runs two steps at the same moment, each on its own station's connection and session.
    void atOnce(const std::function<void(fd::Session&)>& first, const std::function<void(fd::Session&)>& second)
    {
        // The latch releases both threads only after each has opened its own connection and
        // session. The two steps then start as close together as the threads allow.
        std::latch start(2);
        const auto run = [&](const std::function<void(fd::Session&)>& step) {
            // station() gives each thread its own connection, so the two steps never share a
            // connection or a session, just as two workstations would not.
            auto conn = station();
            fdtest::DbSession session(*conn);
            session.session.op.rights.fill(QString()); // every right
            start.arrive_and_wait();
            step(session);
        };
        std::thread a(run, first);
        std::thread b(run, second);
        // Both threads are joined before returning, so callers read the outcomes and the database
        // only after both steps have finished.
        a.join();
        b.join();
    }
    // Writes the mode into every row of 库存减少模式. In "点单" mode checkout leaves stock alone; in "结帐"
    // mode checkout lowers it, as StockLoweredAtCheckoutOnlyInThatMode shows.
    void setStockMode(const char16_t* mode) { db().exec(q(u"update 库存减少模式 set 模式=:m"), {{q(u"m"), q(mode)}}); }
    // Dumps the five tables a posting writes, in a fixed order, so two snapshots compare equal
    // only when nothing was written.
    QStringList snapshot()
    {
        QStringList out;
        for (const char16_t* t : {u"消费主表", u"消费详细", u"手牌表", u"店内消费记录", u"会员卡表"})
            out << dump(db(), t);
        return out;
    }
    // Group A1 put on credit: the bill a repayment settles. Its 流水号.
    QString onCredit()
    {
        CheckoutRequest r = cashRequest(db());
        r.credit = r.print = r.creditConfirmed = true;
        waive(r);
        const auto p = fd::checkout::postCheckout(v->session(), r);
        EXPECT_TRUE(p.ok()) << p.text().toStdString();
        return p ? p->dailyNo : QString();
    }
    // What the bill and the cards hold after a payment: 应收,实收,现金收取,收现金,
    // 会员卡收取,找零 (empty counts as 0) | 8001 | 8002; or the refusal.
    QString paid(bool ok, const QString& refusal)
    {
        // A refusal becomes one string, so a case can expect either the figures or the exact
        // refusal text.
        if (!ok)
            return q(u"refused: ") + refusal;
        // Reads the first row of 消费主表. Callers reset before each posting, so that row is the bill
        // the step just wrote.
        fd::Sql s(db(), q(u"select * from 消费主表"));
        s.exec();
        if (!s.next())
            return QStringLiteral("no bill");
        QStringList figures;
        for (const char16_t* c : {u"应收", u"实收", u"现金收取", u"收现金", u"会员卡收取", u"找零"})
            figures << s.money(q(c)).toString();
        // Card figures as balance/points, empty when the card does not exist.
        const auto card = [this](const char16_t* no) {
            fd::Sql k(db(), q(u"select 储值金额, 当前积分 from 会员卡表 where 卡号=:卡号"));
            k.bind(q(u"卡号"), q(no)).exec();
            return k.next() ? k.money(q(u"储值金额")).toString() + u'/' + k.money(q(u"当前积分")).toString() : QString();
        };
        return figures.join(u',') + u'|' + card(u"8001") + u'|' + card(u"8002");
    }
};

// A column as text: NULL shown as "NULL", numbers without trailing zeros.
QString cell(fd::Sql& s, const char16_t* column)
{
    const QString c = q(column);
    // NULL is checked first, so a NULL date or number is never formatted as a value.
    if (s.isNull(c))
        return QStringLiteral("NULL");
    const QVariant v = s.value(c);
    // 交款完毕 is read as a boolean and shown as true or false.
    if (c == u"交款完毕")
        return s.boolean(c) ? QStringLiteral("true") : QStringLiteral("false");
    // A column is read as a date when its value has a date type or its name contains 时间 or 日期.
    // Either way it is formatted to the second, so a date kept as text still prints in the same
    // form.
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate || c.contains(u"时间") || c.contains(u"日期"))
        return s.dateTime(c).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString t = s.text(c);
    // Text that parses as money is reprinted through Money, so "100.00" and "100" both show as
    // "100". Anything else is kept as text.
    if (const auto number = Money::tryParse(t))
        return number->toString();
    return t;
}

// The given columns of the current row, joined by commas in the order given.
QString cells(fd::Sql& s, std::initializer_list<const char16_t*> columns)
{
    QStringList out;
    for (const char16_t* c : columns)
        out << cell(s, c);
    return out.join(u',');
}

// The first row of 消费主表, or "no bill" when there is none. Tests that call it leave exactly one
// bill.
QString header(fd::Db& db, std::initializer_list<const char16_t*> columns)
{
    fd::Sql s(db, q(u"select * from 消费主表"));
    s.exec();
    if (!s.next())
        return QStringLiteral("no bill");
    return cells(s, columns);
}

QString card(fd::Db& db, const char16_t* cardNo)
{
    fd::Sql s(db, q(u"select * from 会员卡表 where 卡号=:卡号"));
    s.bind(q(u"卡号"), q(cardNo)).exec();
    // Balance, points and last-use time of the card, or "no card" when it is not in 会员卡表.
    return s.next() ? cells(s, {u"储值金额", u"当前积分", u"最后消费时间"}) : QStringLiteral("no card");
}

} // namespace

// A daily number is the day as yyyyMMdd followed by at least four digits, and it restarts every
// day. The running number goes on across days.
TEST_P(Posting, BillNumbersRestartEveryDay)
{
    struct Stored {
        QDate settled;
        const char16_t* daily;
        int running;
    };
    const QDate today(2026, 12, 12);
    // The counter row as another posting left it (none: missing, seeded from the bills).
    struct Counter {
        QDate day;
        int last;
        int running;
    };
    struct Case {
        const char* what;
        std::vector<Stored> bills;
        const char16_t* daily;
        qlonglong running;
        std::optional<Counter> counter = std::nullopt;
    };
    // Only bills settled today and carrying today's prefix count, so yesterday's prefix gives
    // 0001. Suffixes compare as numbers: as text "2026121210000" sorts below "202612129999", yet
    // it must win, giving 10001. A counter of today goes on from 41 to 0042 and from 77 to 78. A
    // counter of yesterday takes the daily number from today's bills (0003 to 0004). The running
    // number never drops below the bills' highest (90 to 91).
    const Case cases[] = {
        {"no bill yet", {}, u"202612120001", 1},
        {"today's bills", {{today, u"202612120007", 40}, {today, u"202612120002", 3}}, u"202612120008", 41},
        {"the only bill dated today has yesterday's prefix", {{today, u"202612110009", 5}}, u"202612120001", 6},
        {"yesterday's bills only", {{today.addDays(-1), u"202612110003", 7}}, u"202612120001", 8},
        {"another day's bills do not count",
         {{today.addDays(1), u"202612130004", 9}, {today, u"202612120001", 2}}, u"202612120002", 10},
        {"the 10,000th bill of the day keeps the day's prefix", {{today, u"202612129999", 11}}, u"2026121210000", 12},
        {"five digits sort above four",
         {{today, u"202612129999", 11}, {today, u"2026121210000", 12}, {today, u"202612129998", 10}},
         u"2026121210001", 13},
        {"five digits compare among themselves",
         {{today, u"2026121210009", 20}, {today, u"2026121210010", 21}, {today, u"202612129999", 19}},
         u"2026121210011", 22},
        {"the counter of today goes on from itself", {{today, u"202612120003", 5}}, u"202612120042", 78,
         Counter{today, 41, 77}},
        {"the counter of yesterday starts the day from today's bills", {{today, u"202612120003", 5}},
         u"202612120004", 78, Counter{today.addDays(-1), 41, 77}},
        {"a counter behind the bills' 总流水号 never reuses one", {{today, u"202612120003", 90}}, u"202612120004",
         91, Counter{today.addDays(-1), 41, 77}},
    };
    for (const Case& c : cases) {
        db().exec(q(u"delete from 消费主表"));
        db().exec(q(u"delete from 编号计数"));
        for (const Stored& b : c.bills)
            db().exec(q(u"insert into 消费主表 (流水号,总流水号,结帐日期) values (:d,:r,:t)"),
                      {{q(u"d"), q(b.daily)}, {q(u"r"), b.running}, {q(u"t"), b.settled}});
        if (c.counter)
            db().exec(q(u"insert into 编号计数 (种类,日期,最后编号,最后总编号) values ('消费单',:t,:n,:r)"),
                      {{q(u"t"), c.counter->day}, {q(u"n"), c.counter->last}, {q(u"r"), c.counter->running}});
        // takeBillNumber runs inside an immediate write transaction, as it would inside a posting.
        // The rollback undoes its counter writes, so the next case starts from only what it seeds.
        fd::Transaction tx(db(), fd::Transaction::Immediate);
        const auto no = fd::checkout::takeBillNumber(db(), today);
        tx.rollback();
        EXPECT_EQ(no.daily, q(c.daily)) << c.what;
        EXPECT_EQ(no.running, c.running) << c.what;
    }

    // Successive bills: the next one of the day, then the first of the next day.
    db().exec(q(u"delete from 消费主表"));
    db().exec(q(u"delete from 编号计数"));
    addTable(db(), q(u"C2"), q(u"C2"));
    addRow(db(), {u"C2", u"茶", u"5", u"1"}, q(u"C2"));
    QStringList numbers;
    for (const auto& [table, at] : {std::pair{u"A1", Now}, std::pair{u"B1", Now}, std::pair{u"C2", Now.addDays(1)}}) {
        CheckoutRequest r = cashRequest(db(), q(table));
        r.now = at;
        const Outcome p = post(v->session(), r);
        ASSERT_TRUE(p.ok) << p.text.toStdString();
        numbers << p.dailyNo + u'/' + QString::number(p.runningNo);
    }
    EXPECT_EQ(numbers, (QStringList{q(u"202612120001/1"), q(u"202612120002/2"), q(u"202612130001/3")}));

    // A posted 10,000th bill of a day.
    db().exec(q(u"update 消费主表 set 流水号='202612139999' where 流水号='202612130001'"));
    db().exec(q(u"update 编号计数 set 最后编号=9999"));
    addTable(db(), q(u"C3"), q(u"C3"));
    addRow(db(), {u"C3", u"茶", u"5", u"1"}, q(u"C3"));
    CheckoutRequest tenThousandth = cashRequest(db(), q(u"C3"));
    tenThousandth.now = Now.addDays(1);
    const Outcome p = post(v->session(), tenThousandth);
    ASSERT_TRUE(p.ok) << p.text.toStdString();
    EXPECT_EQ(p.dailyNo, q(u"2026121310000"));
    EXPECT_EQ(p.runningNo, 4);
    // Today's second bill, B1's, keeps its numbers through the renaming.
    EXPECT_EQ(count(db(), u"select count(*) from 消费主表 where 流水号='202612120002' and 总流水号=2 and 手牌号='B1'"), 1);
}

TEST_P(Posting, HeaderAndCardForEachWayOfPaying)
{
    // A cash bill names no card; "挂单" and "免单" pay nothing now.
    const auto cash = [](fd::Db& db) { return cashRequest(db); };
    const auto credit = [](fd::Db& db) {
        CheckoutRequest r = cashRequest(db);
        r.credit = r.print = r.creditConfirmed = true;
        r.cardNo = q(u"8002");
        waive(r);
        return r;
    };
    const auto freeCash = [](fd::Db& db) {
        CheckoutRequest r = cashRequest(db);
        r.freeBill = true;
        r.cardNo = q(u"8002");
        waive(r);
        return r;
    };
    const auto freeStored = [](fd::Db& db) {
        CheckoutRequest r = storedRequest(db);
        r.freeBill = true;
        waive(r);
        return r;
    };
    struct Case {
        const char* what;
        std::function<CheckoutRequest(fd::Db&)> request;
        // 类型,会员姓名,应收,实收,优惠,打折比率,会员卡号,会员级别,年份,月份,挂单年份,挂单月份,现金收取,会员卡收取,客户单位,收现金,找零
        const char16_t* header;
        const char16_t* card8001; // 储值金额,当前积分,最后消费时间
        const char16_t* card8002;
    };
    // Cash: 现金收取 is 100 - 30 deposit = 70, with 100 received and 30 change. Stored value at the
    // card's rate 8: 应收 80, 优惠 20, and 50 after the deposit, so 500 - 50 = 450 and 10 + 50 = 60
    // points. Credit fills 挂单年份/挂单月份 in place of 年份/月份 and gives card 8002, typed in, 100 points.
    // Free on a card debits nothing and awards no points, but sets the last-use time.
    const Case cases[] = {
        {"cash", cash, u"堂食结账,张三,100,100,0,10,,,2026,12,NULL,NULL,70,NULL,,100,30", u"500,10,NULL", u"0,NULL,NULL"},
        {"stored value", storedRequest, u"堂食结账,王芳,80,80,20,8,8001,金卡,2026,12,NULL,NULL,0,50,3001,0,0",
         u"450,60,2026-12-12 00:00:00", u"0,NULL,NULL"},
        {"credit", credit, u"堂食挂单,张三,100,0,0,10,,,NULL,NULL,2026,12,NULL,NULL,,0,0", u"500,10,NULL",
         u"0,100,2026-12-12 00:00:00"},
        {"free bill paid in cash", freeCash, u"堂食免单,张三,100,0,0,10,8002,,2026,12,NULL,NULL,0,NULL,,0,0",
         u"500,10,NULL", u"0,100,2026-12-12 00:00:00"},
        {"free bill on a card", freeStored, u"堂食免单,王芳,80,0,20,8,8001,金卡,2026,12,NULL,NULL,0,0,,0,0",
         u"500,10,2026-12-12 00:00:00", u"0,NULL,NULL"},
    };
    for (const Case& c : cases) {
        reset();
        CheckoutRequest r = c.request(db());
        // Every case asks for an invoice of 50, which the second header check finds in 发票金额.
        r.invoice = Money::fromInt(50);
        const Outcome p = post(v->session(), r);
        ASSERT_TRUE(p.ok) << c.what << ": " << p.text.toStdString();
        EXPECT_EQ(header(db(), {u"类型", u"会员姓名", u"应收", u"实收", u"优惠", u"打折比率", u"会员卡号", u"会员级别",
                                u"年份", u"月份", u"挂单年份", u"挂单月份", u"现金收取", u"会员卡收取", u"客户单位",
                                u"收现金", u"找零"}),
                  q(c.header))
            << c.what;
        // The columns every way of paying shares: numbers 202612120001/1, the settling time
        // 20:00:05, the day, consumption 100, invoice 50, the deposit of 30 and 交款完毕 true, even
        // for credit and free bills.
        EXPECT_EQ(header(db(), {u"流水号", u"总流水号", u"时间", u"结帐日期", u"消费金额", u"抹零", u"发票金额", u"手牌号",
                                u"进店时间", u"交款完毕", u"押金", u"交班完毕"}),
                  q(u"202612120001,1,2026-12-12 20:00:05,2026-12-12 00:00:00,100,0,50,A1,2026-12-12 18:00:00,true,30,否"))
            << c.what;
        EXPECT_EQ(card(db(), u"8001"), q(c.card8001)) << c.what;
        EXPECT_EQ(card(db(), u"8002"), q(c.card8002)) << c.what;
    }
}

TEST_P(Posting, LinesFreedTablesAndDeletedRows)
{
    CheckoutRequest r = cashRequest(db());
    // The technician comes from the request's rows, not the stored row, so the first line carries
    // 小李.
    r.group.rows[0].technician = q(u"小李"); // chosen in the window's grid
    // The note goes on every table, so the result shows which tables lose theirs.
    db().exec(q(u"update 手牌表 set 备注='生日'")); // the freed tables' notes go with their guests
    ASSERT_TRUE(post(v->session(), r).ok);

    fd::Sql lines(db(), q(u"select * from 消费详细"));
    lines.exec();
    QStringList got;
    while (lines.next())
        got << cells(lines, {u"流水号", u"总流水号", u"手牌号", u"消费项目", u"单价", u"消费数量", u"金额", u"技师", u"提成",
                             u"消费日期", u"参与打折", u"退菜", u"退菜原因", u"库存金额"});
    // A row with no order time takes the settling time. A return is posted as quantity -1 and
    // amount -10, with 退菜 and its reason 上错.
    EXPECT_EQ(got, (QStringList{
                       q(u"202612120001,1,A1,茶,20,2,40,小李,1.5,2026-12-12 18:30:00,是,否,,2.25"),
                       // no order time: the time of settling
                       q(u"202612120001,1,A1,啤酒,10,1,10,,1.5,2026-12-12 20:00:05,否,否,,2.25"),
                       q(u"202612120001,1,A2,果盘,60,1,60,小张,1.5,2026-12-12 18:30:00,是,否,,2.25"),
                       q(u"202612120001,1,A2,啤酒,10,-1,-10,,1.5,2026-12-12 18:30:00,否,退菜,上错,2.25"),
                   }));

    fd::Sql tables(db(), q(u"select * from 手牌表 order by 手牌号"));
    tables.exec();
    got.clear();
    while (tables.next())
        got << cells(tables, {u"手牌号", u"使用状态", u"主牌", u"人数", u"押金", u"进店时间", u"备注"});
    // A1 and A2 are freed with every guest field cleared, their notes included. B1 is untouched,
    // and C1, already free and outside the group, keeps its note.
    EXPECT_EQ(got, (QStringList{q(u"A1,空闲,,0,0,NULL,"), q(u"A2,空闲,,0,0,NULL,"),
                                q(u"B1,占用,B1,4,0,2026-12-12 18:00:00,生日"), q(u"C1,空闲,,0,0,NULL,生日")}));
    // A1's open rows are deleted once billed; B1's single row stays.
    EXPECT_EQ(count(db(), u"select count(*) from 店内消费记录 where 主牌='A1'"), 0);
    EXPECT_EQ(count(db(), u"select count(*) from 店内消费记录 where 主牌='B1'"), 1);
    EXPECT_TRUE(v->capture.documents.empty()); // "打印" not ticked
}

// The receipt is built from the bill as committed: running number 1, card share 50, nothing
// received in cash, 80 due after the discount of 20, card 8001, the invoice, table A1 and a line
// item.
TEST_P(Posting, ReceiptPrintedAfterTheCommitFromTheStoredBill)
{
    CheckoutRequest r = storedRequest(db());
    r.print = true;
    r.invoice = Money::fromInt(50);
    ASSERT_TRUE(post(v->session(), r).ok);
    ASSERT_EQ(v->capture.documents.size(), 1u);
    const QString text = v->capture.documents[0].rows.join(u'\n');
    for (const char16_t* want : {u"流水号：1", u"卡支付：50", u"收款：0", u"应收：80", u"优惠：20", u"卡号：8001", u"发票：50",
                                 u"餐台：A1", u"果盘"})
        EXPECT_TRUE(text.contains(q(want))) << q(want).toStdString() << " in\n" << text.toStdString();

    // A group without rows prints nothing.
    db().exec(q(u"delete from 店内消费记录 where 主牌='B1'"));
    CheckoutRequest empty = cashRequest(db(), q(u"B1"));
    empty.print = true;
    ASSERT_TRUE(post(v->session(), empty).ok);
    EXPECT_EQ(v->capture.documents.size(), 1u);
    EXPECT_EQ(count(db(), u"select count(*) from 手牌表 where 手牌号='B1' and 使用状态='空闲'"), 1);
}

// Each case must be refused with its code and message before anything is written. 服务项目 is in the
// dumps too, so a refused stock check cannot have lowered stock.
TEST_P(Posting, ChecksRefuseBeforeAnythingIsWritten)
{
    struct Case {
        const char* what;
        std::function<void(CheckoutRequest&, fd::Db&)> set;
        Refusal::Code code;
        const char16_t* message;
    };
    // Switches to "结帐" mode and leaves only two stocked items, so the two 茶 of the group meet 1.5
    // in stock.
    const auto lowStock = [this](CheckoutRequest&, fd::Db& db) {
        setStockMode(u"结帐");
        db.exec(q(u"delete from 服务项目"));
        // Two 茶 ordered, one and a half in stock.
        db.exec(q(u"insert into 服务项目 (项目名称,参与库存计算,当前库存) values ('茶','是',:茶),('果盘','是',:果盘)"),
                {{q(u"茶"), m(u"1.5")}, {q(u"果盘"), m(u"5")}});
    };
    // "1101111111" takes away right 3 of group 2, the right to settle.
    const Case cases[] = {
        {"no right to settle", [this](CheckoutRequest&, fd::Db&) { v->session().op.rights[1] = q(u"1101111111"); }, Refusal::Code::NoRight, u"该操作员没有该权限"},
        {"a stocked item short", lowStock, Refusal::Code::Conflict, u"库存数量过低，不能结帐"},
        {"card short of the amount due",
         [](CheckoutRequest& r, fd::Db& db) {
             r = storedRequest(db);
             // 49.99 + the 30 deposit = 79.99, one cent short of the 80 due.
             r.cardBalance = m(u"49.99"); // + deposit 30 < 80
         }, Refusal::Code::Conflict, u"卡内余额不足，请使用联合结帐方式！！"},
        {"a write-off above the amount due",
         [](CheckoutRequest& r, fd::Db&) {
             // The write-off must lie within 0 to the consumption of 100; 1000 is far above it.
             r.writeOff = m(u"1000");
             r.amountDue = r.consumption - r.writeOff;
         }, Refusal::Code::Invalid, u"抹零金额必须在0到100之间"},
        {"a negative write-off",
         [](CheckoutRequest& r, fd::Db&) {
             r.writeOff = m(u"-50");
             r.amountDue = r.consumption - r.writeOff;
         }, Refusal::Code::Invalid, u"抹零金额必须在0到100之间"},
        {"a rate above 10", [](CheckoutRequest& r, fd::Db&) { r.rate = m(u"12"); }, Refusal::Code::Invalid, u"打折比率必须在0到10之间"},
        {"a negative payment",
         [](CheckoutRequest& r, fd::Db&) {
             // With a deposit of 100, nothing is left to pay, and a payment of -5 is refused as
             // negative rather than as stale.
             r.deposit = m(u"100");
             r.netDue = m(u"0");
             r.payment = m(u"-5");
             r.change = m(u"-5");
         }, Refusal::Code::Invalid, u"支付金额不能为负数"},
        // The credit question comes back as a refusal, before anything is written.
        {"credit not confirmed yet", [](CheckoutRequest& r, fd::Db&) { r.credit = r.print = true; }, Refusal::Code::NeedsConfirmation, u"确实要挂帐吗？"},
        {"credit confirmed without the receipt",
         [](CheckoutRequest& r, fd::Db&) { r.credit = r.creditConfirmed = true; }, Refusal::Code::Invalid, u"挂单必须选择打印！！"},
        {"not paid enough",
         [](CheckoutRequest& r, fd::Db&) {
             // 69.5 against the 70 left gives change -0.5, which must be refused.
             r.payment = m(u"69.5");
             r.change = m(u"-0.5");
         }, Refusal::Code::Invalid, u"请输入宾客支付金额或者挂单处理！！"},
        // The window's figures are computed again from the stored group inside
        // the posting: what the window read earlier, or figures that do not
        // follow from the rows, are refused.
        {"a row the window read before it changed",
         [](CheckoutRequest& r, fd::Db&) {
             // One row changed, as if the window had read it before the stored row changed to
             // quantity 2.
             r.group.rows[0].quantity = m(u"1");
             r.group.rows[0].amount = m(u"20");
         }, Refusal::Code::Stale, u"该餐台的消费已经变化，请重新结帐"},
        {"a deposit the window read before it changed",
         [](CheckoutRequest& r, fd::Db&) {
             // The stored deposit is 30; figures built on 20 are stale even though they agree with
             // each other.
             r.deposit = m(u"20");
             r.netDue = r.amountDue - r.deposit;
             r.change = r.payment - r.netDue;
         }, Refusal::Code::Stale, u"该餐台的消费已经变化，请重新结帐"},
        {"an amount due the rows do not give",
         [](CheckoutRequest& r, fd::Db&) {
             r.amountDue = m(u"90");
             r.netDue = r.amountDue - r.deposit;
             r.change = r.payment - r.netDue;
         }, Refusal::Code::Stale, u"该餐台的消费已经变化，请重新结帐"},
        {"a discount the rate does not give",
         [](CheckoutRequest& r, fd::Db&) {
             // Rate 9 is given with the discount and the amounts left as they were, so the figures
             // no longer follow from the rate.
             r.rate = m(u"9");
         }, Refusal::Code::Stale, u"该餐台的消费已经变化，请重新结帐"},
        {"a change that does not follow from the payment",
         [](CheckoutRequest& r, fd::Db&) { r.change = m(u"5"); }, Refusal::Code::Stale, u"该餐台的消费已经变化，请重新结帐"},
    };
    for (const Case& c : cases) {
        // Rights are granted again each pass, because the first case takes one away.
        v->session().op.rights.fill(QString());
        CheckoutRequest r = cashRequest(db());
        c.set(r, db());
        QStringList before;
        for (const char16_t* t : {u"消费主表", u"消费详细", u"手牌表", u"店内消费记录", u"会员卡表", u"服务项目"})
            before << dump(db(), t);
        const Outcome p = post(v->session(), r);
        EXPECT_FALSE(p.ok) << c.what;
        EXPECT_EQ(p.code, c.code) << c.what;
        EXPECT_EQ(p.text, q(c.message)) << c.what;
        QStringList after;
        for (const char16_t* t : {u"消费主表", u"消费详细", u"手牌表", u"店内消费记录", u"会员卡表", u"服务项目"})
            after << dump(db(), t);
        EXPECT_EQ(after, before) << c.what;
        // Back to "点单" after every case, because lowStock switches the mode and the cases after it
        // must not meet the stock check.
        setStockMode(u"点单");
    }

    // Just enough passes: a card and the deposit covering the amount due, an
    // unpaid free bill, an empty bill.
    CheckoutRequest r = storedRequest(db());
    // The card's 50 plus the 30 deposit cover the 80 due exactly.
    r.cardBalance = r.payment = m(u"50");
    EXPECT_TRUE(post(v->session(), r).ok);
    r = cashRequest(db(), q(u"B1"));
    // A free bill that pays nothing posts even with change -500.
    r.freeBill = true;
    r.payment = Money();
    r.change = m(u"-500");
    EXPECT_TRUE(post(v->session(), r).ok);
    // C2 gets no rows, so its bill is empty, and it posts with change -1.
    addTable(db(), q(u"C2"), q(u"C2"));
    r = cashRequest(db(), q(u"C2"));
    r.change = m(u"-1");
    EXPECT_TRUE(post(v->session(), r).ok);
    // Three bills, one for each call that passed: A1 on the card, B1 free and the empty C2.
    EXPECT_EQ(count(db(), u"select count(*) from 消费主表"), 3);
}

TEST_P(Posting, StockLoweredAtCheckoutOnlyInThatMode)
{
    // 茶 and 啤酒 take part in stock; 果盘 does not.
    const struct { const char16_t *item, *counts, *cost, *stock, *value; } items[] = {
        {u"茶", u"是", u"2", u"10", u"20"}, {u"啤酒", u"是", u"3", u"5", u"15"}, {u"果盘", u"否", u"4", u"3", u"12"}};
    for (const auto& [item, counts, cost, stock, value] : items)
        db().exec(q(u"insert into 服务项目 (项目名称,参与库存计算,单位成本,当前库存,库存总额) values (:i,:c,:u,:s,:v)"),
                  {{q(u"i"), q(item)}, {q(u"c"), q(counts)}, {q(u"u"), m(cost)}, {q(u"s"), m(stock)}, {q(u"v"), m(value)}});
    const auto stock = [this] {
        fd::Sql s(db(), q(u"select * from 服务项目 order by id"));
        s.exec();
        QStringList out;
        while (s.next())
            out << cells(s, {u"项目名称", u"当前库存", u"库存总额"});
        return out;
    };
    // 点单: the order commit lowered it already.
    ASSERT_TRUE(post(v->session(), cashRequest(db(), q(u"B1"))).ok);
    EXPECT_EQ(stock(), (QStringList{q(u"茶,10,20"), q(u"啤酒,5,15"), q(u"果盘,3,12")}));
    // 结帐: every line, a return giving back what its order took.
    setStockMode(u"结帐");
    ASSERT_TRUE(post(v->session(), cashRequest(db())).ok);
    EXPECT_EQ(stock(), (QStringList{q(u"茶,8,16"), q(u"啤酒,5,15"), q(u"果盘,3,12")}));
}

TEST_P(Posting, StockCheckAtCheckoutCountsOnlyStockedItems)
{
    // Group A1 holds 茶 ×2, 果盘 ×1, a beer and its return, and a time charge as
    // the board writes it, under a name that is not on the menu.
    struct Item {
        const char16_t* name;
        const char16_t* counts; // 参与库存计算
        const char16_t* stock;  // 当前库存
    };
    struct Case {
        const char* what;
        std::vector<Item> menu;
        bool settles;
    };
    // Items not taking part in stock pass even at 0 or -3, and an empty flag counts as not taking
    // part. 1.9999 falls short of two 茶. 1 beer covers the one ordered. 房间费 (the 2.5 time charge),
    // once on the menu as stocked with 1 in stock, is short.
    const Case cases[] = {
        {"stocked items suffice, the rest is unknown", {{u"茶", u"是", u"2"}, {u"果盘", u"是", u"1"}}, true},
        {"dishes without stock sold out", {{u"茶", u"是", u"2"}, {u"果盘", u"否", u"0"}, {u"啤酒", u"否", u"-3"}}, true},
        {"a dish with no flag", {{u"茶", u"是", u"5"}, {u"果盘", u"", u"0"}}, true},
        {"a stocked dish short", {{u"茶", u"是", u"1.9999"}, {u"果盘", u"否", u"9"}}, false},
        {"a stocked beer and its return", {{u"茶", u"是", u"2"}, {u"啤酒", u"是", u"1"}}, true},
        {"the time charge kept as a stocked item", {{u"茶", u"是", u"2"}, {u"房间费", u"是", u"1"}}, false},
    };
    for (const Case& c : cases) {
        reset();
        // Adds the time charge to A1: 2.5 at 30, under a name the menu may not hold.
        addRow(db(), {u"A1", u"房间费", u"30", u"2.5"}, q(u"A1"));
        setStockMode(u"结帐");
        db().exec(q(u"delete from 服务项目"));
        for (const Item& i : c.menu)
            db().exec(q(u"insert into 服务项目 (项目名称,参与库存计算,当前库存) values (:n,:f,:s)"),
                      {{q(u"n"), q(i.name)}, {q(u"f"), q(i.counts)}, {q(u"s"), m(i.stock)}});
        const Outcome r = post(v->session(), cashRequest(db()));
        EXPECT_EQ(r.ok, c.settles) << c.what << ": " << r.text.toStdString();
        EXPECT_EQ(count(db(), u"select count(*) from 消费主表"), c.settles ? 1 : 0) << c.what;
        // A passing case returns empty text; a short one returns exactly the stock refusal.
        EXPECT_EQ(r.text, c.settles ? QString() : q(u"库存数量过低，不能结帐")) << c.what;
    }
}

TEST_P(Posting, TheSameGroupSettlesOnce)
{
    const CheckoutRequest r = cashRequest(db());
    ASSERT_TRUE(post(v->session(), r).ok);
    // Posting the same request again is refused as a conflict.
    Outcome again = post(v->session(), r);
    EXPECT_EQ(again.code, Refusal::Code::Conflict);
    EXPECT_EQ(again.text, q(u"该餐台已结帐"));

    // The table opened again for new guests under the same 主牌: the old window's
    // bill is still refused and the new guests' rows stay.
    db().exec(q(u"update 手牌表 set 使用状态='占用',主牌='A1' where 手牌号='A1'"));
    addRow(db(), {u"A1", u"茶", u"20", u"1"}, q(u"A1"));
    again = post(v->session(), r);
    EXPECT_EQ(again.text, q(u"该餐台已结帐"));
    EXPECT_EQ(count(db(), u"select count(*) from 消费主表"), 1);
    EXPECT_EQ(count(db(), u"select count(*) from 店内消费记录 where 主牌='A1'"), 1);
    // Still only the first bill's four lines.
    EXPECT_EQ(count(db(), u"select count(*) from 消费详细"), 4);
}

TEST_P(Posting, RowsOrderedMeanwhileAreNeverDeletedUnbilled)
{
    const CheckoutRequest r = cashRequest(db()); // the window loaded four rows
    // A fifth row arrives under A1 after the window loaded four. The posting must refuse as stale,
    // not delete a row it did not bill.
    addRow(db(), {u"A2", u"果盘", u"60", u"1"}, q(u"A1")); // a handheld orders one more
    const Outcome result = post(v->session(), r);
    EXPECT_EQ(result.code, Refusal::Code::Stale);
    EXPECT_EQ(result.text, q(u"该餐台有新的消费，请重新结帐"));
    EXPECT_EQ(count(db(), u"select count(*) from 消费主表"), 0);
    // All five rows are still open and no bill was written.
    EXPECT_EQ(count(db(), u"select count(*) from 店内消费记录 where 主牌='A1'"), 5);
    // Loaded again, the bill takes all five.
    EXPECT_TRUE(post(v->session(), cashRequest(db())).ok);
    EXPECT_EQ(count(db(), u"select count(*) from 消费详细"), 5);
}

// A waiter's terminal has written a line but not yet ended the order: the line
// never reached the kitchen or the stock, so the bill waits for the order end.
TEST_P(Posting, ALineStillBeingOrderedKeepsTheBillOpen)
{
    // Marks 茶 as still being ordered ("新单"); ending the order turns it back to "老单".
    db().exec(q(u"update 店内消费记录 set 新老='新单' where 消费项目='茶'"));
    const qlonglong occupied = count(db(), u"select count(*) from 手牌表 where 使用状态='占用'");
    const Outcome result = post(v->session(), cashRequest(db()));
    EXPECT_EQ(result.code, Refusal::Code::Conflict);
    EXPECT_EQ(result.text, q(u"该餐台还有未下单的菜品，请先下单再结帐"));
    EXPECT_EQ(count(db(), u"select count(*) from 消费主表"), 0);
    EXPECT_EQ(count(db(), u"select count(*) from 店内消费记录 where 主牌='A1'"), 4);
    // No table is freed while the refusal stands.
    EXPECT_EQ(count(db(), u"select count(*) from 手牌表 where 使用状态='占用'"), occupied);
    db().exec(q(u"update 店内消费记录 set 新老='老单'"));
    EXPECT_TRUE(post(v->session(), cashRequest(db())).ok);
}

TEST_P(Posting, ACardSpentElsewhereMeanwhileIsNotOverdrawn)
{
    // The request still carries the balance of 500 that the window read.
    const CheckoutRequest r = storedRequest(db()); // the window read a balance of 500
    db().exec(q(u"update 会员卡表 set 储值金额=:v where 卡号='8001'"), {{q(u"v"), m(u"40")}});
    const Outcome result = post(v->session(), r);
    // The posting checks the stored balance, not the request's: 40 + 30 deposit is below 80.
    EXPECT_EQ(result.code, Refusal::Code::Conflict);
    EXPECT_EQ(result.text, q(u"卡内余额不足，请使用联合结帐方式！！"));
    EXPECT_EQ(count(db(), u"select count(*) from 消费主表"), 0);
    EXPECT_EQ(count(db(), u"select count(*) from 店内消费记录 where 主牌='A1'"), 4);
    EXPECT_EQ(fd::Money::fromVariant(db().scalar(q(u"select 储值金额 from 会员卡表 where 卡号='8001'"))).toString(),
              q(u"40"));
    db().exec(q(u"update 会员卡表 set 储值金额=:v where 卡号='8001'"), {{q(u"v"), m(u"50")}});
    // With 50 stored, 50 + 30 = 80, so the same request goes through.
    EXPECT_TRUE(post(v->session(), r).ok); // exactly enough is enough
}

TEST_P(Posting, TwoStationsAtOnce)
{
    // Sixteen groups, settled eight by each of two stations at the same time.
    const int groups = 16;
    std::vector<CheckoutRequest> requests;
    // Tables T0 to T15, each with one 茶 of 10. Each row's 手牌号 is set to its own table.
    for (int i = 0; i < groups; ++i) {
        const QString t = QStringLiteral("T%1").arg(i);
        addTable(db(), t, t);
        addRow(db(), {u"T", u"茶", u"10", u"1"}, t);
        db().exec(q(u"update 店内消费记录 set 手牌号=:t where 主牌=:t"), {{q(u"t"), t}});
        requests.push_back(cashRequest(db(), t));
    }
    // Both stations also try to settle group A1.
    const CheckoutRequest shared = cashRequest(db());

    std::vector<Outcome> results(groups + 2);
    // Station a posts the even slots 0, 2, …, 14 and station b the odd ones. Halfway through, at k
    // = 4, each tries A1 into slot 16 or 17.
    const auto stationRun = [&](int first, int sharedSlot) {
        auto conn = station();
        fdtest::DbSession session(*conn);
        for (int k = 0; k < groups / 2; ++k) {
            if (k == groups / 4)
                results[size_t(sharedSlot)] = post(session, shared);
            results[size_t(first + 2 * k)] = post(session, requests[size_t(first + 2 * k)]);
        }
    };
    std::thread a(stationRun, 0, groups);
    std::thread b(stationRun, 1, groups + 1);
    a.join();
    b.join();

    std::set<QString> daily;
    std::set<qlonglong> running;
    for (int i = 0; i < groups; ++i) {
        EXPECT_TRUE(results[size_t(i)].ok) << i << ": " << results[size_t(i)].text.toStdString();
        daily.insert(results[size_t(i)].dailyNo);
        running.insert(results[size_t(i)].runningNo);
    }
    const Outcome& x = results[groups];
    const Outcome& y = results[groups + 1];
    // Exactly one of the two A1 attempts goes through; the other gets "该餐台已结帐".
    EXPECT_EQ(int(x.ok) + int(y.ok), 1);
    EXPECT_EQ((x.ok ? y : x).text, q(u"该餐台已结帐"));
    daily.insert((x.ok ? x : y).dailyNo);
    running.insert((x.ok ? x : y).runningNo);

    // Seventeen distinct daily numbers from 0001 to 0017, and running numbers from 1 to 17. Both
    // stations draw from one sequence.
    EXPECT_EQ(daily.size(), size_t(groups + 1));
    EXPECT_EQ(*daily.begin(), q(u"202612120001"));
    EXPECT_EQ(*daily.rbegin(), q(u"202612120017"));
    EXPECT_EQ(*running.begin(), 1);
    EXPECT_EQ(*running.rbegin(), groups + 1);
    EXPECT_EQ(count(db(), u"select count(*) from 消费主表"), groups + 1);
    EXPECT_EQ(count(db(), u"select count(distinct 流水号) from 消费详细"), groups + 1);
    // A1's four lines are billed once, not by both stations.
    EXPECT_EQ(count(db(), u"select count(*) from 消费详细 where 手牌号 in ('A1','A2')"), 4);
}

TEST_P(Posting, TwoTablesSettledAtOnceBothPostWithConsecutiveNumbers)
{
    // Two stations settle two different groups at the same moment, round after
    // round: neither waits the other out nor is refused, and the numbers follow
    // each other without a gap, the day's counter going on from round to round.
    const int rounds = 6;
    // Each round adds two new tables, R<round>0 and R<round>1, with one row each.
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        CheckoutRequest requests[2];
        for (int i = 0; i < 2; ++i) {
            const QString table = QStringLiteral("R%1%2").arg(round).arg(i);
            addTable(db(), table, table);
            addRow(db(), {u"R", u"茶", u"10", u"1"}, table);
            db().exec(q(u"update 店内消费记录 set 手牌号=:t where 主牌=:t"), {{q(u"t"), table}});
            requests[i] = cashRequest(db(), table);
        }
        Outcome posted[2];
        atOnce([&](fd::Session& s) { posted[0] = post(s, requests[0]); },
               [&](fd::Session& s) { posted[1] = post(s, requests[1]); });
        ASSERT_TRUE(posted[0].ok) << posted[0].text.toStdString();
        ASSERT_TRUE(posted[1].ok) << posted[1].text.toStdString();
        const QStringList daily = QStringList{posted[0].dailyNo, posted[1].dailyNo};
        const std::set<qlonglong> running = {posted[0].runningNo, posted[1].runningNo};
        // Round 2 expects 202612120005 and 202612120006 with running numbers 5 and 6. The counter
        // goes on from the previous round, in either order between the stations.
        EXPECT_EQ(std::set<QString>(daily.begin(), daily.end()),
                  (std::set<QString>{QStringLiteral("2026121200%1").arg(2 * round + 1, 2, 10, QChar(u'0')),
                                     QStringLiteral("2026121200%1").arg(2 * round + 2, 2, 10, QChar(u'0'))}));
        EXPECT_EQ(running, (std::set<qlonglong>{2 * round + 1, 2 * round + 2}));
        // Each bill's number pair appears on exactly one line, so neither bill took the other's
        // numbers.
        for (const Outcome& o : posted)
            EXPECT_EQ(db().scalar(q(u"select count(*) from 消费详细 where 流水号=:n and 总流水号=:r"),
                                  {{q(u"n"), o.dailyNo}, {q(u"r"), o.runningNo}})
                          .toLongLong(),
                      1);
    }
    EXPECT_EQ(count(db(), u"select count(*) from 消费主表"), 2 * rounds);
}

TEST_P(Posting, OnTheServerAPostingIsAtMostTenStatements)
{
    // Each statement is a round trip to the server: the posting batches its
    // lines and merges its checks into its updates. Counted from the step's call
    // to its commit, the begin and the commit included, once the day's counter
    // is there (the day's first bill also sets it up). The owner's audit chain
    // adds its own three: the head taken, the link written, the head moved on
    // (the header's insert gives back the figures the link covers); a bill at a
    // discount also reads the card's own rate, as a rate other than the card's
    // is journaled.
    if (engine() == fd::Engine::SQLite)
        GTEST_SKIP() << "no round trips on SQLite";

    struct Case {
        const char* what;
        std::function<CheckoutRequest(fd::Db&)> request;
    };
    const Case cases[] = {
        {"cash", [](fd::Db& d) { return cashRequest(d); }},
        {"the member card", [](fd::Db& d) { return storedRequest(d); }},
    };
    for (const Case& c : cases) {
        reset();
        addTable(db(), q(u"W2"), q(u"W2"));
        addRow(db(), {u"W2", u"茶", u"10", u"1"}, q(u"W2"));
        db().exec(q(u"update 店内消费记录 set 手牌号='W2' where 主牌='W2'"));
        // Posts W2 first so the day's counter exists; its setup statements stay out of the count.
        ASSERT_TRUE(post(v->session(), cashRequest(db(), q(u"W2"))).ok); // the day's counter set up
        const CheckoutRequest r = c.request(db());
        int statements = 0;
        // The hook counts every statement sent until it is cleared after the post.
        db().setStatementHook([&statements] { ++statements; });
        const Outcome p = post(v->session(), r);
        db().setStatementHook({});
        ASSERT_TRUE(p.ok) << c.what << ": " << p.text.toStdString();
        // At most 10 for the posting plus 4 for the audit chain's three statements and the card's
        // rate.
        EXPECT_LE(statements, 10 + 4) << c.what;
        EXPECT_EQ(count(db(), u"select count(*) from 消费详细 where 手牌号 in ('A1','A2')"), 4) << c.what;
    }
}

TEST_P(Posting, ATakeoutPaymentAndACheckoutOnOneCardAtOnce)
{
    // SQLite lets one writer in at a time; the order in which the two steps take
    // their locks matters where rows are locked one by one.
    if (engine() == fd::Engine::SQLite)
        GTEST_SKIP() << "SQLite serialises writers";
    struct Case {
        const char* what;
        const char16_t* balance;
        bool bothCovered;
    };
    const Case cases[] = {
        {"the card covers both", u"500", true},
        {"the card covers either, not both", u"60", false},
    };
    const QString order = q(u"WM0001");
    const QString checkoutShort = q(u"卡内余额不足，请使用联合结帐方式！！");
    // Twelve rounds per case, because which step takes the card first can differ from run to run.
    for (const Case& c : cases) {
        for (int round = 0; round < 12; ++round) {
            SCOPED_TRACE(testing::Message() << c.what << ", round " << round);
            reset();
            db().exec(q(u"update 会员卡表 set 储值金额=:v where 卡号='8001'"), {{q(u"v"), m(c.balance)}});
            // An unpaid takeout order of 30, all of it from card 8001.
            db().exec(q(u"insert into 消费主表 (流水号,类型,应收,会员姓名,会员卡号,交款完毕) "
                        u"values (:n,'外卖',:due,'王芳','8001',:no)"),
                      {{q(u"n"), order}, {q(u"due"), m(u"30")}, {q(u"no"), false}});
            // 50 from the card: 80 at the card's rate 8, less the 30 deposit.
            const CheckoutRequest dineIn = storedRequest(db()); // 50 from the card
            fd::takeout::Payment takeout;
            takeout.orderNo = order;
            takeout.card = m(u"30");

            Outcome posted;
            QString paid; // empty when the takeout payment went through
            atOnce([&](fd::Session& s) { posted = post(s, dineIn); },
                   [&](fd::Session& s) {
                       try {
                           const auto r = fd::takeout::payOrder(s, takeout);
                           // A refusal and a thrown DbError both end up in paid, so a deadlock or
                           // lock timeout fails the expectations with its text.
                           paid = r.ok() ? QString() : r.text();
                       } catch (const fd::DbError& e) {
                           paid = e.text;
                       }
                   });

            const Money left = Money::fromVariant(db().scalar(q(u"select 储值金额 from 会员卡表 where 卡号='8001'")));
            const qlonglong billed = count(db(), u"select count(*) from 消费主表 where 会员卡号='8001' and 流水号<>'WM0001'");
            const bool orderPaid = db().scalar(q(u"select 交款完毕 from 消费主表 where 流水号='WM0001'")).toBool();
            if (c.bothCovered) {
                EXPECT_TRUE(posted.ok) << posted.text.toStdString();
                EXPECT_EQ(paid, QString());
                EXPECT_EQ(left, m(u"420")); // 500 - 50 - 30
                EXPECT_EQ(billed, 1);
                EXPECT_TRUE(orderPaid);
                continue;
            }
            // With 60 on the card, exactly one step succeeds. The checkout winning leaves 10 and
            // refuses the takeout; the takeout winning leaves 30 and refuses the checkout.
            EXPECT_EQ(int(posted.ok) + int(paid.isEmpty()), 1) << posted.text.toStdString() << paid.toStdString();
            if (posted.ok) {
                EXPECT_EQ(paid, q(u"会员卡支付金额大于会员卡余额"));
                EXPECT_EQ(left, m(u"10"));
            } else {
                EXPECT_EQ(posted.text, checkoutShort);
                EXPECT_EQ(left, m(u"30"));
            }
            EXPECT_EQ(billed, posted.ok ? 1 : 0);
            EXPECT_EQ(orderPaid, paid.isEmpty());
        }
    }
}

// A recharge adds to the balance, so it must never block or refuse a checkout on the same card:
// 500 - 50 + 100 = 550 every round.
TEST_P(Posting, ARechargeAndACheckoutOnOneCardAtOnce)
{
    if (engine() == fd::Engine::SQLite)
        GTEST_SKIP() << "SQLite serialises writers";
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        reset();
        const CheckoutRequest dineIn = storedRequest(db()); // 50 from the card's 500
        fd::members::RechargeRequest recharge;
        recharge.id = db().scalar(q(u"select id from 会员卡表 where 卡号='8001'")).toLongLong();
        recharge.cardNo = q(u"8001");
        recharge.paid = recharge.credited = m(u"100");
        Outcome posted;
        QString recharged; // empty when the recharge went through
        atOnce([&](fd::Session& s) { posted = post(s, dineIn); },
               [&](fd::Session& s) {
                   try {
                       recharged = fd::members::recharge(s, recharge).text();
                   } catch (const fd::DbError& e) {
                       recharged = e.text;
                   }
               });
        EXPECT_TRUE(posted.ok) << posted.text.toStdString();
        EXPECT_EQ(recharged, QString());
        EXPECT_EQ(Money::fromVariant(db().scalar(q(u"select 储值金额 from 会员卡表 where 卡号='8001'"))), m(u"550"));
        // The recharge also writes a row of its own to 消费主表, so two rows are expected.
        EXPECT_EQ(count(db(), u"select count(*) from 消费主表"), 2); // the bill and the recharge's income
    }
}

namespace {

// One payment of group A1 (100, deposit 30) as each step takes it.
struct Payment {
    // What the case pays. Only one of cash, card, freeBill and split is set per case, and each
    // step reads the fields it takes.
    const char* what;
    const char16_t* cash = nullptr; // handed over (with change)
    const char16_t* card = nullptr; // 8001 pays at its rate 8 (应收 80, 50 left after the deposit)
    bool freeBill = false;          // with card 8002 typed in cash mode
    SplitAmounts split;             // several means; the member card is 8001
    bool splitCard = false;
};

} // namespace

TEST_P(Posting, TheSamePaymentComesToTheSameFiguresThroughEveryStep)
{
    // A split whose only means is 100 in cash, for the joint checkout and the split repayment.
    SplitAmounts cashOnly;
    cashOnly.cashTicked = true;
    cashOnly.cash = m(u"100");
    // 50 cash and 30 from the member card against the 70 left.
    SplitAmounts cashAndCard;
    cashAndCard.cashTicked = true;
    cashAndCard.cash = m(u"50");
    cashAndCard.memberCard = m(u"30");
    struct Case {
        Payment pay;
        bool single, joint, repay, repaySplit; // the steps that take this payment
        const char16_t* expected;
    };
    // Cash: 实收 100, 现金收取 70, change 30. Card: 80 due, 50 debited (450) and 50 points (60). Split:
    // 50 + 30 against 70 gives change 10 and 40 cash kept; the card drops to 470 and earns the
    // whole 100 (110). Free with 8002 typed: 8002 earns 100 points, and nothing is received.
    const Case cases[] = {
        {{"cash 100 with change 30", u"100"}, true, false, true, false, u"100,100,70,100,0,30|500/10|0/0"},
        {{"cash 100 as the only means of a split", nullptr, nullptr, false, cashOnly}, false, true, false, true,
         u"100,100,70,100,0,30|500/10|0/0"},
        {{"a card covering the 50 left", nullptr, u"500"}, true, false, true, false,
         u"80,80,0,0,50,0|450/60|0/0"},
        {{"a card of 40 not covering the 50 left", nullptr, u"40"}, true, false, true, false,
         u"refused: 卡内余额不足，请使用联合结帐方式！！"},
        {{"cash 50 and the card's 30, change 10", nullptr, nullptr, false, cashAndCard, true}, false, true, false, true,
         u"100,100,40,50,30,10|470/110|0/0"},
        {{"free, card 8002 typed", nullptr, nullptr, true}, true, false, true, false, u"100,0,0,0,0,0|500/10|0/100"},
    };
    for (const Case& c : cases) {
        const Payment& p = c.pay;
        // Sets 8001's stored balance for card cases. The repayment calls it after putting the bill
        // on credit.
        const auto setCard = [&] {
            if (p.card)
                db().exec(q(u"update 会员卡表 set 储值金额=:v where 卡号='8001'"), {{q(u"v"), m(p.card)}});
        };
        std::vector<std::pair<const char*, QString>> got;
        if (c.single) {
            reset();
            setCard();
            CheckoutRequest r = p.card ? storedRequest(db()) : cashRequest(db());
            if (p.card)
                r.cardBalance = m(p.card);
            if (p.cash) {
                r.payment = m(p.cash);
                // Change follows from the payment and the net due: 100 - 70 = 30.
                r.change = r.payment - r.netDue;
            }
            if (p.freeBill) {
                r.freeBill = true;
                r.cardNo = q(u"8002");
                waive(r);
            }
            const auto before = snapshot();
            const auto posted = fd::checkout::postCheckout(v->session(), r);
            got.emplace_back("checkout", paid(posted.ok(), posted.text()));
            if (!posted) {
                EXPECT_EQ(snapshot(), before) << p.what;
            }
        }
        if (c.joint) {
            reset();
            JointPayment pay;
            pay.amounts = p.split;
            // The member card number goes only on the split that uses the card.
            pay.memberCardNo = p.splitCard ? q(u"8001") : QString();
            const auto posted = fd::checkout::postJointCheckout(v->session(), cashRequest(db()), pay);
            got.emplace_back("joint checkout", paid(posted.ok(), posted.text()));
        }
        if (c.repay || c.repaySplit) {
            reset();
            // The repayment starts from A1 already on credit, so the bill's numbers come from
            // onCredit.
            const QString dailyNo = onCredit();
            setCard();
            const auto before = snapshot();
            fd::Result<fd::checkout::Repaid> repaid = fd::refuse(Refusal::Code::Invalid, QString());
            if (c.repay) {
                fd::checkout::RepaymentRequest r;
                r.dailyNo = dailyNo;
                r.amountDue = m(u"100");
                r.now = Now;
                if (p.cash)
                    r.payment = m(p.cash);
                if (p.card) {
                    r.mode = fd::checkout::PaymentMode::StoredValue;
                    r.cardNo = q(u"8001");
                    r.terms.rate = q(u"8");
                    r.terms.cardPays = true;
                    // A card repayment at rate 8 is due 80, as the single checkout's stored
                    // request is.
                    r.amountDue = m(u"80");
                }
                if (p.freeBill) {
                    r.terms.freeBill = true;
                    r.cardNo = q(u"8002");
                }
                repaid = fd::checkout::repayCredit(v->session(), r);
            } else {
                fd::checkout::SplitRepaymentRequest r;
                r.dailyNo = dailyNo;
                r.amountDue = m(u"100");
                r.amounts = p.split;
                r.memberCardNo = p.splitCard ? q(u"8001") : QString();
                r.now = Now;
                repaid = fd::checkout::repayCreditSplit(v->session(), r);
            }
            got.emplace_back("repayment", paid(repaid.ok(), repaid.text()));
            if (!repaid) {
                EXPECT_EQ(snapshot(), before) << p.what;
            }
        }
        // Every case runs through exactly two steps. Each must produce the same string, a refusal
        // included.
        ASSERT_EQ(got.size(), 2u) << p.what;
        for (const auto& [step, figures] : got)
            EXPECT_EQ(figures, q(c.expected)) << p.what << " through the " << step;
    }
}

TEST_P(Posting, TheCreditQuestionComesBackBeforeAnythingIsWritten)
{
    // Asks for credit with the receipt ticked but no confirmation.
    CheckoutRequest r = cashRequest(db());
    r.credit = r.print = true;
    waive(r);
    const QStringList before = snapshot();
    const auto asked = fd::checkout::postCheckout(v->session(), r);
    ASSERT_FALSE(asked.ok());
    EXPECT_EQ(asked.code(), Refusal::Code::NeedsConfirmation);
    EXPECT_EQ(asked.text(), q(u"确实要挂帐吗？"));
    // Nothing was written and nothing printed before the question came back.
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(v->capture.documents.empty());

    // Answered: the same request goes on credit, printed after the commit.
    r.creditConfirmed = true;
    const auto posted = fd::checkout::postCheckout(v->session(), r);
    ASSERT_TRUE(posted.ok()) << posted.text().toStdString();
    EXPECT_EQ(count(db(), u"select count(*) from 消费主表 where 类型='堂食挂单'"), 1);
    EXPECT_EQ(count(db(), u"select count(*) from 店内消费记录 where 主牌='A1'"), 0);
    EXPECT_EQ(v->capture.documents.size(), 1u);
}

TEST_P(Posting, EachRightIsCheckedInItsStepWithTheAdministratorsPasswordAsOverride)
{
    // A step run with the administrator's password (or none): settled or the refusal.
    using Run = std::function<std::pair<bool, QString>(const QString& password)>;
    // Wraps a checkout built from the stored group: the case adjusts it, then the password given
    // is added.
    const auto checkout = [this](std::function<void(CheckoutRequest&)> set) -> Run {
        return [this, set](const QString& password) {
            CheckoutRequest r = cashRequest(db());
            set(r);
            r.administratorPassword = password;
            const auto p = fd::checkout::postCheckout(v->session(), r);
            return std::pair{p.ok(), p.text()};
        };
    };
    // Repays 202612120001, the number onCredit gives the day's first bill after a reset.
    const auto repay = [this](bool freeBill) -> Run {
        return [this, freeBill](const QString& password) {
            fd::checkout::RepaymentRequest r;
            r.dailyNo = q(u"202612120001"); // the bill put on credit below
            r.amountDue = m(u"100");
            r.payment = m(u"100");
            r.terms.freeBill = freeBill;
            r.administratorPassword = password;
            r.now = Now;
            const auto p = fd::checkout::repayCredit(v->session(), r);
            return std::pair{p.ok(), p.text()};
        };
    };
    struct Case {
        const char* what;
        int right;          // of group 2, taken from the operator
        bool overridable;   // the administrator's password stands in for it
        bool repayment;     // of group A1 put on credit first
        Run run;
    };
    const Case cases[] = {
        {"settling", 3, false, false, checkout([](CheckoutRequest&) {})},
        {"on credit", 8, true, false, checkout([](CheckoutRequest& r) {
             r.credit = r.print = r.creditConfirmed = true;
             waive(r);
         })},
        {"free", 9, true, false, checkout([](CheckoutRequest& r) {
             r.freeBill = true;
             waive(r);
         })},
        {"a whole-bill discount at rate 9", 11, false, false, checkout([](CheckoutRequest& r) {
             r.rate = m(u"9");
             r.discount = m(u"10");
             r.amountDue = m(u"90");
             r.netDue = m(u"60");
             r.payment = m(u"90");
             r.change = m(u"30");
         })},
        {"repaying a credit bill", 1, false, true, repay(false)},
        {"repaying it as a free bill", 9, true, true, repay(true)},
    };
    for (const Case& c : cases) {
        reset();
        // Sets the administrator password to 540615 for this venue after the reset.
        fd::login::runFixups(db(), q(u"540615")); // the venue's administrator password
        v->session().op.rights.fill(QString());
        if (c.repayment)
            onCredit();
        // An 11-character rights string with only the case's right switched off. Right 3 gives
        // "11011111111".
        QString without(11, u'1');
        without[c.right - 1] = u'0';
        v->session().op.rights[1] = without;
        const QStringList before = snapshot();
        // With no password and with the wrong 540614, every case is refused and nothing is
        // written. Only an overridable right checks the password and answers "密码错误！！".
        for (const QString& password : {QString(), q(u"540614")}) {
            const auto [ok, text] = c.run(password);
            EXPECT_FALSE(ok) << c.what << " with " << password.toStdString();
            // A password typed for a right it may stand in for is checked.
            EXPECT_EQ(text, password.isEmpty() || !c.overridable ? q(u"该操作员没有该权限") : q(u"密码错误！！")) << c.what;
            EXPECT_EQ(snapshot(), before) << c.what;
        }
        // The right password lets through only the cases whose right it can stand in for.
        const auto [ok, text] = c.run(q(u"540615"));
        EXPECT_EQ(ok, c.overridable) << c.what << ": " << text.toStdString();
    }

    // The member card's own rate needs no right to discount.
    reset();
    // Takes away right 11 only, the whole-bill discount. The stored request's rate 8 is the card's
    // own rate, so it still posts.
    v->session().op.rights[1] = q(u"11111111110");
    const auto byCard = fd::checkout::postCheckout(v->session(), storedRequest(db()));
    EXPECT_TRUE(byCard.ok()) << byCard.text().toStdString();
}

// Runs every Posting test once on SQLite and once on the server engine.
FD_INSTANTIATE_BOTH_ENGINES(Posting);
