// Download and configuration answers from the data folder's text files.
#include "helpers.h"
#include "protocol/datafiles.h"

#include <gtest/gtest.h>

using namespace padtest;

namespace {

// Replies are compared as CRLF-joined text.
const QString CRLF = QStringLiteral("\r\n");

// For example, lines({"0", "A01", "1"}) gives "0\r\nA01\r\n1".
QString lines(const QStringList& l) { return l.join(CRLF); }

// One row of the table-driven layout test. "what" labels a failure, "kind" picks the file layout,
// and "file" holds the GBK bytes. Control 255 asks for the count, 241 for an item and 242 for an
// item's continuation. "version" is the terminal version the answer follows.
struct ListCase {
    const char* what;
    ListFile kind;
    QByteArray file;
    int control;
    QString request;  // line 1 of the request
    int version;
    // std::nullopt means no reply at all, while an empty QString means an empty reply is sent.
    // Several cases tell these two apart.
    std::optional<QString> reply;
};

// The count line is a record holding "2". The first item is a full five-field record. The second
// is written by hand and stops after the name, so it exercises the short-record case, whose
// missing trailing fields come back empty.
QByteArray tableFile()
{
    return gbkFile({record({{"2", 20}}),
                    record({{"A01", 4}, {QStringLiteral("大厅一号"), 20}, {"f3", 10}, {"f4", 10}, {"f5", 10}}),
                    QStringLiteral("B2  包间")});
}

// Version 20-29 records: code, name, price, unit, f5, f6, then extra codes.
QByteArray plu25File()
{
    // The eleven codes run from C0000001 to C0000011. Each is 'C' plus i zero-padded to seven
    // digits, eight characters in all.
    QString codes;
    for (int i = 1; i <= 11; ++i)
        codes += QStringLiteral("C%1").arg(i, 7, 10, QChar(u'0'));
    // The shared leading fields are 8 + 20 + 10 + 4 + 10 + 10 = 62 characters. Whatever follows
    // them is read as extra codes.
    const QString head = record({{"00000001", 8}, {QStringLiteral("红烧肉"), 20}, {"28.00", 10},
                                 {QStringLiteral("份"), 4}, {"1", 10}, {"0", 10}});
    // Item 0 carries two extra codes, item 1 none and item 2 eleven. The continuation of item 2 is
    // cut at 100 characters: "2" plus CRLF is 3, and nine codes each followed by CRLF add 90. That
    // leaves 7 characters, so the tenth code arrives as "C000001" and the eleventh is dropped.
    return gbkFile({record({{"3", 100}}),
                    head + "00000011" + "00000012",
                    record({{"00000002", 8}, {QStringLiteral("青菜"), 20}, {"8.00", 10},
                            {QStringLiteral("份"), 4}, {"0", 10}, {"0", 10}}),
                    head + codes});
}

// Version 50 records: code, name, then price and unit pairs.
QByteArray plu50File()
{
    // After the 28-character code and name come price/unit pairs: a 10-wide price and a 4-wide
    // unit. The item reply gives only code and name, and the continuation lists the pairs trimmed.
    return gbkFile({"1", record({{"00000001", 8}, {QStringLiteral("红烧肉"), 20}}) + "28.00     "
                             + QStringLiteral("大份  ") + "15.00     " + QStringLiteral("小份")});
}

// The version 50 layout puts the 8-wide index letters right after the name. The other layout puts
// them last. Either way the reply gives them lower-cased, and in version 50 price and unit move to
// the continuation.
QByteArray newPluFile(bool v50)
{
    if (v50)
        return gbkFile({"1", record({{"00000001", 8}, {QStringLiteral("红烧肉"), 20}, {"HSR", 8},
                                     {"28.00", 10}, {QStringLiteral("份"), 4}})});
    return gbkFile({"1", record({{"00000001", 8}, {QStringLiteral("红烧肉"), 20}, {"28.00", 10},
                                 {QStringLiteral("份"), 4}, {"HSR", 8}})});
}

} // namespace

TEST(padformDataFiles, ListLayouts)
{
    // The first line holds the count in the first 8 columns and a flag "1" in the next 8. That
    // flag makes each item's code 8 characters wide, where smell3, which has no flag, uses 3.
    const QByteArray smell8 = gbkFile({"2       1       ", QStringLiteral("00000001少辣"),
                                       QStringLiteral("00000002不要葱")});
    const QByteArray smell3 = gbkFile({"2", QStringLiteral("001少辣"), QStringLiteral("002不要葱")});
    // In index.txt the 8-wide letters come before the code. In s_index.txt the code comes first.
    // Both replies list the letters first, in lower case.
    const QByteArray index = gbkFile({"1", "HSR     00000001"});
    const QByteArray sIndex = gbkFile({"1", "00000009SL      "});
    // A vacancy item reply ends with an added "1". A book item reply adds "1" and "0" between the
    // room name and the booker.
    const QByteArray vacant = gbkFile({"60", QStringLiteral("A01 大厅")});
    const QByteArray book = gbkFile({"1", record({{"A01", 4}, {QStringLiteral("大厅"), 20},
                                                  {QStringLiteral("张先生"), 20}})});
    // The count here sits in a field 3 wide, and "1  " still reads as 1.
    const QByteArray reason = gbkFile({"1  ", QStringLiteral("01 菜品质量")});
    // The version 25 item reply ends with a flag: "1" when extra codes follow the six fields and
    // "0" when none do, as the item 1 case shows.
    const QString v25head = lines({"0", "00000001", QStringLiteral("红烧肉"), "28.00",
                                   QStringLiteral("份"), "1", "0"});

    // An item index outside 0..count-1 gives no reply. So does any other control byte, such as
    // 243, and a table request with control 242. Versions choose the reply shape: version 10 cuts
    // table items to code and "1" and plu items to four fields, version 40 plu items get no reply
    // and only an empty continuation, and NewPlu at version 51 gets nothing.
    const ListCase cases[] = {
        {"table count", ListFile::Table, tableFile(), 255, "", 25, "2"},
        {"table v10: code and 1", ListFile::Table, tableFile(), 241, "0", 10, lines({"0", "A01", "1"})},
        {"table v25: all fields", ListFile::Table, tableFile(), 241, "0", 25,
         lines({"0", "A01", QStringLiteral("大厅一号"), "f3", "f4", "f5"})},
        {"short record: empty trailing fields", ListFile::Table, tableFile(), 241, "1", 25,
         lines({"1", "B2", QStringLiteral("包间"), "", "", ""})},
        {"item beyond the file", ListFile::Table, tableFile(), 241, "2", 25, std::nullopt},
        {"negative item", ListFile::Table, tableFile(), 241, "-1", 25, std::nullopt},
        {"table has no continuation", ListFile::Table, tableFile(), 242, "0", 25, std::nullopt},
        {"reason", ListFile::Reason, reason, 241, "0", 25, lines({"0", "01", QStringLiteral("菜品质量")})},
        {"reason count, 3 wide", ListFile::Reason, reason, 255, "", 25, "1"},
        {"smell flag 1: 8-character codes", ListFile::Smell, smell8, 241, "1", 25,
         lines({"1", "00000002", QStringLiteral("不要葱")})},
        {"smell count beside its flag", ListFile::Smell, smell8, 255, "", 25, "2"},
        {"smell flag blank: 3-character codes", ListFile::Smell, smell3, 241, "0", 25,
         lines({"0", "001", QStringLiteral("少辣")})},
        {"index: letters lower case first", ListFile::Index, index, 241, "0", 25,
         lines({"0", "hsr", "00000001"})},
        {"s_index: letters lower case first", ListFile::SmellIndex, sIndex, 241, "0", 25,
         lines({"0", "sl", "00000009"})},
        {"vacancy", ListFile::Vacant, vacant, 241, "0", 25, lines({"0", "A01", QStringLiteral("大厅"), "1"})},
        {"book", ListFile::Book, book, 241, "0", 25,
         lines({"0", "A01", QStringLiteral("大厅"), "1", "0", QStringLiteral("张先生")})},
        {"plu count", ListFile::Plu, plu25File(), 255, "", 25, "3"},
        {"plu v25 with codes after f6", ListFile::Plu, plu25File(), 241, "0", 25, v25head + CRLF + "1"},
        {"plu v25 without codes", ListFile::Plu, plu25File(), 241, "1", 25,
         lines({"1", "00000002", QStringLiteral("青菜"), "8.00", QStringLiteral("份"), "0", "0", "0"})},
        {"plu v25 continuation lists the codes", ListFile::Plu, plu25File(), 242, "0", 25,
         lines({"0", "00000011", "00000012"})},
        {"plu v25 continuation: ten codes, cut to 100", ListFile::Plu, plu25File(), 242, "2", 25,
         lines({"2", "C0000001", "C0000002", "C0000003", "C0000004", "C0000005", "C0000006",
                "C0000007", "C0000008", "C0000009", "C000001"})},
        {"plu v10", ListFile::Plu, plu25File(), 241, "1", 10,
         lines({"1", "00000002", QStringLiteral("青菜"), "8.00", QStringLiteral("份")})},
        {"plu v10 continuation is empty", ListFile::Plu, plu25File(), 242, "1", 10, QString()},
        {"plu v50", ListFile::Plu, plu50File(), 241, "0", 50, lines({"0", "00000001", QStringLiteral("红烧肉")})},
        {"plu v50 continuation: price and unit pairs", ListFile::Plu, plu50File(), 242, "0", 50,
         lines({"0", "28.00", QStringLiteral("大份"), "15.00", QStringLiteral("小份")})},
        {"plu v40: no reply", ListFile::Plu, plu25File(), 241, "0", 40, std::nullopt},
        {"plu v40 continuation is empty", ListFile::Plu, plu25File(), 242, "0", 40, QString()},
        {"NewPlu v25", ListFile::NewPlu, newPluFile(false), 241, "0", 25,
         lines({"0", "00000001", QStringLiteral("红烧肉"), "28.00", QStringLiteral("份"), "hsr"})},
        {"NewPlu v25 continuation: none", ListFile::NewPlu, newPluFile(false), 242, "0", 25, std::nullopt},
        {"NewPlu v50", ListFile::NewPlu, newPluFile(true), 241, "0", 50,
         lines({"0", "00000001", QStringLiteral("红烧肉"), "hsr"})},
        {"NewPlu v50 continuation", ListFile::NewPlu, newPluFile(true), 242, "0", 50,
         lines({"0", "28.00", QStringLiteral("份")})},
        {"NewPlu v51: no reply", ListFile::NewPlu, newPluFile(false), 241, "0", 51, std::nullopt},
        {"other control bytes: no reply", ListFile::Table, tableFile(), 243, "0", 25, std::nullopt},
    };
    for (const ListCase& c : cases) {
        // The request is a single line: the item index, or empty for a count.
        const std::optional<QString> got = answerList(c.kind, c.file, c.control, {c.request}, c.version);
        // value_or prints "(none)" for a missing reply, so a failure shows whether the reply was
        // absent or just empty.
        EXPECT_EQ(got, c.reply) << c.what << ": " << got.value_or("(none)").toStdString();
    }
}

TEST(padformDataFiles, CountOrItemThatIsNotANumberFails)
{
    // A count line that is not a number, an item index that is not a number, and an empty file
    // with no count line all throw RequestError rather than giving no reply.
    EXPECT_THROW(answerList(ListFile::Table, gbkFile({"many"}), 255, {""}, 25), RequestError);
    EXPECT_THROW(answerList(ListFile::Table, tableFile(), 241, {"x"}, 25), RequestError);
    EXPECT_THROW(answerList(ListFile::Table, QByteArray(), 255, {""}, 25), RequestError);
}

TEST(padformDataFiles, LinesAndFields)
{
    const QByteArray mixed = "a\r\nb\nc\rd";
    EXPECT_EQ(textLine(mixed, 1), "b");
    EXPECT_EQ(textLine(mixed, 3), "d");
    EXPECT_EQ(textLine(mixed, 4), std::nullopt);
    EXPECT_EQ(textLine("a\r\n", 1), std::nullopt);
    EXPECT_EQ(textLine("a\r\n\r\nb", 1), "");
    // In the fixedFields check below, widths 3, 3 and 5 on "红烧肉 12" take three characters, then "
    // 12" trimmed to "12", then an empty field past the end.
    EXPECT_EQ(textLine(toGbk(QStringLiteral("一\r\n二")), 1), QStringLiteral("二"));
    // Widths count characters, not bytes.
    EXPECT_EQ(fixedFields(QStringLiteral("红烧肉 12"), {3, 3, 5}),
              (QStringList{QStringLiteral("红烧肉"), "12", ""}));
}

TEST(padformDataFiles, Configuration)
{
    // Beep appears twice, and one line is commented out with ';'. The version 20 answer is twelve
    // lines, with the company taken from [config1x]. The version 21 answer is four lines and
    // begins with 示例大酒店, a name the file never contains.
    const QByteArray ini = gbkFile({"[config1x]", QStringLiteral("company = 测试酒店"), "Beep=0",
                                    "Beep=1", "; Demo=1", "[Config21]", "Language=1", "Separator=;",
                                    "[other]", "Timeout=9"});
    EXPECT_EQ(configFromIni(ini, 20),
              lines({QStringLiteral("测试酒店"), "52719306", "0", "2", "PAD01", "1", "0", "1", "0",
                     "0", "0", "0"}));
    EXPECT_EQ(configFromIni(ini, 21),
              lines({QStringLiteral("示例大酒店"), "52719306", "PAD01", "11210100;1000000"}));

    // The first line has 21 characters and the second has 9, to test the cut.
    const QByteArray txt = gbkFile({QStringLiteral("一二三四五六七八九十一二三四五六七八九十多"), "123456789",
                                    "0 ", "20", "CHECK", "1", "0"});
    // The company is cut to 20 characters, the second line to 8, and "0 " is trimmed. The seven
    // lines are padded with empty lines to twelve.
    EXPECT_EQ(configFromText(txt, false),
              lines({QStringLiteral("一二三四五六七八九十一二三四五六七八九十"), "12345678", "0", "20",
                     "CHECK", "1", "0", "", "", "", "", ""}));
    // With true, the four lines pass through trimmed, without padding.
    EXPECT_EQ(configFromText(gbkFile({QStringLiteral(" 酒店 "), "pw", "chk", "1121"}), true),
              lines({QStringLiteral("酒店"), "pw", "chk", "1121"}));
    // The status text keeps leading spaces and is padded with empty lines to ten.
    EXPECT_EQ(statusFromText(gbkFile({"a", " b"})), lines({"a", " b", "", "", "", "", "", "", "", ""}));
}

namespace {

// The engine with a data folder: a file present answers, a missing one raises the event.
struct padformFileRequests : ::testing::Test {
    FakeHost host;
    // The engine is built from host, so host must stay declared first: members are initialised in
    // declaration order.
    Engine engine{host};

    void SetUp() override
    {
        // Every event the engine raises is answered with "host", so a reply the host supplied
        // shows up as "<command>:host".
        host.onEvent = [this](Event) { engine.writeInput(QStringLiteral("host")); };
    }
    // The reply frame's text to a request, or "(none)".
    QString ask(int palm, int control, int command, const QStringList& request)
    {
        // Clearing first lets an empty list mean the request got no reply.
        host.sent.clear();
        engine.feed(padtest::request(palm, control, command, request), Link::Tcp);
        if (host.sent.empty())
            return QStringLiteral("(none)");
        // Byte 3 of a frame is the command. The data runs from byte 4 up to the final three bytes,
        // and its lines are joined with '|' here.
        const QByteArray& f = host.sent.back();
        return QString::number(static_cast<quint8>(f[3])) + u':'
            + wireDataToLines(f.mid(4, f.size() - 7)).join(u'|');
    }
    void login(int palm, const QString& version)
    {
        engine.feed(request(palm, 255, 32, {"001", "pw", "", "", version}), Link::Tcp);
        host.events.clear();
    }
};

} // namespace

TEST_F(padformFileRequests, FileBeforeEvent)
{
    // Each command, the file it is answered from, and the event raised when that file is absent.
    struct Case {
        int command;
        QString file;
        Event event;
    } cases[] = {
        {21, "status.txt", Event::OnSetStatus},     {65, "s_index.txt", Event::OnDownloadSmellIndex},
        {66, "NewPlu.txt", Event::OnDownloadNew},   {68, "plu.txt", Event::OnDownloadPlu},
        {69, "index.txt", Event::OnDownloadIndex},  {70, "smell.txt", Event::OnDownloadSmell},
        {71, "table.txt", Event::OnDownloadTable},  {73, "Reason.txt", Event::OnDownloadReason},
        {74, "note.txt", Event::OnDownloadNote},    {84, "vacantVIP.txt", Event::OnTypeVacants},
        {85, "search.txt", Event::OnAllOpened},     {86, "book.txt", Event::OnAllBooked},
        {25, "config.ini", Event::OnConfig},
    };
    // A count the host might give: the vacancy count must be a number.
    host.onEvent = [this](Event) { engine.writeInput(QStringLiteral("3")); };
    for (const Case& c : cases) {
        const QString what = QStringLiteral("%1 %2").arg(c.command).arg(c.file);
        // Command 25 sends "25" as the version line. The others send "VIP", which makes the
        // vacancy request look for vacantVIP.txt.
        const QStringList request = {c.command == 25 ? "25" : "VIP"};
        host.files.clear();
        host.events.clear();
        // With no file present the event fires, and the host's "3" becomes the reply.
        EXPECT_EQ(ask(9, 255, c.command, request), QStringLiteral("%1:3").arg(c.command)) << qPrintable(what);
        EXPECT_EQ(host.events, std::vector<Event>{c.event}) << qPrintable(what);

        // Once the file exists, the engine answers from it without an event, and the reply is
        // neither the host's "3" nor missing.
        host.files[c.file] = gbkFile({"7"});
        host.events.clear();
        const QString fromFile = ask(9, 255, c.command, request);
        EXPECT_TRUE(host.events.empty()) << qPrintable(what);
        EXPECT_NE(fromFile, QStringLiteral("%1:3").arg(c.command)) << qPrintable(what);
        EXPECT_NE(fromFile, QStringLiteral("(none)")) << qPrintable(what);
    }
}

TEST_F(padformFileRequests, AnswersGoThroughTheReplyRules)
{
    login(9, "25");
    // The vacancy type of the count request picks the file for the items that follow.
    host.files["vacantVIP.txt"] = gbkFile({"80", QStringLiteral("V01 贵宾一")});
    EXPECT_EQ(ask(9, 255, 84, {"VIP 8"}), "84:50");  // a count above 50 is capped
    // The item reply ends with the added "1", as in the vacancy layout case.
    EXPECT_EQ(ask(9, 241, 84, {"0"}), QStringLiteral("84:0|V01|贵宾一|1"));
    EXPECT_TRUE(host.events.empty());

    // A record too long for one frame.
    host.files["table.txt"] = gbkFile({"1", record({{"A01", 4}, {QString(20, QChar(u'桌')), 20}, {"1234567890", 10}})});
    EXPECT_EQ(ask(9, 241, 71, {"0"}), QStringLiteral("199:数据包超长!"));

    // A count or item that is not a number: no reply, the status area says so.
    host.files["note.txt"] = gbkFile({"x"});
    // The note count "x" and the table item "one" each leave one status line and send nothing.
    EXPECT_EQ(ask(9, 255, 74, {""}), "(none)");
    EXPECT_EQ(ask(9, 241, 71, {"one"}), "(none)");
    EXPECT_EQ(host.statusLines, (QStringList{"数据处理出错", "数据处理出错"}));

    // The configuration file follows the version the request reports.
    host.files["config21.txt"] = gbkFile({QStringLiteral("酒店"), "pw", "chk", "1121"});
    // A request reporting version 25 is answered from config21.txt.
    EXPECT_EQ(ask(9, 255, 25, {"25"}), QStringLiteral("25:酒店|pw|chk|1121"));
    EXPECT_EQ(ask(9, 255, 25, {"10"}), "25:host");  // version 10 needs config.txt
    // Eleven 店 are 22 GBK bytes of company name. The answer is refused as command 25 + 128 = 153
    // with the field-too-long message.
    host.files["config.txt"] = gbkFile({QString(11, QChar(u'店'))});
    EXPECT_EQ(ask(9, 255, 25, {""}), QStringLiteral("153:字段超长！"));  // 22 bytes of company
    // The empty version line is recorded as "10".
    EXPECT_EQ(engine.record(9).version, "10");
}

TEST_F(padformFileRequests, Bitmaps)
{
    // Bytes 0 to 49, so each block's hex shows which offsets it holds.
    QByteArray font(50, '\0');
    for (int i = 0; i < font.size(); ++i)
        font[i] = static_cast<char>(i);
    host.files["hzk16"] = font;
    host.files["logo.dat"] = QByteArray(24, '\xff');
    // Blocks hold 24 bytes. The 50-byte font needs 3 blocks and the 24-byte logo needs 1.
    EXPECT_EQ(ask(9, 255, 72, {""}), "72:3");
    EXPECT_EQ(ask(9, 255, 64, {""}), "64:1");
    // Each file keeps its own buffer.
    EXPECT_EQ(ask(9, 241, 72, {"2"}), "72:2|3031" + QString(44, u'0'));
    // Palm 6 downloads the logo between two font blocks for palm 9, and font block 0 still comes
    // out right afterwards.
    EXPECT_EQ(ask(6, 241, 64, {"0"}), "64:0|" + QString(48, u'f'));
    EXPECT_EQ(ask(9, 241, 72, {"0"}), "72:0|000102030405060708090a0b0c0d0e0f1011121314151617");
    // Beyond the file: no reply.
    EXPECT_EQ(ask(9, 241, 72, {"3"}), "(none)");
    EXPECT_EQ(ask(9, 241, 72, {"-1"}), "(none)");
    // Out-of-range blocks give no reply, but unlike a non-number they add no status line.
    EXPECT_TRUE(host.statusLines.isEmpty());

    // A resumed download loads the file on its first block.
    Engine fresh(host);
    host.sent.clear();
    // This engine never saw the count request, yet it answers block 1 by loading the file then.
    fresh.feed(request(9, 241, 72, {"1"}), Link::Tcp);
    ASSERT_EQ(host.sent.size(), 1u);

    // Missing: no blocks, and never an event.
    host.files.clear();
    EXPECT_EQ(ask(9, 255, 72, {""}), "72:0");
    EXPECT_EQ(ask(9, 241, 72, {"0"}), "(none)");
    // Too large for the buffer: refused with a message, downloads as no blocks.
    host.files["logo.dat"] = QByteArray(kMaxBitmapFile + 1, 'x');
    EXPECT_EQ(ask(9, 255, 64, {""}), "64:0");
    EXPECT_EQ(ask(9, 241, 64, {"0"}), "(none)");
    EXPECT_EQ(host.statusLines, QStringList{QStringLiteral("文件 logo.dat 超过 512K，不能下载")});
    EXPECT_TRUE(host.events.empty());
}

TEST_F(padformFileRequests, AddressesAboveOneHundredGetNoReply)
{
    // Address 100 gets the host's answer, while 101 and 254 are dropped before any event.
    EXPECT_EQ(ask(100, 255, 22, {""}), "22:host");
    EXPECT_EQ(ask(101, 255, 22, {""}), "(none)");
    EXPECT_EQ(ask(254, 255, 71, {""}), "(none)");
    EXPECT_EQ(engine.palmAddress(), 100);  // the dropped frames were not published
    EXPECT_EQ(host.events.size(), 1u);
    // The base station's own answers come from its address.
    EXPECT_EQ(ask(200, 255, 24, {"4800", "40", "3"}), "24:host");
    EXPECT_EQ(host.events.back(), Event::OnGetBase);
}
