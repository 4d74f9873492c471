// Typed numbers that are not numbers, negative or out of range are refused with a
// message and write nothing; texts with quotes, semicolons and dashes round-trip.
#include "biz/dinein/opening.h"
#include "biz/dinein/ordering.h"
#include "data/database.h"
#include "forms/common/tguadan_mima.h"
#include "forms/dinein/txiaofei.h"
#include "support/venue.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <gtest/gtest.h>

using fd::Money;
using fdtest::BothEngines;
using fdtest::Venue;

namespace {

// A fixed time is passed as OpenRequest::now so the results do not depend on the machine's clock.
const QDateTime Now(QDate(2026, 12, 12), QTime(20, 0, 0));
// Nasty mixes quotes, a semicolon, a drop statement and a comment dash, followed by 170 repeats of
// one character for length.
const QString Nasty = QStringLiteral("O'Brien's \"特价\"; drop table 手牌表; -- ") + QString(170, QChar(u'菜'));

class BadInput : public BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
    }
};

TEST_P(BadInput, OpeningRefusesBadNumbersAndKeepsTexts)
{
    Venue v(engine());
    fd::Db& db = v.db();
    db.exec(QStringLiteral("insert into 手牌表 (手牌号, 使用状态) values ('A1', '空闲')"));
    // Each case pairs the typed guest and deposit texts with the exact message expected.
    // Non-numbers, including "1e3" and "十", fail in parsing, while zero or negative counts fail
    // later.
    const struct { const char* guests; const char* deposit; const char16_t* message; } cases[] = {
        {"abc", "0", u"“abc”不是有效的数值"},
        {"2", "十", u"“十”不是有效的数值"},
        {"0", "0", u"宾客人数必须大于0"},
        {"-3", "0", u"宾客人数必须大于0"},
        {"2", "-50", u"押金不能为负数"},
        {"2", "100000000000", u"“100000000000”超出数值范围"},
        {"1e3", "0", u"“1e3”不是有效的数值"},
    };
    for (const auto& c : cases) {
        // The window reads the texts, the step checks the numbers.
        const auto numbers = fd::dinein::readOpenNumbers(QString::fromUtf8(c.guests), QString::fromUtf8(c.deposit));
        // readOpenNumbers refuses text that does not parse or is out of range, and its refusal
        // text is compared directly.
        if (!numbers) {
            EXPECT_EQ(numbers.text(), QString::fromUtf16(c.message)) << c.guests << " / " << c.deposit;
            continue;
        }
        // Numbers that did parse still go through openTable, which refuses non-positive guests and
        // negative deposits with Code::Invalid.
        fd::dinein::OpenRequest r;
        r.tableNo = QStringLiteral("A1");
        r.guests = numbers->guests;
        r.deposit = numbers->deposit;
        r.now = Now;
        const auto opened = fd::dinein::openTable(v.session(), r);
        EXPECT_EQ(opened.code(), fd::Refusal::Code::Invalid) << c.guests << " / " << c.deposit;
        EXPECT_EQ(opened.text(), QString::fromUtf16(c.message));
    }
    // A1 is still free after every case, so no refused attempt wrote the table.
    EXPECT_EQ(db.scalar(QStringLiteral("select 使用状态 from 手牌表")).toString(), QStringLiteral("空闲"));

    fd::dinein::OpenRequest ok;
    ok.tableNo = QStringLiteral("A1");
    ok.guests = Money::fromInt(2);
    // The note is a bound value, so Nasty must come back unchanged from 备注.
    ok.note = Nasty;
    ok.now = Now;
    ASSERT_TRUE(fd::dinein::openTable(v.session(), ok).ok());
    EXPECT_EQ(db.scalar(QStringLiteral("select 备注 from 手牌表 where 手牌号='A1'")).toString(), Nasty);
}

TEST_P(BadInput, OrderingRefusesBadQuantitiesAndKeepsItemNames)
{
    Venue v(engine());
    fd::Db& db = v.db();
    // Negative stock is allowed and the stock is set very high, so only the typed quantities can
    // cause a refusal.
    db.exec(QStringLiteral("update 库存减少模式 set 允许负数='是'"));
    db.exec(QStringLiteral("insert into 手牌表 (手牌号, 使用状态, 主牌) values ('A1', '占用', 'A1')"));
    // An unlimited sold-out estimate: only the quantities are in question.
    db.exec(QStringLiteral("insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格, 当前库存, 单位成本) "
                           "values (:n, '0001', '热菜', :p, :e, :z)"),
            {{QStringLiteral("n"), Nasty},
             {QStringLiteral("p"), fd::Money::fromInt(99999)},
             {QStringLiteral("e"), fd::Money::fromInt(99999999)},
             {QStringLiteral("z"), fd::Money()}});
    v.clock.set(Now);
    fd::Tguadan_mima prompt(v.session());
    fd::Txiaofei w(v.session(), &prompt);
    w.tableNo = QStringLiteral("A1");
    w.mainTag = QStringLiteral("A1");
    w.show();
    // Edit1 is the quantity box the window reads when Button1Click adds the selected item.
    auto* qty = w.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    const struct { const char* typed; const char16_t* message; } cases[] = {
        {"abc", u"“abc”不是有效的数值"},
        {"", u"“”不是有效的数值"},
        {"0", u"消费数量必须大于0"},
        {"-2", u"消费数量必须大于0"},
        {"100000000000", u"“100000000000”超出数值范围"},
        // In range by itself, but its amount (99999 x 10^7) is not: refused at the write.
        {"10000000", u"数值超出范围：999990000000"},
    };
    // Each try clears the messages and reselects the item, so exactly one message can be checked
    // per try.
    for (const auto& c : cases) {
        v.messages.clear();
        w.selectItem(Nasty);
        qty->setText(QString::fromUtf8(c.typed));
        w.Button1Click();
        ASSERT_EQ(v.messages.size(), 1) << c.typed;
        // Only the end of the message is matched, so any leading text the window adds does not
        // matter.
        EXPECT_TRUE(v.messages[0].endsWith(QString::fromUtf16(c.message))) << v.messages[0].toStdString();
    }
    // None of the refused tries wrote a line.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from 店内消费记录")).toLongLong(), 0);

    v.messages.clear();
    w.selectItem(Nasty);
    qty->setText(QStringLiteral("2"));
    w.Button1Click();
    // A valid quantity of 2 produces no message at all.
    ASSERT_TRUE(v.messages.isEmpty()) << v.messages.join(u'|').toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("select 消费项目 from 店内消费记录")).toString(), Nasty);
    // The grid refuses the same in a quantity edit, and nothing changes.
    for (const char* typed : {"x", "-1", "0"}) {
        // Column 3 of the grid model is the quantity; after each bad edit, tableRows still reports
        // 2.
        w.gridModel()->item(0, 3)->setText(QString::fromLatin1(typed));
        EXPECT_EQ(fd::dinein::tableRows(db, QStringLiteral("A1"))[0].quantity.toString(), QStringLiteral("2"));
    }
    w.hide();
}

TEST_P(BadInput, CardNumbersAndNotesRoundTrip)
{
    Venue v(engine());
    fd::Db& db = v.db();
    // The card number itself contains a quote, a semicolon and dashes, and it is bound as a
    // parameter both on insert and on lookup.
    const QString card = QStringLiteral("8'0;0--1");
    db.exec(QStringLiteral("insert into 会员卡表 (卡号, 姓名, 客户备注) values (:c, :n, :b)"),
            {{QStringLiteral("c"), card}, {QStringLiteral("n"), Nasty}, {QStringLiteral("b"), Nasty}});
    fd::Sql q(db, QStringLiteral("select 姓名, 客户备注 from 会员卡表 where 卡号=:c"));
    q.bind(QStringLiteral("c"), card).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("姓名")), Nasty);
    EXPECT_EQ(q.text(QStringLiteral("客户备注")), Nasty);
    // 手牌表 still exists, so none of the stored text was run as a statement.
    EXPECT_TRUE(db.tableExists(QStringLiteral("手牌表")));
}

FD_INSTANTIATE_BOTH_ENGINES(BadInput);

} // namespace
