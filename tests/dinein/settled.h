/*
 * Seeds a settled bill, B1, for the bill-correction tests, with its stock, card and technician
 * data. The constructor writes every row. paidByCard turns its cash payment into a card payment.
 * open loads B1 through openBillEdit, and request turns that loaded bill plus the current working
 * totals into the request a commit takes, so open comes first. dump snapshots every row a commit
 * may change for before-and-after comparison. lineOf finds a working line by item.
 */
#pragma once
// A settled bill to correct, shared by the step's and the window's tests.
#include "biz/dinein/billedit.h"
#include "biz/session.h"
#include "common/money.h"
#include "data/database.h"
#include "support/venue.h"

#include <gtest/gtest.h>

namespace fdtest {

namespace de = fd::dinein;
using fd::Money;

// Inline because several test files include this header.
inline QString q8(const char* text) { return QString::fromUtf8(text); }
inline Money m(const char* text) { return Money::parse(q8(text)); }

// Bill B1: 茶 × 10 at 10, settled; the tea's stock (100 at cost 2) was lowered
// to 90 by it. Card 8001 holds 50 and 120 points. 按摩 needs a technician.
struct Settled {
    explicit Settled(fd::Engine engine) : v(engine)
    {
        fd::Db& d = db();
        // 按摩's category 服务 takes no discount and needs a technician; 饮品 is the reverse.
        d.exec(q8("insert into 美容类别 (类别,是否参与打折,是否需要服务生) values ('饮品','是','不需要'),('服务','否','需要')"));
        // Tea stands at 90 with a value of 180 = 90 × cost 2, the state after B1's 10 cups left
        // 100. 按摩 counts no stock and has zeros.
        d.exec(q8("insert into 服务项目 (项目名称,项目编号,项目类别,项目价格,参与库存计算,单位成本,当前库存,库存总额) "
                  "values ('茶','01','饮品',:p,'是',:c,:n,:t),('按摩','02','服务',:p,'否',:z,:z,:z)"),
               {{q8("p"), m("10")}, {q8("c"), m("2")}, {q8("n"), m("90")}, {q8("t"), m("180")}, {q8("z"), Money()}});
        // The technician's title 高级 matches the commission row, which pays 5 per 按摩.
        d.exec(q8("insert into 服务员列表 (姓名,职称) values ('小李','高级')"));
        d.exec(q8("insert into 服务项目提成 (项目名称,技师类型,提成) values ('按摩','高级',:p)"), {{q8("p"), m("5")}});
        d.exec(q8("insert into 会员卡表 (卡号,储值金额,当前积分) values ('8001',:b,:p)"),
               {{q8("b"), m("50")}, {q8("p"), m("120")}});
        // Paid fully in cash: consumption, due, received, cash and cash taken are all 100, and
        // everything else is 0.
        d.exec(q8("insert into 消费主表 (流水号,类型,手牌号,消费金额,应收,实收,优惠,抹零,收现金,现金收取,找零,"
                  "代金卷收取,信用卡收取,押金) values ('B1','堂食结账','A1',:h,:h,:h,:z,:z,:h,:h,:z,:z,:z,:z)"),
               {{q8("h"), m("100")}, {q8("z"), Money()}});
        // 库存金额 20 = 10 cups × cost 2, the stock value this line took.
        d.exec(q8("insert into 消费详细 (流水号,消费项目,单价,消费数量,金额,技师,提成,参与打折,退菜,手牌号,库存金额) "
                  "values ('B1','茶',:p,:n,:a,'',:z,'是','否','A1',:s)"),
               {{q8("p"), m("10")}, {q8("n"), m("10")}, {q8("a"), m("100")}, {q8("z"), Money()}, {q8("s"), m("20")}});
    }
    fd::Db& db() { return v.db(); }
    fd::Session& s() { return v.session(); }

    // Pays the bill with its stored-value payment of `stored` from card 8001.
    void paidByCard(const char* stored)
    {
        // No where clause: it sets every 消费主表 row, here only B1. Cash is zeroed so the card pays
        // alone.
        db().exec(q8("update 消费主表 set 会员卡号='8001',会员卡收取=:s,收现金=:z,现金收取=:z"),
                  {{q8("s"), m(stored)}, {q8("z"), Money()}});
    }

    de::EditedBill open()
    {
        // A failed load is reported and yields a default EditedBill, so the test goes on.
        const auto r = de::openBillEdit(s(), q8("B1"));
        EXPECT_TRUE(r.ok()) << r.text().toStdString();
        return r.ok() ? r.value() : de::EditedBill{};
    }

    // The request the window builds from the bill as loaded and the working totals.
    de::BillEditRequest request(const de::EditedBill& b)
    {
        de::BillEditRequest r;
        r.billNo = b.billNo;
        r.loadedType = b.type;
        // Taken from the working lines, so edits made before request() show. For untouched B1, due
        // = 100 − 0 − 0 = 100, and received equals it.
        r.consumption = de::workingTotals(s(), b.billNo).consumption();
        r.discount = b.discount;
        r.writeOff = b.writeOff;
        r.due = r.consumption - r.discount - r.writeOff;
        r.received = r.due;
        r.cash = b.cash;
        r.voucher = b.voucher;
        r.stored = b.stored;
        r.credit = b.credit;
        r.change = b.change;
        r.deposit = b.deposit;
        r.cardNo = b.cardNo;
        // Loaded card and stored amount equal the current ones, so the request means the card is
        // unchanged unless the caller alters cardNo or stored.
        r.loadedCardNo = b.cardNo;
        r.loadedStored = b.stored;
        return r;
    }

    // Everything the commit may touch on the venue's database.
    QStringList dump()
    {
        QStringList out;
        // Columns in texts are read as text, the rest as Money strings, so both engines print
        // numbers alike. One row becomes one line, fields joined by '|'.
        auto rows = [&](const char* sql, std::initializer_list<const char*> cols) {
            fd::Sql q(db(), q8(sql));
            q.exec();
            while (q.next()) {
                QStringList f;
                for (const char* c : cols) {
                    static const QStringList texts{q8("消费项目"), q8("项目名称"), q8("类型"), q8("会员卡号"), q8("卡号")};
                    f << (texts.contains(q8(c)) ? q.text(q8(c)) : q.money(q8(c)).toString());
                }
                out << f.join(u'|');
            }
        };
        // 消费主表 and 会员卡表 need no order: each holds one row here.
        rows("select * from 消费详细 order by 消费项目", {"消费项目", "单价", "消费数量", "金额", "提成", "库存金额"});
        rows("select * from 服务项目 order by 项目名称", {"项目名称", "当前库存", "库存总额"});
        rows("select * from 消费主表", {"类型", "消费金额", "应收", "实收", "收现金", "现金收取", "会员卡收取", "会员卡号",
                                      "代金卷收取", "信用卡收取", "找零", "优惠", "抹零"});
        rows("select * from 会员卡表", {"卡号", "储值金额", "当前积分"});
        return out;
    }

    // 0 when no working line of B1 has that item.
    qlonglong lineOf(const char* item)
    {
        for (const auto& l : de::workingLines(s(), q8("B1")))
            if (l.item == q8(item))
                return l.id;
        return 0;
    }

    Venue v;
};


} // namespace fdtest
