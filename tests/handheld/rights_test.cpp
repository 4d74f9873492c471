// Terminals run every bill request as the operator logged in on them, with his
// rights: the counter's operator lends them none. A terminal without the right
// of a step is refused in the counter's words and nothing is written.
#include "support.h"
#include "support/dump.h"
#include "support/testdb.h"

#include <functional>

using namespace hhtest;

namespace {

class HandheldRights : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // Operator 002 holds every right but the group 2 ones a case takes away.
        v->db().exec(q(u"insert into 登陆 (用户, 密码, 姓名, right1, right2) values ('002', :p, '李四', :r, :r)"),
                     {{q(u"p"), fd::hashPassword(q(u"pw2"))}, {q(u"r"), q(u"11111111111")}});
        // Terminal 6 (operator 001, every right) opens A1 and orders 2 拍黄瓜.
        h->logIn({6});
        ASSERT_EQ(h->ask(96, {q(u"A1"), {}, {}, q(u"2")}).command, 96);
        ASSERT_EQ(h->ask(103, {q(u"A1"), q(u"002"), q(u"200"), {}, {}, {}, q(u"1")}).command, 103);
        row = h->text(q(u"select max(ID) from 店内消费记录"));
        ASSERT_EQ(h->ask(109, {q(u"A1"), q(u"2")}).command, 109);
    }
    // Logs 002 in on terminal 7 with right2 as given.
    void logIn002(const QString& right2)
    {
        v->db().exec(q(u"update 登陆 set right2=:r where 用户='002'"), {{q(u"r"), right2}});
        ASSERT_EQ(h->ask(7, 255, 32, {q(u"002"), q(u"pw2"), {}, {}, q(u"10")}), (Answer{32, {q(u"002")}}));
    }
    QStringList dump() { return fdtest::dumpTables(v->db(), {u"手牌表", u"店内消费记录", u"服务项目"}); }

    QString row;
};

struct Case {
    const char16_t* step;
    int right; // of the second group
    int command;
    std::function<Answer(Host&, const QString& row, int seq)> ask;
};

const Case Cases[] = {
    {u"开台", 2, 96, [](Host& h, const QString&, int) { return h.ask(7, 255, 96, {q(u"A2"), {}, {}, q(u"2")}); }},
    {u"点菜", 2, 103,
     [](Host& h, const QString&, int seq) {
         return h.ask(7, 255, 103, {q(u"A1"), q(u"002"), q(u"100"), {}, {}, {}, QString::number(seq)});
     }},
    {u"临时菜", 2, 112,
     [](Host& h, const QString&, int) {
         return h.ask(7, 255, 112, {q(u"A1"), {}, q(u"鱼头"), q(u"100"), q(u"5800"), {}});
     }},
    {u"发送点菜单", 2, 50,
     [](Host& h, const QString&, int seq) {
         EXPECT_EQ(h.ask(7, 255, 50, {{}, q(u"A1")}).command, 50);
         return h.ask(7, 241, 50, {QString::number(seq), q(u"002"), q(u"100"), {}, {}});
     }},
    {u"退菜", 7, 104,
     [](Host& h, const QString& row, int) { return h.ask(7, 255, 104, {q(u"A1"), q(u"002"), q(u"100"), q(u"01"), row}); }},
};

} // namespace

TEST_P(HandheldRights, ATerminalWithoutTheRightIsRefusedAndWritesNothing)
{
    int seq = 10;
    for (const Case& c : Cases) {
        SCOPED_TRACE(QString::fromUtf16(c.step).toStdString());
        QString rights(11, u'1');
        rights[c.right - 1] = u'0';
        logIn002(rights);
        const QStringList before = dump();
        EXPECT_EQ(c.ask(*h, row, ++seq), refused(c.command, {q(u"该操作员没有该权限")}));
        EXPECT_EQ(dump(), before);
    }
}

TEST_P(HandheldRights, ATerminalWithTheRightGoesThrough)
{
    int seq = 10;
    for (const Case& c : Cases) {
        SCOPED_TRACE(QString::fromUtf16(c.step).toStdString());
        QString rights(11, u'0');
        rights[c.right - 1] = u'1';
        logIn002(rights);
        const QStringList before = dump();
        EXPECT_EQ(c.ask(*h, row, ++seq).command, c.command);
        EXPECT_NE(dump(), before);
    }
}

// No bill request before a login; a failed login keeps whoever was logged in.
TEST_P(HandheldRights, ATerminalLogsInFirst)
{
    const QStringList before = dump();
    EXPECT_EQ(h->ask(8, 255, 96, {q(u"A2"), {}, {}, q(u"2")}), refused(96, {q(u"请先登录")}));
    EXPECT_EQ(h->ask(8, 255, 103, {q(u"A1"), q(u"002"), q(u"100"), {}, {}, {}, q(u"5")}), refused(103, {q(u"请先登录")}));
    EXPECT_EQ(h->ask(8, 255, 104, {q(u"A1"), q(u"002"), q(u"100"), q(u"01"), row}), refused(104, {q(u"请先登录")}));
    EXPECT_EQ(dump(), before);
    // Another terminal's login is no login of this one.
    logIn002(q(u"11111111111"));
    EXPECT_EQ(h->ask(8, 255, 96, {q(u"A2"), {}, {}, q(u"2")}), refused(96, {q(u"请先登录")}));
    EXPECT_EQ(h->ask(7, 255, 32, {q(u"002"), q(u"wrong"), {}, {}, q(u"10")}), refused(32, {q(u"密码错误")}));
    EXPECT_EQ(h->ask(7, 255, 96, {q(u"A2"), {}, {}, q(u"2")}).command, 96);
}

FD_INSTANTIATE_BOTH_ENGINES(HandheldRights);
