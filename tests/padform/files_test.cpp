// pre_pack.dat, palm_menu.txt and data file names.
#include "files/data_dir.h"
#include "helpers.h"
#include "protocol/prepack.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace padtest;

// Record 255 is the only one left out of the file: 255 records (0 to 254) of 11 lines each, with
// every line ended by CR LF.
TEST(padformPrepack, WrittenFormat)
{
    std::array<TerminalRecord, kTerminalCount> records{};
    TerminalRecord& r = records[3];
    r.address = 3;
    r.version = "25";
    r.waiterId = QStringLiteral("王五");
    r.lastCommand = 100;
    r.lastControl = 255;
    r.baseAddress = 40;
    r.lastSequence = 7;
    r.account = "A1";
    r.vacancyType = "VIP";
    r.palmTable = "T3";
    // A CR LF inside a field is written as the two bytes 0x0E 0x0B (see the expected value below).
    // This keeps the record at exactly 11 lines.
    r.replyCache = "1\r\nOK";
    records[255].waiterId = "not saved";

    const QByteArray text = writePrepack(records);
    const QList<QByteArray> lines = text.split('\n');
    // Splitting on LF gives 255 × 11 = 2805 lines plus one empty piece after the final LF, so 2806
    // in all.
    ASSERT_EQ(lines.size(), 255 * 11 + 1);  // every line ends in CR LF
    EXPECT_TRUE(lines.last().isEmpty());
    QList<QByteArray> block = lines.mid(3 * 11, 11);
    for (QByteArray& l : block) {
        ASSERT_TRUE(l.endsWith('\r'));
        l.chop(1);
    }
    // Field order in a record: address, version, waiter id (GBK bytes), last command, last
    // control, base address, last sequence, account, vacancy type, palm table, reply cache.
    EXPECT_EQ(block, (QList<QByteArray>{"3", "25", toGbk(QStringLiteral("王五")), "100", "255", "40",
                                        "7", "A1", "VIP", "T3", "1\x0e\x0bOK"}));
    EXPECT_EQ(lines[0], "0\r");                            // address of a fresh record
    EXPECT_EQ(lines[1], "0\r");                            // its version
    EXPECT_EQ(lines[6], "512\r");                          // its sequence
    EXPECT_FALSE(text.contains("not saved"));
}

// Reading a file restores the terminal's identity fields. It zeroes the sequence, the command, the
// reply cache and the packet mark. Fields the file does not hold, such as orderAck and orderReply,
// keep their old values.
TEST(padformPrepack, ReadBackKeepsIdentityAndForgetsSequences)
{
    std::array<TerminalRecord, kTerminalCount> before{};
    before[9].address = 9;
    before[9].version = "25";
    before[9].waiterId = "007";
    before[9].lastSequence = 44;
    before[9].lastCommand = 100;
    before[9].account = QStringLiteral("账号");
    before[9].palmTable = "T9";
    before[9].vacancyType = "V";
    before[9].replyCache = "cached";

    std::array<TerminalRecord, kTerminalCount> after{};
    after[9].orderAck = 65535;
    after[9].orderReply = "kept";
    after[9].orderPacketMark = 105;
    readPrepack(writePrepack(before), after);
    const TerminalRecord& r = after[9];
    EXPECT_EQ(r.address, 9);
    EXPECT_EQ(r.version, "25");
    EXPECT_EQ(r.waiterId, "007");
    EXPECT_EQ(r.account, QStringLiteral("账号"));
    EXPECT_EQ(r.palmTable, "T9");
    EXPECT_EQ(r.vacancyType, "V");
    // The 44 that was written is not restored.
    EXPECT_EQ(r.lastSequence, 0);
    EXPECT_EQ(r.lastCommand, 0);
    EXPECT_TRUE(r.replyCache.isEmpty());
    EXPECT_EQ(r.orderPacketMark, 0);
    EXPECT_EQ(r.orderAck, 65535);
    EXPECT_EQ(r.orderReply, "kept");
    // After a full file is read, even a record that was never written (default 512) has sequence
    // 0.
    EXPECT_EQ(after[0].lastSequence, 0);  // every terminal restarts its sequence

    std::array<TerminalRecord, kTerminalCount> untouched{};
    // Empty input changes nothing, so the default sequence of 512 stays.
    readPrepack(QByteArray(), untouched);
    EXPECT_EQ(untouched[0].lastSequence, 512);

    // A short file reads its missing lines as empty.
    std::array<TerminalRecord, kTerminalCount> shortRead{};
    // Only record 0's first two lines are present. Every later line reads as empty, which gives
    // address 0 and version "".
    readPrepack("12\r\n21\r\n", shortRead);
    EXPECT_EQ(shortRead[0].address, 12);
    EXPECT_EQ(shortRead[0].version, "21");
    EXPECT_EQ(shortRead[1].address, 0);
    EXPECT_EQ(shortRead[1].version, "");
}

TEST(padformPrepack, AfterRestartFirstTransactionalRequestIsNew)
{
    QTemporaryDir dir;
    const QString path = dir.path();
    EXPECT_TRUE(QFile::exists(path + "/pre_pack.dat") == false);
    // The same cancel request is used three times: twice in the first engine and once after the
    // restart.
    const QByteArray cancel = request(9, 255, 100, {"1", "2", "7"});
    {
        FakeHost host;
        Engine engine(host);
        // The file is missing at first. Loading creates it with size 0 and still succeeds.
        ASSERT_TRUE(loadPrepack(path, engine.records()));  // creates it empty
        EXPECT_EQ(QFile(path + "/pre_pack.dat").size(), 0);
        // Each raised event is answered at once, so the first request completes.
        host.onEvent = [&](Event) { engine.writeInput("OK"); };
        engine.feed(cancel, Link::Tcp);
        // The identical repeat raises no second event.
        engine.feed(cancel, Link::Tcp);
        EXPECT_EQ(host.events.size(), 1u);
        ASSERT_TRUE(savePrepack(path, engine.records()));
    }
    // Saving leaves only pre_pack.dat in the folder.
    EXPECT_EQ(QDir(path).entryList(QDir::Files), QStringList{"pre_pack.dat"});  // no temp left
    FakeHost host;
    Engine engine(host);
    ASSERT_TRUE(loadPrepack(path, engine.records()));
    engine.feed(cancel, Link::Tcp);
    // The reloaded record's sequence was reset, so the same request counts as new and raises its
    // event again.
    EXPECT_EQ(host.events.size(), 1u);
}

// dataFile returns an empty path for any name that contains "..", a slash, a backslash or a tab,
// and for a null name.
TEST(padformDataFiles, NamesFromTerminalTextStayInsideTheFolder)
{
    struct Case {
        QString name;
        bool ok;
    } cases[] = {
        {"vacant大厅.txt", true}, {"pre_pack.dat", true}, {"vacant../x.txt", false},
        {"vacant..txt", false},   {"a/b.txt", false},     {"a\\b.txt", false},
        {"a\tb.txt", false},      {QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!dataFile("/data/", c.name).isEmpty(), c.ok) << c.name.toStdString();
    // A folder given without a trailing slash gets one.
    EXPECT_EQ(dataFile("/data", "x.txt"), "/data/x.txt");
}

TEST(padformDataFiles, MenuLayout)
{
    QTemporaryDir dir;
    // With no palm_menu.txt in the folder, a built-in layout of 14 name and number pairs is used.
    const MenuLayout defaults = loadMenuLayout(dir.path());
    ASSERT_EQ(defaults.size(), 14);
    EXPECT_EQ(defaults.first(), qMakePair(QStringLiteral("菜单"), 0));
    EXPECT_EQ(defaults.last(), qMakePair(QStringLiteral("备注"), 106));

    QFile f(dir.path() + "/palm_menu.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file holds alternating lines: a GBK name followed by its number.
    f.write(toGbk(QStringLiteral("点菜\r\n103\r\n结帐\r\n102\r\n")));
    f.close();
    EXPECT_EQ(loadMenuLayout(dir.path()),
              (MenuLayout{{QStringLiteral("点菜"), 103}, {QStringLiteral("结帐"), 102}}));
}
