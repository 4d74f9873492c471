// Every sz.ini switch reads each of its words, gives its default for a word it
// does not know, and is written back as the very word it was read from.
#include "common/gbk.h"
#include "common/inifile.h"
#include "common/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string_view>
#include <vector>

namespace {

QString q(const char16_t* t) { return QString::fromUtf16(t); }

void writeGbk(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fd::toGbk(text));
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Switch {
    const char16_t* section;
    const char16_t* key;
    std::vector<const char16_t*> words; // every word it takes (a few samples for text and numbers)
    const char16_t* unknownGives;       // what a word it does not know reads as
};

// The switches, their words and, last, what "乱码" reads as.
const std::vector<Switch>& switches()
{
    static const std::vector<Switch> table = {
        {u"计算精度", u"类型", {u"四舍五入", u"取整", u"取整加一", u"含角分"}, u"四舍五入"},
        {u"点菜宝自动运行", u"端口", {u"是", u"否"}, u"否"},
        {u"点菜宝", u"端口", {u"1", u"12", u"TCP", u"/dev/ttyUSB0", u""}, u"乱码"},
        {u"点菜宝临时菜", u"端口", {u"启用", u"禁用"}, u"启用"},
        {u"配料估清方法", u"端口", {u"按配料表", u"按菜品名称"}, u"按配料表"},
        {u"大图标模式", u"类型", {u"原始", u"备选"}, u"原始"},
        {u"打印幅面", u"类型", {u"58", u"76", u"100", u"120"}, u"120"},
        {u"后厨打印幅面", u"类型", {u"58", u"76"}, u"76"},
        {u"小票内容", u"类型", {u"锁定", u"开锁"}, u"锁定"},
        {u"打印份数", u"类型", {u"1", u"2", u"9"}, u"1"},
        {u"后厨打印份数", u"类型", {u"1", u"3"}, u"1"},
        {u"开单后打印", u"类型", {u"不打印", u"打印预览", u"直接打印"}, u"直接打印"},
        {u"显示技师", u"类型", {u"不显示", u"显示"}, u"不显示"},
        {u"图标显示", u"类型", {u"列表", u"大图标"}, u"列表"},
        {u"外卖打印模式", u"类型", {u"默认", u"自定义"}, u"默认"},
        {u"外卖客户小票", u"类型", {u"是", u"否"}, u"是"},
        {u"外卖财务小票", u"类型", {u"是", u"否"}, u"是"},
        {u"外卖后厨小票", u"类型", {u"是", u"否"}, u"是"},
        {u"外卖后厨打印机", u"类型", {u"厨房", u"escpos://10.0.0.9:9100", u""}, u"乱码"},
        {u"外卖客户打印机", u"类型", {u"前台", u""}, u"乱码"},
        {u"收银打印机", u"类型", {u"escpos:/dev/usb/lp0", u""}, u"乱码"},
        {u"结帐后打开钱箱", u"类型", {u"是", u"否"}, u"否"},
        {u"主项数据高度", u"类型", {u"22", u"30"}, u"22"},
        {u"特殊要求", u"类型", {u"标准", u"定制"}, u"标准"},
        {u"是否自动备份", u"类型", {u"是", u"否"}, u"否"},
        {u"自动备份路径", u"类型", {u"/备份", u""}, u"乱码"},
        {u"预定时间段算法", u"类型", {u"新", u"老"}, u"老"},
        {u"来电后动作", u"类型", {u"外卖订餐", u"包厢预定"}, u"外卖订餐"},
        {u"后厨打印类型", u"类型", {u"多菜一单", u"一菜一单"}, u"多菜一单"},
        {u"后厨一菜一单打印类型", u"类型", {u"默认", u"自定义", u"自定义58"}, u"默认"},
        {u"点菜结束打印账单", u"类型", {u"打印", u"不打印"}, u"不打印"},
        {u"堂食打印模式", u"类型", {u"默认", u"自定义"}, u"默认"},
        {u"默认自定义打印报表样式", u"类型", {u"普通样式", u"技师样式"}, u"普通样式"},
        {u"公司简称", u"类型", {u"海景", u""}, u"乱码"},
        {u"手牌显示设置", u"类型", {u"手牌号", u"使用状态"}, u"手牌号"},
        {u"扫码点餐", u"类型", {u"关闭", u"服务员确认", u"直接下单"}, u"关闭"},
    };
    return table;
}

fd::SzSettings loadOne(const QTemporaryDir& dir, const Switch& sw, const QString& word)
{
    // Writes one section holding one key, with CRLF line ends, over the same sz.ini each time and
    // loads it, so every other switch reads as absent and takes its built-in value.
    const QString path = dir.filePath(QStringLiteral("sz.ini"));
    writeGbk(path, QStringLiteral("[%1]\r\n%2=%3\r\n").arg(q(sw.section), q(sw.key), word));
    return fd::SzSettings::load(fd::IniFile(path));
}

// For each switch: each listed word reads back unchanged, "乱码" (in no switch's word list) reads as
// unknownGives, and the word "default" reads as the default-constructed value.
TEST(SettingsWords, EachWordReadsAsItselfAndAnUnknownWordAsTheDefault)
{
    QTemporaryDir dir;
    // A default-constructed SzSettings holds the built-in value of every switch; the checks below
    // compare against it through word().
    const fd::SzSettings defaults;
    for (const Switch& sw : switches()) {
        const QString section = q(sw.section);
        for (const char16_t* word : sw.words)
            EXPECT_EQ(loadOne(dir, sw, q(word)).word(section), q(word)) << section.toStdString();
        // For the text switches unknownGives is "乱码" itself, because any text is kept as typed;
        // for the others it is the switch's fallback, which need not be its first word.
        EXPECT_EQ(loadOne(dir, sw, q(u"乱码")).word(section), q(sw.unknownGives)) << section.toStdString();
        // Absent, or the word "default": the built-in value.
        EXPECT_EQ(loadOne(dir, sw, QStringLiteral("default")).word(section), defaults.word(section))
            << section.toStdString();
    }
    // Every switch is in the table, each once.
    EXPECT_EQ(defaults.entries().size(), qsizetype(switches().size()) + 1); // and the venue type
}

// Checks the typed fields that load() derives from each word, beside the word itself.
TEST(SettingsWords, TheTypedValues)
{
    QTemporaryDir dir;
    // Looks the switch up by section so that its key comes from the table. A section not in the
    // table fails the test but still returns a default SzSettings, so the check that called it
    // runs on.
    auto load = [&](const char16_t* section, const char16_t* word) {
        for (const Switch& sw : switches())
            if (std::u16string_view(sw.section) == section)
                return loadOne(dir, sw, q(word));
        ADD_FAILURE() << "no switch " << q(section).toStdString();
        return fd::SzSettings();
    };
    EXPECT_TRUE(load(u"点菜结束打印账单", u"打印").printBillAfterOrdering);
    // "是" is not a word of this switch, so it falls back to 不打印 and the flag is false.
    EXPECT_FALSE(load(u"点菜结束打印账单", u"是").printBillAfterOrdering);
    EXPECT_EQ(load(u"计算精度", u"取整加一").roundingMode, fd::RoundingMode::RoundUp);
    EXPECT_EQ(load(u"开单后打印", u"打印").printAfterOpening, fd::PrintOutput::Direct);
    // An unknown word gives the switch's default, 锁定.
    EXPECT_EQ(load(u"小票内容", u"随便").receiptHeaderLock, fd::ReceiptHeaderLock::Locked);
    // Spaces around a number are trimmed: " 3 " reads as 3 copies.
    EXPECT_EQ(load(u"打印份数", u" 3 ").receiptCopies, 3);
    // Any number is kept as read, even one outside the sample widths 58, 76, 100 and 120.
    EXPECT_EQ(load(u"打印幅面", u"80").receiptWidth, 80); // the printer finds the nearest width
    // Text that is not a number gives the default of 1 copy.
    EXPECT_EQ(load(u"打印份数", u"两份").receiptCopies, 1);
    EXPECT_FALSE(load(u"点菜宝临时菜", u"禁用").handheldTempItems);
    EXPECT_EQ(load(u"后厨一菜一单打印类型", u"自定义58").kitchenSingleItemLayout, fd::SingleDishLayout::Custom58);
    EXPECT_EQ(load(u"来电后动作", u"包厢预定").afterCallAction, fd::AfterCallAction::RoomReservation);
    EXPECT_EQ(load(u"扫码点餐", u"服务员确认").guestOrdering, fd::GuestOrdering::WaiterConfirms);
    EXPECT_EQ(load(u"扫码点餐", u"直接下单").guestOrdering, fd::GuestOrdering::Direct);
    // 开启 is not one of the three words, so it reads as the default, Off.
    EXPECT_EQ(load(u"扫码点餐", u"开启").guestOrdering, fd::GuestOrdering::Off);
    // The handheld password and the last login are read here too.
    const QString path = dir.filePath(QStringLiteral("sz.ini"));
    // The handheld password sits under the key 端口 like the switches; the last login sits under
    // 用户名.
    writeGbk(path, q(u"[点菜宝管理密码]\r\n端口=1234\r\n[上次登录]\r\n用户名=张三\r\n"));
    const fd::SzSettings s = fd::SzSettings::load(fd::IniFile(path));
    EXPECT_EQ(s.handheldAdminPassword, q(u"1234"));
    EXPECT_EQ(s.lastLogin, q(u"张三"));
    // With no such section, the built-in password is used.
    EXPECT_EQ(fd::SzSettings().handheldAdminPassword, q(u"52719306"));
}

// A file with every switch at a word other than its default, read and written
// back, is the same file byte for byte, so a venue's file means what it meant.
TEST(SettingsWords, ReadAndWrittenBackTheFileIsTheSame)
{
    QTemporaryDir dir;
    const QString original = dir.filePath(QStringLiteral("sz.ini"));
    fd::IniFile in(original);
    // The venue type goes first. It is the one entry beyond the table, which is why the entry
    // count above is the table size plus one.
    ASSERT_TRUE(in.write(q(u"公司类型"), q(u"类型"), q(u"茶楼")));
    const fd::SzSettings defaults;
    for (const Switch& sw : switches()) {
        // Picks the first word that is neither the default nor empty. For 打印份数, whose default is
        // 1, that is "2". If no word qualifies, the front word stays.
        const char16_t* word = sw.words.front();
        for (const char16_t* w : sw.words)
            if (q(w) != defaults.word(q(sw.section)) && !q(w).isEmpty()) {
                word = w;
                break;
            }
        ASSERT_TRUE(in.write(q(sw.section), q(sw.key), q(word)));
    }
    const fd::SzSettings read = fd::SzSettings::load(fd::IniFile(original));

    const QString copy = dir.filePath(QStringLiteral("copy.ini"));
    fd::IniFile out(copy);
    // The copy only matches if entries() lists the entries in the order they were written, with
    // the same sections, keys and words.
    for (const fd::SzEntry& e : read.entries())
        ASSERT_TRUE(out.write(e.section, e.key, e.word));
    EXPECT_EQ(readAll(copy), readAll(original));
    // Every entry must hold the non-default word that was written, so no switch fell back to its
    // default on the way.
    for (const fd::SzEntry& e : read.entries())
        EXPECT_NE(e.word, defaults.word(e.section)) << e.section.toStdString();
}

} // namespace
