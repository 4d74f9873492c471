// The longer exchanges of a terminal: a multi-packet order, dishes not on the
// menu, hurry and hold tickets, and what the host window announces.
#include "support.h"
#include "support/testdb.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace hhtest;

namespace {

class HandheldExchange : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        h->logIn({6, 7, 8});
        for (const char16_t* t : {u"A1", u"A2"})
            ASSERT_EQ(h->ask(96, {q(t), {}, {}, q(u"2")}).command, 96);
    }
    QStringList items(const char16_t* table)
    {
        return v->db().texts(q(u"select 消费项目 from 店内消费记录 where 手牌号=:t order by ID"), {{q(u"t"), q(table)}});
    }
    QString lastId() { return h->text(q(u"select max(ID) from 店内消费记录")); }
};

} // namespace

// Two terminals send packets at the same time: each packet goes to its own terminal's table.
TEST_P(HandheldExchange, APacketOrderKeepsEachTerminalsTable)
{
    EXPECT_EQ(h->ask(6, 255, 50, {{}, q(u"A1")}).command, 50);
    EXPECT_EQ(h->ask(7, 255, 50, {{}, q(u"A2")}).command, 50);
    const Answer first = h->ask(6, 241, 50, {q(u"1"), q(u"001"), q(u"100"), {}, q(u"1")});
    EXPECT_EQ(first, (Answer{50, {q(u"1"), q(u"001"), q(u"水煮鱼"), q(u"1234"), lastId()}}));
    EXPECT_EQ(h->ask(7, 241, 50, {q(u"1"), q(u"002"), q(u"100"), {}, {}}).command, 50);
    // A packet sent again is answered from the link's record, not inserted twice.
    EXPECT_EQ(h->ask(6, 241, 50, {q(u"1"), q(u"001"), q(u"100"), {}, q(u"1")}), first);
    EXPECT_EQ(h->ask(6, 241, 50, {q(u"2"), {}, q(u"100"), {}, {}}),
              refused(50, {q(u"产品编号不能为空!"), q(u"1"), q(u"0")}));
    EXPECT_EQ(h->ask(6, 242, 50, {q(u"2"), {}, {}}), (Answer{50, {q(u"2"), {}}}));
    EXPECT_EQ(items(u"A1"), QStringList{q(u"水煮鱼")});
    EXPECT_EQ(items(u"A2"), QStringList{q(u"拍黄瓜")});
    EXPECT_EQ(h->text(q(u"select 口味 from 店内消费记录 where 手牌号='A1'")), q(u"微辣"));
    // A table settled meanwhile takes no packet.
    EXPECT_EQ(h->ask(8, 255, 50, {{}, q(u"B1")}), refused(50, {q(u"该餐台已经结帐，请重新选台!"), q(u"1"), q(u"0")}));
}

// 啤酒's estimate of 1: the packet's own table already holds it.
TEST_P(HandheldExchange, APacketBeyondTheEstimateIsRefused)
{
    EXPECT_EQ(h->ask(6, 255, 50, {{}, q(u"A1")}).command, 50);
    EXPECT_EQ(h->ask(6, 241, 50, {q(u"1"), q(u"003"), q(u"100"), {}, {}}).command, 50);
    EXPECT_EQ(h->ask(6, 241, 50, {q(u"2"), q(u"003"), q(u"100"), {}, {}}), refused(50, {q(u"点单数量大于估清数量")}));
    EXPECT_EQ(items(u"A1"), QStringList{q(u"啤酒")});
}

TEST_P(HandheldExchange, ADishNotOnTheMenu)
{
    const QStringList dish{q(u"A1"), {}, q(u"鱼头"), q(u"100"), q(u"5800"), {}};
    v->session().sz.handheldTempItems = false;
    EXPECT_EQ(h->ask(112, dish), refused(112, {q(u"该功能被禁用")}));
    v->session().sz.handheldTempItems = true;
    EXPECT_EQ(h->ask(112, {q(u"A1"), q(u"777"), q(u"鱼头"), q(u"100"), q(u"5800"), {}}),
              refused(112, {q(u"该编号不存在")}));
    EXPECT_EQ(items(u"A1"), QStringList{});
    const Answer taken = h->ask(112, dish);
    EXPECT_EQ(taken, (Answer{112, {q(u"A1"), {}, q(u"鱼头"), q(u"5800"), lastId()}}));
    // Without a code the first category with a kitchen printer takes it.
    EXPECT_EQ(h->text(q(u"select 打印机 from 店内消费记录 where 消费项目='鱼头'")), q(u"厨房"));
    EXPECT_EQ(h->text(q(u"select 金额 from 店内消费记录 where 消费项目='鱼头'")).toDouble(), 58.0);
}

TEST_P(HandheldExchange, HurryAndHoldTickets)
{
    ASSERT_EQ(h->ask(103, {q(u"A1"), q(u"001"), q(u"100"), {}, {}, {}, q(u"1")}).command, 103);
    const QString id = lastId();
    // Not yet sent to the kitchen: nothing to hurry.
    EXPECT_EQ(h->ask(105, {q(u"A1"), {}, {}, id}), refused(105, {q(u"新单未结束点菜，不能催单")}));
    ASSERT_EQ(h->ask(109, {q(u"A1"), q(u"2")}).command, 109);
    const auto before = v->capture.documents.size();
    EXPECT_EQ(h->ask(105, {q(u"A1"), {}, {}, id}), (Answer{105, {q(u"A1"), {}}}));
    EXPECT_EQ(h->ask(111, {q(u"A1"), {}, {}, id}), (Answer{111, {q(u"A1"), {}}}));
    ASSERT_EQ(v->capture.documents.size(), before + 2);
    EXPECT_EQ(v->capture.documents[before].jobName, q(u"催菜餐台:A1,菜品:水煮鱼,份：1"));
    EXPECT_EQ(v->capture.documents[before + 1].jobName, q(u"叫起餐台:A1,菜品:水煮鱼,份：1"));
    EXPECT_EQ(v->capture.documents[before].printer, q(u"厨房"));
    // All of it returned: nothing left to hurry.
    ASSERT_EQ(h->ask(104, {q(u"A1"), q(u"001"), q(u"100"), q(u"01"), id}).command, 104);
    EXPECT_EQ(h->ask(105, {q(u"A1"), {}, {}, id}), refused(105, {q(u"可退数量小于零，不能催菜")}));
}

TEST_P(HandheldExchange, ChangesAreAnnouncedAndFailuresLogged)
{
    QSignalSpy bills(h->window.get(), &fd::TFdiancai_ocx::billChanged);
    QSignalSpy board(h->window.get(), &fd::TFdiancai_ocx::boardChanged);
    QSignalSpy errors(h->window.get(), &fd::TFdiancai_ocx::errorLogged);
    ASSERT_EQ(h->ask(103, {q(u"A2"), q(u"002"), q(u"100"), {}, {}, {}, q(u"1")}).command, 103);
    EXPECT_EQ(bills.size(), 1);
    EXPECT_EQ(bills.at(0).at(0).toString(), q(u"A2"));
    EXPECT_GE(board.size(), 1);

    // A kitchen printer that fails: the rows stay committed, the failure is logged, not asked about.
    v->capture.failing << q(u"厨房");
    ASSERT_EQ(h->ask(109, {q(u"A2"), q(u"2")}).command, 109);
    EXPECT_EQ(h->count(q(u"select count(*) from 店内消费记录 where 新老='新单'")), 0);
    EXPECT_FALSE(errors.isEmpty());
    EXPECT_TRUE(v->messages.isEmpty()) << v->messages.join(u'|').toStdString();
}

TEST_P(HandheldExchange, TheBaseStationsParametersFillTheEdits)
{
    // The base station's answer to "读基站参数" raises OnGetBase with its three lines.
    h->terminals.send(33, 255, 24, {q(u"9600"), q(u"40"), q(u"7")}, 40);
    EXPECT_TRUE(QTest::qWaitFor([&] { return h->window->Edit2->text() == q(u"9600"); }, 3000));
    EXPECT_EQ(h->window->Edit3->text(), q(u"40"));
    EXPECT_EQ(h->window->Edit4->text(), q(u"7"));
}


// An old terminal's bill line too long for one frame comes as three frames of eleven lines.
TEST_P(HandheldExchange, ALongBillLineGoesAsThreeFrames)
{
    v->db().exec(q(u"insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格, 当前库存) "
                   u"values ('干锅花菜干锅花菜干锅', 'ABCDEFGH', '热菜', :p, :k)"),
                 {{q(u"p"), m(u"123456.78")}, {q(u"k"), m(u"10")}});
    ASSERT_EQ(h->ask(103, {q(u"A1"), q(u"ABCDEFGH"), q(u"100"), {}, {}, {}, q(u"1")}).command, 103);
    const QString id = lastId();
    EXPECT_EQ(h->ask(6, 255, 89, {q(u"A1")}), (Answer{89, {q(u"A1"), q(u"12345678"), q(u"1")}}));
    const Answer first = h->ask(6, 241, 89, {q(u"A1"), q(u"0")});
    const auto second = h->terminals.next(6), third = h->terminals.next(6);
    ASSERT_TRUE(second && third);
    const QString e;
    EXPECT_EQ(first, (Answer{89, {q(u"0"), q(u"ABCDEFGH"), q(u"12345678"), e, e, e, e, e, e, e, q(u"1")}}));
    EXPECT_EQ(second->lines, (QStringList{q(u"0"), e, e, e, q(u"100"), e, e, e, e, e, q(u"1")}));
    EXPECT_EQ(third->lines, (QStringList{q(u"0"), e, e, e, e, e, e, id, e, q(u"干锅花菜干锅花菜干锅"), q(u"0")}));
}

FD_INSTANTIATE_BOTH_ENGINES(HandheldExchange);
