// The INI files, the kf.ini password form and the venue-to-file table.
#include "common/gbk.h"
#include "common/inifile.h"
#include "common/settings.h"
#include "common/sixbit.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Uses EXPECT rather than ASSERT because gtest's fatal assertions need a void function. A file
// that fails to open therefore yields an empty array.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// An ASSERT failure here returns only from this helper; the calling test carries on with whatever
// file exists.
void writeGbk(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fd::toGbk(text));
}

// Also checked: a key present with an empty value returns the empty string rather than the
// default, and a missing section returns the default. The ';' line is ignored, and [Case] Key is
// found as case/key, with the spaces around key and value trimmed.
TEST(IniFile, ReadsGbkWithChineseSectionsAndSplitsAtFirstEquals)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sz.ini"));
    writeGbk(path, QStringLiteral("[公司类型]\r\n类型=茶楼\r\n[自动备份路径]\r\n类型=C:\\备份\\a=b\r\n"
                                  "[空值]\r\n类型=\r\n; 注释\r\n[Case]\r\nKey = v \r\n"));
    fd::IniFile ini(path);
    EXPECT_EQ(ini.read(QStringLiteral("公司类型"), QStringLiteral("类型")), QStringLiteral("茶楼"));
    EXPECT_EQ(ini.read(QStringLiteral("自动备份路径"), QStringLiteral("类型")), QStringLiteral("C:\\备份\\a=b"));
    EXPECT_EQ(ini.read(QStringLiteral("空值"), QStringLiteral("类型"), QStringLiteral("x")), QString());
    EXPECT_EQ(ini.read(QStringLiteral("缺少"), QStringLiteral("类型"), QStringLiteral("default")),
              QStringLiteral("default"));
    EXPECT_EQ(ini.read(QStringLiteral("case"), QStringLiteral("key")), QStringLiteral("v"));
}

// In the expected file, 类型 under 打印幅面 changes in place. 新键 is appended at the end of 公司类型, before
// the blank line that separates it. The new 图标显示 section is added after a new blank line. The
// comment and 其他 keep their places, and every line keeps its CRLF ending.
TEST(IniFile, WritingAKeyKeepsEverythingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sz.ini"));
    writeGbk(path, QStringLiteral("; 说明\r\n[公司类型]\r\n类型=茶楼\r\n\r\n[打印幅面]\r\n类型=76\r\n其他=保留\r\n"));
    fd::IniFile ini(path);
    ASSERT_TRUE(ini.write(QStringLiteral("打印幅面"), QStringLiteral("类型"), QStringLiteral("58")));
    ASSERT_TRUE(ini.write(QStringLiteral("公司类型"), QStringLiteral("新键"), QStringLiteral("值=1")));
    ASSERT_TRUE(ini.write(QStringLiteral("图标显示"), QStringLiteral("类型"), QStringLiteral("大图标")));
    EXPECT_EQ(fd::fromGbk(readAll(path)),
              QStringLiteral("; 说明\r\n[公司类型]\r\n类型=茶楼\r\n新键=值=1\r\n\r\n[打印幅面]\r\n类型=58\r\n"
                             "其他=保留\r\n\r\n[图标显示]\r\n类型=大图标\r\n"));
    // A fresh reader gets the value back whole, including its '='.
    fd::IniFile again(path);
    EXPECT_EQ(again.read(QStringLiteral("公司类型"), QStringLiteral("新键")), QStringLiteral("值=1"));
}

// Writes raw bytes with no conversion, so each case controls the file's exact encoding.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// after is the file's bytes once the first read has returned. UTF-8 that GBK can hold is rewritten
// as GBK, and a byte-order mark is dropped. GBK and ASCII files are left as they are, and UTF-8
// with a character outside GBK stays UTF-8.
TEST(IniFile, AFileSavedAsUtf8IsReadAsUtf8AndRewrittenInGbk)
{
    const QString kf = QStringLiteral("[运行模式]\r\n值=网络版\r\n[服务器]\r\n值=db:5433\r\n");
    const QString sz = QStringLiteral("[公司类型]\r\n类型=茶楼\r\n");
    struct Case {
        const char* what;
        QByteArray bytes;
        const char16_t* section;
        const char16_t* key;
        const char16_t* value;
        QByteArray after; // the file once read
    };
    const Case cases[] = {
        // Not valid GBK at all.
        {"kf.ini in UTF-8", kf.toUtf8(), u"运行模式", u"值", u"网络版", fd::toGbk(kf)},
        // Decodes as GBK without an error, into other characters.
        {"sz.ini in UTF-8", sz.toUtf8(), u"公司类型", u"类型", u"茶楼", fd::toGbk(sz)},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + sz.toUtf8(), u"公司类型", u"类型", u"茶楼", fd::toGbk(sz)},
        {"GBK stays GBK", fd::toGbk(kf), u"运行模式", u"值", u"网络版", fd::toGbk(kf)},
        {"plain ASCII", "[a]\r\nb=c\r\n", u"a", u"b", u"c", "[a]\r\nb=c\r\n"},
        // GBK cannot hold it: kept in UTF-8 rather than lose the character.
        {"UTF-8 beyond GBK", QStringLiteral("[店名]\r\n值=咖啡☕\r\n").toUtf8(), u"店名", u"值", u"咖啡☕",
         QStringLiteral("[店名]\r\n值=咖啡☕\r\n").toUtf8()},
    };
    for (const Case& c : cases) {
        // A new temporary directory per case keeps one case's file from reaching the next.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kf.ini"));
        writeBytes(path, c.bytes);
        fd::IniFile ini(path);
        EXPECT_EQ(ini.read(QString::fromUtf16(c.section), QString::fromUtf16(c.key)), QString::fromUtf16(c.value))
            << c.what;
        // This is checked before any write, so the rewrite already happens while loading or
        // reading.
        EXPECT_EQ(readAll(path), c.after) << c.what;
        // Written once more, in the same encoding, with the other lines kept.
        ASSERT_TRUE(ini.write(QStringLiteral("调试模式"), QStringLiteral("值"), QStringLiteral("是"))) << c.what;
        fd::IniFile again(path);
        EXPECT_EQ(again.read(QString::fromUtf16(c.section), QString::fromUtf16(c.key)), QString::fromUtf16(c.value))
            << c.what;
        EXPECT_EQ(again.read(QStringLiteral("调试模式"), QStringLiteral("值")), QStringLiteral("是")) << c.what;
    }

    // The settings that start the program see the words themselves.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kf.ini"));
    writeBytes(path, kf.toUtf8());
    EXPECT_TRUE(fd::KfSettings::load(fd::IniFile(path)).network());
}

// The table follows ceil(8n/6) characters for n bytes: 3 bytes give 4 characters, 2 give 3, 1
// gives 2, and empty stays empty. Every case is checked in both directions.
TEST(SixBitText, BothDirections)
{
    struct Case { QByteArray plain; QString stored; };
    const Case cases[] = {
        {"abc", QStringLiteral("TRE_")},
        {"a", QStringLiteral("TL")},
        {"", QString()},
        {"ab", QStringLiteral("TRD")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fd::sixBitEncode(c.plain), c.stored) << c.plain.constData();
        EXPECT_EQ(fd::sixBitDecode(c.stored), c.plain) << c.plain.constData();
    }
    // Bytes above 0x7F, here GBK text, also survive the round trip.
    const QByteArray chinese = fd::toGbk(u"密码123");
    EXPECT_EQ(fd::sixBitDecode(fd::sixBitEncode(chinese)), chinese);
    // n characters of code 60 or more decode to floor(6n/8) bytes.
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(fd::sixBitDecode(QString(n, QChar(u'T'))).size(), 6 * n / 8) << n;
    // A character below 60 is copied through and restarts the grouping.
    EXPECT_EQ(fd::sixBitDecode(QStringLiteral("TL1TRE_")), QByteArray("a1abc"));
}

TEST(Settings, VenueToFile)
{
    // 足疗城 and 美容院 share xy.db with 洗浴, and the last three name their file after the word itself.
    // venueTypeWord must give back exactly the word that was parsed.
    const struct { const char16_t* venue; const char16_t* file; } cases[] = {
        {u"餐饮", u"mr.db"}, {u"茶楼", u"cl.db"}, {u"洗浴", u"xy.db"}, {u"足疗城", u"xy.db"},
        {u"美容院", u"xy.db"}, {u"保健按摩", u"保健按摩.db"}, {u"KTV娱乐", u"KTV娱乐.db"},
        {u"麻将馆", u"麻将馆.db"},
    };
    for (const auto& c : cases) {
        const auto type = fd::parseVenueType(QString::fromUtf16(c.venue));
        ASSERT_TRUE(type) << QString::fromUtf16(c.venue).toStdString();
        EXPECT_EQ(fd::venueDatabaseFile(*type), QString::fromUtf16(c.file));
        EXPECT_EQ(fd::venueTypeWord(*type), QString::fromUtf16(c.venue));
    }
    // There are thirteen words in all, so five parse without being listed here.
    EXPECT_EQ(fd::venueTypeWords().size(), 13);
}

// A word the program cannot run with is refused with the file, the key and the
// allowed words; a switch word nobody knows falls back to the switch's default.
TEST(Settings, UnknownRunModeAndVenueTypeAreRefused)
{
    QTemporaryDir dir;
    // A misspelled run mode, an unknown venue type and an empty one; each must throw
    // SettingsError.
    const struct { const char* file; const char* text; const char* names; } cases[] = {
        {"kf.ini", "[运行模式]\r\n值=网路版\r\n", "kf.ini 中 [运行模式] 值=“网路版”"},
        {"sz.ini", "[公司类型]\r\n类型=火锅\r\n", "sz.ini 中 [公司类型] 类型=“火锅”"},
        {"sz.ini", "[公司类型]\r\n类型=\r\n", "sz.ini 中 [公司类型] 类型=“”"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.file));
        writeGbk(path, QString::fromUtf8(c.text));
        try {
            if (QString::fromUtf8(c.file) == u"kf.ini")
                (void)fd::KfSettings::load(fd::IniFile(path));
            else
                (void)fd::SzSettings::load(fd::IniFile(path));
            // Reached only when load returned without throwing.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const fd::SettingsError& e) {
            // The text starts with the file name, the section, the key and the quoted value as
            // written.
            EXPECT_TRUE(e.text.startsWith(QString::fromUtf8(c.names))) << e.text.toStdString();
            // The allowed list is matched by a fragment: the two run modes, or the first three
            // venue words.
            const QString allowed = QString::fromUtf8(c.file) == u"kf.ini" ? QStringLiteral("单机版、网络版")
                                                                            : QStringLiteral("餐饮、茶楼、洗浴");
            EXPECT_TRUE(e.text.contains(allowed)) << e.text.toStdString();
        }
        // sz.ini serves two cases here and is written again below, so each use starts without the
        // previous file.
        QFile::remove(path);
    }

    // Known words map to their values. 巨大 is not an 图标显示 word, and that switch falls back to List.
    const QString sz = dir.filePath(QStringLiteral("sz.ini"));
    writeGbk(sz, QStringLiteral("[显示技师]\r\n类型=不显示\r\n[图标显示]\r\n类型=巨大\r\n[预定时间段算法]\r\n类型=新\r\n"
                                "[手牌显示设置]\r\n类型=使用状态\r\n[公司类型]\r\n类型=洗浴\r\n"));
    const fd::SzSettings s = fd::SzSettings::load(fd::IniFile(sz));
    EXPECT_EQ(s.venueType, fd::VenueType::Bath);
    EXPECT_EQ(s.showTechnician, fd::TechnicianColumn::Hidden);
    EXPECT_EQ(s.itemListView, fd::ItemListView::List);
    EXPECT_EQ(s.reservationSlotRule, fd::SlotRule::New);
    EXPECT_EQ(s.boardSortOrder, fd::BoardSortOrder::ByState);
}

// Missing sections and words outside their values give defaults. No 公司类型 gives Restaurant, and
// default under 计算精度 gives HalfUp. An empty printer gives an empty string, 随便 gives Locked, and
// width and print-after-opening take 120 and Preview.
TEST(Settings, SwitchDefaultsAndTheWordDefault)
{
    QTemporaryDir dir;
    const QString sz = dir.filePath(QStringLiteral("sz.ini"));
    writeGbk(sz, QStringLiteral("[计算精度]\r\n类型=default\r\n[外卖后厨打印机]\r\n类型=\r\n[点菜宝]\r\n端口=3\r\n"
                                "[点菜宝自动运行]\r\n类型=是\r\n[小票内容]\r\n类型=随便\r\n"));
    const fd::SzSettings s = fd::SzSettings::load(fd::IniFile(sz));
    EXPECT_EQ(s.venueType, fd::VenueType::Restaurant);
    EXPECT_EQ(s.roundingMode, fd::RoundingMode::HalfUp);
    EXPECT_EQ(s.takeoutKitchenPrinter, QString());
    EXPECT_EQ(s.handheldPort, QStringLiteral("3"));
    EXPECT_FALSE(s.handheldAutoStart); // its key is 端口, not 类型
    EXPECT_EQ(s.receiptHeaderLock, fd::ReceiptHeaderLock::Locked);
    EXPECT_EQ(s.receiptWidth, 120);
    EXPECT_EQ(s.printAfterOpening, fd::PrintOutput::Preview);
    EXPECT_FALSE(s.shopShortName.isEmpty());

    // kf.ini does not exist here, so every field takes its default.
    const fd::KfSettings none = fd::KfSettings::load(fd::IniFile(dir.filePath(QStringLiteral("kf.ini"))));
    EXPECT_EQ(none.runMode, fd::RunMode::Standalone);
    EXPECT_FALSE(none.debug);
    EXPECT_EQ(none.server, QStringLiteral("default"));
    EXPECT_FALSE(none.network());

    const QString kf = dir.filePath(QStringLiteral("kf2.ini"));
    // The 密码 value is stored six-bit encoded and comes back as abc, the same pair as in
    // SixBitText. An empty 调试模式 value reads as false.
    writeGbk(kf, QStringLiteral("[运行模式]\r\n值=网络版\r\n[服务器]\r\n值=db:5433\r\n[密码]\r\n值=TRE_\r\n"
                                "[调试模式]\r\n值=\r\n"));
    const fd::KfSettings k = fd::KfSettings::load(fd::IniFile(kf));
    EXPECT_TRUE(k.network());
    EXPECT_EQ(k.password, QStringLiteral("abc"));
    EXPECT_FALSE(k.debug);
    EXPECT_EQ(k.server, QStringLiteral("db:5433"));
}

} // namespace
