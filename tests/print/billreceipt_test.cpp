// The receipt of a stored bill, on both engines.
#include "biz/checkout/receipt.h"
#include "support/venue.h"

#include "data/database.h"

#include <gtest/gtest.h>

using fd::Money;

namespace {

QString q(const char16_t* s) { return QString::fromUtf16(s); }

// A parameterised fixture; the instantiation at the end runs each TEST_P once for each database
// engine.
class BillReceipt : public fdtest::BothEngines {};

} // namespace

TEST_P(BillReceipt, HeaderAndLinesOfTheBill)
{
    fdtest::Venue v(engine());
    fd::Db& db = v.db();
    // An unknown serial number gives an empty optional, not an empty receipt.
    EXPECT_FALSE(fd::checkout::billReceipt(db, q(u"202405010001")).has_value());
    // Money goes into the header row as Money values; the invoice amount stored as 100 is read
    // back as the text "100", and the integer total serial 1024 becomes runningNo "1024".
    db.exec(q(u"insert into 消费主表 (流水号,总流水号,手牌号,消费金额,优惠,抹零,找零,应收,会员卡收取,收现金,发票金额,会员卡号) "
              u"values (:流水号,:总流水号,:手牌号,:消费金额,:优惠,:抹零,:找零,:应收,:会员卡收取,:收现金,:发票金额,:会员卡号)"),
            {{q(u"流水号"), q(u"202405010001")}, {q(u"总流水号"), 1024}, {q(u"手牌号"), q(u"8")},
             {q(u"消费金额"), Money::parse(u"128.5")}, {q(u"优惠"), Money::parse(u"12.85")}, {q(u"抹零"), Money::parse(u"0.65")},
             {q(u"找零"), Money::fromInt(5)}, {q(u"应收"), Money::fromInt(115)}, {q(u"会员卡收取"), Money()},
             {q(u"收现金"), Money::fromInt(120)}, {q(u"发票金额"), Money::fromInt(100)}, {q(u"会员卡号"), q(u"K9")}});
    // Quantities 0.5, 3 and 2 at a unit price of 10 give amounts 5, 30 and 20, so the first line's
    // amount checks 0.5 × 10 = 5.
    const std::pair<const char16_t*, const char16_t*> lines[] = {{u"水煮鱼", u"0.5"}, {u"米饭", u"3"}, {u"啤酒", u"2"}};
    for (const auto& [item, qty] : lines)
        db.exec(q(u"insert into 消费详细 (流水号,消费项目,消费数量,单价,金额,技师) values (:流水号,:消费项目,:消费数量,:单价,:金额,:技师)"),
                {{q(u"流水号"), q(u"202405010001")}, {q(u"消费项目"), q(item)}, {q(u"消费数量"), Money::parse(qty)},
                 {q(u"单价"), Money::fromInt(10)}, {q(u"金额"), Money::parse(qty) * Money::fromInt(10)}, {q(u"技师"), q(u"小李")}});
    // A detail row of another bill, which billReceipt must leave out, so exactly three lines are
    // expected.
    db.exec(q(u"insert into 消费详细 (流水号,消费项目,消费数量,单价,金额) values ('202405010002','别的单',:一,:一,:一)"),
            {{q(u"一"), Money::fromInt(1)}});

    const auto r = fd::checkout::billReceipt(db, q(u"202405010001"));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->table, q(u"8"));
    EXPECT_EQ(r->total, Money::parse(u"128.5"));
    EXPECT_EQ(r->discount, Money::parse(u"12.85"));
    EXPECT_EQ(r->writeOff, Money::parse(u"0.65"));
    EXPECT_EQ(r->change, Money::fromInt(5));
    EXPECT_EQ(r->due, Money::fromInt(115));
    // A card payment stored as a default Money() reads back equal to Money(), not as a missing
    // value.
    EXPECT_EQ(r->cardPaid, Money());
    EXPECT_EQ(r->cashPaid, Money::fromInt(120));
    EXPECT_EQ(r->invoice, q(u"100"));
    EXPECT_EQ(r->cardNo, q(u"K9"));
    EXPECT_EQ(r->runningNo, q(u"1024"));
    EXPECT_EQ(r->dailyNo, q(u"202405010001"));
    ASSERT_EQ(r->lines.size(), 3u);
    // The first and last lines come out in the order they were inserted.
    EXPECT_EQ(r->lines[0].item, q(u"水煮鱼"));
    EXPECT_EQ(r->lines[0].quantity, Money::parse(u"0.5"));
    EXPECT_EQ(r->lines[0].amount, Money::fromInt(5));
    EXPECT_EQ(r->lines[0].technician, q(u"小李"));
    EXPECT_EQ(r->lines[2].item, q(u"啤酒"));
}

FD_INSTANTIATE_BOTH_ENGINES(BillReceipt);
