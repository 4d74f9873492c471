// The control's interface: properties, setter rules and events.
#include <padform/pad_ocx.h>

#include <QMetaMethod>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct padformControl : ::testing::Test {
    QTemporaryDir dir;
    // Each test gets a control with no parent, built on its own temporary folder.
    pad_ocx pad{nullptr, dir.path()};
};

} // namespace

TEST_F(padformControl, InterfaceNames)
{
    // Every listed property must exist and be writable. Names are spelled as the control declares
    // them.
    const char* properties[] = {
        "SerialPort", "BaseAddress", "PalmAddress", "Version", "Command", "Control", "Language",
        "TimeOut", "Company", "Password", "Input", "IsDebug", "Clear", "Channel", "RFRate",
        "Fields", "FieldItem", "Index", "Opened", "LocalPort", "RemotePort", "RemoteHost",
        "EmluatorActive", "Text", "Account", "CanDownloadMenu", "CheckInfo", "ToDemo",
        "NoteExit", "ToBeep", "OrderItem", "DataPath", "TableNo", "WaiterID"};
    const QMetaObject* mo = pad.metaObject();
    for (const char* p : properties) {
        const int i = mo->indexOfProperty(p);
        ASSERT_GE(i, 0) << p;
        EXPECT_TRUE(mo->property(i).isWritable()) << p;
    }
    int events = 0;
    // Ids 201 to 261 give 61 events. Each must have a name and a matching signal with no
    // arguments.
    for (int id = 201; id <= 261; ++id) {
        const char* name = padform::eventName(static_cast<padform::Event>(id));
        ASSERT_NE(name, nullptr) << id;
        EXPECT_GE(mo->indexOfSignal(QByteArray(name) + "()"), 0) << name;
        ++events;
    }
    EXPECT_EQ(events, 61);
    EXPECT_NE(pad.findChild<QPlainTextEdit*>("Memo1"), nullptr);
    EXPECT_NE(pad.findChild<QPlainTextEdit*>("Memo2"), nullptr);
}

// A rejected value leaves the previous one in place, so BaseAddress 255 and 0 both still read 40.
// Company keeps 20 GBK bytes: ten two-byte characters, with the eleventh dropped. CheckInfo keeps
// 8 bytes and Password keeps 8 characters. Any nonzero flag reads 1, except NoteExit 0, which
// reads 0.
TEST_F(padformControl, SetterRules)
{
    struct Case {
        const char* property;
        QVariant written;
        QVariant read;
    } cases[] = {
        {"SerialPort", 255, 255},
        {"BaseAddress", 40, 40}, {"BaseAddress", 255, 40}, {"BaseAddress", 0, 40},
        {"PalmAddress", 7, 7}, {"PalmAddress", 255, 7},
        {"Command", 17, 17}, {"Command", 16, 17},
        {"Control", 241, 241}, {"Control", 242, 241}, {"Control", 255, 255},
        {"Language", 1, 1}, {"Language", 2, 1},
        {"TimeOut", 10, 10}, {"TimeOut", 11, 10},
        {"Company", QStringLiteral("一二三四五六七八九十１"), QStringLiteral("一二三四五六七八九十")},
        {"Password", "123456789", "12345678"},
        {"CheckInfo", QStringLiteral("验证信息abcd"), QStringLiteral("验证信息")},
        {"RFRate", 4800, 4800}, {"RFRate", 9600, 4800}, {"RFRate", 100000, 100000},
        {"IsDebug", 5, 1}, {"ToDemo", 3, 1}, {"NoteExit", 0, 0}, {"ToBeep", -1, 1},
        {"LocalPort", 10000, 0}, {"LocalPort", 10001, 10001},
        {"RemotePort", 9999, 0}, {"RemotePort", 20000, 20000},
        {"RemoteHost", "10.0.0.2", "10.0.0.2"},
        {"Channel", 300, 300}, {"CanDownloadMenu", 1, 1},
        {"Version", 5, 10}, {"Index", 5, 0}, {"Input", "x", ""}, {"OrderItem", "x", ""},
        {"Opened", 0, 0}, {"EmluatorActive", 0, 0},
    };
    for (const Case& c : cases) {
        pad.setProperty(c.property, c.written);
        EXPECT_EQ(pad.property(c.property).toString(), c.read.toString())
            << c.property << " := " << c.written.toString().toStdString();
    }
}

TEST_F(padformControl, LogAndStatus)
{
    pad.setOpened(0);
    EXPECT_EQ(pad.statusText(), QStringLiteral("串行口已关闭"));
    pad.setText("log line");
    EXPECT_EQ(pad.Text(), "log line");
    // The data path gains a trailing slash, gets its pre_pack.dat created, and is logged.
    pad.setDataPath(dir.path() + "/sub");
    EXPECT_EQ(pad.DataPath(), dir.path() + "/sub/");
    EXPECT_TRUE(QFile::exists(dir.path() + "/sub/pre_pack.dat"));
    EXPECT_TRUE(pad.Text().endsWith(QStringLiteral("控件默认数据文件路径： ") + dir.path() + "/sub/"));
    // Clear 0 leaves the log alone. Clear 1 empties both the log and the status text.
    pad.setClear(0);
    EXPECT_FALSE(pad.Text().isEmpty());
    pad.setClear(1);
    EXPECT_TRUE(pad.Text().isEmpty());
    EXPECT_TRUE(pad.statusText().isEmpty());

    // A port that cannot be opened says so.
    pad.setSerialDevice(dir.path() + "/no-such-tty");
    // The device does not exist, so opening fails and Opened stays 0. The status names port 3.
    pad.setSerialPort(3);
    pad.setOpened(1);
    EXPECT_EQ(pad.Opened(), 0);
    EXPECT_TRUE(pad.statusText().startsWith(QStringLiteral("串行口 3 无法打开")));
}
