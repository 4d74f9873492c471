// Terminals against the venue's database over the emulator link (TCP), with
// padterm's terminal code as the far end.
#include "support.h"
#include "biz/dinein/opening.h"
#include "support/testdb.h"

#include <QDate>
#include <QSignalSpy>

using namespace hhtest;

namespace {

class HandheldTcp : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        h->logIn({6, 7, 8});
    }
    fd::Db& db() { return v->db(); }

    // Rows of the table as "item|quantity|taste|新老|退菜" in ID order.
    QStringList rows(const QString& table)
    {
        fd::Sql s(db(), q(u"select * from 店内消费记录 where 手牌号=:t order by ID"));
        s.bind(q(u"t"), table).exec();
        QStringList out;
        while (s.next())
            out << QStringList{s.text(q(u"消费项目")), s.money(q(u"消费数量")).toString(), s.text(q(u"口味")),
                               s.text(q(u"新老")), s.text(q(u"退菜"))}
                       .join(u'|');
        return out;
    }
    fd::Money stock(const char16_t* code)
    {
        return db().scalarMoney(q(u"select 当前库存 from 服务项目 where 项目编号=:c"), {{q(u"c"), q(code)}});
    }
    QString state(const char16_t* table)
    {
        return h->venue.db().scalar(q(u"select 使用状态 from 手牌表 where 手牌号=:t"), {{q(u"t"), q(table)}}).toString();
    }
    QString mainOf(const char16_t* table)
    {
        return h->venue.db().scalar(q(u"select 主牌 from 手牌表 where 手牌号=:t"), {{q(u"t"), q(table)}}).toString();
    }
    Answer open(const char16_t* table) { return h->ask(96, {q(table), {}, {}, q(u"2")}); }
    Answer order(const char16_t* table, const char16_t* code, const char16_t* qty, const char16_t* taste, int seq)
    {
        return h->ask(103, {q(table), q(code), q(qty), {}, q(taste), {}, QString::number(seq)});
    }
    QString lastId() { return h->text(q(u"select max(ID) from 店内消费记录")); }
};

} // namespace

TEST_P(HandheldTcp, LoginChecksTheStoredHash)
{
    struct Case {
        const char16_t* user;
        const char16_t* password;
        Answer want;
    } cases[] = {
        {u"001", u"secret", {32, {q(u"001")}}},
        {u"001", u"Secret", refused(32, {q(u"密码错误")})},
        {u"002", u"secret", refused(32, {q(u"密码错误")})},
        // The stored hash itself is no password.
        {u"001", nullptr, refused(32, {q(u"密码错误")})},
    };
    for (const Case& c : cases) {
        const QString password = c.password ? q(c.password) : h->text(q(u"select 密码 from 登陆 where 用户='001'"));
        EXPECT_EQ(h->ask(32, {q(c.user), password, {}, {}, q(u"10")}), c.want) << password.toStdString();
    }
    EXPECT_FALSE(h->window->logText().contains(q(u"secret")));
}

TEST_P(HandheldTcp, OpeningATableKeepsTodaysReservationOnly)
{
    const QDateTime now = v->clock.now();
    reserve(*v, q(u"B1"), now);
    reserve(*v, q(u"B2"), now.addDays(-1));
    struct Case {
        const char16_t* table;
        Answer want;
        const char16_t* stateAfter;
    } cases[] = {
        {u"A1", {96, {q(u"A1"), q(u"A1"), q(u"A1")}}, u"占用"},
        {u"A1", {96, {q(u"A1"), q(u"A1"), q(u"A1")}}, u"占用"}, // already open: the same answer
        {u"B1", refused(96, {q(u"已经预定")}), u"空闲"},
        {u"B2", {96, {q(u"B2"), q(u"B2"), q(u"B2")}}, u"占用"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(open(c.table), c.want) << q(c.table).toStdString();
        EXPECT_EQ(state(c.table), q(c.stateAfter));
    }
    EXPECT_EQ(mainOf(u"A1"), q(u"A1"));
    EXPECT_EQ(h->text(q(u"select 人数 from 手牌表 where 手牌号='A1'")).toDouble(), 2.0);
    // A table in any other state, and one that does not exist, get no reply.
    EXPECT_EQ(h->ask(6, 255, 96, {q(u"C1"), {}, {}, q(u"2")}, 400), Answer{});
    EXPECT_EQ(h->ask(6, 255, 96, {q(u"ZZ"), {}, {}, q(u"2")}, 400), Answer{});
    EXPECT_EQ(state(u"C1"), q(u"预定"));
}

// Two terminals open the same free table: the later one is refused with the table's
// state and the first one's guests stay; the first one's repeat (its reply lost) is
// still told the table is open. When the counter opens the table between the host's
// read and its write, the conditional update refuses (the host read it free, so even
// the same guest count is no repeat of its own).
TEST_P(HandheldTcp, ATableOpenedMeanwhileIsRefusedAndKeepsItsGuests)
{
    auto ask = [&](int terminal, const char16_t* table, const char16_t* guests) {
        return h->ask(terminal, 255, 96, {q(table), {}, {}, q(guests)});
    };
    auto guestsOf = [&](const char16_t* table) {
        return db().scalarMoney(q(u"select 人数 from 手牌表 where 手牌号=:t"), {{q(u"t"), q(table)}});
    };
    const Answer taken = refused(96, {q(u"该餐台目前状态为：占用，无法开餐台")});
    const Answer openA1{96, {q(u"A1"), q(u"A1"), q(u"A1")}};
    EXPECT_EQ(ask(6, u"A1", u"2"), openA1);
    EXPECT_EQ(ask(7, u"A1", u"4"), taken);
    EXPECT_EQ(ask(6, u"A1", u"2"), openA1);
    EXPECT_EQ(ask(7, u"A1", u""), openA1); // no guest count to lose
    EXPECT_EQ(guestsOf(u"A1"), m(u"2"));

    bool counter = false;
    db().setStatementHook([&] {
        if (counter)
            return;
        counter = true;
        fd::dinein::OpenRequest open;
        open.tableNo = q(u"A2");
        open.guests = fd::Money::fromInt(3);
        open.now = v->clock.now();
        ASSERT_TRUE(fd::dinein::openTable(v->session(), open).ok());
    });
    const Answer late = ask(7, u"A2", u"3");
    db().setStatementHook({});
    ASSERT_TRUE(counter);
    EXPECT_EQ(late, taken);
    EXPECT_EQ(state(u"A2"), q(u"占用"));
    EXPECT_EQ(guestsOf(u"A2"), m(u"3"));
}

TEST_P(HandheldTcp, AnOrderIsCommittedOnceWithItsTicketsAndStock)
{
    ASSERT_EQ(open(u"A1").command, 96);
    const Answer first = order(u"A1", u"001", u"200", u"1", 1);
    ASSERT_EQ(first.command, 103) << first;
    EXPECT_EQ(first.lines, (QStringList{q(u"A1"), q(u"001"), q(u"水煮鱼"), q(u"1234"), lastId()}));
    const Answer second = order(u"A1", u"002", u"150", u"", 2);
    ASSERT_EQ(second.command, 103) << second;
    // The same sequence number again: the link answers from its cache, nothing is inserted.
    EXPECT_EQ(order(u"A1", u"002", u"150", u"", 2), second);
    EXPECT_EQ(rows(q(u"A1")), (QStringList{q(u"水煮鱼|2|微辣|新单|否"), q(u"拍黄瓜|1.5||新单|否")}));
    EXPECT_EQ(stock(u"001"), m(u"10"));
    EXPECT_TRUE(v->capture.documents.empty());

    EXPECT_EQ(h->ask(109, {q(u"A1"), q(u"3")}), (Answer{109, {q(u"A1"), {}}}));
    EXPECT_EQ(rows(q(u"A1")), (QStringList{q(u"水煮鱼|2|微辣|老单|否"), q(u"拍黄瓜|1.5||老单|否")}));
    EXPECT_EQ(stock(u"001"), m(u"8"));
    ASSERT_FALSE(v->capture.documents.empty());
    for (const auto& d : v->capture.documents)
        EXPECT_EQ(d.printer, q(u"厨房"));
    const auto printed = v->capture.documents.size();

    // A second order end finds nothing new: no ticket, no stock again.
    EXPECT_EQ(h->ask(109, {q(u"A1"), q(u"4")}).command, 109);
    EXPECT_EQ(v->capture.documents.size(), printed);
    EXPECT_EQ(stock(u"001"), m(u"8"));
}

TEST_P(HandheldTcp, OrdersThatCannotBeTakenWriteNothing)
{
    ASSERT_EQ(open(u"A1").command, 96);
    struct Case {
        const char16_t* table;
        const char16_t* code;
        const char16_t* qty;
        Answer want;
    } cases[] = {
        {u"A1", u"003", u"200", refused(103, {q(u"点单数量大于估清数量")})},
        {u"A1", u"001", u"1100", refused(103, {q(u"点单数量大于估清数量")})},
        {u"A2", u"002", u"100", refused(103, {q(u"该餐台已经结帐，请重新选台!"), q(u"1"), q(u"0")})},
        {u"A1", u"002", u"abc", refused(103, {q(u"点单数量不正确")})},
        {u"A1", u"002", u"-100", refused(103, {q(u"点单数量不正确")})},
    };
    int seq = 10;
    for (const Case& c : cases)
        EXPECT_EQ(order(c.table, c.code, c.qty, u"", ++seq), c.want) << q(c.code).toStdString();
    // An unknown item gets no reply.
    EXPECT_EQ(h->ask(6, 255, 103, {q(u"A1"), q(u"999"), q(u"100"), {}, {}, {}, q(u"30")}, 400), Answer{});
    EXPECT_EQ(h->count(q(u"select count(*) from 店内消费记录")), 0);
    EXPECT_TRUE(h->window->logText().contains(q(u"点菜传来的项目编号：999")));
}

// A statement that fails on the database rolls the order back and the terminal is
// told why in what it can show; the waiter's retry with the same sequence number
// reaches the host again and orders once, and a repeat of that is answered from the link.
TEST_P(HandheldTcp, AFailedStatementIsRefusedAndTheRetryOrdersOnce)
{
    ASSERT_EQ(open(u"A1").command, 96);
    QSignalSpy errors(h->window.get(), &fd::TFdiancai_ocx::errorLogged);
    struct Case {
        fd::DbFault fault;
        const char16_t* shown;
    } cases[] = {
        {fd::DbFault::Timeout, u"数据库服务器长时间没有响应，这次操作已取消，没有保存。"},
        {fd::DbFault::Unreachable, u"无法连接数据库服务器，这次操作没有保存。"},
        {fd::DbFault::Busy, u"其他工作站正在使用这些数据，这次操作没有保存。"},
        // Without the remark in brackets: a terminal takes 55 bytes.
        {fd::DbFault::ReadOnly, u"没有写入数据库的权限，数据没有保存。"},
    };
    int seq = 0;
    for (const Case& c : cases) {
        ++seq;
        bool failed = false;
        db().setStatementHook([&] {
            if (!failed && db().inTransaction()) {
                failed = true;
                throw fd::DbError(c.fault, q(u"injected failure"), {}, q(u"update 手牌表 set 使用状态=:使用状态"));
            }
        });
        const Answer first = order(u"A1", u"002", u"100", u"", seq);
        db().setStatementHook({});
        ASSERT_TRUE(failed);
        EXPECT_EQ(first, refused(103, {q(c.shown)}));
        EXPECT_EQ(h->count(q(u"select count(*) from 店内消费记录")), seq - 1);

        const Answer retried = order(u"A1", u"002", u"100", u"", seq);
        ASSERT_EQ(retried.command, 103) << retried;
        EXPECT_EQ(retried.lines.value(4), lastId());
        EXPECT_EQ(order(u"A1", u"002", u"100", u"", seq), retried);
        EXPECT_EQ(h->count(q(u"select count(*) from 店内消费记录")), seq);
    }
    EXPECT_EQ(errors.size(), qsizetype(std::size(cases)));
    EXPECT_EQ(h->window->logText().count(q(u"点菜宝请求处理失败：injected failure")), qsizetype(std::size(cases)));
}

// 啤酒's estimate of 1 is shared by every terminal: a table's own uncommitted
// lines count against it, and of two tables that both took the last one, the
// first to end its order has it; the other's order end is refused and changes nothing.
TEST_P(HandheldTcp, TheLastPortionGoesToOneTable)
{
    ASSERT_EQ(open(u"A1").command, 96);
    ASSERT_EQ(open(u"A2").command, 96);
    const Answer none = refused(103, {q(u"点单数量大于估清数量")});
    EXPECT_EQ(order(u"A1", u"003", u"100", u"", 1).command, 103);
    EXPECT_EQ(order(u"A1", u"003", u"100", u"", 2), none);
    EXPECT_EQ(order(u"A2", u"003", u"100", u"", 3).command, 103);
    EXPECT_EQ(stock(u"003"), m(u"1"));

    EXPECT_EQ(h->ask(109, {q(u"A1"), q(u"4")}), (Answer{109, {q(u"A1"), {}}}));
    EXPECT_EQ(stock(u"003"), m(u"0"));
    const auto printed = v->capture.documents.size();
    EXPECT_EQ(h->ask(109, {q(u"A2"), q(u"5")}), refused(109, {q(u"点单数量大于估清数量")}));
    EXPECT_EQ(stock(u"003"), m(u"0"));
    EXPECT_EQ(rows(q(u"A2")), QStringList{q(u"啤酒|1||新单|否")});
    EXPECT_EQ(v->capture.documents.size(), printed);
    EXPECT_TRUE(h->window->logText().contains(q(u"啤酒估清数量不足（剩余0）")));
    EXPECT_EQ(order(u"A1", u"003", u"100", u"", 6), none);
}

TEST_P(HandheldTcp, AReturnStaysWithinWhatCanBeReturned)
{
    ASSERT_EQ(open(u"A1").command, 96);
    ASSERT_EQ(open(u"A2").command, 96);
    ASSERT_EQ(order(u"A1", u"002", u"200", u"", 1).command, 103);
    const QString id = lastId();
    ASSERT_EQ(h->ask(109, {q(u"A1"), q(u"2")}).command, 109);

    struct Case {
        const char16_t* table;
        const char16_t* qty;
        Answer want;
    } cases[] = {
        {u"A1", u"300", refused(104, {q(u"退单数量大于可退数量")})},
        {u"A2", u"100", refused(104, {q(u"该菜品不是此餐台点的")})},
        {u"A1", u"100", {104, {q(u"A1"), q(u"0")}}},
        {u"A1", u"150", refused(104, {q(u"退单数量大于可退数量")})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(h->ask(104, {q(c.table), q(u"002"), q(c.qty), q(u"01"), id}), c.want) << q(c.qty).toStdString();
    EXPECT_EQ(rows(q(u"A1")), (QStringList{q(u"拍黄瓜|2||老单|否"), q(u"拍黄瓜|-1|上错菜|新单|退菜")}));
    EXPECT_EQ(h->text(q(u"select 可退数量 from 店内消费记录 where ID=") + id).toDouble(), 1.0);
    EXPECT_EQ(h->text(q(u"select 退菜原因 from 店内消费记录 where 退菜='退菜'")), q(u"上错菜"));
    EXPECT_EQ(h->text(q(u"select 金额 from 店内消费记录 where 退菜='退菜'")).toDouble(), -12.34);
}

TEST_P(HandheldTcp, ATableChangeMovesTheWholeGroup)
{
    ASSERT_EQ(open(u"A1").command, 96);
    db().exec(q(u"update 手牌表 set 使用状态='占用', 主牌='A1' where 手牌号='A2'"));
    ASSERT_EQ(order(u"A1", u"002", u"100", u"", 1).command, 103);
    ASSERT_EQ(order(u"A2", u"002", u"200", u"", 2).command, 103);
    ASSERT_EQ(open(u"B1").command, 96);

    // Unknown and taken targets are refused with nothing moved.
    EXPECT_EQ(h->ask(98, {q(u"A1"), q(u"ZZ"), q(u"3")}), refused(98, {q(u"没有餐台ZZ")}));
    const Answer taken = h->ask(98, {q(u"A1"), q(u"B1"), q(u"4")});
    EXPECT_EQ(taken.command, 98 + 128) << taken;
    EXPECT_EQ(mainOf(u"A2"), q(u"A1"));

    EXPECT_EQ(h->ask(98, {q(u"A1"), q(u"A3"), q(u"5")}), (Answer{98, {q(u"A3"), {}, {}, q(u"3702")}}));
    EXPECT_EQ(state(u"A1"), q(u"空闲"));
    EXPECT_EQ(state(u"A3"), q(u"占用"));
    EXPECT_EQ(mainOf(u"A3"), q(u"A3"));
    EXPECT_EQ(mainOf(u"A2"), q(u"A3"));
    EXPECT_EQ(h->count(q(u"select count(*) from 店内消费记录 where 主牌='A3'")), 2);
    EXPECT_EQ(h->count(q(u"select count(*) from 店内消费记录 where 手牌号='A1' or 主牌='A1'")), 0);
}

TEST_P(HandheldTcp, TwoTerminalsDownloadTheMenuAtOnce)
{
    // 602 items: the count says so, the snapshot holds 601.
    for (int i = 0; i < 599; ++i)
        db().exec(q(u"insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格) values (:n, :c, '热菜', :p)"),
                  {{q(u"n"), q(u"菜%1").arg(i)}, {q(u"c"), q(u"9%1").arg(i, 3, 10, QChar(u'0'))}, {q(u"p"), m(u"1.5")}});
    const QStringList codes = db().texts(q(u"select 项目编号 from 服务项目 order by 项目编号"));
    for (int t : {6, 7})
        EXPECT_EQ(h->ask(t, 255, 68, {}), (Answer{68, {q(u"602")}}));
    for (int n = 0; n < 601; ++n)
        for (int t : {6, 7}) {
            const Answer a = h->ask(t, 241, 68, {QString::number(n)});
            ASSERT_EQ(a.command, 68) << n;
            ASSERT_EQ(a.lines.value(0), QString::number(n));
            ASSERT_EQ(a.lines.value(1), codes[n]);
        }
    EXPECT_EQ(h->ask(6, 241, 68, {q(u"601")}, 400), Answer{});
    // Terminals above the snapshot table get nothing.
    EXPECT_EQ(h->ask(101, 255, 68, {}, 400), Answer{});
}

TEST_P(HandheldTcp, ListsBillAndNotes)
{
    ASSERT_EQ(open(u"A1").command, 96);
    ASSERT_EQ(order(u"A1", u"001", u"100", u"", 1).command, 103);
    const QString id = lastId();
    EXPECT_EQ(h->ask(70, {}), (Answer{70, {q(u"2")}}));
    EXPECT_EQ(h->ask(6, 241, 70, {q(u"1")}), (Answer{70, {q(u"1"), q(u"2"), q(u"免葱"), {}}}));
    EXPECT_EQ(h->ask(73, {}), (Answer{73, {q(u"1")}}));
    EXPECT_EQ(h->ask(6, 241, 73, {q(u"0")}), (Answer{73, {q(u"0"), q(u"01"), q(u"上错菜"), {}}}));
    EXPECT_EQ(h->ask(84, {q(u"全部")}), (Answer{84, {q(u"5")}}));
    EXPECT_EQ(h->ask(6, 241, 84, {q(u"0")}), (Answer{84, {q(u"0"), q(u"A2"), q(u"A2"), q(u"1"), {}}}));

    EXPECT_EQ(h->ask(108, {{}, {}, q(u"2"), id}), (Answer{108, {q(u"操作成功")}}));
    EXPECT_EQ(h->text(q(u"select 口味 from 店内消费记录 where ID=") + id), q(u"免葱"));

    EXPECT_EQ(h->ask(6, 255, 89, {q(u"A1")}), (Answer{89, {q(u"A1"), q(u"1234"), q(u"1")}}));
    EXPECT_EQ(h->ask(6, 241, 89, {q(u"A1"), q(u"0")}),
              (Answer{89, {q(u"0"), q(u"001"), q(u"1234"), {}, q(u"100"), {}, {}, id, {}, q(u"水煮鱼"), q(u"0")}}));
}

FD_INSTANTIATE_BOTH_ENGINES(HandheldTcp);
