// The ordering window's "print the new-items bill" box shows what closing the
// window does, whatever sz.ini holds; ticking it saves the switch for both.
#include "common/gbk.h"
#include "data/database.h"
#include "forms/common/tguadan_mima.h"
#include "forms/dinein/txiaofei.h"
#include "forms/dinein/txuanze_jishi.h"
#include "support/capture.h"
#include "support/venue.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

using fdtest::BothEngines;
using fdtest::Venue;

namespace {

QString q(const char16_t* t) { return QString::fromUtf16(t); }

struct NoTechnician : fd::TechnicianChooser {
    QString chooseTechnician() override { return {}; }
};

void setUpTable(fd::Db& db)
{
    db.exec(q(u"insert into 美容类别 (类别, 是否参与打折, 后厨打印机, 是否需要服务生) values ('热菜', '是', '', '不需要')"));
    db.exec(q(u"insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格, 项目拼音, 参与库存计算, 当前库存, 单位成本) "
              "values ('宫保鸡丁', '0001', '热菜', 18.5, 'gbjd', '否', 99999999, 6)"));
    db.exec(q(u"insert into 手牌表 (手牌号, 使用状态, 主牌) values ('A1', '占用', 'A1')"));
}

// Opens the ordering window on A1, orders one dish and closes the window: the
// box as it showed, and how many new-items bills went to the printer.
struct Closed {
    bool ticked = false;
    int bills = 0;
};
Closed orderAndClose(Venue& v, bool tick = false)
{
    v.clock.set(QDateTime(QDate(2026, 12, 12), QTime(19, 0, 0)));
    fdtest::Capture cap(v.session());
    Closed out;
    {
        NoTechnician technicians;
        fd::Tguadan_mima prompt(v.session());
        fd::Txiaofei w(v.session(), &prompt, nullptr, &technicians);
        w.tableNo = w.mainTag = q(u"A1");
        w.show();
        auto* box = w.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
        out.ticked = box->isChecked();
        if (tick)
            box->click();
        w.selectItem(q(u"宫保鸡丁"));
        w.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("1"));
        w.Button1Click();
        w.reject();
    }
    for (const auto& d : cap.documents)
        out.bills += d.jobName == u"结帐单";
    return out;
}

class BillBox : public BothEngines {};

TEST_P(BillBox, TheBoxShowsWhatClosingTheWindowPrints)
{
    const struct {
        const char* what;
        const char16_t* ini;
        bool prints;
    } cases[] = {
        {"打印", u"[点菜结束打印账单]\r\n类型=打印\r\n", true},
        {"不打印", u"[点菜结束打印账单]\r\n类型=不打印\r\n", false},
        {"a word it does not take", u"[点菜结束打印账单]\r\n类型=是\r\n", false},
        {"the word default", u"[点菜结束打印账单]\r\n类型=default\r\n", false},
        {"no key", u"[公司类型]\r\n类型=餐饮\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Venue v(engine(), q(c.ini));
        setUpTable(v.db());
        const Closed closed = orderAndClose(v);
        EXPECT_EQ(closed.ticked, c.prints);
        EXPECT_EQ(closed.bills, c.prints ? 1 : 0);
    }
}

// Ticking the box is saved to sz.ini and is in force at once, for any operator:
// the bill prints on this close and the next window shows the box ticked.
TEST_P(BillBox, TickingItSavesTheSwitch)
{
    Venue v(engine(), q(u"[公司类型]\r\n类型=餐饮\r\n[点菜结束打印账单]\r\n类型=不打印\r\n"));
    setUpTable(v.db());
    // Only "开单": he may order, and the box is his to tick without the base-data right.
    v.session().op.rights.fill(QStringLiteral("0000000000"));
    v.session().op.rights[1] = QStringLiteral("0100000000");
    const Closed first = orderAndClose(v, true);
    EXPECT_FALSE(first.ticked);
    EXPECT_EQ(first.bills, 1);
    EXPECT_TRUE(v.session().sz.printBillAfterOrdering);
    QFile f(v.home().file(QStringLiteral("sz.ini")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = fd::fromGbk(f.readAll());
    EXPECT_TRUE(text.contains(q(u"[点菜结束打印账单]\r\n类型=打印\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.startsWith(q(u"[公司类型]\r\n类型=餐饮\r\n"))) << text.toStdString();

    const Closed second = orderAndClose(v);
    EXPECT_TRUE(second.ticked);
    EXPECT_EQ(second.bills, 1);
}

FD_INSTANTIATE_BOTH_ENGINES(BillBox);

} // namespace
