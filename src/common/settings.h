#pragma once
// The two configuration files beside the program: sz.ini (venue type and the
// behaviour switches) and kf.ini (run mode and server, written by the separate
// settings program).
#include <QString>
#include <QList>
#include <QStringList>
#include <optional>

namespace fd {

class IniFile;

// A settings file holds a word the program cannot run with (an unknown run mode
// or venue type). The text names the file, the key and the allowed words.
struct SettingsError {
    QString text;
};

// [公司类型]: the kind of venue, which also chooses the database file.
enum class VenueType {
    Restaurant, Teahouse, Bath, FootSpa, Beauty, Massage, Bar, Cafe, Ktv, Sports, Club, CardRoom, Mahjong,
};
QString venueTypeWord(VenueType type);
std::optional<VenueType> parseVenueType(const QString& word);
QStringList venueTypeWords();

// [显示技师]: the technician column of the ordering and checkout grids.
enum class TechnicianColumn { Shown, Hidden };
// [图标显示]: the item list of the ordering window.
enum class ItemListView { List, Icons };
// [预定时间段算法]: how the board's time slots are cut.
enum class SlotRule { Old, New };
// [手牌显示设置]: the order of the board's tables.
enum class BoardSortOrder { ByTable, ByState };
// [计算精度]: how computed amounts are rounded.
enum class RoundingMode { HalfUp, Truncate, RoundUp, Exact };
// [配料估清方法]: how a sale lowers the sold-out estimates.
enum class SoldOutMethod { ByRecipe, ByName };
// [大图标模式]: the icon set of the table board.
enum class BoardIconSet { Original, Alternate };
// [小票内容]: whether the venue name on receipts may be edited.
enum class ReceiptHeaderLock { Locked, Unlocked };
// [开单后打印]: what printing a bill does.
enum class PrintOutput { None, Preview, Direct };
// [外卖打印模式], [堂食打印模式]: the built-in layout or the venue's templates.
enum class PrintLayout { BuiltIn, Custom };
// [默认自定义打印报表样式]: which custom bill template is used.
enum class ReportStyle { Plain, Technician };
// [特殊要求]: "定制" hides the staff settings commands.
enum class Edition { Standard, Custom };
// [来电后动作]: what an incoming call opens.
enum class AfterCallAction { TakeoutOrder, RoomReservation };
// [后厨打印类型]: several dishes per kitchen ticket, or one each.
enum class KitchenTicketKind { ManyPerTicket, OnePerDish };
// [后厨一菜一单打印类型]: the layout of one-dish kitchen tickets.
enum class SingleDishLayout { BuiltIn, Custom, Custom58 };
// [扫码点餐]: whether guests order from their phones, and whether a guest's
// order waits for the counter or goes to the kitchen at once.
enum class GuestOrdering { Off, WaiterConfirms, Direct };

// The built-in short brand word used when [公司简称] is absent.
inline constexpr char16_t DefaultShopShortName[] = u"前台";

// One switch as sz.ini holds it.
struct SzEntry {
    QString section;
    QString key;
    QString word;
};

struct SzSettings {
    VenueType venueType = VenueType::Restaurant;                 // 公司类型
    RoundingMode roundingMode = RoundingMode::HalfUp;            // 计算精度
    bool handheldAutoStart = false;                              // 点菜宝自动运行 (端口) 是/否
    QString handheldPort = QStringLiteral("1");                  // 点菜宝 (端口)
    bool handheldTempItems = true;                               // 点菜宝临时菜 (端口) 启用/禁用
    SoldOutMethod ingredientSoldOutMethod = SoldOutMethod::ByRecipe; // 配料估清方法 (端口)
    BoardIconSet boardIconSet = BoardIconSet::Original;          // 大图标模式
    int receiptWidth = 120;                                      // 打印幅面 (mm)
    int kitchenTicketWidth = 76;                                 // 后厨打印幅面 (mm)
    ReceiptHeaderLock receiptHeaderLock = ReceiptHeaderLock::Unlocked; // 小票内容
    int receiptCopies = 1;                                       // 打印份数
    int kitchenCopies = 1;                                       // 后厨打印份数
    PrintOutput printAfterOpening = PrintOutput::Preview;        // 开单后打印
    TechnicianColumn showTechnician = TechnicianColumn::Hidden;  // 显示技师
    ItemListView itemListView = ItemListView::List;              // 图标显示
    PrintLayout takeoutPrintMode = PrintLayout::BuiltIn;         // 外卖打印模式
    bool takeoutCustomerSlip = true;                             // 外卖客户小票 是/否
    bool takeoutFinanceSlip = true;                              // 外卖财务小票 是/否
    bool takeoutKitchenSlip = true;                              // 外卖后厨小票 是/否
    QString takeoutKitchenPrinter;                               // 外卖后厨打印机
    QString takeoutCustomerPrinter;                              // 外卖客户打印机
    QString receiptPrinter;                                      // 收银打印机 (empty: the default printer)
    bool drawerAfterCheckout = false;                            // 结帐后打开钱箱 是/否
    int receiptRowHeight = 22;                                   // 主项数据高度
    Edition specialEdition = Edition::Standard;                  // 特殊要求
    bool autoBackup = false;                                     // 是否自动备份 是/否
    QString autoBackupFolder;                                    // 自动备份路径
    SlotRule reservationSlotRule = SlotRule::Old;                // 预定时间段算法
    AfterCallAction afterCallAction = AfterCallAction::TakeoutOrder; // 来电后动作
    KitchenTicketKind kitchenPrintType = KitchenTicketKind::ManyPerTicket; // 后厨打印类型
    SingleDishLayout kitchenSingleItemLayout = SingleDishLayout::BuiltIn;  // 后厨一菜一单打印类型
    bool printBillAfterOrdering = false;                         // 点菜结束打印账单 打印/不打印
    PrintLayout dineInPrintMode = PrintLayout::BuiltIn;          // 堂食打印模式
    ReportStyle customReportStyle = ReportStyle::Plain;          // 默认自定义打印报表样式
    QString shopShortName = QString::fromUtf16(DefaultShopShortName); // 公司简称
    BoardSortOrder boardSortOrder = BoardSortOrder::ByTable;     // 手牌显示设置
    GuestOrdering guestOrdering = GuestOrdering::Off;            // 扫码点餐
    QString handheldAdminPassword = QStringLiteral("52719306");  // 点菜宝管理密码 (端口)
    QString lastLogin;                                           // 上次登录 (用户名)

    // Reads every switch once; nothing else reads sz.ini. An unknown word gives
    // the switch's default; an unknown venue type throws SettingsError.
    static SzSettings load(const IniFile& ini);
    // Every switch as the words sz.ini holds, in the file's order.
    QList<SzEntry> entries() const;
    // The operator who last logged in on this workstation, as the file holds it.
    SzEntry lastLoginEntry() const;
    // Sets one switch from a stored word, as reading it from the file would.
    // False for a section that is no switch (the venue type is none here).
    bool setWord(QStringView section, const QString& word);
    // The stored word of one switch (empty for a section that is none).
    QString word(QStringView section) const;
    // Reads one entry: "default" (also when absent) gives the default, an empty
    // value stays empty.
    static QString readSwitch(const IniFile& ini, const QString& section, const QString& key,
                              const QString& defaultValue);
};

// The stored word of a typed switch value.
QString switchWord(RoundingMode v);
QString switchWord(SoldOutMethod v);
QString switchWord(PrintOutput v);
QString switchWord(PrintLayout v);
QString switchWord(ReportStyle v);
QString switchWord(SingleDishLayout v);
QString switchWord(ItemListView v);
QString switchWord(GuestOrdering v);

// [运行模式]: stand-alone on SQLite files, or networked on the PostgreSQL server.
enum class RunMode { Standalone, Network };
QString runModeWord(RunMode mode);

struct KfSettings {
    RunMode runMode = RunMode::Standalone; // "单机版" (also when absent) or "网络版"
    bool debug = false;  // [调试模式] "是"
    QString server;      // "host" or "host:port"
    QString user;
    QString password;    // decoded; never shown or logged
    QString databaseName;
    // Password of the database files. SQLite files carry none, so nothing uses it
    // today; it is kept as a setting ([数据库文件密码] 值) rather than in the code.
    QString filePassword;
    // The administrator password a new venue database starts with
    // ([初始管理密码] 值); stored hashed by the login's fix-ups.
    QString initialAdminPassword;

    bool network() const { return runMode == RunMode::Network; }
    // Throws SettingsError for a run mode word other than the two.
    static KfSettings load(const IniFile& ini);
};

// The password of "数据初始化" when kf.ini names none ([初始化密码] 值).
inline constexpr char16_t DefaultInitialisationPassword[] = u"540615";

// Writes sz.ini and kf.ini with every setting at its default where the file is
// missing (a first start), so they can be edited. False when one cannot be written.
bool writeMissingSettings(const QString& szPath, const QString& kfPath);

// The database file of a venue type in stand-alone mode ("mr.db" for the restaurant).
QString venueDatabaseFile(VenueType venueType);

} // namespace fd
