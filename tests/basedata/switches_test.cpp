// Switches go to sz.ini in GBK, keep the rest of the file, refuse words they do
// not take, and are in force once the settings are read again.
#include "biz/basedata/switches.h"
#include "common/gbk.h"
#include "common/inifile.h"
#include "common/settings.h"
#include "support/testdb.h"
#include "support/venue.h"

#include <QFile>
#include <gtest/gtest.h>

namespace bd = fd::basedata;

namespace {

QString q(const char16_t* t) { return QString::fromUtf16(t); }

// The file as raw bytes, empty if it cannot be opened, so comparisons see the encoding and line
// ends.
QByteArray bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(Switches, WrittenInGbkKeepingTheRestOfTheFile)
{
    fdtest::TempHome home;
    const QString path = home.file(QStringLiteral("sz.ini"));
    // The file starts in GBK with CRLF line ends; the checks below show those sections survive a
    // write.
    fdtest::writeGbkFile(path, q(u"[公司类型]\r\n类型=茶楼\r\n[计算精度]\r\n类型=四舍五入\r\n"));
    fd::IniFile ini(path);
    // Loaded before writing; sz keeps the old values until reloadSwitches reads the file again.
    fd::SzSettings sz = fd::SzSettings::load(ini);
    ASSERT_TRUE(bd::writeSwitch(ini, q(u"计算精度"), q(u"取整")));
    // 配料估清方法 is absent from the file, so it is appended, and its key is 端口 rather than 类型.
    ASSERT_TRUE(bd::writeSwitch(ini, q(u"配料估清方法"), q(u"按菜品名称")));
    const QByteArray written = bytes(path);
    // Decoding and re-encoding gives the same bytes, so the whole file is GBK.
    EXPECT_EQ(fd::toGbk(fd::fromGbk(written)), written); // GBK throughout
    const QString text = fd::fromGbk(written);
    EXPECT_TRUE(text.startsWith(q(u"[公司类型]\r\n类型=茶楼\r\n[计算精度]\r\n类型=取整\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(q(u"[配料估清方法]\r\n端口=按菜品名称\r\n"))) << text.toStdString();

    bd::reloadSwitches(sz, ini);
    EXPECT_EQ(sz.roundingMode, fd::RoundingMode::Truncate);
    // After reloading, 取整 reads as Truncate and 按菜品名称 as ByName.
    EXPECT_EQ(sz.ingredientSoldOutMethod, fd::SoldOutMethod::ByName);
    EXPECT_EQ(bd::currentSwitch(sz, q(u"计算精度")), q(u"取整"));
    EXPECT_EQ(bd::currentSwitch(sz, q(u"打印幅面")), q(u"120")); // absent: the default
}

TEST(Switches, PrinterNamesAndTheCashDrawer)
{
    fdtest::TempHome home;
    const QString path = home.file(QStringLiteral("sz.ini"));
    fdtest::writeGbkFile(path, q(u"[公司类型]\r\n类型=餐饮\r\n"));
    fd::IniFile ini(path);
    fd::SzSettings sz = fd::SzSettings::load(ini);
    EXPECT_EQ(sz.receiptPrinter, QString()); // the default printer
    EXPECT_FALSE(sz.drawerAfterCheckout);
    ASSERT_TRUE(bd::writeSwitch(ini, q(u"收银打印机"), q(u"escpos://192.168.1.50:9100")));
    ASSERT_TRUE(bd::writeSwitch(ini, q(u"外卖后厨打印机"), q(u"escpos:/dev/usb/lp0")));
    // A plain name without the escpos: prefix is accepted as written.
    ASSERT_TRUE(bd::writeSwitch(ini, q(u"外卖客户打印机"), q(u"kitchen_hot")));
    ASSERT_TRUE(bd::writeSwitch(ini, q(u"结帐后打开钱箱"), q(u"是")));
    bd::reloadSwitches(sz, ini);
    EXPECT_EQ(sz.receiptPrinter, q(u"escpos://192.168.1.50:9100"));
    EXPECT_EQ(sz.takeoutKitchenPrinter, q(u"escpos:/dev/usb/lp0"));
    EXPECT_EQ(sz.takeoutCustomerPrinter, q(u"kitchen_hot"));
    EXPECT_TRUE(sz.drawerAfterCheckout);
}

TEST(Switches, RefusalsWriteNothing)
{
    fdtest::TempHome home;
    const QString path = home.file(QStringLiteral("sz.ini"));
    fdtest::writeGbkFile(path, q(u"[打印份数]\r\n类型=2\r\n"));
    fd::IniFile ini(path);
    // The bytes before any refused write; every case below must leave them unchanged.
    const QByteArray before = bytes(path);
    // Refused: an unknown rounding word, copy counts of 0 or in words, 公司类型 which cannot be
    // written here, escpos values without // or a device path, a port of 99999, and a drawer word
    // other than 是 or 否.
    const struct {
        const char16_t* section;
        const char16_t* value;
        const char16_t* refusal;
    } cases[] = {
        {u"计算精度", u"随便", u"计算精度只能是：四舍五入、取整、取整加一、含角分"},
        {u"打印份数", u"0", u"份数请填写1到9的整数"},
        {u"后厨打印份数", u"两份", u"份数请填写1到9的整数"},
        {u"公司类型", u"餐饮", u"没有这个设置：公司类型"},
        {u"收银打印机", u"escpos:lp0",
         u"打印机“escpos:lp0”写法不对：网络打印机写 escpos://地址[:端口]，USB打印机写 escpos:/dev/usb/lp0"},
        {u"外卖后厨打印机", u"escpos://10.0.0.9:99999",
         u"打印机“escpos://10.0.0.9:99999”写法不对：网络打印机写 escpos://地址[:端口]，USB打印机写 escpos:/dev/usb/lp0"},
        {u"结帐后打开钱箱", u"开", u"结帐后打开钱箱只能是：是、否"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bd::writeSwitch(ini, q(c.section), q(c.value)).text(), q(c.refusal));
    EXPECT_EQ(bytes(path), before);
}

// The typed save writes the words of what changed and puts them into the
// session; the ordering windows' own choices need no right, the others the
// base-data right, refused with nothing written.
TEST(Switches, TypedSaveWritesWhatChangedAndKeepsTheSessionInStep)
{
    // A SQLite venue created with its own sz.ini contents.
    fdtest::Venue v(fd::Engine::SQLite, q(u"[公司类型]\r\n类型=餐饮\r\n[计算精度]\r\n类型=取整\r\n"));
    const QString path = v.home().file(QStringLiteral("sz.ini"));
    // All rights are zero, so the base-data right is missing.
    v.session().op.rights.fill(QStringLiteral("0000000000"));
    const QByteArray before = bytes(path);

    fd::SzSettings wanted = v.session().sz;
    wanted.roundingMode = fd::RoundingMode::Exact;
    wanted.printBillAfterOrdering = true;
    // The rounding change needs the base-data right, so the whole save is refused: the file is
    // untouched and the session's print flag stays off although that change alone needs no right.
    const auto refused = bd::saveSettings(v.session(), wanted);
    ASSERT_FALSE(refused);
    EXPECT_EQ(bytes(path), before);
    EXPECT_FALSE(v.session().sz.printBillAfterOrdering);

    fd::SzSettings own = v.session().sz;
    own.printBillAfterOrdering = true;
    own.itemListView = fd::ItemListView::Icons;
    // Only ordering-window choices change here, so the save passes without rights.
    ASSERT_TRUE(bd::saveSettings(v.session(), own));
    // Only the two changed sections are appended, each after a blank line; the sections already
    // there are left as they were.
    EXPECT_EQ(fd::fromGbk(bytes(path)),
              q(u"[公司类型]\r\n类型=餐饮\r\n[计算精度]\r\n类型=取整\r\n\r\n[图标显示]\r\n类型=大图标\r\n"
                u"\r\n[点菜结束打印账单]\r\n类型=打印\r\n"));
    EXPECT_TRUE(v.session().sz.printBillAfterOrdering);
    EXPECT_EQ(v.session().sz.itemListView, fd::ItemListView::Icons);

    v.session().op.rights.fill(QStringLiteral("1111111111"));
    // With every right set, the earlier refused settings now save.
    ASSERT_TRUE(bd::saveSettings(v.session(), wanted));
    EXPECT_EQ(v.session().sz.roundingMode, fd::RoundingMode::Exact);
    // Reloading from disk gives the same words, in the same order, as the session holds.
    const fd::SzSettings reread = fd::SzSettings::load(fd::IniFile(path));
    EXPECT_EQ(reread.entries().size(), v.session().sz.entries().size());
    for (qsizetype i = 0; i < reread.entries().size(); ++i)
        EXPECT_EQ(reread.entries()[i].word, v.session().sz.entries()[i].word) << reread.entries()[i].section.toStdString();
}

} // namespace
