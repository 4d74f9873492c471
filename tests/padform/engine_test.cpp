// Dispatch, terminal records and the reply rules, against a host double.
#include "helpers.h"

#include <gtest/gtest.h>

using namespace padtest;

namespace {

struct padformEngine : ::testing::Test {
    FakeHost host;
    // host must stay declared before engine, which takes it as it is built.
    Engine engine{host};
    // What the scripted host replies to the next event; empty optional: no reply.
    std::function<void(Engine&)> answer;

    void SetUp() override
    {
        // When answer is null the host writes nothing, so the request gets no reply.
        host.onEvent = [this](Event) {
            if (answer)
                answer(engine);
        };
    }
    void feed(const QByteArray& bytes, Link link = Link::Tcp) { engine.feed(bytes, link); }
    void replyWith(const QString& text)
    {
        answer = [text](Engine& e) { e.writeInput(text); };
    }
    // Logs terminal `palm` in with firmware `version`.
    void login(int palm, const QString& version)
    {
        // The host answers the login "001". Clearing sent and events afterwards leaves only the
        // test's own traffic, while the terminal record keeps the version.
        replyWith(QStringLiteral("001"));
        feed(request(palm, 255, 32, {"001", "pw", "", "", version}));
        host.sent.clear();
        host.events.clear();
    }
};

} // namespace

TEST_F(padformEngine, LoginPublishesRequestAndRecordsTerminal)
{
    QStringList seen;
    // Reads the published request: palm, control, command and version, then each line from
    // takeFieldItem until an empty one. One further call past the end also gives an empty string.
    answer = [&](Engine& e) {
        seen << QString::number(e.palmAddress()) << QString::number(e.control())
             << QString::number(e.command()) << QString::number(e.version());
        for (QString l; !(l = e.takeFieldItem()).isEmpty();)
            seen << l;
        seen << e.takeFieldItem();  // past the end: empty
        e.writeInput(QStringLiteral("001\r\n张三"));
    };
    // The extra argument carries base address 40, which reaches both the engine and the terminal
    // record.
    feed(request(6, 255, 32, {"001", "pw", "x", "y", "25"}, 40));
    ASSERT_EQ(host.events, std::vector<Event>{Event::OnLogin});
    EXPECT_EQ(seen, (QStringList{"6", "255", "32", "25", "001", "pw", "x", "y", "25", ""}));
    ASSERT_EQ(host.sent.size(), 1u);
    // The reply frame is compared byte for byte.
    EXPECT_EQ(host.sent[0], QByteArray::fromHex("0206ff203030311cd5c5c8fd03") + "d0");
    EXPECT_EQ(engine.baseAddress(), 40);
    const TerminalRecord& r = engine.record(6);
    EXPECT_EQ(r.version, "25");
    EXPECT_EQ(r.waiterId, "001");
    EXPECT_EQ(r.address, 6);
    EXPECT_EQ(r.baseAddress, 40);
    // The record keeps the reply text as sent, and the request counts as one save.
    EXPECT_EQ(r.replyCache, QStringLiteral("001\r\n张三"));
    EXPECT_EQ(host.saves, 1);

    // A login of fewer than five lines sets the version to "0", reported as 10.
    feed(request(6, 255, 32, {"001", "pw"}));
    EXPECT_EQ(engine.record(6).version, "0");
    EXPECT_EQ(engine.version(), 10);
}

TEST_F(padformEngine, RequestsWithoutListenerAreDropped)
{
    // With no listener nothing is sent, but each request is still saved, the unknown command too.
    host.noListener = true;
    feed(request(6, 255, 22, {""}));
    feed(request(6, 255, 99, {"1"}));  // unknown command: ignored anyway
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(host.saves, 2);
}

TEST_F(padformEngine, RepeatSuppression)
{
    login(9, "25");
    replyWith(QStringLiteral("OK"));
    const QByteArray cancel = request(9, 255, 100, {"7"});  // v > 20: sequence in line 1
    feed(cancel);
    // An identical resend raises no second event. The cached reply goes out again, byte for byte.
    feed(cancel);
    EXPECT_EQ(host.events.size(), 1u);
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[1], host.sent[0]);
    EXPECT_EQ(host.sent[0], replyFrame(9, 255, 100, "OK"));

    // Same number, other command: new.
    feed(request(9, 255, 115, {"7"}));
    EXPECT_EQ(host.events.size(), 2u);

    // A refused request is not cached as answered: its repeat reaches the host again.
    answer = [](Engine& e) {
        // Adding 128 to the command marks a refusal, so the frame goes out as 237.
        e.setCommand(e.command() + 128);
        e.writeInput(QStringLiteral("不行"));
    };
    const QByteArray order = request(9, 255, 109, {"x", "8"});
    feed(order);
    EXPECT_EQ(host.sent.back(), replyFrame(9, 255, 109 + 128, QStringLiteral("不行")));
    feed(order);
    // Both sends of the refused order reach the host, raising events 3 and 4.
    EXPECT_EQ(host.events.size(), 4u);

    // The host gave no reply: the resend reaches the host instead of an older reply.
    answer = nullptr;
    const QByteArray print = request(9, 255, 115, {"9"});
    const size_t sent = host.sent.size();
    // With no reply from the host, the repeat goes to the host again and nothing is sent.
    feed(print);
    feed(print);
    EXPECT_EQ(host.events.size(), 6u);
    EXPECT_EQ(host.sent.size(), sent);

    // Fewer lines than the sequence line: no check, always the host.
    login(9, "10");
    // At version 10 the two-line request is shorter than the sequence line, so both copies raise
    // events.
    feed(request(9, 255, 100, {"1", "2"}));
    feed(request(9, 255, 100, {"1", "2"}));
    EXPECT_EQ(host.events.size(), 2u);

    // A sequence number that is not a number: the request fails, reported in the status area.
    feed(request(9, 255, 100, {"1", "2", "x"}));
    // The sequence "x" stops the request before any event and adds one status line.
    EXPECT_EQ(host.events.size(), 2u);
    EXPECT_EQ(host.statusLines, QStringList{QStringLiteral("数据处理出错")});
}

TEST_F(padformEngine, SequenceLineDependsOnVersion)
{
    struct Case {
        const char* version;
        int command;
        int seqLine;
    } cases[] = {
        {"20", 98, 3}, {"21", 98, 2}, {"25", 102, 4}, {"30", 102, 6}, {"10", 102, 6},
        {"10", 103, 7}, {"20", 103, 6}, {"21", 103, 5}, {"25", 110, 4}, {"20", 112, 7},
        {"21", 112, 6}, {"20", 116, 3}, {"21", 117, 1},
    };
    int seq = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "v" << c.version << " cmd " << c.command);
        login(7, c.version);
        // Eight "0" lines, with the sequence written at the case's 1-based line. seq starts at 41
        // and rises, so no case repeats an earlier number.
        QStringList lines(8, QStringLiteral("0"));
        lines[c.seqLine - 1] = QString::number(++seq);
        replyWith(QStringLiteral("OK"));
        feed(request(7, 255, c.command, lines));
        EXPECT_EQ(engine.record(7).lastSequence, seq);
        feed(request(7, 255, c.command, lines));
        // login clears the events for each case, so exactly one event means the repeat was
        // suppressed.
        EXPECT_EQ(host.events.size(), 1u);
    }
    // A temporary item request of six lines or fewer is never checked.
    login(7, "25");
    replyWith(QStringLiteral("OK"));
    const QStringList six(6, QStringLiteral("1"));
    // Six lines at version 25 are never checked, so both copies reach the host.
    feed(request(7, 255, 112, six));
    feed(request(7, 255, 112, six));
    EXPECT_EQ(host.events.size(), 2u);
}

TEST_F(padformEngine, ReplyLengthLimit)
{
    // 55 ASCII characters fill the data part. With the 7 framing bytes that makes a 62-byte frame,
    // the limit checked below.
    const QString fits(55, u'a');
    struct Case {
        QString text;
        int setCommand;  // the host's command before replying, 0 to keep it
        int command;
        QString data;
    } cases[] = {
        {fits, 0, 22, fits},
        {QString(27, QChar(0x4E2D)) + u'a', 0, 22, QString(27, QChar(0x4E2D)) + u'a'},
        {fits + u'a', 0, 22 + 128, QStringLiteral("数据包超长!")},
        {QString(28, QChar(0x4E2D)), 0, 22 + 128, QStringLiteral("数据包超长!")},
        // A refusal that is too long stays a refusal.
        {fits + u'a', 22 + 128, 22 + 128, QStringLiteral("数据包超长!")},
    };
    for (const Case& c : cases) {
        // The lambda captures c by reference, which works because feed runs the event before the
        // loop moves on.
        answer = [&](Engine& e) {
            if (c.setCommand)
                e.setCommand(c.setCommand);
            e.writeInput(c.text);
        };
        feed(request(4, 255, 22, {""}));
        ASSERT_FALSE(host.sent.empty());
        EXPECT_EQ(host.sent.back(), replyFrame(4, 255, c.command, c.data));
        EXPECT_LE(host.sent.back().size(), 62);
    }
}

TEST_F(padformEngine, FieldRules)
{
    const QString tooLong = QStringLiteral("字段超长！");
    // Each case logs in at the given version, sends eight lines all equal to that version, and
    // checks the frame against the host's reply. Too long a field turns the reply into command +
    // 128 with 字段超长！.
    struct Case {
        const char* version;
        int command;
        int control;
        QString reply;
        int sentCommand;
        QString sentText;
        QString account;  // expected account afterwards, "-" to skip
    } cases[] = {
        {"10", 96, 255, "1234\r\nACC\r\nX", 96, "1234\r\nACC\r\nX", "ACC"},
        {"10", 96, 255, "12345\r\nACC", 96 + 128, tooLong, "-"},
        {"25", 96, 255, "1234567890", 96, "1234567890", "1234567890"},
        {"25", 97, 255, "12345678901", 97 + 128, tooLong, "-"},
        {"25", 98, 255, "12345\r\nACC2", 98 + 128, tooLong, "ACC2"},  // taken before the check
        {"10", 100, 255, "12345", 100 + 128, tooLong, "-"},
        {"25", 100, 255, "12345", 100, "12345", "-"},
        {"25", 33, 255, "123456789", 33 + 128, tooLong, "-"},
        {"25", 32, 255, "12345678\r\n123456789", 32 + 128, tooLong, "-"},
        {"25", 25, 255, "c\r\np\r\n123456789", 25 + 128, tooLong, "-"},
        {"10", 25, 255, "c\r\np\r\n123456789", 25, "c\r\np\r\n123456789", "-"},
        {"10", 84, 255, "99\r\nx", 84, "50\r\nx", "-"},
        {"10", 84, 255, "abc", 84, "0", "-"},
        {"10", 84, 241, "99", 84, "99", "-"},
        {"10", 69, 241, "1\r\nABC\r\nX", 69, "1\r\nabc\r\nX", "-"},
        {"10", 89, 255, "1\r\n2\r\n77", 89, "1\r\n2\r\n50", "-"},
        {"10", 89, 241, "1\r\n2\r\n3\r\n4\r\n5\r\n12345", 89 + 128, tooLong, "-"},
        {"25", 113, 255, "0\r\n2\r\n3\r\nACC3", 113, "0\r\n2\r\n3\r\nACC3", "ACC3"},
        {"10", 113, 241, "0\r\n2\r\n3\r\n12345678901", 113 + 128, tooLong, "-"},
        {"10", 103, 255, "1\r\n123456789", 103 + 128, tooLong, "-"},
        {"25", 103, 255, "1\r\n123456789", 103, "1\r\n123456789", "-"},
    };
    // Some limits from the cases: at version 10, command 96 allows a 4-character first field,
    // while version 25 allows 10. Command 84 caps a count above 50 to 50 and turns a non-number
    // into "0", but leaves items alone. Command 69 lower-cases an item's second line. Command 98
    // records the account before the length check refuses.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "v" << c.version << " cmd " << c.command << " "
                                        << c.reply.toStdString());
        login(6, c.version);
        replyWith(c.reply);
        // Line 1 of a configuration request is the version: keep it.
        feed(request(6, c.control, c.command, QStringList(8, c.version)));
        ASSERT_EQ(host.sent.size(), 1u);
        EXPECT_EQ(host.sent[0], replyFrame(6, c.control, c.sentCommand, c.sentText));
        if (QString(c.account) != u"-") {
            EXPECT_EQ(engine.record(6).account, c.account);
        }
    }
    // An open-table reply resets the acknowledged order packet.
    EXPECT_EQ(engine.record(12).orderAck, 0);
    replyWith("1");
    feed(request(12, 255, 96, {"A1"}));
    EXPECT_EQ(engine.record(12).orderAck, 65535);
    EXPECT_EQ(engine.record(12).palmTable, "A1");
}

TEST_F(padformEngine, SendOrderExchange)
{
    answer = [](Engine& e) { e.writeInput(QStringLiteral("ignored")); };
    feed(request(8, 255, 50, {"x", "T01"}));
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0], replyFrame(8, 255, 50, "0"));  // never seen: packet 0
    EXPECT_EQ(engine.record(8).palmTable, "T01");
    EXPECT_EQ(engine.record(8).orderPacketMark, 1000);

    replyWith(QStringLiteral("1\r\nOK"));
    feed(request(8, 241, 50, {"1", "a"}));
    EXPECT_EQ(host.events.size(), 2u);
    // The host's first reply line, "1", becomes the acknowledged packet.
    EXPECT_EQ(engine.record(8).orderAck, 1);
    feed(request(8, 241, 50, {"1", "a"}));  // repeat of the packet: cached reply
    EXPECT_EQ(host.events.size(), 2u);
    EXPECT_EQ(host.sent[2], host.sent[1]);
    EXPECT_EQ(host.sent[1], replyFrame(8, 241, 50, "1\r\nOK"));

    replyWith(QStringLiteral("oops"));  // not a number: the acknowledged packet and reply stay
    // Control 243 still reaches the host and raises the third event.
    feed(request(8, 243, 50, {"2"}));
    EXPECT_EQ(engine.record(8).orderAck, 1);

    // Packet equal to the acknowledged one: the acknowledging reply again, no event.
    feed(request(8, 241, 50, {"1"}));
    EXPECT_EQ(host.events.size(), 3u);
    EXPECT_EQ(host.sent.back(), replyFrame(8, 241, 50, "1\r\nOK"));

    // The same packet 1 with control 242 goes to the host, not to the cache.
    feed(request(8, 242, 50, {"1"}));
    EXPECT_EQ(host.events.size(), 4u);

    answer = [](Engine& e) { e.writeInput(QString()); };
    feed(request(8, 255, 50, {"x"}));
    // An empty host reply sends "1", matching orderAck at this point.
    EXPECT_EQ(host.sent.back(), replyFrame(8, 255, 50, "1"));
}

TEST_F(padformEngine, BaseStationParameters)
{
    struct Case {
        QString text;
        // An empty alert means the parameters are sent. Otherwise the alert is shown and nothing
        // goes out.
        QString alert;  // empty: sent
    } cases[] = {
        {"4800\r\n32", QStringLiteral("参数数量不够！")},
        {"2400\r\n32\r\n5", QStringLiteral("通讯速率设置错误！")},
        {"4800\r\n31\r\n5", QStringLiteral("基站地址设置错误！")},
        {"4800\r\n32\r\n201", QStringLiteral("信道不要大于200！")},
        {"4800\r\nx\r\n5", QStringLiteral("数据错误！")},
        {"9600\r\n32\r\n200", QString()},
    };
    // The address and control are set directly, with no request, before each writeInput.
    engine.setPalmAddress(33);
    engine.setControl(255);
    for (const Case& c : cases) {
        host.alerts.clear();
        host.sent.clear();
        engine.setCommand(23);
        engine.writeInput(c.text);
        if (c.alert.isEmpty()) {
            EXPECT_TRUE(host.alerts.isEmpty());
            EXPECT_EQ(host.sent, std::vector<QByteArray>{replyFrame(33, 255, 23, c.text)});
        } else {
            EXPECT_EQ(host.alerts, QStringList{c.alert});
            EXPECT_TRUE(host.sent.empty());
        }
    }
    // Reading the parameters; on the serial link the terminal record is left alone.
    host.out = Output::Serial;
    engine.setCommand(24);
    engine.writeInput(QString());
    EXPECT_EQ(host.sent.back(), replyFrame(33, 255, 24, ""));
    // The serial reply left the record as the TCP send at 9600/32/200 wrote it.
    EXPECT_EQ(engine.record(33).address, 33);  // from the TCP send above
    EXPECT_EQ(engine.record(33).replyCache, "9600\r\n32\r\n200");
}

TEST_F(padformEngine, SetterRulesAndSerialAddressZero)
{
    engine.setPalmAddress(0);
    engine.setPalmAddress(255);
    engine.setCommand(16);
    engine.setControl(242);
    // The setter calls for 255, 16 and 242 do not take, so all three values remain 0.
    EXPECT_EQ(engine.palmAddress(), 0);
    EXPECT_EQ(engine.command(), 0);
    EXPECT_EQ(engine.control(), 0);

    host.out = Output::Serial;
    replyWith(QStringLiteral("t"));
    feed(request(0, 255, 22, {""}), Link::Serial);
    ASSERT_EQ(host.sent.size(), 1u);
    // On the serial link, a request from address 0 is answered to address 255.
    EXPECT_EQ(host.sent[0], replyFrame(255, 255, 22, "t"));

    host.out = Output::None;  // no link: nothing goes out
    feed(request(0, 255, 22, {""}), Link::Serial);
    EXPECT_EQ(host.sent.size(), 1u);
}

TEST_F(padformEngine, BytesArrivingDuringAnEventAreQueued)
{
    std::vector<int> order;
    answer = [&](Engine& e) {
        const int palm = e.palmAddress();
        order.push_back(palm);
        if (palm == 1)  // a handler spinning an event loop lets more bytes in
            e.feed(request(4, 255, 22, {""}), Link::Tcp);
        order.push_back(-palm);
        e.writeInput(QString::number(palm));
    };
    feed(request(1, 255, 22, {""}));
    // The nested feed waits until the first handler returns, and only then raises palm 4's event.
    EXPECT_EQ(order, (std::vector<int>{1, -1, 4, -4}));
    ASSERT_EQ(host.sent.size(), 2u);
    // Both requests are answered, and palm 4 gets its own reply.
    EXPECT_EQ(host.sent[1], replyFrame(4, 255, 22, "4"));
}

TEST_F(padformEngine, DebugLogMasksPasswords)
{
    engine.setDebug(true);
    replyWith(QStringLiteral("OK"));
    feed(request(6, 255, 32, {"001", "secret"}));
    feed(request(6, 255, 34, {"001", "old", "new"}), Link::Serial);
    // Each request logs one received line and one sent line. TCP lines begin "Get  :" and serial
    // lines "收到:".
    ASSERT_EQ(host.logLines.size(), 4);
    EXPECT_EQ(host.logLines[0],
              QStringLiteral("Get  :地址:6 基站:0 控制字:255 命令:32 内容:[001][******]"));
    // A sent frame is logged as space-separated hex bytes.
    EXPECT_EQ(host.logLines[1], "Send :02 06 ff 20 4f 4b 03 64 63 ");
    EXPECT_EQ(host.logLines[2],
              QStringLiteral("收到:地址:6 控制字:255 命令:34 内容:[001][******][******]"));
    EXPECT_FALSE(host.logLines.join("").contains("secret"));
}

TEST_F(padformEngine, MenuDownload)
{
    // Each menu entry is a name and a number. The engine answers the count and the items itself,
    // with no event.
    host.menu = {{QStringLiteral("菜单"), 0}, {QStringLiteral("清台"), 100}};
    feed(request(6, 255, 67, {""}));
    feed(request(6, 241, 67, {"1"}));
    feed(request(6, 241, 67, {"2"}));  // beyond the list: no reply
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[0], replyFrame(6, 255, 67, "2"));
    // Item 1 comes back as its index, name and number on three lines.
    EXPECT_EQ(host.sent[1], replyFrame(6, 241, 67, QStringLiteral("1\r\n清台\r\n100")));
    EXPECT_TRUE(host.events.empty());

    // Once setCanDownloadMenu is on, the count request raises OnDownloadMenu.
    engine.setCanDownloadMenu(1);
    feed(request(6, 255, 67, {""}));
    EXPECT_EQ(host.events, std::vector<Event>{Event::OnDownloadMenu});
}

TEST_F(padformEngine, EveryCommandRaisesItsEvent)
{
    // Both 104 and 120 raise OnPluDelete.
    const std::pair<int, Event> table[] = {
        {21, Event::OnSetStatus}, {22, Event::OnGetSystemTime}, {23, Event::OnSetBase},
        {24, Event::OnGetBase}, {25, Event::OnConfig}, {32, Event::OnLogin},
        {33, Event::OnLogout}, {34, Event::OnChangePassword}, {48, Event::OnShortMessage},
        {50, Event::OnSendOrder}, {65, Event::OnDownloadSmellIndex}, {66, Event::OnDownloadNew},
        {68, Event::OnDownloadPlu}, {69, Event::OnDownloadIndex}, {70, Event::OnDownloadSmell},
        {71, Event::OnDownloadTable}, {73, Event::OnDownloadReason}, {74, Event::OnDownloadNote},
        {82, Event::OnTableVacants}, {83, Event::OnAllVacants}, {84, Event::OnTypeVacants},
        {85, Event::OnAllOpened}, {86, Event::OnAllBooked}, {87, Event::OnBookedByTable},
        {88, Event::OnAgreements}, {89, Event::OnAudit}, {96, Event::OnOpenTable},
        {97, Event::OnSelectTable}, {98, Event::OnTableChange}, {99, Event::OnTableCombine},
        {100, Event::OnTableCancel}, {101, Event::OnAccountCombine}, {102, Event::OnCheckOut},
        {103, Event::OnOrder}, {104, Event::OnPluDelete}, {105, Event::OnPluPush},
        {106, Event::OnMemo}, {107, Event::OnPluMarks}, {108, Event::OnNote},
        {109, Event::OnOrderEnd}, {110, Event::OnTableEdit}, {111, Event::OnSuspendPlu},
        {112, Event::OnOrderItemTemp}, {113, Event::OnOneOrder}, {114, Event::OnSuspendOrder},
        {115, Event::OnToPrint}, {116, Event::OnCallupPlu}, {117, Event::OnDelayUp},
        {118, Event::OnQuit}, {119, Event::OnChangePlu}, {120, Event::OnPluDelete},
        {125, Event::OnDefineCommand1}, {126, Event::OnDefineCommand2},
        {127, Event::OnDefineCommand3},
    };
    for (auto [command, event] : table) {
        host.events.clear();
        feed(request(7, 255, command, {"1", "2", "3"}));
        EXPECT_EQ(host.events, std::vector<Event>{event}) << command;
        EXPECT_NE(eventName(event), nullptr);
    }
    host.events.clear();
    // These commands raise no event, the bitmap commands 64 and 72 among them.
    for (int command : {0, 16, 64, 72, 75, 121, 128, 200})
        feed(request(7, 255, command, {"1"}));
    EXPECT_TRUE(host.events.empty());

    // What the requests record before their events.
    feed(request(7, 255, 84, {"大厅包间", "x"}));
    feed(request(7, 255, 113, {"1", "T9", "T8"}));
    EXPECT_EQ(engine.record(7).vacancyType, QStringLiteral("大厅包间"));
    EXPECT_EQ(engine.record(7).palmTable, "T9");
    feed(request(7, 255, 25, {" "}));
    // A blank version line in a configuration request records version "10".
    EXPECT_EQ(engine.record(7).version, "10");
}
