// Moving-average cost: receiving, issuing and writing off stock.
#include "support.h"

#include <gtest/gtest.h>

using fd::inventory::StockState;
using invtest::m;
using invtest::st;

namespace {

// Chooses which of the three inventory functions a case calls.
enum class Move { Receive, Issue, WriteOff };

// quantity, amount and lineCost are decimal text turned into money by m(). A write-off uses only
// the quantity.
struct Case {
    const char* what;
    StockState before;
    Move move;
    const char16_t *quantity, *amount, *lineCost;
    // The whole state is compared, so quantity, value and unit cost must all match.
    StockState after;
};

} // namespace

TEST(MovingAverage, TableOfMoves)
{
    // Receiving and issuing add or subtract quantity and value, then set cost = value / quantity
    // and value = quantity × cost, each rounded to four places. Example: 10 worth 30 minus 4 worth
    // 16 gives 6 worth 14; 14 / 6 = 2.3333, and 6 × 2.3333 = 13.9998. From -4 worth -12, receiving
    // 10 worth 40 gives 6 worth 28, cost 4.6667 and value 28.0002. When the quantity reaches zero
    // the value is 0 and the line's cost is taken. A write-off keeps the cost and sets value =
    // quantity × cost: 0.6667 × 3.3333 = 2.2223.
    const Case cases[] = {
        {"first purchase", st(u"0", u"0", u"0"), Move::Receive, u"10", u"30", u"3", st(u"10", u"30", u"3")},
        {"second purchase averages", st(u"10", u"30", u"3"), Move::Receive, u"5", u"22.5", u"4.5",
         st(u"15", u"52.5", u"3.5")},
        {"10 at 3 onto 10 worth 20", st(u"10", u"20", u"2"), Move::Receive, u"10", u"30", u"3",
         st(u"20", u"50", u"2.5")},
        {"return at cost keeps it", st(u"15", u"52.5", u"3.5"), Move::Issue, u"3", u"10.5", u"3.5",
         st(u"12", u"42", u"3.5")},
        {"return at another price moves it", st(u"10", u"30", u"3"), Move::Issue, u"4", u"16", u"4",
         st(u"6", u"13.9998", u"2.3333")},
        {"whole stock out takes the line's cost", st(u"10", u"35", u"3.5"), Move::Issue, u"10", u"40", u"4",
         st(u"0", u"0", u"4")},
        {"receiving up to zero takes the line's cost", st(u"-2", u"-7", u"3.5"), Move::Receive, u"2", u"9", u"4.5",
         st(u"0", u"0", u"4.5")},
        // 1 / 1.5 = 0.66666.. -> 0.6667; the value is that cost x 1.5 = 1.00005 -> 1.0000
        // (halves to even), not the amount received.
        {"quotient then product, each rounded once", st(u"0", u"0", u"0"), Move::Receive, u"1.5", u"1", u"0.6667",
         st(u"1.5", u"1", u"0.6667")},
        {"quotient half to even, down", st(u"0", u"0", u"0"), Move::Receive, u"2", u"0.0001", u"0",
         st(u"2", u"0", u"0")},
        {"quotient half to even, up", st(u"0", u"0", u"0"), Move::Receive, u"2", u"0.0003", u"0",
         st(u"2", u"0.0004", u"0.0002")},
        {"negative stock received into", st(u"-4", u"-12", u"3"), Move::Receive, u"10", u"40", u"4",
         st(u"6", u"28.0002", u"4.6667")},
        {"loss keeps the cost", st(u"12", u"42", u"3.5"), Move::WriteOff, u"2", u"7", u"3.5",
         st(u"10", u"35", u"3.5")},
        {"surplus keeps the cost", st(u"12", u"42", u"3.5"), Move::WriteOff, u"-2", u"-7", u"3.5",
         st(u"14", u"49", u"3.5")},
        {"loss of a third", st(u"1", u"3.3333", u"3.3333"), Move::WriteOff, u"0.3333", u"1.111", u"3.3333",
         st(u"0.6667", u"2.2223", u"3.3333")},
    };
    // Each case starts from its own before state, so the cases do not depend on one another.
    for (const Case& c : cases) {
        using namespace fd::inventory;
        StockState got;
        switch (c.move) {
        case Move::Receive: got = receive(c.before, m(c.quantity), m(c.amount), m(c.lineCost)); break;
        case Move::Issue: got = issue(c.before, m(c.quantity), m(c.amount), m(c.lineCost)); break;
        // writeOff gets neither an amount nor a line cost.
        case Move::WriteOff: got = writeOff(c.before, m(c.quantity)); break;
        }
        EXPECT_EQ(got, c.after) << c.what;
    }
}

TEST(MovingAverage, IssuingWhatWasReceivedRestoresExactly)
{
    using namespace fd::inventory;
    const StockState start = st(u"10", u"30", u"3");
    // The round trips are exact here because every quotient is exact. 52.5 / 15 = 3.5 going in,
    // and 10 worth 30 minus 3 worth 9 gives 21 / 7 = 3 coming back.
    const StockState in = receive(start, m(u"5"), m(u"22.5"), m(u"4.5"));
    EXPECT_EQ(issue(in, m(u"5"), m(u"22.5"), m(u"4.5")), start);
    const StockState out = issue(start, m(u"3"), m(u"9"), m(u"3"));
    EXPECT_EQ(receive(out, m(u"3"), m(u"9"), m(u"3")), start);
}
