#include "settings.h"
#include "gbk.h"
#include "inifile.h"
#include "sixbit.h"

#include <QFile>
#include <QFileInfo>
#include <string_view>

namespace fd {

namespace {
const QString Default = QStringLiteral("default");
const QString TypeKey = QStringLiteral("类型");
const QString PortKey = QStringLiteral("端口");
const QString ValueKey = QStringLiteral("值");
// The passwords kf.ini holds when it names none; a first start writes them out so
// the owner sees and can change them.
const QString DefaultInitialAdminPassword = QStringLiteral("540615");
const QString DefaultFilePassword = QStringLiteral("Kf7Qm2Xz9Wp4Rt6Yb3Nh");

struct VenueRow {
    VenueType type;
    const char16_t* word;
    const char16_t* file;
};
constexpr VenueRow Venues[] = {
    {VenueType::Restaurant, u"餐饮", u"mr.db"},       {VenueType::Teahouse, u"茶楼", u"cl.db"},
    {VenueType::Bath, u"洗浴", u"xy.db"},             {VenueType::FootSpa, u"足疗城", u"xy.db"},
    {VenueType::Beauty, u"美容院", u"xy.db"},         {VenueType::Massage, u"保健按摩", u"保健按摩.db"},
    {VenueType::Bar, u"酒吧", u"酒吧.db"},            {VenueType::Cafe, u"咖啡厅", u"咖啡厅.db"},
    {VenueType::Ktv, u"KTV娱乐", u"KTV娱乐.db"},      {VenueType::Sports, u"体育场馆", u"体育场馆.db"},
    {VenueType::Club, u"会所", u"会所.db"},           {VenueType::CardRoom, u"棋牌室", u"棋牌室.db"},
    {VenueType::Mahjong, u"麻将馆", u"麻将馆.db"},
};

const VenueRow& venueRow(VenueType type)
{
    for (const auto& row : Venues)
        if (row.type == type)
            return row;
    return Venues[0];
}

// The message for a word the program cannot run with.
SettingsError unknownWord(const IniFile& ini, const QString& section, const QString& key, const QString& word,
                          const QStringList& allowed)
{
    return SettingsError{QStringLiteral("%1 中 [%2] %3=“%4” 无法识别，只能是：%5。请改正后重新启动程序。")
                             .arg(QFileInfo(ini.path()).fileName(), section, key, word,
                                  allowed.join(QStringLiteral("、")))};
}

// A two-word switch: `other` gives the second value, any other word the first.
template <class E> E pick(const QString& word, const char16_t* other, E first, E second)
{
    return word == QStringView(other) ? second : first;
}

} // namespace

QString venueTypeWord(VenueType type)
{
    return QString::fromUtf16(venueRow(type).word);
}

std::optional<VenueType> parseVenueType(const QString& word)
{
    for (const auto& row : Venues)
        if (word == QStringView(row.word))
            return row.type;
    return std::nullopt;
}

QStringList venueTypeWords()
{
    QStringList words;
    for (const auto& row : Venues)
        words << QString::fromUtf16(row.word);
    return words;
}

QString runModeWord(RunMode mode)
{
    return mode == RunMode::Network ? QStringLiteral("网络版") : QStringLiteral("单机版");
}

QString SzSettings::itemListViewWord(ItemListView v)
{
    return v == ItemListView::Icons ? QStringLiteral("大图标") : QStringLiteral("列表");
}

QString SzSettings::readSwitch(const IniFile& ini, const QString& section, const QString& key,
                               const QString& defaultValue)
{
    const QString v = ini.read(section, key, Default);
    return v == Default ? defaultValue : v;
}

namespace {

// Every sz.ini switch: its section, whether its key is 类型 (else 端口), and
// its default. A first start writes them so the file can be edited.
struct SzSwitch {
    const char16_t* section;
    bool typeKey;
    const char16_t* defaultValue;
};
const SzSwitch szSwitches[] = {
    {u"公司类型", true, u"餐饮"},
    {u"计算精度", true, u"四舍五入"},
    {u"点菜宝自动运行", false, u"否"},
    {u"点菜宝", false, u"1"},
    {u"点菜宝临时菜", false, u"启用"},
    {u"配料估清方法", false, u"按配料表"},
    {u"大图标模式", true, u"原始"},
    {u"打印幅面", true, u"120"},
    {u"后厨打印幅面", true, u"76"},
    // A new owner names his venue in the base-data window; a file that says
    // "锁定" (or anything else) keeps the name as it is.
    {u"小票内容", true, u"开锁"},
    {u"打印份数", true, u"1"},
    {u"后厨打印份数", true, u"1"},
    {u"开单后打印", true, u"打印预览"},
    {u"显示技师", true, u"不显示"},
    {u"图标显示", true, u"列表"},
    {u"外卖打印模式", true, u"默认"},
    {u"外卖客户小票", true, u"是"},
    {u"外卖财务小票", true, u"是"},
    {u"外卖后厨小票", true, u"是"},
    {u"外卖后厨打印机", true, u""},
    {u"外卖客户打印机", true, u""},
    {u"收银打印机", true, u""},
    {u"结帐后打开钱箱", true, u"否"},
    {u"主项数据高度", true, u"22"},
    {u"特殊要求", true, u"标准"},
    {u"是否自动备份", true, u"否"},
    {u"自动备份路径", true, u""},
    {u"预定时间段算法", true, u"老"},
    {u"来电后动作", true, u"外卖订餐"},
    {u"后厨打印类型", true, u"多菜一单"},
    {u"后厨一菜一单打印类型", true, u"默认"},
    {u"点菜结束打印账单", true, u"不打印"},
    {u"堂食打印模式", true, u"默认"},
    {u"默认自定义打印报表样式", true, u"普通样式"},
    {u"公司简称", true, DefaultShopShortName},
    {u"手牌显示设置", true, u"手牌号"},
};

const char16_t* szDefault(const char16_t* section)
{
    for (const SzSwitch& w : szSwitches)
        if (std::u16string_view(w.section) == std::u16string_view(section))
            return w.defaultValue;
    return u"";
}

} // namespace

SzSettings SzSettings::load(const IniFile& ini)
{
    auto t = [&](const char16_t* section) {
        return readSwitch(ini, QString::fromUtf16(section), TypeKey, QString::fromUtf16(szDefault(section)));
    };
    auto p = [&](const char16_t* section) {
        return readSwitch(ini, QString::fromUtf16(section), PortKey, QString::fromUtf16(szDefault(section)));
    };
    SzSettings s;
    const QString venue = t(u"公司类型");
    const auto type = parseVenueType(venue);
    if (!type)
        throw unknownWord(ini, QStringLiteral("公司类型"), TypeKey, venue, venueTypeWords());
    s.venueType = *type;
    s.roundingMode = t(u"计算精度");
    s.handheldAutoStart = p(u"点菜宝自动运行");
    s.handheldPort = p(u"点菜宝");
    s.handheldTempItems = p(u"点菜宝临时菜");
    s.ingredientSoldOutMethod = p(u"配料估清方法");
    s.boardIconSet = t(u"大图标模式");
    s.receiptWidth = t(u"打印幅面");
    s.kitchenTicketWidth = t(u"后厨打印幅面");
    s.receiptHeaderLock = t(u"小票内容");
    if (s.receiptHeaderLock != u"开锁")
        s.receiptHeaderLock = QStringLiteral("锁定");
    s.receiptCopies = t(u"打印份数");
    s.kitchenCopies = t(u"后厨打印份数");
    s.printAfterOpening = t(u"开单后打印");
    s.showTechnician = pick(t(u"显示技师"), u"不显示", TechnicianColumn::Shown, TechnicianColumn::Hidden);
    s.itemListView = pick(t(u"图标显示"), u"大图标", ItemListView::List, ItemListView::Icons);
    s.takeoutPrintMode = t(u"外卖打印模式");
    s.takeoutCustomerSlip = t(u"外卖客户小票");
    s.takeoutFinanceSlip = t(u"外卖财务小票");
    s.takeoutKitchenSlip = t(u"外卖后厨小票");
    s.takeoutKitchenPrinter = t(u"外卖后厨打印机");
    s.takeoutCustomerPrinter = t(u"外卖客户打印机");
    s.receiptPrinter = t(u"收银打印机");
    s.drawerAfterCheckout = t(u"结帐后打开钱箱") == u"是" ? QStringLiteral("是") : QStringLiteral("否");
    s.receiptRowHeight = t(u"主项数据高度");
    s.specialEdition = t(u"特殊要求");
    s.autoBackup = t(u"是否自动备份");
    s.autoBackupFolder = t(u"自动备份路径");
    s.reservationSlotRule = pick(t(u"预定时间段算法"), u"新", SlotRule::Old, SlotRule::New);
    s.afterCallAction = t(u"来电后动作");
    s.kitchenPrintType = t(u"后厨打印类型");
    s.kitchenSingleItemLayout = t(u"后厨一菜一单打印类型");
    s.printBillAfterOrdering = t(u"点菜结束打印账单");
    s.dineInPrintMode = t(u"堂食打印模式");
    s.customReportStyle = t(u"默认自定义打印报表样式");
    s.shopShortName = t(u"公司简称");
    s.boardSortOrder = pick(t(u"手牌显示设置"), u"使用状态", BoardSortOrder::ByTable, BoardSortOrder::ByState);
    return s;
}

KfSettings KfSettings::load(const IniFile& ini)
{
    auto v = [&](const char16_t* section) { return ini.read(QString::fromUtf16(section), ValueKey, Default); };
    KfSettings k;
    const QString mode = ini.read(QStringLiteral("运行模式"), ValueKey);
    if (mode == runModeWord(RunMode::Network))
        k.runMode = RunMode::Network;
    else if (!mode.isEmpty() && mode != runModeWord(RunMode::Standalone))
        throw unknownWord(ini, QStringLiteral("运行模式"), ValueKey, mode,
                          {runModeWord(RunMode::Standalone), runModeWord(RunMode::Network)});
    k.debug = ini.read(QStringLiteral("调试模式"), ValueKey) == u"是";
    k.server = v(u"服务器");
    k.user = v(u"用户名");
    k.password = fromGbk(sixBitDecode(v(u"密码")));
    k.databaseName = v(u"数据库名");
    k.initialAdminPassword = ini.read(QStringLiteral("初始管理密码"), ValueKey, DefaultInitialAdminPassword);
    k.filePassword = ini.read(QStringLiteral("数据库文件密码"), ValueKey, DefaultFilePassword);
    return k;
}

bool writeMissingSettings(const QString& szPath, const QString& kfPath)
{
    bool ok = true;
    if (!QFileInfo::exists(szPath)) {
        IniFile sz(szPath);
        for (const SzSwitch& w : szSwitches)
            ok = sz.write(QString::fromUtf16(w.section), w.typeKey ? TypeKey : PortKey,
                          QString::fromUtf16(w.defaultValue)) && ok;
    }
    if (!QFileInfo::exists(kfPath)) {
        // Every key is written, the passwords with their built-in values, so the
        // owner can change them; the file is readable by its owner only.
        IniFile kf(kfPath);
        ok = kf.write(QStringLiteral("运行模式"), ValueKey, runModeWord(RunMode::Standalone)) && ok;
        ok = kf.write(QStringLiteral("调试模式"), ValueKey, QStringLiteral("否")) && ok;
        for (const char16_t* section : {u"服务器", u"用户名", u"密码", u"数据库名"})
            ok = kf.write(QString::fromUtf16(section), ValueKey, Default) && ok;
        ok = kf.write(QStringLiteral("初始化密码"), ValueKey, QString::fromUtf16(DefaultInitialisationPassword)) && ok;
        ok = kf.write(QStringLiteral("初始管理密码"), ValueKey, DefaultInitialAdminPassword) && ok;
        ok = kf.write(QStringLiteral("数据库文件密码"), ValueKey, DefaultFilePassword) && ok;
        ok = QFile::setPermissions(kfPath, QFile::ReadOwner | QFile::WriteOwner) && ok;
    }
    return ok;
}

QString venueDatabaseFile(VenueType venueType)
{
    return QString::fromUtf16(venueRow(venueType).file);
}

} // namespace fd
