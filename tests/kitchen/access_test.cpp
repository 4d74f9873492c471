// Who may open a station's page, the display server's settings, and the
// settings window that pairs a tablet by QR code.
#include "biz/kitchen/access.h"
#include "common/inifile.h"
#include "dinein/support.h"
#include "forms/kitchen/qrcode.h"
#include "forms/kitchen/tchuxian_shezhi.h"
#include "support/testdb.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace octest;
using namespace fd::kitchen;

namespace {

// A missing or unreadable file gives empty bytes, so the before-and-after comparison also works
// when sz.ini does not exist yet.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets a fresh venue whose database is seeded by setUpMenu.
class KitchenAccess : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        fdtest::BothEngines::SetUp();
        v = std::make_unique<fdtest::Venue>(engine());
        setUpMenu(v->db());
    }
    std::unique_ptr<fdtest::Venue> v;
};

} // namespace

TEST(KitchenKeys, MatchOnlyTheWholeStoredKey)
{
    struct Case {
        const char* given;
        const char* stored;
        bool match;
    };
    // Only an exact, case-sensitive match of the whole key passes. A key differing in one
    // character, a prefix, an extension or a different case all fail, and an empty stored key
    // never matches, not even an empty given key.
    const Case cases[] = {
        {"0123abcd", "0123abcd", true},   {"0123abce", "0123abcd", false}, {"0123abc", "0123abcd", false},
        {"0123abcdx", "0123abcd", false}, {"", "", false},                  {"0123abcd", "", false},
        {"0123ABCD", "0123abcd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.given) + " / " + c.stored);
        EXPECT_EQ(keyMatches(QString::fromLatin1(c.given), QString::fromLatin1(c.stored)), c.match);
    }
}

TEST(KitchenKeys, PageAddressCarriesTheStationEncoded)
{
    // The station name is percent-encoded as UTF-8. In the second case "&" becomes %26 and the
    // space %20, so the name cannot split the query.
    EXPECT_EQ(pageUrl(q(u"192.168.1.10"), 8090, q(u"厨房"), q(u"00ff")),
              q(u"http://192.168.1.10:8090/?station=%E5%8E%A8%E6%88%BF&key=00ff"));
    EXPECT_EQ(pageUrl(q(u"10.0.0.2"), 80, q(u"A&B 吧"), q(u"k")),
              q(u"http://10.0.0.2:80/?station=A%26B%20%E5%90%A7&key=k"));
    EXPECT_EQ(pageHost(q(u"192.168.1.10")), q(u"192.168.1.10"));
    EXPECT_NE(pageHost(q(u"0.0.0.0")), q(u"0.0.0.0"));
}

// A new key is random, stored for the station, and ends the old one; without
// the right nothing changes.
TEST_P(KitchenAccess, RenewingAKey)
{
    EXPECT_TRUE(storedKey(v->db(), q(u"厨房")).isEmpty());
    // With the first character of rights[0] set to 0, renewal is refused with NoRight and nothing
    // is stored. Setting it to 1 allows renewal.
    v->session().op.rights[0] = q(u"011111111");
    EXPECT_EQ(renewKey(v->session(), q(u"厨房")).code(), fd::Refusal::Code::NoRight);
    EXPECT_TRUE(storedKey(v->db(), q(u"厨房")).isEmpty());
    v->session().op.rights[0] = q(u"111111111");

    const QString first = renewKey(v->session(), q(u"厨房")).value();
    // A key is 32 lowercase hex characters. Each renewal replaces the stored key, so the old key
    // stops matching.
    EXPECT_EQ(first.size(), 32);
    EXPECT_TRUE(QRegularExpression(q(u"^[0-9a-f]{32}$")).match(first).hasMatch());
    EXPECT_EQ(storedKey(v->db(), q(u"厨房")), first);
    const QString second = renewKey(v->session(), q(u"厨房")).value();
    EXPECT_NE(second, first);
    EXPECT_FALSE(keyMatches(first, storedKey(v->db(), q(u"厨房"))));
    EXPECT_TRUE(keyMatches(second, storedKey(v->db(), q(u"厨房"))));
    // Other stations are untouched and only one station row exists. A blank station name is
    // refused with a prompt to choose a station.
    EXPECT_TRUE(storedKey(v->db(), q(u"冷菜间")).isEmpty());
    EXPECT_EQ(v->db().scalar(q(u"select count(*) from 厨显站点")).toInt(), 1);
    EXPECT_EQ(renewKey(v->session(), q(u" ")).text(), q(u"请先选择站点"));
}

// Bad settings are refused with a message and leave sz.ini as it was; good
// ones are what the server reads next.
TEST_P(KitchenAccess, DisplaySettings)
{
    const QString sz = v->home().file(q(u"sz.ini"));
    struct Case {
        DisplaySettingsRequest request;
        const char16_t* refusal;
    };
    // Each case has one bad field. The address may be a word or empty, the port 0, 65536 or
    // fractional, a minute count not a number or 0, or red may be no greater than amber (20 vs
    // 20).
    const Case cases[] = {
        {{q(u"kitchen"), q(u"8090"), q(u"10"), q(u"20")}, u"监听地址请填写IP地址，如0.0.0.0（所有网卡）或192.168.1.10"},
        {{q(u""), q(u"8090"), q(u"10"), q(u"20")}, u"监听地址请填写IP地址，如0.0.0.0（所有网卡）或192.168.1.10"},
        {{q(u"0.0.0.0"), q(u"0"), q(u"10"), q(u"20")}, u"端口请填写1到65535的整数"},
        {{q(u"0.0.0.0"), q(u"65536"), q(u"10"), q(u"20")}, u"端口请填写1到65535的整数"},
        {{q(u"0.0.0.0"), q(u"80.5"), q(u"10"), q(u"20")}, u"端口请填写1到65535的整数"},
        {{q(u"0.0.0.0"), q(u"8090"), q(u"十"), q(u"20")}, u"提醒时间请填写1到999的整数（分钟）"},
        {{q(u"0.0.0.0"), q(u"8090"), q(u"10"), q(u"0")}, u"提醒时间请填写1到999的整数（分钟）"},
        {{q(u"0.0.0.0"), q(u"8090"), q(u"20"), q(u"20")}, u"红色提醒的分钟数应大于黄色提醒"},
    };
    // The bytes are taken once, before any save. Every refusal must leave them exactly as they
    // were.
    const QByteArray before = fileBytes(sz);
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.request.address + u'/' + c.request.port).toStdString());
        EXPECT_EQ(saveDisplaySettings(v->session(), c.request).text(), q(c.refusal));
        EXPECT_EQ(fileBytes(sz), before);
    }
    const DisplaySettings defaults = displaySettings(v->session().folder);
    EXPECT_EQ(defaults.address, q(u"0.0.0.0"));
    EXPECT_EQ(defaults.port, 8090);
    EXPECT_EQ(defaults.amber, 10);
    EXPECT_EQ(defaults.red, 20);

    // The spaces around the address are trimmed before saving.
    ASSERT_TRUE(saveDisplaySettings(v->session(), {q(u" 192.168.1.10 "), q(u"9000"), q(u"5"), q(u"15")}).ok());
    const DisplaySettings saved = displaySettings(v->session().folder);
    EXPECT_EQ(saved.address, q(u"192.168.1.10"));
    EXPECT_EQ(saved.port, 9000);
    EXPECT_EQ(saved.amber, 5);
    EXPECT_EQ(saved.red, 15);

    // A hand-edited file with words that are no numbers reads as the defaults.
    fd::IniFile ini(sz);
    // The file is edited directly. The bad port and the negative red minutes each fall back to
    // their own defaults, 8090 and 20, while amber keeps the saved 5, so the fallback applies
    // field by field.
    ini.write(q(u"厨显端口"), q(u"类型"), q(u"很多"));
    ini.write(q(u"厨显红色分钟"), q(u"类型"), q(u"-3"));
    EXPECT_EQ(displaySettings(v->session().folder).port, 8090);
    EXPECT_EQ(displaySettings(v->session().folder).red, 20);
    EXPECT_EQ(displaySettings(v->session().folder).amber, 5);
}

// The window lists the stations; a station without a key says so, and once
// it has one the window shows its address and a QR code of it.
TEST_P(KitchenAccess, SettingsWindowPairsAStation)
{
    fd::Tchuxian_shezhi w(v->session());
    // The widgets are looked up by objectName, so these names must match the form's.
    auto* list = w.findChild<QListWidget*>(q(u"ListBox1"));
    auto* image = w.findChild<QLabel*>(q(u"Image1"));
    auto* address = w.findChild<QLineEdit*>(q(u"Edit5"));
    ASSERT_TRUE(list && image && address);
    QStringList stations;
    for (int i = 0; i < list->count(); ++i)
        stations << list->item(i)->text();
    // The list is sorted before the comparison, so the test does not depend on the list's order.
    stations.sort();
    EXPECT_EQ(stations, (QStringList{q(u"冷菜间"), q(u"厨房")}));
    // A station without a key shows a prompt in place of a QR image, and the address stays empty.
    EXPECT_EQ(image->text(), q(u"该站点尚未设置密钥，请点“生成新密钥”"));
    EXPECT_TRUE(address->text().isEmpty());

    const QString station = list->currentItem()->text();
    // Button2 makes a key for the selected station. The selection stays, and the address ends with
    // that key on the default port 8090.
    w.findChild<QPushButton*>(q(u"Button2"))->click();
    const QString key = storedKey(v->db(), station);
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ(list->currentItem()->text(), station);
    EXPECT_TRUE(address->text().endsWith(q(u"&key=") + key));
    EXPECT_TRUE(address->text().contains(q(u":8090/?station=")));
    EXPECT_FALSE(image->pixmap().isNull());

    // Renewing asks first; declined, the key stays.
    v->confirmAnswer = false;
    w.findChild<QPushButton*>(q(u"Button2"))->click();
    EXPECT_EQ(storedKey(v->db(), station), key);

    // A bad port is said and nothing saved.
    w.findChild<QLineEdit*>(q(u"Edit2"))->setText(q(u"abc"));
    // Saving the port "abc" gives the port message and leaves the stored port at 8090.
    w.findChild<QPushButton*>(q(u"Button1"))->click();
    EXPECT_TRUE(v->messages.contains(q(u"info:端口请填写1到65535的整数"))) << v->messages.join(u'|').toStdString();
    EXPECT_EQ(displaySettings(v->session().folder).port, 8090);
}

// The code has the standard's finder patterns in three corners, inside the
// quiet zone, at the scale asked for.
TEST(KitchenQrCode, FinderPatternsAtScale)
{
    const int scale = 3;
    const QImage img = fd::ui::qrImage(q(u"http://192.168.1.10:8090/?station=%E5%8E%A8%E6%88%BF&key=0123456789abcdef"), scale);
    ASSERT_FALSE(img.isNull());
    ASSERT_EQ(img.width(), img.height());
    // Each side has a quiet zone 4 modules wide, so the width is (modules + 8) × scale. QR sizes
    // are 21, 25, 29 and so on, hence the check on (modules − 21) % 4.
    const int modules = img.width() / scale - 8;
    EXPECT_EQ((modules - 21) % 4, 0) << modules;
    // The quiet zone shifts every module by 4. Each module is sampled 1 pixel in from its top-left
    // corner, and a gray value below 128 counts as dark.
    auto dark = [&](int x, int y) { return qGray(img.pixel((x + 4) * scale + 1, (y + 4) * scale + 1)) < 128; };
    EXPECT_FALSE(qGray(img.pixel(1, 1)) < 128); // quiet zone
    // The three corners checked are the top-left, top-right and bottom-left. Each finder pattern
    // is 7 modules wide: a dark outer ring, then a light ring at offset 1, then a dark centre at
    // offset 3.
    for (auto [ox, oy] : {std::pair{0, 0}, std::pair{modules - 7, 0}, std::pair{0, modules - 7}}) {
        SCOPED_TRACE(ox * 1000 + oy);
        for (int i = 0; i < 7; ++i) {
            EXPECT_TRUE(dark(ox + i, oy));         // outer ring
            EXPECT_TRUE(dark(ox + i, oy + 6));
            EXPECT_TRUE(dark(ox, oy + i));
            EXPECT_TRUE(dark(ox + 6, oy + i));
        }
        EXPECT_FALSE(dark(ox + 1, oy + 1)); // white ring
        EXPECT_TRUE(dark(ox + 3, oy + 3));  // centre
    }
}

FD_INSTANTIATE_BOTH_ENGINES(KitchenAccess);
