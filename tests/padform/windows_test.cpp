// The control's parameter and menu layout windows, driven the way a user would.
#include "helpers.h"
#include "sim.h"

#include <padform/pad_ocx.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <functional>

using namespace padtest;

namespace {

// The control with its windows answered by the test instead of a user.
class DrivenPad : public pad_ocx {
public:
    using pad_ocx::pad_ocx;
    // Plays the user in the window; returns whether it was confirmed.
    std::function<bool(QDialog&)> user;
    // opened lists each window in the order it was shown; errors collects each error as
    // caption|text.
    QStringList opened;  // object names of the windows shown
    QStringList errors;

protected:
    // With no user set, every window counts as not confirmed.
    bool runDialog(QDialog& dialog) override
    {
        opened << dialog.objectName();
        return user ? user(dialog) : false;
    }
    void showError(const QString& caption, const QString& text) override
    {
        errors << caption + u'|' + text;
    }
};

// A missing child fails the test with its name.
template <typename W>
W* child(QDialog& d, const char* name)
{
    W* w = d.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

void click(QDialog& d, const char* name) { child<QPushButton>(d, name)->click(); }

struct padformWindows : ::testing::Test {
    QTemporaryDir dir;
    // dir is declared first, so its path exists when the pad is built.
    std::unique_ptr<DrivenPad> pad = std::make_unique<DrivenPad>(nullptr, dir.path());
};

} // namespace

TEST_F(padformWindows, ParameterWindowShowsAndStoresTheSettings)
{
    // The values set here should appear in the window's fields; shown collects them in the order
    // read.
    pad->setSerialPort(3);
    pad->setBaseAddress(40);
    pad->setChannel(7);
    pad->setRFRate(4800);
    pad->setCompany(QStringLiteral("示例酒店"));
    pad->setTimeOut(2);
    pad->setLanguage(1);
    pad->setCheckInfo("abc");
    pad->setToBeep(1);
    pad->setCanDownloadMenu(1);
    pad->setLocalPort(12000);
    pad->setRemoteHost("127.0.0.1");
    int setBase = 0;
    QObject::connect(pad.get(), &pad_ocx::OnSetBase, [&] { ++setBase; });

    QStringList shown;
    pad->user = [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("参数设置..."));
        for (const char* name : {"SrlPort", "baseaddress", "channel", "Rate", "Company", "timerover",
                                 "Edit1", "edtCPort", "edtSPort", "edtRemoteHost"})
            shown << child<QLineEdit>(d, name)->text();
        shown << child<QLabel>(d, "srlBaud")->text()
              << QString::number(child<QComboBox>(d, "ComboBox1")->currentIndex());
        for (const char* name : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4"})
            shown << (child<QCheckBox>(d, name)->isChecked() ? "1" : "0");

        // Values go in as typed, without the property setters' rules.
        child<QLineEdit>(d, "SrlPort")->setText("300");
        child<QLineEdit>(d, "edtSPort")->setText("5000");
        child<QLineEdit>(d, "Rate")->setText("9600");
        child<QLineEdit>(d, "Company")->setText(QStringLiteral("一二三四五六七八九十一"));
        child<QComboBox>(d, "ComboBox1")->setCurrentIndex(0);
        child<QCheckBox>(d, "CheckBox2")->setChecked(true);
        child<QCheckBox>(d, "CheckBox4")->setChecked(false);
        click(d, "Button1");
        return d.result() == QDialog::Accepted;
    };
    pad->openParameterWindow();
    EXPECT_EQ(shown, (QStringList{"3", "40", "7", "4800", QStringLiteral("示例酒店"), "2", "abc", "0",
                                  "12000", "127.0.0.1", "115200", "1", "0", "0", "1", "1"}));
    EXPECT_EQ(pad->SerialPort(), 300);
    EXPECT_EQ(pad->LocalPort(), 5000);
    EXPECT_EQ(pad->RFRate(), 9600);
    EXPECT_EQ(pad->Company(), QStringLiteral("一二三四五六七八九十一"));
    EXPECT_EQ(pad->Language(), 0);
    // Checking CheckBox2 and clearing CheckBox4 turn into ToDemo 1 and CanDownloadMenu 0.
    EXPECT_EQ(pad->ToDemo(), 1);
    EXPECT_EQ(pad->CanDownloadMenu(), 0);
    // The base address is unchanged, yet OnSetBase is raised once on confirm.
    EXPECT_EQ(pad->BaseAddress(), 40);
    EXPECT_EQ(setBase, 1);
    EXPECT_EQ(pad->statusText(), QStringLiteral("串行口已关闭"));
    // Confirming closes the serial port and reports it in an error window.
    EXPECT_EQ(pad->errors, QStringList{QStringLiteral("参数设置...|端口已关闭，请重新打开!")});
}

// Button2 leaves SerialPort at 0 and Company empty, the values of a new control.
TEST_F(padformWindows, ParameterWindowCancelOrBadNumberChangesNothing)
{
    pad->setLocalPort(freePort());
    pad->setEmluatorActive(1);
    ASSERT_EQ(pad->EmluatorActive(), 1);
    const int local = pad->LocalPort();

    // Digits-only fields ignore every other key.
    pad->user = [](QDialog& d) {
        QLineEdit* port = child<QLineEdit>(d, "SrlPort");
        port->clear();
        // Of "1a-2 ", only the digits reach the field.
        QTest::keyClicks(port, "1a-2 ");
        EXPECT_EQ(port->text(), "12");
        child<QLineEdit>(d, "Company")->setText("changed");
        click(d, "Button2");
        return d.result() == QDialog::Accepted;
    };
    pad->openParameterWindow();
    EXPECT_EQ(pad->SerialPort(), 0);
    EXPECT_EQ(pad->Company(), "");
    // However it closes, the emulator is stopped and the port closed.
    EXPECT_EQ(pad->EmluatorActive(), 0);
    EXPECT_EQ(pad->statusText(), QStringLiteral("串行口已关闭"));

    // A port that is not a number: nothing is stored, and the status area says why.
    pad->user = [](QDialog& d) {
        child<QLineEdit>(d, "Company")->setText("changed");
        child<QLineEdit>(d, "edtSPort")->setText("port");
        click(d, "Button1");
        return true;
    };
    pad->openParameterWindow();
    EXPECT_EQ(pad->Company(), "");
    EXPECT_EQ(pad->LocalPort(), local);
    EXPECT_EQ(pad->statusText(),
              QStringLiteral("串行口已关闭\n数据处理出错：本地端口不是数字，参数未保存"));
    // Two errors: one from each time the window was closed.
    EXPECT_EQ(pad->errors.size(), 2);
}

TEST_F(padformWindows, OpenedFromTheFormAndItsTextAreas)
{
    for (const char* memo : {"Memo1", "Memo2"}) {
        auto* area = pad->findChild<QPlainTextEdit*>(memo);
        ASSERT_NE(area, nullptr);
        // A double-click opens the parameter window; the area's actions, triggered in order, open
        // it again and then the menu layout window.
        QTest::mouseDClick(area->viewport(), Qt::LeftButton);
        for (QAction* a : area->actions())
            a->trigger();
    }
    // With no user set, each window is declined at once, so the six names are the whole sequence.
    EXPECT_EQ(pad->opened, (QStringList{"TfrmSet", "TfrmSet", "Tfrm_menu", "TfrmSet", "TfrmSet",
                                        "Tfrm_menu"}));
}

TEST_F(padformWindows, MenuLayoutWindowWritesPalmMenu)
{
    const quint16 port = freePort();
    TcpTerminal terminal;
    pad->setLocalPort(port);
    pad->setRemotePort(terminal.replyPort());
    pad->setEmluatorActive(1);
    ASSERT_EQ(pad->EmluatorActive(), 1);
    const QString file = dir.path() + "/palm_menu.txt";

    // No file: the fourteen default entries.
    ASSERT_FALSE(QFile::exists(file));
    // Without palm_menu.txt the control offers 14 entries; entry 13 is 备注 with code 106.
    EXPECT_EQ(terminal.exchange(port, request(3, 255, 67, {""})), replyFrame(3, 255, 67, "14"));
    EXPECT_EQ(terminal.exchange(port, request(3, 241, 67, {"13"})),
              replyFrame(3, 241, 67, QStringLiteral("13\r\n备注\r\n106")));

    // "取消" writes nothing.
    pad->user = [](QDialog& d) {
        // Button4 leaves the file unwritten, even though the list was emptied.
        child<QTreeWidget>(d, "menu_list")->clear();
        click(d, "Button4");
        return d.result() == QDialog::Accepted;
    };
    pad->openMenuLayoutWindow();
    EXPECT_FALSE(QFile::exists(file));

    QStringList listed, labels;
    pad->user = [&](QDialog& d) {
        auto* list = child<QTreeWidget>(d, "menu_list");
        auto* combo = child<QComboBox>(d, "ComboBox1");
        auto* name = child<QLineEdit>(d, "Edit1");
        auto* code = child<QLabel>(d, "Label4");
        auto* add = child<QPushButton>(d, "Button1");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            listed << list->topLevelItem(i)->text(0) + u'=' + list->topLevelItem(i)->text(1);
        // The command box holds 18 choices, with 点菜 at index 14.
        EXPECT_EQ(combo->count(), 18);
        EXPECT_EQ(combo->itemText(14), QStringLiteral("点菜"));

        // Clicking a row takes its name; choosing a command shows its code and name.
        list->setCurrentItem(list->topLevelItem(1));
        // setCurrentItem alone raises no itemClicked, so the click is emitted by hand; row 1 puts
        // 清台 in the name field.
        emit list->itemClicked(list->topLevelItem(1), 0);
        labels << name->text();
        // Key_End chooses the last command, which shows code 127 and fills in its name.
        QTest::keyClick(combo, Qt::Key_End);  // a user's choice: 自定3
        labels << code->text() << name->text();

        // Only the first three entries stay; 清台 is moved to 125; 点菜 103 is added.
        while (list->topLevelItemCount() > 3) {
            list->setCurrentItem(list->topLevelItem(3));
            click(d, "Button3");
        }
        // Adding 清台 again under 自定1 is expected to give the existing row code 125 in place.
        combo->setCurrentIndex(combo->findText(QStringLiteral("自定1")));
        name->setText(QStringLiteral("清台"));
        add->click();
        combo->setCurrentIndex(combo->findText(QStringLiteral("点菜")));
        // The name is trimmed, so " 点菜\t" is stored as 点菜.
        name->setText(QStringLiteral(" 点菜\t"));
        add->click();
        name->setText(QStringLiteral("  "));
        EXPECT_FALSE(add->isEnabled());  // an entry needs a name
        click(d, "Button2");  // "修改": nothing of its own
        // Button5 confirms the window and writes the file.
        click(d, "Button5");
        return d.result() == QDialog::Accepted;
    };
    pad->openMenuLayoutWindow();
    EXPECT_EQ(listed.size(), 14);
    EXPECT_EQ(listed.first(), QStringLiteral("菜单=0"));
    EXPECT_EQ(labels, (QStringList{QStringLiteral("清台"), "127", QStringLiteral("自定3")}));

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is GBK text with one line per name and one per code, each ending in CRLF.
    EXPECT_EQ(f.readAll(), toGbk(QStringLiteral("菜单\r\n0\r\n清台\r\n125\r\n即上\r\n109\r\n点菜\r\n103\r\n")));
    f.close();
    // The next download reflects the four saved entries.
    EXPECT_EQ(terminal.exchange(port, request(3, 255, 67, {""})), replyFrame(3, 255, 67, "4"));
    EXPECT_EQ(terminal.exchange(port, request(3, 241, 67, {"3"})),
              replyFrame(3, 241, 67, QStringLiteral("3\r\n点菜\r\n103")));

    // The file is read again for every download, and the window starts from it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(toGbk(QStringLiteral("结帐\r\n102\r\n")));
    f.close();
    EXPECT_EQ(terminal.exchange(port, request(3, 255, 67, {""})), replyFrame(3, 255, 67, "1"));
    listed.clear();
    pad->user = [&](QDialog& d) {
        auto* list = child<QTreeWidget>(d, "menu_list");
        listed << list->topLevelItem(0)->text(0);
        return false;
    };
    pad->openMenuLayoutWindow();
    EXPECT_EQ(listed, QStringList{QStringLiteral("结帐")});
}

TEST_F(padformWindows, MenuLayoutThatCannotBeWrittenIsKept)
{
    QFile::remove(dir.path() + "/palm_menu.txt");
    // A folder in the file's place makes the write fail with an error.
    ASSERT_TRUE(QDir(dir.path()).mkdir("palm_menu.txt"));  // a folder in the file's place
    pad->user = [](QDialog& d) {
        child<QTreeWidget>(d, "menu_list")->clear();
        click(d, "Button5");
        return true;
    };
    pad->openMenuLayoutWindow();
    ASSERT_EQ(pad->errors.size(), 1);
    EXPECT_TRUE(pad->errors[0].startsWith(QStringLiteral("点菜菜单布局|无法写入 ")));
    QStringList listed;
    pad->user = [&](QDialog& d) {
        listed << QString::number(child<QTreeWidget>(d, "menu_list")->topLevelItemCount());
        return false;
    };
    // Nothing was written, so reopening still shows the 14 entries.
    pad->openMenuLayoutWindow();
    EXPECT_EQ(listed, QStringList{"14"});
}
