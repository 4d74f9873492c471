#pragma once
// A venue with a small menu answering terminals through the host window: the
// control's emulator link on free ports, and padterm's terminal code on the far side.
#include "biz/console/board.h"
#include "common/password.h"
#include "data/database.h"
#include "forms/handheld/tfdiancai_ocx.h"
#include "support/printers.h"
#include "support/testdb.h"
#include "support/venue.h"
#include "terminal.h"

#include <padform/pad_ocx.h>

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace hhtest {

using fdtest::m;
using fdtest::q;

// Categories 热菜 (kitchen printer "厨房") and 酒水 (none); items 001 水煮鱼 (stock
// counted, 10 in stock), 002 拍黄瓜, 003 啤酒 (estimate 1); tastes 1 微辣, 2 免葱;
// reason 01 上错菜; free tables A1..A4, B1, B2 (names as numbers), C1 "预定"; operator 001 / secret.
inline void setUpVenue(fd::Db& db)
{
    for (auto [cat, printer] : {std::pair{u"热菜", u"厨房"}, std::pair{u"酒水", u""}})
        db.exec(q(u"insert into 美容类别 (类别, 是否参与打折, 后厨打印机, 是否需要服务生) values (:类别, '是', :打印机, '不需要')"),
                {{q(u"类别"), q(cat)}, {q(u"打印机"), q(printer)}});
    struct Item {
        const char16_t *code, *name, *category, *counts, *stock;
    };
    for (const Item& i : {Item{u"001", u"水煮鱼", u"热菜", u"是", u"10"}, Item{u"002", u"拍黄瓜", u"热菜", u"否", u"100"},
                          Item{u"003", u"啤酒", u"酒水", u"否", u"1"}})
        db.exec(q(u"insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格, 参与库存计算, 单位成本, 当前库存, 库存总额, 项目拼音) "
                  u"values (:名称, :编号, :类别, :价格, :计算, :成本, :库存, :总额, :拼音)"),
                {{q(u"名称"), q(i.name)}, {q(u"编号"), q(i.code)}, {q(u"类别"), q(i.category)}, {q(u"价格"), m(u"12.34")},
                 {q(u"计算"), q(i.counts)}, {q(u"成本"), m(u"1")}, {q(u"库存"), m(i.stock)}, {q(u"总额"), m(i.stock)},
                 {q(u"拼音"), q(u"PY") + q(i.code)}});
    db.exec(q(u"insert into 口味 (口味编号, 口味) values (1, '微辣')"));
    db.exec(q(u"insert into 口味 (口味编号, 口味) values (2, '免葱')"));
    db.exec(q(u"insert into 退菜原因 (退菜编号, 退菜原因) values ('01', '上错菜')"));
    for (const char16_t* t : {u"A1", u"A2", u"A3", u"A4", u"B1", u"B2"})
        db.exec(q(u"insert into 手牌表 (手牌号, 名称, 使用状态, 主牌, 人数) values (:t, :t, '空闲', '', 0)"), {{q(u"t"), q(t)}});
    db.exec(q(u"insert into 手牌表 (手牌号, 名称, 使用状态, 主牌, 人数) values ('C1', 'C1', '预定', '', 0)"));
    db.exec(q(u"update 库存减少模式 set 模式='点单', 允许负数='是'"));
    db.exec(q(u"insert into 登陆 (用户, 密码, 姓名) values ('001', :p, '张三')"), {{q(u"p"), fd::hashPassword(q(u"secret"))}});
}

// A reservation of the table for the date, in the slot that holds `at`.
inline void reserve(fdtest::Venue& v, const QString& table, const QDateTime& at)
{
    const fd::SlotRule rule = v.session().sz.reservationSlotRule;
    const QString slot = fd::board::slotTexts(v.db(), rule).value(fd::board::currentSlotIndex(v.db(), rule, at.time()));
    v.db().exec(q(u"insert into 预定信息 (手牌号, 预定日期, 时间段, 宾客姓名, 人数, 作废) values (:t, :d, :s, '李四', 2, :f)"),
                {{q(u"t"), table}, {q(u"d"), at.date()}, {q(u"s"), slot}, {q(u"f"), false}});
}

struct Answer {
    int command = -1; // -1: no reply
    QStringList lines;
    bool operator==(const Answer&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Answer& a)
{
    return os << a.command << " [" << a.lines.join(u'|').toStdString() << "]";
}

// The host window on a venue, its link open on the emulator port, and terminals.
class Host {
public:
    explicit Host(fdtest::Venue& v) : venue(v)
    {
        setUpVenue(v.db());
        window = std::make_unique<fd::TFdiancai_ocx>(v.session(), nullptr, dir.path());
    }

    // TCP: the host listens on a free port and replies to the terminals' port.
    void openTcp()
    {
        const QString error = terminals.openTcp(q(u"127.0.0.1"), freePort(), 0);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        window->pad_ocx1->setRemotePort(terminals.listenPort());
        venue.session().sz.handheldPort = q(u"TCP");
        // A port found free may be taken by a test running beside this one
        // before the host binds it: the host then tries another.
        for (int attempt = 1; !window->Button1Click() || window->pad_ocx1->EmluatorActive() != 1; ++attempt) {
            ASSERT_LT(attempt, 5) << window->pad_ocx1->statusText().toStdString();
            terminals.setPort(freePort());
        }
    }

    Answer ask(int address, int control, int command, const QStringList& lines, int timeoutMs = 3000)
    {
        const auto f = terminals.exchange(address, control, command, lines, timeoutMs);
        return f ? Answer{f->command, f->lines} : Answer{};
    }
    Answer ask(int command, const QStringList& lines) { return ask(6, 255, command, lines); }
    // Logs operator 001 in on each terminal: the host serves no bill request before.
    void logIn(std::initializer_list<int> addresses)
    {
        for (int address : addresses)
            ASSERT_EQ(ask(address, 255, 32, {q(u"001"), q(u"secret"), {}, {}, q(u"10")}), (Answer{32, {q(u"001")}}));
    }

    qlonglong count(const QString& sql) { return venue.db().scalar(sql).toLongLong(); }
    QString text(const QString& sql) { return venue.db().scalar(sql).toString(); }

    fdtest::Venue& venue;
    QTemporaryDir dir;
    std::unique_ptr<fd::TFdiancai_ocx> window;
    padterm::Terminals terminals;

private:
    quint16 freePort()
    {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        const quint16 port = s.serverPort();
        window->pad_ocx1->setLocalPort(port);
        return port;
    }
};

// A refusal as the terminal gets it.
inline Answer refused(int command, const QStringList& lines) { return {command + 128, lines}; }

// A venue and its host window on the emulator link, once per engine; terminals
// log in as the test needs.
class HostTest : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        v = std::make_unique<fdtest::Venue>(engine());
        h = std::make_unique<Host>(*v);
        h->openTcp();
    }

    std::unique_ptr<fdtest::Venue> v;
    std::unique_ptr<Host> h;
};

} // namespace hhtest
