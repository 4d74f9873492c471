/*
 * Maps the two ini files to typed settings and back. Each sz.ini switch pairs a stored word with
 * an enum, bool, number or text. eachSwitch names every switch once and drives a visitor over an
 * SzSettings: Reader fills fields from a lookup (load asks the file, setWord asks edited entries),
 * and Lister turns fields back into SzEntry words (entries, word, and a first start's sz.ini). The
 * venue type is handled apart, because an unknown venue throws where other switches fall back.
 * KfSettings::load reads kf.ini's run mode, connection and passwords, and writeMissingSettings
 * creates either file when it is absent.
 */
#include "settings.h"
#include "gbk.h"
#include "inifile.h"
#include "sixbit.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <string_view>
#include <type_traits>

namespace fd {

namespace {
// Passed as the fallback of reads and compared after them, so an entry holding this word is taken
// as a request for the built-in value.
const QString Default = QStringLiteral("default");
// Each sz.ini section keeps its value under 类型 or 端口, each kf.ini section under 值.
const QString TypeKey = QStringLiteral("类型");
const QString PortKey = QStringLiteral("端口");
const QString ValueKey = QStringLiteral("值");
// The passwords kf.ini holds when it names none; a first start writes them out so
// the owner sees and can change them.
const QString DefaultInitialAdminPassword = QStringLiteral("540615");
const QString DefaultFilePassword = QStringLiteral("Kf5Po6Mz3Hf7Mh3Ij3Vv");

// One venue type with its stored word and stand-alone database file; types may share a file, as
// Bath, FootSpa and Beauty all use xy.db.
struct VenueRow {
    VenueType type;
    const char16_t* word;
    const char16_t* file;
};
// The row order is the order venueTypeWords lists in an error message, and the first row is
// venueRow's fallback.
constexpr VenueRow Venues[] = {
    {VenueType::Restaurant, u"餐饮", u"mr.db"},       {VenueType::Teahouse, u"茶楼", u"cl.db"},
    {VenueType::Bath, u"洗浴", u"xy.db"},             {VenueType::FootSpa, u"足疗城", u"xy.db"},
    {VenueType::Beauty, u"美容院", u"xy.db"},         {VenueType::Massage, u"保健按摩", u"保健按摩.db"},
    {VenueType::Bar, u"酒吧", u"酒吧.db"},            {VenueType::Cafe, u"咖啡厅", u"咖啡厅.db"},
    {VenueType::Ktv, u"KTV娱乐", u"KTV娱乐.db"},      {VenueType::Sports, u"体育场馆", u"体育场馆.db"},
    {VenueType::Club, u"会所", u"会所.db"},           {VenueType::CardRoom, u"棋牌室", u"棋牌室.db"},
    {VenueType::Mahjong, u"麻将馆", u"麻将馆.db"},
};

// A type no row names gives the Restaurant row, so venueTypeWord and venueDatabaseFile return the
// first row's word or file rather than failing.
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
    // Only the file's name, not its folder, goes into the text; the allowed words are joined with
    // 、, so an unknown run mode lists 单机版、网络版.
    return SettingsError{QStringLiteral("%1 中 [%2] %3=“%4” 无法识别，只能是：%5。请改正后重新启动程序。")
                             .arg(QFileInfo(ini.path()).fileName(), section, key, word,
                                  allowed.join(QStringLiteral("、")))};
}

} // namespace

QString venueTypeWord(VenueType type)
{
    return QString::fromUtf16(venueRow(type).word);
}

// An exact match with no trimming, so " 餐饮" with a leading space is unknown and makes
// SzSettings::load throw.
std::optional<VenueType> parseVenueType(const QString& word)
{
    for (const auto& row : Venues)
        if (word == QStringView(row.word))
            return row.type;
    return std::nullopt;
}

// In table order, as the error text shows them.
QStringList venueTypeWords()
{
    QStringList words;
    for (const auto& row : Venues)
        words << QString::fromUtf16(row.word);
    return words;
}

// Any mode but Network gives the stand-alone word, which is also what kf.ini gets on a first
// start.
QString runModeWord(RunMode mode)
{
    return mode == RunMode::Network ? QStringLiteral("网络版") : QStringLiteral("单机版");
}

QString SzSettings::readSwitch(const IniFile& ini, const QString& section, const QString& key,
                               const QString& defaultValue)
{
    // The read falls back to "default", so a read that gives nothing else and an entry holding
    // that word both yield defaultValue, while an empty entry comes back empty.
    const QString v = ini.read(section, key, Default);
    return v == Default ? defaultValue : v;
}

namespace {

// The words of a switch that selects behaviour; the first column is the value.
template <class E> struct Word {
    E value;
    const char16_t* word;
};

// Each table pairs every value with one word; the same word may appear in different tables (不打印,
// 默认) because lookups go through one table at a time.
constexpr Word<RoundingMode> RoundingWords[] = {{RoundingMode::HalfUp, u"四舍五入"},
                                               {RoundingMode::Truncate, u"取整"},
                                               {RoundingMode::RoundUp, u"取整加一"},
                                               {RoundingMode::Exact, u"含角分"}};
constexpr Word<bool> YesNoWords[] = {{true, u"是"}, {false, u"否"}};
constexpr Word<bool> EnabledWords[] = {{true, u"启用"}, {false, u"禁用"}};
constexpr Word<bool> PrintWords[] = {{true, u"打印"}, {false, u"不打印"}};
constexpr Word<SoldOutMethod> SoldOutWords[] = {{SoldOutMethod::ByRecipe, u"按配料表"},
                                                {SoldOutMethod::ByName, u"按菜品名称"}};
constexpr Word<BoardIconSet> IconSetWords[] = {{BoardIconSet::Original, u"原始"}, {BoardIconSet::Alternate, u"备选"}};
constexpr Word<ReceiptHeaderLock> HeaderLockWords[] = {{ReceiptHeaderLock::Locked, u"锁定"},
                                                       {ReceiptHeaderLock::Unlocked, u"开锁"}};
constexpr Word<PrintOutput> OutputWords[] = {{PrintOutput::None, u"不打印"},
                                             {PrintOutput::Preview, u"打印预览"},
                                             {PrintOutput::Direct, u"直接打印"}};
constexpr Word<TechnicianColumn> TechnicianWords[] = {{TechnicianColumn::Hidden, u"不显示"},
                                                      {TechnicianColumn::Shown, u"显示"}};
constexpr Word<ItemListView> ItemListWords[] = {{ItemListView::List, u"列表"}, {ItemListView::Icons, u"大图标"}};
constexpr Word<PrintLayout> LayoutWords[] = {{PrintLayout::BuiltIn, u"默认"}, {PrintLayout::Custom, u"自定义"}};
constexpr Word<Edition> EditionWords[] = {{Edition::Standard, u"标准"}, {Edition::Custom, u"定制"}};
constexpr Word<SlotRule> SlotRuleWords[] = {{SlotRule::New, u"新"}, {SlotRule::Old, u"老"}};
constexpr Word<AfterCallAction> AfterCallWords[] = {{AfterCallAction::TakeoutOrder, u"外卖订餐"},
                                                    {AfterCallAction::RoomReservation, u"包厢预定"}};
constexpr Word<KitchenTicketKind> KitchenKindWords[] = {{KitchenTicketKind::ManyPerTicket, u"多菜一单"},
                                                        {KitchenTicketKind::OnePerDish, u"一菜一单"}};
constexpr Word<SingleDishLayout> SingleDishWords[] = {{SingleDishLayout::BuiltIn, u"默认"},
                                                      {SingleDishLayout::Custom, u"自定义"},
                                                      {SingleDishLayout::Custom58, u"自定义58"}};
constexpr Word<GuestOrdering> GuestOrderingWords[] = {{GuestOrdering::Off, u"关闭"},
                                                      {GuestOrdering::WaiterConfirms, u"服务员确认"},
                                                      {GuestOrdering::Direct, u"直接下单"}};
constexpr Word<ReportStyle> ReportStyleWords[] = {{ReportStyle::Plain, u"普通样式"},
                                                  {ReportStyle::Technician, u"技师样式"}};
constexpr Word<BoardSortOrder> SortOrderWords[] = {{BoardSortOrder::ByState, u"使用状态"},
                                                   {BoardSortOrder::ByTable, u"手牌号"}};

// Lister writes each switch through this, so the table decides what a new sz.ini holds.
template <class E, size_t N> QString wordOf(const Word<E> (&table)[N], E value)
{
    for (const auto& w : table)
        if (w.value == value)
            return QString::fromUtf16(w.word);
    // A value no row names gives the first row's word, so a listed switch always carries a word
    // its own table knows.
    return QString::fromUtf16(table[0].word);
}

// An exact, untrimmed match; nullopt lets the reader choose between a switch's unknown-word
// fallback and the value it already holds.
template <class E, size_t N> std::optional<E> valueOf(const Word<E> (&table)[N], const QString& word)
{
    for (const auto& w : table)
        if (word == QStringView(w.word))
            return w.value;
    return std::nullopt;
}

// Every switch but the venue type, in the order a first start writes them.
// The visitor sees choice(section, key, field, words[, value of an unknown
// word]), number(section, key, field) and text(section, key, field).
template <class S, class V> void eachSwitch(S& s, V& v)
{
    // Each section appears once in these calls, and setWord, word and the setWord lookup find a
    // switch by its section alone; a switch added here is read by load, listed by entries,
    // settable by setWord and written on a first start.
    v.choice(u"计算精度", TypeKey, s.roundingMode, RoundingWords);
    v.choice(u"点菜宝自动运行", PortKey, s.handheldAutoStart, YesNoWords);
    v.text(u"点菜宝", PortKey, s.handheldPort);
    v.choice(u"点菜宝临时菜", PortKey, s.handheldTempItems, EnabledWords);
    v.choice(u"配料估清方法", PortKey, s.ingredientSoldOutMethod, SoldOutWords);
    v.choice(u"大图标模式", TypeKey, s.boardIconSet, IconSetWords);
    // A width that is negative or not a whole number, such as "80mm", leaves the built-in 120.
    v.number(u"打印幅面", TypeKey, s.receiptWidth);
    v.number(u"后厨打印幅面", TypeKey, s.kitchenTicketWidth);
    // A new owner names his venue in the base-data window; a file that says
    // "锁定" (or anything else) keeps the name as it is.
    v.choice(u"小票内容", TypeKey, s.receiptHeaderLock, HeaderLockWords, ReceiptHeaderLock::Locked);
    v.number(u"打印份数", TypeKey, s.receiptCopies);
    v.number(u"后厨打印份数", TypeKey, s.kitchenCopies);
    // Any word but the two others prints at once.
    v.choice(u"开单后打印", TypeKey, s.printAfterOpening, OutputWords, PrintOutput::Direct);
    v.choice(u"显示技师", TypeKey, s.showTechnician, TechnicianWords);
    v.choice(u"图标显示", TypeKey, s.itemListView, ItemListWords);
    v.choice(u"外卖打印模式", TypeKey, s.takeoutPrintMode, LayoutWords);
    v.choice(u"外卖客户小票", TypeKey, s.takeoutCustomerSlip, YesNoWords);
    v.choice(u"外卖财务小票", TypeKey, s.takeoutFinanceSlip, YesNoWords);
    v.choice(u"外卖后厨小票", TypeKey, s.takeoutKitchenSlip, YesNoWords);
    v.text(u"外卖后厨打印机", TypeKey, s.takeoutKitchenPrinter);
    v.text(u"外卖客户打印机", TypeKey, s.takeoutCustomerPrinter);
    v.text(u"收银打印机", TypeKey, s.receiptPrinter);
    v.choice(u"结帐后打开钱箱", TypeKey, s.drawerAfterCheckout, YesNoWords);
    v.number(u"主项数据高度", TypeKey, s.receiptRowHeight);
    // Only 定制 picks Custom; any other word leaves Standard.
    v.choice(u"特殊要求", TypeKey, s.specialEdition, EditionWords);
    v.choice(u"是否自动备份", TypeKey, s.autoBackup, YesNoWords);
    v.text(u"自动备份路径", TypeKey, s.autoBackupFolder);
    v.choice(u"预定时间段算法", TypeKey, s.reservationSlotRule, SlotRuleWords);
    v.choice(u"来电后动作", TypeKey, s.afterCallAction, AfterCallWords);
    v.choice(u"后厨打印类型", TypeKey, s.kitchenPrintType, KitchenKindWords);
    v.choice(u"后厨一菜一单打印类型", TypeKey, s.kitchenSingleItemLayout, SingleDishWords);
    v.choice(u"点菜结束打印账单", TypeKey, s.printBillAfterOrdering, PrintWords);
    v.choice(u"堂食打印模式", TypeKey, s.dineInPrintMode, LayoutWords);
    v.choice(u"默认自定义打印报表样式", TypeKey, s.customReportStyle, ReportStyleWords);
    v.text(u"公司简称", TypeKey, s.shopShortName);
    v.choice(u"手牌显示设置", TypeKey, s.boardSortOrder, SortOrderWords);
    v.choice(u"扫码点餐", TypeKey, s.guestOrdering, GuestOrderingWords);
}

// Reads the switches from what `stored` gives: nothing (an absent entry or the
// word "default") keeps the built-in value.
struct Reader {
    // Returns nullopt for a switch to leave as it is; load and setWord supply different lookups
    // over the same eachSwitch.
    std::function<std::optional<QString>(const char16_t* section, const QString& key)> stored;

    // type_identity_t keeps the fallback out of template deduction, so E comes from the field and
    // table alone and a plain ReceiptHeaderLock::Locked converts into the optional.
    template <class E, size_t N>
    void choice(const char16_t* section, const QString& key, E& field, const Word<E> (&table)[N],
                std::type_identity_t<std::optional<E>> unknown = std::nullopt) const
    {
        if (const auto word = stored(section, key))
            field = valueOf(table, *word).value_or(unknown.value_or(field));
    }
    void number(const char16_t* section, const QString& key, int& field) const
    {
        if (const auto word = stored(section, key)) {
            bool ok = false;
            // "  80 " gives 80; "-1", "两" or an empty value leave the field unchanged.
            const int n = word->trimmed().toInt(&ok);
            if (ok && n >= 0)
                field = n;
        }
    }
    void text(const char16_t* section, const QString& key, QString& field) const
    {
        // Any stored value replaces the field, an empty one included; only nullopt keeps the
        // built-in text.
        if (const auto word = stored(section, key))
            field = *word;
    }
};

// Lists the switches as the words the file holds.
struct Lister {
    QList<SzEntry> entries;

    // The fallback parameter is accepted and ignored so that eachSwitch can call Reader and Lister
    // the same way.
    template <class E, size_t N>
    void choice(const char16_t* section, const QString& key, E field, const Word<E> (&table)[N],
                std::type_identity_t<std::optional<E>> = std::nullopt)
    {
        entries.push_back({QString::fromUtf16(section), key, wordOf(table, field)});
    }
    void number(const char16_t* section, const QString& key, int field)
    {
        entries.push_back({QString::fromUtf16(section), key, QString::number(field)});
    }
    void text(const char16_t* section, const QString& key, const QString& field)
    {
        entries.push_back({QString::fromUtf16(section), key, field});
    }
};

// The last operator's name lives in its own section outside eachSwitch, so entries and setWord
// never treat it as a switch; lastLoginEntry gives it for writing.
const QString LastLoginSection = QStringLiteral("上次登录");
const QString LastLoginKey = QStringLiteral("用户名");

} // namespace

// Each overload uses its switch's table, with that table's first word for a value it does not
// list.
QString switchWord(RoundingMode v) { return wordOf(RoundingWords, v); }
QString switchWord(SoldOutMethod v) { return wordOf(SoldOutWords, v); }
QString switchWord(PrintOutput v) { return wordOf(OutputWords, v); }
QString switchWord(PrintLayout v) { return wordOf(LayoutWords, v); }
QString switchWord(ReportStyle v) { return wordOf(ReportStyleWords, v); }
QString switchWord(SingleDishLayout v) { return wordOf(SingleDishWords, v); }
QString switchWord(ItemListView v) { return wordOf(ItemListWords, v); }
QString switchWord(GuestOrdering v) { return wordOf(GuestOrderingWords, v); }

SzSettings SzSettings::load(const IniFile& ini)
{
    SzSettings s;
    // The venue type goes through readSwitch with the default type's word as fallback, so
    // "default" or a missing entry gives Restaurant.
    const QString venue = readSwitch(ini, QStringLiteral("公司类型"), TypeKey, venueTypeWord(s.venueType));
    const auto type = parseVenueType(venue);
    // The one switch that stops the start: the error lists every venue word.
    if (!type)
        throw unknownWord(ini, QStringLiteral("公司类型"), TypeKey, venue, venueTypeWords());
    s.venueType = *type;
    // Maps "default", also the read's fallback, to nullopt so Reader keeps the built-in value of
    // that switch.
    Reader reader{[&](const char16_t* section, const QString& key) {
        const QString word = ini.read(QString::fromUtf16(section), key, Default);
        return word == Default ? std::nullopt : std::optional(word);
    }};
    eachSwitch(s, reader);
    // The handheld password is read as text but stays outside eachSwitch, so entries, setWord and
    // a first start's sz.ini leave it out.
    reader.text(u"点菜宝管理密码", PortKey, s.handheldAdminPassword);
    // Read without a fallback, unlike the switches.
    s.lastLogin = ini.read(LastLoginSection, LastLoginKey);
    return s;
}

bool SzSettings::setWord(QStringView section, const QString& word)
{
    // Works on the listed words rather than the fields, so the new word goes through the same
    // Reader path a file value would.
    QList<SzEntry> words = entries();
    const auto it = std::find_if(words.begin(), words.end(), [&](const SzEntry& e) { return e.section == section; });
    // The venue type is refused, as is any section entries does not list, and the object stays
    // unchanged.
    if (it == words.end() || section == u"公司类型")
        return false;
    it->word = word;
    // Every switch read again from its word over the defaults, so a word the
    // switch does not take gives its default, as in the file.
    SzSettings next;
    // The lookup ignores the key and matches the section, and every switch has an entry, so each
    // field of next is read from a word. Example: setting 打印份数 to "两" leaves next.receiptCopies at
    // its default 1, not at the previous count.
    Reader reader{[&](const char16_t* name, const QString&) {
        for (const SzEntry& e : words)
            if (e.section == QStringView(name))
                return std::optional(e.word);
        return std::optional<QString>();
    }};
    eachSwitch(next, reader);
    // These fields sit outside eachSwitch; without the copy they would reset to their defaults.
    next.venueType = venueType;
    next.handheldAdminPassword = handheldAdminPassword;
    next.lastLogin = lastLogin;
    *this = next;
    return true;
}

QList<SzEntry> SzSettings::entries() const
{
    Lister lister;
    // The venue type comes first, then the eachSwitch order; the handheld password and last login
    // are never listed.
    lister.entries.push_back({QStringLiteral("公司类型"), TypeKey, venueTypeWord(venueType)});
    eachSwitch(*this, lister);
    return lister.entries;
}

QString SzSettings::word(QStringView section) const
{
    // Rebuilds the whole list on each call and searches it by section.
    for (const SzEntry& e : entries())
        if (e.section == section)
            return e.word;
    return {};
}

SzEntry SzSettings::lastLoginEntry() const
{
    return {LastLoginSection, LastLoginKey, lastLogin};
}

KfSettings KfSettings::load(const IniFile& ini)
{
    // The value is kept exactly as read, so an entry holding "default", or a read that falls back,
    // leaves that word in the field.
    auto v = [&](const char16_t* section) { return ini.read(QString::fromUtf16(section), ValueKey, Default); };
    KfSettings k;
    // No fallback here: an empty mode stays stand-alone, 网络版 selects network, and any other word
    // throws.
    const QString mode = ini.read(QStringLiteral("运行模式"), ValueKey);
    if (mode == runModeWord(RunMode::Network))
        k.runMode = RunMode::Network;
    else if (!mode.isEmpty() && mode != runModeWord(RunMode::Standalone))
        throw unknownWord(ini, QStringLiteral("运行模式"), ValueKey, mode,
                          {runModeWord(RunMode::Standalone), runModeWord(RunMode::Network)});
    // Only the exact word 是 turns debug on; anything else, absent included, leaves it off.
    k.debug = ini.read(QStringLiteral("调试模式"), ValueKey) == u"是";
    k.server = v(u"服务器");
    k.user = v(u"用户名");
    // The stored text is six-bit decoded to bytes first, and those bytes are then read as GBK.
    k.password = fromGbk(sixBitDecode(v(u"密码")));
    k.databaseName = v(u"数据库名");
    // When kf.ini names no password, the built-in one of this file is used.
    k.initialAdminPassword = ini.read(QStringLiteral("初始管理密码"), ValueKey, DefaultInitialAdminPassword);
    k.filePassword = ini.read(QStringLiteral("数据库文件密码"), ValueKey, DefaultFilePassword);
    return k;
}

bool writeMissingSettings(const QString& szPath, const QString& kfPath)
{
    // Each write is put before `&& ok` so every remaining write still runs after one fails; the
    // result only reports that some write failed.
    bool ok = true;
    // An existing file is never touched, even if it lacks switches; load then gives their
    // defaults.
    if (!QFileInfo::exists(szPath)) {
        IniFile sz(szPath);
        // A default SzSettings listed as words, so the new file holds the built-in value of each
        // listed switch.
        for (const SzEntry& e : SzSettings().entries())
            ok = sz.write(e.section, e.key, e.word) && ok;
    }
    if (!QFileInfo::exists(kfPath)) {
        // Every key is written, the passwords with their built-in values, so the
        // owner can change them; the file is readable by its owner only.
        IniFile kf(kfPath);
        ok = kf.write(QStringLiteral("运行模式"), ValueKey, runModeWord(RunMode::Standalone)) && ok;
        ok = kf.write(QStringLiteral("调试模式"), ValueKey, QStringLiteral("否")) && ok;
        // The connection entries start as the word "default", which KfSettings::load keeps as
        // read.
        for (const char16_t* section : {u"服务器", u"用户名", u"密码", u"数据库名"})
            ok = kf.write(QString::fromUtf16(section), ValueKey, Default) && ok;
        ok = kf.write(QStringLiteral("初始化密码"), ValueKey, QString::fromUtf16(DefaultInitialisationPassword)) && ok;
        ok = kf.write(QStringLiteral("初始管理密码"), ValueKey, DefaultInitialAdminPassword) && ok;
        ok = kf.write(QStringLiteral("数据库文件密码"), ValueKey, DefaultFilePassword) && ok;
        // Set after the writes, so the file exists when the owner-only permission is applied.
        ok = QFile::setPermissions(kfPath, QFile::ReadOwner | QFile::WriteOwner) && ok;
    }
    return ok;
}

QString venueDatabaseFile(VenueType venueType)
{
    // Several venue types return the same file, so they share one stand-alone database.
    return QString::fromUtf16(venueRow(venueType).file);
}

} // namespace fd
