// Framing and the receiver state machine.
#include "helpers.h"
#include "protocol/receiver.h"

#include <gtest/gtest.h>

using namespace padtest;

namespace {

// One Receiver takes every byte, so its state carries over between bytes. This lets split,
// restarted and back-to-back frames be checked.
std::vector<Frame> receive(const QByteArray& bytes, Link link)
{
    Receiver r;
    std::vector<Frame> out;
    for (char c : bytes)
        if (auto f = r.push(static_cast<quint8>(c), link))
            out.push_back(*f);
    return out;
}

// A frame whose checksum leaves STX out, as some terminals compute it.
QByteArray withoutStxInChecksum(int palm, int control, int command, const QByteArray& data)
{
    QByteArray f = buildFrame(palm, control, command, data);
    f.chop(2);
    // The sum over f includes STX. XOR undoes itself, so XORing kStx in again removes STX's share.
    const quint8 sum = xorChecksum(f) ^ kStx;
    // The checksum is two lowercase hex digits, padded with a leading 0.
    return f + QByteArray::number(sum, 16).rightJustified(2, '0');
}

} // namespace

TEST(padformFrame, ReplyBytesAndChecksum)
{
    // Bytes: STX 02, palm 05, control ff, command 20, data "OK", ETX 03, then the checksum as
    // text. 02^05^ff^20^4f^4b^03 = df, so the sum includes STX.
    EXPECT_EQ(replyFrame(5, 255, 32, QStringLiteral("OK")), QByteArray::fromHex("0205ff204f4b03") + "df");
    // CR LF in the text becomes a single 0x1C, and the Chinese text is GBK, two bytes per
    // character.
    EXPECT_EQ(replyFrame(5, 255, 32, QStringLiteral("001\r\n张三")),
              QByteArray::fromHex("0205ff203030311cd5c5c8fd03") + "d3");
    // Frame bytes inside reply text would break the frame: they travel as spaces.
    EXPECT_EQ(toWireData(QStringLiteral("a\x02" "b\x03" "c\x1c" "d\ne")), "a b c de");
}

TEST(padformFrame, GbkLengthAndCut)
{
    // Five two-byte characters plus two ASCII letters: 10 + 2 = 12.
    EXPECT_EQ(gbkLength(QStringLiteral("示例大酒店ab")), 12);
    // A limit of 3 would split the first two-byte character, so the cut falls back to "ab".
    EXPECT_EQ(cutGbk(QStringLiteral("ab示例"), 3), QStringLiteral("ab"));
    EXPECT_EQ(cutGbk(QStringLiteral("ab示例"), 4), QStringLiteral("ab示"));
}

TEST(padformReceiver, AcceptsAndRejects)
{
    const QByteArray data = toWireData(QStringLiteral("1\r\n张三\r\n"));
    const QByteArray good = buildFrame(7, 241, 32, data);
    // The extra arguments choose upper-case checksum digits, or a base prefix of 40 that comes
    // back as Frame::base.
    const QByteArray upper = buildFrame(7, 241, 32, data, -1, true);
    const QByteArray based = buildFrame(7, 241, 32, data, 40);
    QByteArray corrupt = good;
    corrupt[5] = 'X';
    QByteArray noEtx = good;
    // The ETX byte sits just before the two checksum characters.
    noEtx.remove(noEtx.size() - 3, 1);
    // Serial links accept this checksum and TCP rejects it, as the cases below show.
    const QByteArray noStx = withoutStxInChecksum(7, 241, 32, data);

    struct Case {
        const char* name;
        QByteArray bytes;
        Link link;
        int frames;
        int base;
    } cases[] = {
        {"plain", good, Link::Tcp, 1, 0},
        {"upper-case digits", upper, Link::Tcp, 1, 0},
        {"base prefix", based, Link::Tcp, 1, 40},
        {"bad checksum dropped", corrupt, Link::Tcp, 0, 0},
        {"missing ETX dropped", noEtx, Link::Tcp, 0, 0},
        {"STX left out of checksum, serial", noStx, Link::Serial, 1, 0},
        {"STX left out of checksum, TCP", noStx, Link::Tcp, 0, 0},
        {"junk before STX ignored", QByteArray("\x07\xff\x20zz") + good, Link::Tcp, 1, 0},
        {"no STX at all", good.mid(1), Link::Serial, 0, 0},
        {"STX restarts: partial frame lost", good.left(6) + good, Link::Tcp, 1, 0},
        {"two frames back to back", good + based, Link::Tcp, 2, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frames = receive(c.bytes, c.link);
        ASSERT_EQ(static_cast<int>(frames.size()), c.frames);
        if (c.frames == 0)
            continue;
        const Frame& f = frames.back();
        EXPECT_EQ(f.palm, 7);
        EXPECT_EQ(f.control, 241);
        EXPECT_EQ(f.command, 32);
        EXPECT_EQ(f.base, c.base);
        // The data ends in CR LF, so splitting leaves an empty last line.
        EXPECT_EQ(f.lines, (QStringList{"1", QStringLiteral("张三"), ""}));
    }
}

TEST(padformReceiver, LineSplitting)
{
    struct Case {
        QByteArray data;
        QStringList lines;
    } cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\x1c" "b", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},  // raw CR splits too, LF is dropped
        {"\x1c", {"", ""}},
    };
    for (const Case& c : cases) {
        const auto frames = receive(buildFrame(1, 255, 22, c.data), Link::Tcp);
        ASSERT_EQ(frames.size(), 1u) << c.data.toHex().constData();
        EXPECT_EQ(frames[0].lines, c.lines) << c.data.toHex().constData();
    }
}
